/*
 * Shared fixture for the job editor tests. SetUp creates both stores, fills them, reloads their
 * schemas and adds one job with source and target columns loaded and a script generated. open()
 * gives a prepared frmJob on that job without running its modal loop. The other helpers reach its
 * controls by object name, click buttons, switch pages, send focus loss and read grid cells by
 * 1-based position. snapshot and expectSame compare every stored property of a job before and
 * after an edit.
 */
#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "button/vkButton.h"
#include "converter/QtTestPrinters.h"
#include "converter/data/live/LiveStores.h"
#include "converter/dialogs/DialogTestSupport.h"
#include "converter/dialogs/FlatLook.h"
#include "converter/dialogs/frmJob.h"
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/CJobItemFilter.h"
#include "converter/model/CJobItemFilters.h"
#include "converter/model/CJobs.h"
#include "platform/ado/Catalog.h"
#include "platform/ui/ExplorerBar.h"
#include "platform/ui/ScriptedPromptService.h"

// A project on two SQLite files: the source holds "Kunden" (ID, Name, Ort; 25 rows) and
// "Leer" (no rows), the target "Ziel" (ID, Name, Stadt). Its one job copies Kunden into
// Ziel, ID and Name assigned by name.
class JobEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogtest::failOnUnexpectedPrompts(prompts);
        CDatabase &source = *project.SourceDataBase();
        CDatabase &target = *project.DestDataBase();
        // Only the target needs its direction set here; the source's direction is not changed.
        target.setDatabaseDirection(dbdTarget);
        // configure answers with an empty string when the store is set up; Catalog::create then
        // makes the database files themselves.
        ASSERT_EQ(livetest::configure(source, livetest::Kind::Access, dir, QStringLiteral("quelle.mdb")), QString());
        ASSERT_EQ(livetest::configure(target, livetest::Kind::Access, dir, QStringLiteral("ziel.mdb")), QString());
        ado::Catalog::create(source.ConnectionString());
        ado::Catalog::create(target.ConnectionString());
        QStringList sourceStatements = {
            QStringLiteral("CREATE TABLE Kunden (ID INTEGER, Name VARCHAR(50), Ort VARCHAR(50))"),
            QStringLiteral("CREATE TABLE Leer (Nummer INTEGER, Text VARCHAR(20))"),
        };
        // Names carry two blanks on each side, for trimming tests. Ort is 'Bonn' for odd i and
        // NULL for even i, so 13 rows have a town and 12 do not.
        for (int i = 1; i <= 25; ++i) {
            sourceStatements << QStringLiteral("INSERT INTO Kunden VALUES (%1, '  Kunde %1  ', %2)")
                                    .arg(i)
                                    .arg(i % 2 ? QStringLiteral("'Bonn'") : QStringLiteral("NULL"));
        }
        run(source, sourceStatements);
        run(target, {QStringLiteral("CREATE TABLE Ziel (ID INTEGER, Name VARCHAR(50), Stadt VARCHAR(50))")});
        // Reloads the schemas after the tables exist, so the job can find Kunden and Ziel.
        ASSERT_EQ(source.Reload(false, false, nullptr, nullptr), QString());
        ASSERT_EQ(target.Reload(false, false, nullptr, nullptr), QString());

        job = project.Jobs()->Add();
        job->Caption = QStringLiteral("Kunden kopieren");
        job->ObjectName = QStringLiteral("Kunden");
        job->Enabled = true;
        job->LogFile = dir.filePath(QStringLiteral("job.log"));
        job->JobSource()->setItemObjectName(QStringLiteral("Kunden"));
        ASSERT_TRUE(job->JobSource()->ReloadColumns(true, 1, nullptr));
        job->JobDest()->setItemObjectName(QStringLiteral("Ziel"));
        ASSERT_TRUE(job->JobDest()->ReloadColumns(true, 1, nullptr));
        QString error;
        // Any script error is left in error and not checked.
        job->GenerateScript(error);
    }

    static void run(CDatabase &store, const QStringList &statements)
    {
        // A fatal assertion here only leaves run. The store is closed after the statements, so the
        // reload that follows opens it afresh.
        store.OpenForWriting();
        ASSERT_EQ(store.ErrorNumber(), 0) << qPrintable(store.LastErrorMessage());
        for (const QString &sql : statements)
            livetest::exec(store, sql);
        store.setActive(false);
    }

    // The editor on the job, filled and ready, without a modal loop.
    std::unique_ptr<frmJob> open(CJob *edited = nullptr)
    {
        // prepare() fills the editor the way showing it would, but without a modal loop, so tests
        // can work on the controls directly.
        auto editor = std::make_unique<frmJob>();
        editor->setConverter(&project);
        editor->setJob(edited ? *edited : *job);
        EXPECT_TRUE(editor->prepare());
        return editor;
    }

    template<typename T>
    static T *control(frmJob &editor, const char *name)
    {
        // findChild searches all descendants by object name. A missing control is a non-fatal
        // failure and returns null.
        T *found = editor.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QComboBox *list(frmJob &editor, const char *name) { return control<QComboBox>(editor, name); }
    static QCheckBox *check(frmJob &editor, const char *name) { return control<QCheckBox>(editor, name); }
    static QTableWidget *grid(frmJob &editor, const char *name) { return control<QTableWidget>(editor, name); }
    static QPlainTextEdit *text(frmJob &editor, const char *name) { return control<QPlainTextEdit>(editor, name); }
    static QLineEdit *edit(frmJob &editor, const char *name) { return control<QLineEdit>(editor, name); }
    // Emits the button's Click signal directly, so no mouse event or visible window is needed.
    static void click(frmJob &editor, const char *button) { emit control<vkButton>(editor, button)->Click(); }

    // A click on the explorer bar's entry for the page (1 to 5).
    static void showPage(frmJob &editor, int position)
    {
        auto *bar = control<ui::ExplorerBar>(editor, "vbaExplorer");
        // Group 1 of the explorer bar holds the page entries; the click signal is emitted as if
        // the user chose one.
        emit bar->itemClicked(bar->bar(1)->item(position));
    }

    // What leaving a control does.
    static void leave(QWidget *widget)
    {
        // Sends only the event, so the editor's leave handling runs without focus moving anywhere.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(widget, &out);
    }

    static QString cell(QTableWidget *grid, int row, int column)
    {
        // Rows and columns are counted from 1. An empty cell with no item reads as an empty
        // string.
        const QTableWidgetItem *item = grid->item(row - 1, column - 1);
        return item ? item->text() : QString();
    }

    static QStringList column(QTableWidget *grid, int column)
    {
        QStringList texts;
        for (int row = 1; row <= grid->rowCount(); ++row)
            texts << cell(grid, row, column);
        return texts;
    }

    // Every stored value of the job, its items, columns and filters, as "name=value" lines.
    static QStringList snapshot(const CJob &job)
    {
        QStringList lines;
        auto add = [&](const QString &prefix, const QObject *object) {
            const QMetaObject *meta = object->metaObject();
            // Starts at 1 to skip property 0, objectName.
            for (int i = 1; i < meta->propertyCount(); ++i) { // 0 is objectName
                const QMetaProperty property = meta->property(i);
                const QVariant value = property.read(object);
                // References and the state of an open recordset are no stored values.
                if (value.metaType().flags() & QMetaType::PointerToQObject
                    || qstrcmp(property.name(), "ValidRecordset") == 0)
                    continue;
                lines << prefix + QString::fromLatin1(property.name()) + u'=' + value.toString();
            }
        };
        add(QStringLiteral("job."), &job);
        for (const CJobItem *item : {job.JobSource(), job.JobDest()}) {
            const QString side = item == job.JobSource() ? QStringLiteral("source.") : QStringLiteral("target.");
            add(side, item);
            // The store is written as its file name, because the pointer to it is among the
            // skipped values.
            lines << side + QStringLiteral("store=") + (item->Database() ? item->Database()->DatabaseFileName : QString());
            // Columns and filters are numbered from 1 in the order of their collections, so a
            // moved column shows as changed lines.
            int n = 0;
            for (const CJobItemColumn *column : item->Columns()->Columns())
                add(side + QStringLiteral("column%1.").arg(++n), column);
            n = 0;
            for (const CJobItemFilter *filter : item->Filters()->Filters())
                add(side + QStringLiteral("filter%1.").arg(++n), filter);
        }
        return lines;
    }

    // Fails with the lines that differ.
    static void expectSame(const QStringList &before, const QStringList &after)
    {
        QStringList lost;
        QStringList gained;
        // Compares the lines as sets: order and repeated lines do not count. For example, {a=1,
        // b=2} against {b=2, a=3} fails with a=1 lost and a=3 gained.
        for (const QString &line : before)
            if (!after.contains(line))
                lost << line;
        for (const QString &line : after)
            if (!before.contains(line))
                gained << line;
        EXPECT_TRUE(lost.isEmpty() && gained.isEmpty()) << "before:\n" << qPrintable(lost.join(u'\n')) << "\nafter:\n"
                                                        << qPrintable(gained.join(u'\n'));
    }

    QTemporaryDir dir;
    ui::ScriptedPromptService prompts;
    CConverter project;
    // The job SetUp adds to the project.
    CJob *job = nullptr;
};

// One complete filter on Name.
inline CJobItemFilter *addFilterTo(CJobItem *item)
{
    // The filter is added to the item's filters and returned for further changes.
    CJobItemFilter *filter = item->Filters()->Add();
    filter->AndOr = QStringLiteral("AND");
    filter->Column = QStringLiteral("Name");
    filter->FilterType = jftEqual;
    filter->Value = QStringLiteral("Kunde 3");
    // The field type comes from the item's own Name column, so the filter matches the column's
    // type.
    filter->FieldType = item->GetColumnFieldType(QStringLiteral("Name"));
    return filter;
}

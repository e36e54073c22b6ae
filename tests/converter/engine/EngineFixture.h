#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

#include "common/FileHelpers.h"
#include "converter/QtTestPrinters.h"
#include "converter/data/live/LiveStores.h"
#include "converter/engine/CEngine.h"
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CDatabaseObject.h"
#include "converter/model/CDatabaseObjects.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobs.h"
#include "converter/model/CLog.h"
#include "converter/model/CLogs.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/ScriptedPromptService.h"
#include "platform/vb/Conversions.h"
#include "support/ServerSkip.h"
#include "support/TestMounts.h"

// Projects made on real stores, saved as project files, loaded again and run: what a user
// does between the job editor and the run dialog.
namespace enginetest {

using livetest::Kind;

// The outcome of one run.
struct RunOutcome
{
    QString result;
    int errorCount = 0;
    QString log;           // the run log, times masked
    QStringList events;    // the event log
    QString logFile;
};

// The run log with what changes from run to run masked: the times and the folder.
inline QString maskedLog(const QString &path, const QString &folder)
{
    QString text = common::ReadTextFile(path);
    static const QRegularExpression times(QStringLiteral("(Start|End) ->\\d\\d:\\d\\d:\\d\\d"));
    text.replace(times, QStringLiteral("\\1 ->hh:mm:ss"));
    text.replace(folder, QStringLiteral("<Ordner>"));
    return text;
}

// Compares text with a golden file of the test's folder; DRC_UPDATE_GOLDEN=1 writes it.
inline void expectGolden(const QString &name, const QString &text)
{
    const QString path = QStringLiteral(DRC_TEST_SOURCE_DIR "/golden/") + name;
    if (qEnvironmentVariableIsSet("DRC_UPDATE_GOLDEN")) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
    EXPECT_EQ(QString::fromUtf8(file.readAll()).toStdString(), text.toStdString()) << "golden " << qPrintable(name);
}

// What a folder holds, file by file, with every file's bytes and time stamp and the
// folder's own time stamp (which a file made and removed again changes too).
struct FolderSnapshot
{
    struct File
    {
        QByteArray bytes;
        QDateTime modified;
        bool operator==(const File &) const = default;
    };
    QMap<QString, File> files;
    QDateTime modified;

    static FolderSnapshot of(const QString &folder)
    {
        FolderSnapshot snapshot;
        const QDir dir(folder);
        for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            QFile file(info.filePath());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(info.filePath());
            snapshot.files.insert(info.fileName(), File{file.readAll(), info.lastModified()});
        }
        snapshot.modified = QFileInfo(folder).lastModified();
        return snapshot;
    }

    // Differences from an earlier snapshot, one line each.
    QStringList changesSince(const FolderSnapshot &before) const
    {
        QStringList changes;
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            if (!before.files.contains(it.key()))
                changes << QStringLiteral("new: ") + it.key();
            else if (before.files.value(it.key()).bytes != it->bytes)
                changes << QStringLiteral("changed: ") + it.key();
            else if (before.files.value(it.key()).modified != it->modified)
                changes << QStringLiteral("time stamp: ") + it.key();
        }
        for (auto it = before.files.cbegin(); it != before.files.cend(); ++it) {
            if (!files.contains(it.key()))
                changes << QStringLiteral("gone: ") + it.key();
        }
        if (modified != before.modified)
            changes << QStringLiteral("folder time stamp");
        return changes;
    }

    // Write-protects the folder and its files while it lives, as a read-only medium or
    // share gives them; for root, whom permissions do not stop, the folder is also mounted
    // read-only.
    class Protected
    {
    public:
        explicit Protected(const QString &folder) : m_folder(folder)
        {
            protect(folder, true);
            m_mount = std::make_unique<support::ReadOnlyMount>(folder);
        }
        ~Protected()
        {
            m_mount.reset();
            protect(m_folder, false);
        }
        Protected(const Protected &) = delete;
        Protected &operator=(const Protected &) = delete;

    private:
        QString m_folder;
        std::unique_ptr<support::ReadOnlyMount> m_mount;
    };

    static void protect(const QString &folder, bool on)
    {
        const QFile::Permissions read = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
        const QFile::Permissions enter = QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
        const QFile::Permissions write = QFile::WriteOwner | QFile::WriteUser;
        for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            QFile::setPermissions(info.filePath(), on ? read : read | write);
        QFile::setPermissions(folder, on ? read | enter : read | enter | write);
    }
};

// The records of the run log that failed ("Datensatz n wurde nicht gesichert", or "konnte
// nicht gesichert werden" where the store refused the row).
inline QList<int> failedRecords(const QString &log)
{
    static const QRegularExpression failure(
        QStringLiteral("Datensatz (\\d+) (?:wurde nicht gesichert|konnte nicht gesichert werden)"));
    QList<int> records;
    for (auto it = failure.globalMatch(log); it.hasNext();)
        records << it.next().captured(1).toInt();
    return records;
}

class EngineTest : public ::testing::Test
{
protected:
    EngineTest()
    {
        m_prompts.setFailureHandler([](const QString &text) { ADD_FAILURE() << qPrintable(text); });
    }

    // Configures a store of the project; "" or why the kind cannot be used here.
    QString configure(CDatabase &store, Kind kind, QTemporaryDir &dir, const QString &fileName)
    {
        const QString reason = livetest::configure(store, kind, dir, fileName);
        if (!reason.isEmpty() || kind != Kind::Access || store.DatabaseDirection() != dbdSource)
            return reason;
        if (!QFile::exists(store.DatabaseFileName))
            ado::Catalog::create(store.ConnectionString());
        return {};
    }

    // What work answers on the store opened for it; the store is closed again afterwards.
    // A source is opened only to be read unless the work writes to it.
    template<typename Work>
    static auto whileOpen(CDatabase &store, Work work, bool forWriting = false)
    {
        if (store.DatabaseDirection() == dbdTarget || forWriting)
            store.OpenForWriting();
        else
            store.setActive(true);
        struct Closer
        {
            CDatabase &store;
            ~Closer() { store.setActive(false); }
        } closer{store};
        return work();
    }

    // Runs the statements on the store; a failing one fails the test.
    static void execAll(CDatabase &store, const QStringList &statements)
    {
        whileOpen(
            store,
            [&] {
                ASSERT_EQ(store.ErrorNumber(), 0) << qPrintable(store.LastErrorMessage());
                for (const QString &sql : statements)
                    livetest::exec(store, sql);
            },
            true);
    }

    static void tryExecAll(CDatabase &store, const QStringList &statements)
    {
        whileOpen(
            store,
            [&] {
                for (const QString &sql : statements)
                    livetest::tryExec(store, sql);
            },
            true);
    }

    // Both stores SQLite files (the Access kind) in the test's folder, the source holding
    // what the statements make.
    void sqliteProject(const QStringList &sourceStatements)
    {
        ASSERT_EQ(configure(*m_project.SourceDataBase(), Kind::Access, m_dir, QStringLiteral("quelle.mdb")), QString());
        m_project.DestDataBase()->setDatabaseDirection(dbdTarget);
        ASSERT_EQ(configure(*m_project.DestDataBase(), Kind::Access, m_dir, QStringLiteral("ziel.mdb")), QString());
        execAll(*m_project.SourceDataBase(), sourceStatements);
    }

    // The jobs the schema gives, one per source object (only for onlyObject when given: a
    // server's database holds the tables of other tests too), every one enabled and going
    // on after a failed record unless a case says otherwise.
    void makeJobs(const QString &onlyObject = QString())
    {
        CDatabase &source = *m_project.SourceDataBase();
        source.setActive(true);
        ASSERT_EQ(source.ErrorNumber(), 0) << qPrintable(source.LastErrorMessage());
        m_project.DestDataBase()->OpenForWriting();
        ASSERT_EQ(m_project.DestDataBase()->ErrorNumber(), 0) << qPrintable(m_project.DestDataBase()->LastErrorMessage());
        ASSERT_EQ(source.Reload(false, false, nullptr, nullptr), QString());
        CDatabaseObjects *objects = source.Objects();
        for (int i = objects->Count(); i >= 1 && !onlyObject.isEmpty(); --i) {
            if (objects->Item(vb::Variant(i))->Name != onlyObject)
                objects->Remove(vb::Variant(i));
        }
        source.CopyDataBaseObjectsToJobs();
        for (int i = 1; i <= m_project.Jobs()->Count(); ++i) {
            CJob *job = m_project.Jobs()->Item(vb::Variant(i));
            job->Enabled = true;
            job->CancelOnError = false;
        }
        source.setActive(false);
        m_project.DestDataBase()->setActive(false);
    }

    CJob *job(int index = 1) { return m_project.Jobs()->Item(vb::Variant(index)); }

    // The first job updates the target's rows that it finds by the key column, which source
    // and target name alike.
    void updateByKey(const QString &key)
    {
        CJob *ours = job();
        ours->DestinationUpdate = true;
        ours->JobSource()->KeyField = key;
        ours->JobDest()->KeyField = key;
    }

    // The project in the script language (sclVBScript, sclJavaScript), its start and end
    // scripts and the first job's generated conversion made anew in it, with lines added
    // after the conversion's assignments.
    void convertIn(int language, const QString &lines)
    {
        m_project.ScriptLanguage = language;
        m_project.ScriptOnStart.clear();
        m_project.ScriptOnEnd.clear();
        m_project.CheckMainScriptOnStart();
        m_project.CheckMainScriptOnEnd();
        CJob *ours = job();
        ours->ScriptLanguage = language;
        ours->ScriptUserDefined = false;
        QString error;
        QString script = ours->GenerateScript(error);
        ASSERT_EQ(error, QString());
        const qsizetype end = script.lastIndexOf(language == sclVBScript ? QStringLiteral("End Function") : QStringLiteral("}"));
        ASSERT_GT(end, 0) << qPrintable(script);
        ours->Script = script.insert(end, lines);
        ours->ScriptUserDefined = true;
    }

    // Saves the project as a project file and loads it into a converter of its own.
    std::unique_ptr<CConverter> reloaded()
    {
        const QString file = m_dir.filePath(QStringLiteral("Projekt.CPF"));
        EXPECT_EQ(m_project.SaveProject(file), QString());
        auto loaded = std::make_unique<CConverter>();
        EXPECT_EQ(loaded->LoadProject(file), QString());
        return loaded;
    }

    // Runs the project as saved and loaded; the notice about the event log is expected
    // when noticeExpected.
    RunOutcome run(bool noticeExpected = true)
    {
        std::unique_ptr<CConverter> project = reloaded();
        return runLoaded(*project, noticeExpected);
    }

    RunOutcome runLoaded(CConverter &project, bool noticeExpected = true)
    {
        if (noticeExpected)
            m_prompts.expectMessage(ui::vbOK, QStringLiteral("Ereignisprotokoll"));
        CEngine engine;
        engine.setConverter(&project);
        RunOutcome outcome;
        outcome.result = engine.Execute();
        outcome.errorCount = engine.ErrorCount();
        outcome.logFile = engine.LogfileName();
        outcome.log = maskedLog(outcome.logFile, QDir::toNativeSeparators(m_dir.path()));
        for (int i = 1; i <= project.Logs()->Count(); ++i)
            outcome.events << project.Logs()->Item(vb::Variant(i))->Message;
        EXPECT_EQ(m_prompts.pendingCount(), 0) << "a prompt did not come";
        return outcome;
    }

    // The rows of a table of the store, ordered by its first column, each as its values
    // joined by "|" (Null as "-").
    static QStringList rows(CDatabase &store, const QString &table, const QString &orderBy = QStringLiteral("1"))
    {
        return whileOpen(store, [&] {
            QStringList lines;
            std::unique_ptr<ado::Recordset> found(store.Connection()->Execute(
                QStringLiteral("SELECT * FROM ") + store.QuoteName(table) + QStringLiteral(" ORDER BY ") + orderBy));
            for (; !found->isEof(); found->MoveNext()) {
                QStringList values;
                for (int i = 0; i < found->fields()->count(); ++i) {
                    const vb::Variant value = found->value(i);
                    values << (value.isNull() ? QStringLiteral("-") : vb::CStr(value).trimmed());
                }
                lines << values.join(u'|');
            }
            return lines;
        });
    }

    // The first value of each row that the query finds on the store, as text.
    static QStringList firstValues(CDatabase &store, const QString &query)
    {
        return whileOpen(store, [&] {
            QStringList values;
            std::unique_ptr<ado::Recordset> found(store.Connection()->Execute(query));
            for (; !found->isEof(); found->MoveNext())
                values << vb::CStr(found->value(0));
            return values;
        });
    }

    // The name in the store's quotes.
    static QString quoted(CDatabase &store, const QString &name)
    {
        return whileOpen(store, [&] { return store.QuoteName(name); });
    }

    // Expects the table to hold these rows and no other, each found by the store's own
    // comparison of its "nr" (1, 2, …) and of each column with the text given, as the store
    // keeps the value.
    static void expectRowsFound(CDatabase &store, const QString &table, const QStringList &columns,
                                const QList<QStringList> &rows, const QString &log)
    {
        QStringList conditions, numbers;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QStringList condition{QStringLiteral("%1 = %2").arg(quoted(store, QStringLiteral("nr"))).arg(i + 1)};
            for (qsizetype c = 0; c < columns.size(); ++c)
                condition << QStringLiteral("%1 = '%2'").arg(quoted(store, columns.at(c)), rows.at(i).at(c));
            conditions << u'(' + condition.join(QStringLiteral(" AND ")) + u')';
            numbers << QString::number(i + 1);
        }
        const QString name = quoted(store, table);
        const QString found = conditions.isEmpty() ? QStringLiteral("1 = 0") : conditions.join(QStringLiteral(" OR "));
        EXPECT_EQ(firstValues(store, QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1")
                                         .arg(quoted(store, QStringLiteral("nr")), name, found)),
                  numbers)
            << qPrintable(conditions.join(u'\n')) << "\n" << qPrintable(log);
        EXPECT_EQ(firstValues(store, QStringLiteral("SELECT COUNT(*) FROM ") + name),
                  QStringList{QString::number(rows.size())});
    }

    static bool hasTable(CDatabase &store, const QString &table)
    {
        return whileOpen(store, [&] { return store.ObjectExists(table); });
    }

    QTemporaryDir m_dir;
    CConverter m_project;
    ui::ScriptedPromptService m_prompts;
};

// A SQLite source and a target of a kind a case names, with one table of the target that the
// test drops before and after it.
class SqliteToTargetTest : public EngineTest
{
protected:
    void TearDown() override
    {
        if (!m_targetTable.isEmpty())
            tryExecAll(*m_project.DestDataBase(), {QStringLiteral("DROP TABLE ") + quotedTable()});
    }

    // "" or why the target cannot be used here.
    QString useStores(Kind targetKind, const QString &targetTable)
    {
        CDatabase &target = *m_project.DestDataBase();
        target.setDatabaseDirection(dbdTarget);
        const QString source = configure(*m_project.SourceDataBase(), Kind::Access, m_dir, QStringLiteral("quelle.mdb"));
        EXPECT_EQ(source, QString());
        if (!source.isEmpty())
            return source;
        const QString reason = configure(target, targetKind, m_targetDir, QStringLiteral("ziel.mdb"));
        if (!reason.isEmpty())
            return reason;
        m_targetTable = targetTable;
        TearDown();
        return QString();
    }

    // The target's table of the test in the target's quotes.
    QString quotedTable() { return quoted(*m_project.DestDataBase(), m_targetTable); }

    QTemporaryDir m_targetDir;
    QString m_targetTable;
};

// A source and a target of given kinds, each with a table of the test, dropped before and
// after it.
class StorePairTest : public EngineTest
{
protected:
    void TearDown() override
    {
        if (!m_configured)
            return;
        tryExecAll(*m_project.SourceDataBase(),
                   {QStringLiteral("DROP TABLE ") + quoted(*m_project.SourceDataBase(), m_sourceTable)});
        tryExecAll(*m_project.DestDataBase(),
                   {QStringLiteral("DROP TABLE ") + quoted(*m_project.DestDataBase(), m_targetTable)});
    }

    // Configures both stores for the tables; "" or why one of them is not here.
    QString configurePair(Kind source, Kind target, const QString &sourceTable, const QString &targetTable)
    {
        m_project.DestDataBase()->setDatabaseDirection(dbdTarget);
        for (const QString &reason :
             {configure(*m_project.SourceDataBase(), source, m_dir, QStringLiteral("quelle.mdb")),
              configure(*m_project.DestDataBase(), target, m_targetDir, QStringLiteral("ziel.mdb"))}) {
            if (!reason.isEmpty())
                return reason;
        }
        m_sourceTable = sourceTable;
        m_targetTable = targetTable;
        m_configured = true;
        TearDown();
        return QString();
    }

    QTemporaryDir m_targetDir;

private:
    QString m_sourceTable;
    QString m_targetTable;
    bool m_configured = false;
};

} // namespace enginetest

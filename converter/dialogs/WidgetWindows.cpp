// The converter's windows on Qt Widgets, as the model reaches them.

#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>

#include "converter/dialogs/frmDataSource.h"
#include "converter/dialogs/frmEngine.h"
#include "converter/dialogs/frmProjekt.h"
#include "converter/dialogs/frmJob.h"
#include "converter/dialogs/frmWork.h"
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/ConverterWindows.h"

namespace converter {

namespace {

// Implements the model's window interface with the Qt dialogs; the work-form calls are handed
// straight on to workForm.
class WidgetWindows final : public ConverterWindows
{
public:
    void showWorkForm(const QString &caption, const QString &upperText, const QString &lowerText, int minimum,
                      int &maximum, int value) override
    {
        workForm::show(caption, upperText, lowerText, minimum, maximum, value);
    }
    void closeWorkForm() override { workForm::close(); }
    void setWorkProgress(int minimum, int maximum, int value) override
    {
        workForm::setProgress(minimum, maximum, value);
    }
    void setWorkText(const QString &caption, const QString &upperText, const QString &lowerText) override
    {
        workForm::setText(caption, upperText, lowerText);
    }
    void setWorkLabels(const QString &upperText, const QString &lowerText) override
    {
        workForm::setLabels(upperText, lowerText);
    }

    bool fillList(QObject *list, const QStringList &texts, const QList<int> &itemData) override
    {
        // itemData is either empty, which leaves every item without data, or holds one value per
        // text; only debug builds check this.
        Q_ASSERT(itemData.isEmpty() || itemData.size() == texts.size());
        if (auto *combo = qobject_cast<QComboBox *>(list)) {
            combo->clear();
            for (qsizetype i = 0; i < texts.size(); ++i)
                combo->addItem(texts.at(i), itemData.isEmpty() ? QVariant() : QVariant(itemData.at(i)));
            return true;
        }
        if (auto *listWidget = qobject_cast<QListWidget *>(list)) {
            listWidget->clear();
            for (qsizetype i = 0; i < texts.size(); ++i) {
                // The item belongs to listWidget from construction; its data sits in Qt::UserRole,
                // the same role the combo's addItem uses.
                auto *item = new QListWidgetItem(texts.at(i), listWidget);
                if (!itemData.isEmpty())
                    item->setData(Qt::UserRole, itemData.at(i));
            }
            return true;
        }
        // Any other object is left unchanged and reported with false.
        return false;
    }

    bool editProjekt(CConverter &converter) override
    {
        frmProjekt dialog;
        dialog.setConverter(&converter);
        // Each call builds a new dialog on the stack, so every edit gets a freshly built and
        // filled window.
        return dialog.Execute();
    }

    bool editJob(CConverter &converter, CJob &job) override
    {
        frmJob editor;
        editor.setConverter(&converter);
        return editor.Execute(job);
    }

    bool selectDatabase(CConverter &converter, int directionTexts, CDatabase &store) override
    {
        frmDataSource dialog;
        dialog.setConverter(&converter);
        dialog.setDSType(directionTexts);
        // Execute takes a reference to a pointer; the local copy keeps store from being rebound by
        // it.
        CDatabase *database = &store;
        return dialog.Execute(database);
    }

    void runProject(CConverter &converter, const QString &fileName) override
    {
        // One dialog per run: it runs its project at most once.
        frmEngine dialog;
        dialog.setConverter(&converter);
        dialog.Execute(fileName);
        // Events left over from the run are handled before control returns to the model.
        QCoreApplication::processEvents();
    }
};

const bool installed = [] {
    // A function-local static lives until the program ends, so the registered pointer stays valid;
    // the lambda runs while this unit's statics are initialised.
    static WidgetWindows windows;
    setConverterWindows(&windows);
    return true;
}();

} // namespace

} // namespace converter

/*
 * Drives the "Neu" and "Start" dialogs with test input. makeNewProject gives a modal driver three
 * handlers for the options dialog, the source page and the target page. The two store pages are
 * filled by fillPage and confirmed with OK, then EditNew is called. runFromTheRunDialog shows the
 * run dialog under a watchdog and presses Start. Each prompt a click raises is queued on the
 * scripted prompt service before that click.
 */
#include "NewProjectFlow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "button/vkButton.h"
#include "converter/dialogs/DialogTestSupport.h"
#include "converter/dialogs/frmDataSource.h"
#include "converter/dialogs/frmEngine.h"
#include "converter/dialogs/frmProjekt.h"
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "platform/ui/ScriptedPromptService.h"
#include "platform/vb/Conversions.h"
#include "support/RunDialogWatchdog.h"

namespace newprojectflow {

namespace {

void confirmPage(QDialog *dialog, const CDatabase &store)
{
    auto *page = qobject_cast<frmDataSource *>(dialog);
    // A failed assertion returns only from this helper, so nothing is typed into a dialog of
    // another type.
    ASSERT_NE(page, nullptr);
    fillPage(*page, store);
    QTest::mouseClick(page->ButtonOK, Qt::LeftButton);
}

} // namespace

void fillPage(frmDataSource &dialog, const CDatabase &store)
{
    // The page for the store's kind is chosen first, so the fields set below are those the dialog
    // reads on OK.
    dialog.clickKind(store.DatabaseType());
    switch (store.DatabaseType()) {
    case dbtAccess:
        dialog.EditAccessFileName->setText(store.DatabaseFileName);
        break;
    case dbtMySQL:
        dialog.EditMySQLServername->setText(store.ServerName);
        dialog.EditMySQLPortAdress->setText(store.PortAdress);
        dialog.EditMySQLDataBase->setText(store.DatabaseName);
        dialog.EditMySQLUsername->setText(store.UserName);
        dialog.EditMySQLPassword->setText(store.Password());
        break;
    case dbtODBC: {
        const int driver = dialog.cboDrivers->findText(store.DriverName);
        // findText gives -1 for a driver the combo box lacks; the test stops there instead of
        // confirming with no driver chosen.
        ASSERT_GE(driver, 0) << "the driver is not offered: " << qPrintable(store.DriverName);
        dialog.cboDrivers->setCurrentIndex(driver);
        dialog.txtServer->setText(store.ServerName);
        dialog.txtDatabase->setText(store.DatabaseName);
        dialog.txtUID->setText(store.UserName);
        dialog.txtPWD->setText(store.Password());
        break;
    }
    case dbtInterbase:
        dialog.EditInterbaseServerName->setText(store.DataSourceName);
        dialog.EditInterbaseDataBase->setText(store.DatabaseName);
        dialog.EditInterbaseUserName->setText(store.UserName);
        dialog.EditInterbasePassword->setText(store.Password());
        break;
    default:
        // A kind without a page fails the test but still returns, so the caller goes on to press
        // OK.
        ADD_FAILURE() << "no page filled for the kind " << store.DatabaseType();
    }
}

void makeNewProject(CConverter &project, ui::ScriptedPromptService &prompts, const QString &file,
                    const QString &name, int languageIndex, const CDatabase &source, const CDatabase &target)
{
    dialogtest::ModalDriver driver({[&](QDialog *dialog) {
                                        auto *options = qobject_cast<frmProjekt *>(dialog);
                                        ASSERT_NE(options, nullptr);
                                        options->EditFileName->setText(file);
                                        options->EditProjektname->setText(name);
                                        // A negative index keeps the dialog's preselected script
                                        // language.
                                        if (languageIndex >= 0)
                                            options->cboScriptLanguage->setCurrentIndex(languageIndex);
                                        QTest::mouseClick(options->ButtonOK, Qt::LeftButton);
                                    },
                                    [&](QDialog *dialog) { confirmPage(dialog, source); },
                                    [&](QDialog *dialog) {
                                        // The Access page asks whether to make a new file; the
                                        // expected Yes is queued before the OK click inside
                                        // confirmPage shows that prompt.
                                        if (target.DatabaseType() == dbtAccess)
                                            prompts.expectMessage(ui::vbYes,
                                                                  QStringLiteral("möchten Sie eine Neue anlegen"));
                                        confirmPage(dialog, target);
                                    }});
    ASSERT_TRUE(vb::CBool(project.EditNew()));
    // Three calls mean that the options dialog, the source page and the target page each appeared
    // once.
    EXPECT_EQ(driver.acted(), 3);
}

void runFromTheRunDialog(CConverter &project, ui::ScriptedPromptService &prompts, int watchdogMs)
{
    support::RunDialogWatchdog watchdog(watchdogMs);
    frmEngine dialog;
    dialog.setConverter(&project);
    dialog.prepare(project.FileName);
    dialog.show();
    // The Start click reports the event log in a prompt, so it is queued before cmdStart_Click.
    prompts.expectMessage(ui::vbOK, QStringLiteral("Ereignisprotokoll"));
    dialog.cmdStart_Click();
    // Zero left shows that the run consumed the queued event-log prompt.
    EXPECT_EQ(prompts.pendingCount(), 0);
    dialog.close();
}

} // namespace newprojectflow

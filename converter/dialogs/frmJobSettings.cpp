// The job's general settings and the option boxes of its target side: the handlers that
// act at once while the editor is open.

#include "converter/dialogs/PlainText_p.h"
#include "converter/dialogs/frmJob.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <cmath>

#include "button/vkButton.h"
#include "common/FileHelpers.h"
#include "converter/dialogs/frmJob_p.h"
#include "converter/model/CConverter.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "platform/ui/PromptService.h"

using namespace converter;

int converter::leadingWholeNumber(const QString &text)
{
    QString plain = text;
    plain.remove(QRegularExpression(QStringLiteral("[ \\t\\r\\n]")));
    static const QRegularExpression leading(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
    const auto match = leading.match(plain);
    if (!match.hasMatch())
        return 0;
    const double value = std::nearbyint(match.captured(0).toDouble());
    return int(qBound(-2147483648.0, value, 2147483647.0));
}

void frmJob::connectSettings()
{
    JobEditorUi &u = *m_ui;
    onListClick(u.cboJobType, QStringLiteral("Aufgabentyp"), [this] { onJobTypeClick(); });
    onListClick(u.cboTriggerType, QStringLiteral("Ausführen bei"), [this] { onTriggerTypeClick(); });
    // The step name and the member function are copied into each connection, so every box reports
    // its own step name.
    auto onToggle = [this](QCheckBox *box, const QString &step, void (frmJob::*handler)()) {
        connect(box, &QCheckBox::toggled, this, [this, step, handler] { guarded(step, [&] { (this->*handler)(); }); });
    };
    onToggle(u.CheckTargetDBUpdates, QStringLiteral("Daten ändern"), &frmJob::onTargetUpdatesClick);
    onToggle(u.CheckTargetFilterUserDefined, QStringLiteral("Suchmuster"), &frmJob::onTargetFilterUserDefinedClick);
    onToggle(u.CheckScriptUserDefined, QStringLiteral("Konvertierungsscript"), &frmJob::onScriptUserDefinedClick);
    // These three boxes are looked up by object name and share one handler, which tells them apart
    // by that name.
    for (const char *name : {"CheckActive", "CheckExportCreateTable", "CheckExportDeletBeforeInsert"}) {
        auto *box = findChild<QCheckBox *>(QString::fromLatin1(name));
        connect(box, &QCheckBox::toggled, this,
                [this, name] { guarded(QString::fromLatin1(name), [&] { onCheckClick(name); }); });
    }
    connect(u.cmdOpenFile, &vkButton::Click, this,
            [this] { guarded(QStringLiteral("Logdatei wählen"), [this] { onOpenLogFile(); }); });
}

void frmJob::onJobTypeClick()
{
    if (m_loading)
        return;
    m_job->JobType = m_ui->cboJobType->currentData().toInt();
    SetControls();
}

void frmJob::onTriggerTypeClick()
{
    if (m_loading)
        return;
    m_job->TriggerType = m_ui->cboTriggerType->currentData().toInt();
    SetControls();
}

void frmJob::onCheckClick(const char *control)
{
    if (m_loading)
        return;
    const QString name = QString::fromLatin1(control);
    // Any name other than the first two sets DeleteBeforeInsert.
    const bool checked = findChild<QCheckBox *>(name)->isChecked();
    if (name == QLatin1String("CheckActive"))
        m_job->Enabled = checked;
    else if (name == QLatin1String("CheckExportCreateTable"))
        target()->CreateTable = checked;
    else
        target()->DeleteBeforeInsert = checked;
}

void frmJob::onRecordCountLeft()
{
    if (m_loading)
        return;
    // Only the leading number counts, so "1.000" gives 1 and "12 Sätze" gives 12.
    m_job->MaxRecords = leadingWholeNumber(m_ui->EditRecordCount->text());
    SetControls();
}

void frmJob::onTargetUpdatesClick()
{
    m_ui->panelTargetDBUpdates->setVisible(m_ui->CheckTargetDBUpdates->isChecked());
}

void frmJob::onTargetFilterUserDefinedClick()
{
    JobEditorUi &u = *m_ui;
    const bool userDefined = u.CheckTargetFilterUserDefined->isChecked();
    // Only one filter page can be used at a time: page 0 for the built-in filter and page 1 for
    // the user's own filter text.
    u.TabTargetFilter->setTabEnabled(0, !userDefined);
    u.TabTargetFilter->setTabEnabled(1, userDefined);
    u.TabTargetFilter->setCurrentIndex(userDefined ? 1 : 0);
    u.cmdShowEditorBig->setVisible(userDefined);
    // A filter text is generated only when none exists yet, so turning the box off and on again
    // keeps the user's edited text.
    if (target()->DestinationFilterUserDefinedScript.isEmpty()) {
        m_job->GenerateScriptFilterUserDefined();
        setBoxText(u.EditDestinationUserdefinedFilter, target()->DestinationFilterUserDefinedScript);
    }
    passMessageLoop();
}

void frmJob::onScriptUserDefinedClick()
{
    JobEditorUi &u = *m_ui;
    // A partly checked box counts as user-defined, as in CheckTargetFields.
    const bool userDefined = u.CheckScriptUserDefined->checkState() != Qt::Unchecked;
    u.EditScript->setEnabled(userDefined);
    u.cmdCreateScript->setEnabled(!userDefined);
    u.cmdShowEditorUserScript->setEnabled(userDefined);
    m_job->ScriptUserDefined = userDefined;
    // Turning the option off fills the script box only when it is empty, so text already in the
    // box stays there.
    if (!userDefined && boxText(u.EditScript).isEmpty()) {
        QString error;
        setBoxText(u.EditScript, m_job->GenerateScript(error));
    }
}

void frmJob::onOpenLogFile()
{
    const QString start = m_converter ? m_converter->WorkingDirectory : QString();
    QString name = ui::prompts().saveFile(QStringLiteral("Projektdatei öffnen"),
                                          start.isEmpty() ? QStringLiteral("*.LOG") : start + QStringLiteral("/*.LOG"),
                                          QStringLiteral("Logdateien (*.LOG *.log);;Alle Dateien (*)"), this);
    // A cancelled chooser keeps the log file the job has.
    if (name.isEmpty())
        return;
    // A name that fails the wildcard check is refused, and the job keeps its former log file.
    if (!common::NoWildcard(name)) {
        ui::prompts().msgBox(QStringLiteral("Dies ist keine gültige Datei !"), ui::vbOKOnly, QString(), this);
        return;
    }
    if (common::FileExists(name)
        && ui::prompts().msgBox(QStringLiteral("Die Datei existiert bereits, möchten Sie sie überschreiben ?"),
                                ui::vbYesNo | ui::vbCritical, QString(), this)
               != ui::vbYes) {
        return;
    }
    // The edit, the accepted name and the job are all set together, so leaving the edit afterwards
    // does not ask again.
    m_ui->EditLogFileName->setText(name);
    m_acceptedLogFile = name;
    m_job->LogFile = name;
}

void frmJob::onLogFileLeft()
{
    QLineEdit *edit = m_ui->EditLogFileName;
    const QString name = edit->text();
    // Only a name the user changed is checked, and an empty one means "no log file".
    if (name == m_acceptedLogFile || name.isEmpty()) {
        m_acceptedLogFile = name;
        return;
    }
    if (!common::NoWildcard(name)) {
        ui::prompts().msgBox(QStringLiteral("Dies ist keine gültige Logdatei !"), ui::vbOKOnly, QString(), this);
        edit->clear();
    } else if (!common::FileExists(name)) {
        // Yes keeps the name, as the file chooser takes a new file too; No drops it.
        if (ui::prompts().msgBox(QStringLiteral("Die Logdatei existiert nicht !"), ui::vbYesNo | ui::vbCritical,
                                 QString(), this)
            != ui::vbYes) {
            edit->clear();
        }
    }
    // Records whatever the edit now holds, which is empty after a refusal, as the new accepted
    // name.
    m_acceptedLogFile = edit->text();
}

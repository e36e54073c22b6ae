/*
 * Reads the support address from the current user's registry settings and opens a mail to it with
 * the converter's log file. Then tells the user whether the mail program took it.
 */
#include "converter/dialogs/RunLogMail.h"

#include <QString>

#include "common/FileHelpers.h"
#include "common/Registry.h"
#include "converter/model/CConverter.h"
#include "platform/outlook/MailLauncher.h"
#include "platform/ui/PromptService.h"
#include "platform/vb/Conversions.h"

namespace converter {

QString supportAddress()
{
    // The default is an empty string, so an unset value gives "" after CStr and trimmed().
    const vb::Variant value = common::CRegistry().GetRegSetting(
        QStringLiteral("SupportAddress"), 0, common::CRegistry::HKEY_CURRENT_USER,
        QStringLiteral("Software\\Tarvel-Software\\drConvert"), vb::Variant(QString()));
    return vb::CStr(value).trimmed();
}

void mailRunLog(CConverter &converter, QWidget *parent)
{
    outlook::MailItem mail;
    mail.to = supportAddress();
    mail.subject = QStringLiteral("Logfileanalyse");
    // The log goes into the mail twice: as body text read from the file, and as the file named in
    // bodyFile.
    mail.body = common::ReadTextFile(converter.LogfileName);
    mail.bodyFile = converter.LogfileName;
    // An empty string from compose means the mail was opened; any other text is the failure and is
    // shown instead of the success note.
    const QString failure = outlook::mailLauncher().compose(mail);
    const QString text = failure.isEmpty()
                             ? QStringLiteral("Die E-Mail mit der Protokolldatei wurde in Ihrem E-Mail-Programm geöffnet.\r\n"
                                              "Prüfen Sie sie bitte und senden Sie sie ab.")
                             : failure;
    ui::prompts().msgBox(text, ui::vbOKOnly, converter.ProductName(), parent);
}

} // namespace converter

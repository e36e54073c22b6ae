#pragma once

#include <QString>

#include "platform/outlook/OutlookGlobal.h"

namespace outlook {

// A mail as the user's mail program receives it: the program opens it in its composer,
// and the user reviews and sends it. Nothing is ever sent without the user.
struct MailItem
{
    QString to;
    QString subject;
    QString body;
    // The file the body was read from, if any: a program that cannot take the whole body
    // gets it as an attachment.
    QString bodyFile;
};

// Hands a mail to the user's mail program. Tests install one of their own.
class DRC_OUTLOOK_EXPORT MailLauncher
{
public:
    virtual ~MailLauncher();
    // "" when the mail program took the mail; otherwise a German text that says why not.
    virtual QString compose(const MailItem &mail) = 0;
};

// The process-wide launcher: xdg-email unless another one is installed.
DRC_OUTLOOK_EXPORT MailLauncher &mailLauncher();
// Installs launcher (not owned; nullptr goes back to xdg-email); returns the previous one.
DRC_OUTLOOK_EXPORT MailLauncher *setMailLauncher(MailLauncher *launcher);

} // namespace outlook

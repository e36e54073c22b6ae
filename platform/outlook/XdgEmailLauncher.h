#pragma once

#include <QStringList>

#include "platform/outlook/MailLauncher.h"

namespace outlook {

// Opens the composer of the desktop's mail program through xdg-email (xdg-utils).
// xdg-email passes the mail on as a mailto: address on a command line, which the system
// limits; a body beyond bodyLimit is cut there, and the whole text then travels as its
// file attached, so that nothing of it is lost.
class DRC_OUTLOOK_EXPORT XdgEmailLauncher : public MailLauncher
{
public:
    static constexpr int DefaultBodyLimit = 32 * 1024;
    static constexpr int TimeoutMs = 20000;

    // program: the xdg-email to run; "" looks it up on the PATH.
    explicit XdgEmailLauncher(const QString &program = QString(), int bodyLimit = DefaultBodyLimit);

    QString compose(const MailItem &mail) override;

    // The arguments for xdg-email, without the program.
    QStringList arguments(const MailItem &mail) const;

private:
    QString m_program;
    int m_bodyLimit;
};

} // namespace outlook

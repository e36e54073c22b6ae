/*
 * Hands out the process-wide mail launcher: one installed through setMailLauncher while it is set,
 * otherwise a built-in xdg-email launcher made on first use.
 */
#include "platform/outlook/MailLauncher.h"

#include "platform/outlook/XdgEmailLauncher.h"

namespace outlook {

namespace {

MailLauncher *installed = nullptr;

} // namespace

MailLauncher::~MailLauncher() = default;

MailLauncher &mailLauncher()
{
    if (installed)
        return *installed;
    static XdgEmailLauncher xdgEmail;
    return xdgEmail;
}

MailLauncher *setMailLauncher(MailLauncher *launcher)
{
    MailLauncher *previous = installed;
    installed = launcher;
    return previous;
}

} // namespace outlook

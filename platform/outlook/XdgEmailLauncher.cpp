#include "platform/outlook/XdgEmailLauncher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace outlook {

namespace {

// xdg-email's own exit codes.
enum XdgExit { XdgSuccess = 0, XdgSyntax = 1, XdgNoFile = 2, XdgNoTool = 3, XdgFailed = 4, XdgNoPermission = 5 };

// A mail program that keeps running in the foreground (its composer is open) is taken as
// having received the mail: after this long, xdg-email is no longer waited for.
constexpr int ForegroundGraceMs = 5000;

QString exitText(int code)
{
    switch (code) {
    case XdgNoTool:
        return QStringLiteral("Es ist kein E-Mail-Programm eingerichtet, das die E-Mail übernehmen könnte.");
    case XdgNoFile:
        return QStringLiteral("Die Protokolldatei für den Anhang wurde nicht gefunden.");
    case XdgNoPermission:
        return QStringLiteral("Das E-Mail-Programm durfte nicht gestartet werden.");
    default:
        return QStringLiteral("Die E-Mail konnte nicht an das E-Mail-Programm übergeben werden (xdg-email, Fehler %1).")
            .arg(code);
    }
}

} // namespace

XdgEmailLauncher::XdgEmailLauncher(const QString &program, int bodyLimit)
    : m_program(program), m_bodyLimit(bodyLimit)
{
}

QStringList XdgEmailLauncher::arguments(const MailItem &mail) const
{
    QStringList args{QStringLiteral("--utf8"), QStringLiteral("--subject"), mail.subject};
    const bool attach = mail.body.size() > m_bodyLimit && !mail.bodyFile.isEmpty();
    if (attach) {
        args << QStringLiteral("--body")
             << mail.body.left(m_bodyLimit) + QStringLiteral("\r\n\r\n[... gekürzt: der vollständige Text liegt als Anhang bei.]");
        args << QStringLiteral("--attach") << QFileInfo(mail.bodyFile).absoluteFilePath();
    } else {
        args << QStringLiteral("--body") << mail.body;
    }
    // Options end here, so that an address that begins with "-" stays an address.
    if (!mail.to.isEmpty())
        args << QStringLiteral("--") << mail.to;
    return args;
}

QString XdgEmailLauncher::compose(const MailItem &mail)
{
    const QString program =
        m_program.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("xdg-email")) : m_program;
    if (program.isEmpty() || !QFileInfo(program).isExecutable())
        return QStringLiteral("Kein E-Mail-Programm verfügbar: das Programm xdg-email (Paket xdg-utils) ist nicht "
                              "installiert.");

    // Left alive when the mail program stays in the foreground; it releases itself when
    // that program ends.
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments(mail));
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    process->start();
    if (!process->waitForStarted(TimeoutMs)) {
        const QString reason = process->errorString();
        return QStringLiteral("Das E-Mail-Programm konnte nicht gestartet werden: ") + reason;
    }
    if (!process->waitForFinished(ForegroundGraceMs))
        return QString();
    if (process->exitStatus() != QProcess::NormalExit)
        return exitText(XdgFailed);
    return process->exitCode() == XdgSuccess ? QString() : exitText(process->exitCode());
}

} // namespace outlook

/*
 * Formats, appends and rotates the host's debug log, and prepares snap-in texts for it. Every
 * writer ends in WriteDebugFile, which opens the file in append mode for one line and returns
 * silently when it cannot open it. DebugSnapIn and WriteErrorReport take the path from the host
 * settings. Snap-in messages and error reports are passed through maskPasswords before they are
 * written.
 */
#include "host/DebugLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include "common/FileHelpers.h"
#include "common/StringHelpers.h"
#include "host/HostSettings.h"

namespace host {

QString debugLine(const QString &module, const QString &procedure, const QString &text, const QDateTime &at)
{
    if (text.isEmpty())
        return QString(100, u'-');
    return at.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(", ") + at.toString(QStringLiteral("HH:mm:ss"))
        + QStringLiteral(", ClassName: ") + module + u'.' + procedure + QStringLiteral(" : ") + text;
}

QString defaultDebugFile(const QDate &day)
{
    // Month and day are not zero-padded, so single-digit values appear as one digit in the name.
    return common::AddBackslash(QCoreApplication::applicationDirPath())
        + QStringLiteral("_%1-%2-%3.TXT").arg(day.year()).arg(day.month()).arg(day.day());
}

void WriteDebugFile(const QString &module, const QString &procedure, const QString &text, const QString &file)
{
    QFile log(common::LocalPath(file.isEmpty() ? defaultDebugFile() : file));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    log.write((debugLine(module, procedure, text, QDateTime::currentDateTime()) + QStringLiteral("\r\n")).toUtf8());
}

void DeleteDebugFile(const QString &file)
{
    const QString path = common::LocalPath(file.isEmpty() ? defaultDebugFile() : file);
    if (!QFile::exists(path))
        return;
    const QString kept = path + QStringLiteral(".old");
    // An older ".old" is removed first because QFile::rename does not overwrite. If the rename
    // still fails, the log is deleted so the new run starts empty.
    QFile::remove(kept);
    if (!QFile::rename(path, kept))
        QFile::remove(path);
}

QString maskPasswords(const QString &text)
{
    // Group 1 keeps the key, "=" and blanks. The value is braced with "}}" escaping a brace,
    // double- or single-quoted with doubled quotes, or plain up to ";" or a line end. A missing
    // closing mark takes the rest. "PWD={a;b};X=1" becomes "PWD=***;X=1".
    static const QRegularExpression password(
        QStringLiteral(R"(((?:PWD|Password)\s*=\s*)(\{(?:[^}]|\}\})*\}?|"(?:[^"]|"")*"?|'(?:[^']|'')*'?|[^;\r\n]*))"),
        QRegularExpression::CaseInsensitiveOption);
    QString masked = text;
    masked.replace(password, QStringLiteral("\\1***"));
    return masked;
}

namespace {

QString oneLine(const QString &text)
{
    QString line = text;
    // CR LF is replaced first so that it becomes one "\n", not two.
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    line.replace(u'\r', QStringLiteral("\\n"));
    line.replace(u'\n', QStringLiteral("\\n"));
    return line;
}

} // namespace

QString snapInMessageText(SnapInMessageKind kind, const QString &message, const QString &snapInName)
{
    // Masking runs before the line breaks are joined, so a plain password still stops at its
    // original line end.
    QString text = oneLine(maskPasswords(message));
    if (!snapInName.isEmpty())
        text = QStringLiteral("SnapIn-Name [") + oneLine(snapInName) + QStringLiteral("] --> ") + text;
    // Debug with message "hi" and snap-in "X" gives "DEBUG:[SnapIn-Name [X] --> hi]".
    return (kind == SnapInMessageKind::Debug ? QStringLiteral("DEBUG:[") : QStringLiteral("FEHLER:[")) + text + u']';
}

void DebugSnapIn(const QString &text)
{
    WriteDebugFile(QStringLiteral("modSnapInHandler"), QStringLiteral("DebugSnapIn()"), text,
                   hostSettings().debugLogPath);
}

void WriteErrorReport(const QString &module, const QString &procedure, const QString &report, const QString &file)
{
    WriteDebugFile(module, procedure, QString(80, u'*'), file);
    WriteDebugFile(module, procedure, maskPasswords(report), file);
}

} // namespace host

#pragma once

#include <QDateTime>
#include <QString>

namespace host {

// The host's debug log: one plain-text file per working folder (UTF-8, CR LF), opened and
// closed for every line, so it is complete at any moment. Writing never fails the caller:
// a line that cannot be written is dropped.

// "dd.mm.yyyy, hh:mm:ss, ClassName: <module>.<procedure> : <text>", or 100 "-" for an
// empty text; without the line end.
QString debugLine(const QString &module, const QString &procedure, const QString &text, const QDateTime &at);

// The file for writers that know no path: the program's own folder + "_<y>-<m>-<d>.TXT".
QString defaultDebugFile(const QDate &day = QDate::currentDate());

// Appends one line to file (the default file when file is empty).
void WriteDebugFile(const QString &module, const QString &procedure, const QString &text,
                    const QString &file = {});

// Starts the log anew: the previous run's file is kept once, as "<name>.old" beside it.
// Neither a file that cannot be moved nor a missing one stops the caller.
void DeleteDebugFile(const QString &file = {});

// Snap-in texts come from outside the host: one message stays one line of the file (line
// breaks are written as "\n") and passwords of connection texts are masked.
enum class SnapInMessageKind { Debug, Error };
QString snapInMessageText(SnapInMessageKind kind, const QString &message, const QString &snapInName);

// "PWD=…" and "Password=…" (any letter case, also inside a longer key such as
// "Jet OLEDB:Database Password") with their value, plain, quoted or braced, replaced by "***".
QString maskPasswords(const QString &text);

// A line with module "modSnapInHandler" and procedure "DebugSnapIn()" in the host's log.
void DebugSnapIn(const QString &text);

// An error report of the host (module, procedure): a line of 80 "*", then the report with
// its passwords masked.
void WriteErrorReport(const QString &module, const QString &procedure, const QString &report,
                      const QString &file);

} // namespace host

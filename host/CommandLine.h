#pragma once

#include <QString>
#include <QStringList>

namespace host {

// What the starter hands the host: "AppName=…;AppBuild=…;AppDir=…".
struct StartArguments
{
    QString productName;   // upper-cased: it names the window title and the debug log
    QString buildText;     // as given; may be empty
    QString workingFolder; // as given: folder names keep their case on this file system
};

// The one command-line text: the arguments behind the program's path, joined with blanks,
// as the starter writes it unquoted and a shell may split it at its blanks.
QString commandLineText(const QStringList &arguments);

// Parts separated by ";", each a key, "=" and a value, trimmed. Keys are compared without
// regard to case, a value keeps everything behind the first "=" (also further "="), a part
// without "=" is a key with an empty value, the last of equal keys counts, other keys are
// ignored.
StartArguments parseCommandLine(const QString &text);

// The German reason why the host cannot start with these arguments; "" when it can. A
// missing working folder is named before a missing product name.
QString startFailure(const StartArguments &arguments);

} // namespace host

/*
 * Joins the program's arguments into one text, splits it into the AppName, AppBuild and AppDir
 * values, and names the first missing one.
 */
#include "host/CommandLine.h"

#include "common/StringHelpers.h"

namespace host {

QString commandLineText(const QStringList &arguments)
{
    // mid(1) drops the program path. Rejoining with single blanks turns a run of blanks that a
    // shell split on into one blank.
    return arguments.mid(1).join(u' ');
}

StartArguments parseCommandLine(const QString &text)
{
    StartArguments result;
    for (const QString &rawPart : text.split(u';')) {
        const QString part = common::TrimBlanks(rawPart);
        // Only the first "=" splits the part, so "AppDir=a=b" gives the value "a=b". A later equal
        // key overwrites an earlier one.
        const qsizetype equals = part.indexOf(u'=');
        const QString key = common::TrimBlanks(equals < 0 ? part : part.left(equals)).toUpper();
        const QString value = equals < 0 ? QString() : common::TrimBlanks(part.mid(equals + 1));
        if (key == u"APPNAME")
            result.productName = value.toUpper();
        else if (key == u"APPBUILD")
            result.buildText = value;
        else if (key == u"APPDIR")
            result.workingFolder = value;
    }
    return result;
}

QString startFailure(const StartArguments &arguments)
{
    if (arguments.workingFolder.isEmpty())
        return QStringLiteral("Der Arbeitsordner muss angegeben werden !!!");
    if (arguments.productName.isEmpty())
        return QStringLiteral("Der Produktname muss angegeben werden !!!");
    return {};
}

} // namespace host

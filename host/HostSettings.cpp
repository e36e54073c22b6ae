/*
 * Holds the single program-wide settings object and fills it in two steps. applyStartArguments
 * copies the command-line values and derives the debug log path. InitGlobals then ensures the
 * snap-in folder exists, checks whether it can be used and sets the date formats.
 */
#include "host/HostSettings.h"

#include <QDir>
#include <QFileInfo>

#include "common/FileHelpers.h"
#include "common/StringHelpers.h"

namespace host {

HostSettings &hostSettings()
{
    // A function-local static: created on first call and shared by every caller afterwards.
    static HostSettings settings;
    return settings;
}

void applyStartArguments(HostSettings &settings, const StartArguments &arguments)
{
    settings.productName = arguments.productName;
    settings.buildText = arguments.buildText;
    settings.workingFolder = common::AddBackslash(arguments.workingFolder);
    // With a working folder "D:\Work\" and product name "Demo", the log path becomes
    // "D:\Work\Demo.TXT".
    settings.debugLogPath = settings.workingFolder + settings.productName + QStringLiteral(".TXT");
}

namespace {

QString snapInFolderProblem(const QString &folder)
{
    // Checks run against the local form of the path, while the messages show the folder as given.
    const QFileInfo info(common::LocalPath(folder));
    if (!info.isDir())
        return QStringLiteral("Der Ordner für die SnapIns konnte nicht angelegt werden:\r\n%1").arg(folder);
    // Listing a directory needs both read and execute permission, so missing either one is
    // reported as unreadable.
    if (!info.isReadable() || !info.isExecutable())
        return QStringLiteral("Der Ordner für die SnapIns kann nicht gelesen werden:\r\n%1").arg(folder);
    return {};
}

} // namespace

void InitGlobals(HostSettings &settings)
{
    // Repeated here because settings may reach this function without going through
    // applyStartArguments.
    settings.workingFolder = common::AddBackslash(settings.workingFolder);
    settings.snapInFolder = common::EnsureFolder(settings.workingFolder + QStringLiteral("SnapIns"));
    settings.snapInFolderProblem = snapInFolderProblem(settings.snapInFolder);
    settings.serverDateFormat = QStringLiteral("dddd-mm-dd");
    settings.displayDateFormat = QStringLiteral("dd.mm.yyyy");
}

QString applicationTitle(const HostSettings &settings)
{
    return QStringLiteral("Dralen-Solutions - ") + settings.productName;
}

} // namespace host

#include "common/SystemHelpers.h"

#include "common/StringHelpers.h"
#include "platform/ui/PromptService.h"
#include "platform/ui/WindowStacking.h"
#include "platform/vb/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QUuid>

namespace common {

QString GetComputerNameText()
{
    return QSysInfo::machineHostName();
}

QString GetTempFolder()
{
    const QString folder = QDir::tempPath();
    if (!QFileInfo(folder).isDir())
        throw vb::Error(vb::PathNotFound, QStringLiteral("Der Ordner für temporäre Dateien fehlt: ") + folder,
                        QStringLiteral("GetTempFolder"));
    return AddBackslash(folder);
}

bool SetTopMost(QWidget *window, bool topMost)
{
    return ui::setStaysOnTop(window, topMost);
}

bool IntToBool(int value)
{
    return value != 0;
}

bool CheckValueToBool(int value)
{
    return value == 1;
}

QString BoolToStr(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

bool StrToBool(const QString &value)
{
    return value.toUpper() == QLatin1String("TRUE");
}

bool ModuleFlag()
{
    return false;
}

QString CreateGUIDString()
{
    const QUuid id = QUuid::createUuid();
    if (id.isNull())
        return {};
    // Hex digits and dashes only: the byte form's upper case needs no Unicode tables,
    // and a run makes one for every record.
    return QString::fromLatin1(id.toByteArray(QUuid::WithoutBraces).toUpper());
}

bool IsOwnSnapIn(const QString &eventName, const QString &ownName)
{
    return StrEqual(eventName, QStringLiteral("OnLoad")) || StrEqual(eventName, ownName);
}

QString BrowseForFolder(const QString &startPath, QWidget *owner, const QString &title)
{
    const QString chosen = ui::prompts().chooseFolder(title, startPath, owner);
    if (chosen.isEmpty())
        return startPath;
    QString folder = QDir::cleanPath(chosen);
    if (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

} // namespace common

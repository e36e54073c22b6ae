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
    // Written digit by digit in upper case: a run makes one for every record, and Qt's
    // text form would be made, upper-cased and widened in turn.
    static constexpr char Digits[] = "0123456789ABCDEF";
    QString text(36, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const auto put = [&out](quint64 value, int digits) {
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
            *out++ = char16_t(Digits[(value >> shift) & 0xf]);
    };
    put(id.data1, 8);
    *out++ = u'-';
    put(id.data2, 4);
    *out++ = u'-';
    put(id.data3, 4);
    *out++ = u'-';
    put(quint64(id.data4[0]) << 8 | id.data4[1], 4);
    *out++ = u'-';
    quint64 node = 0;
    for (int i = 2; i < 8; ++i)
        node = node << 8 | id.data4[i];
    put(node, 12);
    return text;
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

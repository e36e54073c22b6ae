/*
 * Small system and conversion helpers: host name, temp folder, topmost flag, Boolean texts, GUID
 * text, the snap-in name check and the folder chooser. Each function keeps no state and forwards
 * to Qt, the platform's ui layer or StringHelpers.
 */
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
    // A temp path that does not exist as a folder raises PathNotFound with the path in the
    // message.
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
    // Any value other than 1, negative ones included, gives false.
    return value == 1;
}

QString BoolToStr(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

bool StrToBool(const QString &value)
{
    // No trimming, so " true" gives false, while "True" and "tRuE" give true.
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
    // The 16 bytes in the usual text order: data1 as 4 bytes from the highest, then data2 and
    // data3 as 2 bytes each, then data4 as it stands.
    const uchar bytes[16] = {uchar(id.data1 >> 24), uchar(id.data1 >> 16), uchar(id.data1 >> 8), uchar(id.data1),
                             uchar(id.data2 >> 8),  uchar(id.data2),        uchar(id.data3 >> 8), uchar(id.data3),
                             id.data4[0], id.data4[1], id.data4[2], id.data4[3], id.data4[4], id.data4[5], id.data4[6],
                             id.data4[7]};
    // 36 = 32 hex digits + 4 hyphens; every slot is written by the loop.
    QString text(36, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (int i = 0; i < 16; ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give the groups 8-4-4-4-12.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *out++ = u'-';
        *out++ = char16_t(Digits[bytes[i] >> 4]);
        *out++ = char16_t(Digits[bytes[i] & 0xf]);
    }
    return text;
}

bool IsOwnSnapIn(const QString &eventName, const QString &ownName)
{
    // Besides the own name, "OnLoad" is accepted for every snap-in.
    return StrEqual(eventName, QStringLiteral("OnLoad")) || StrEqual(eventName, ownName);
}

QString BrowseForFolder(const QString &startPath, QWidget *owner, const QString &title)
{
    const QString chosen = ui::prompts().chooseFolder(title, startPath, owner);
    // An empty choice counts as cancel, and startPath comes back unchanged.
    if (chosen.isEmpty())
        return startPath;
    QString folder = QDir::cleanPath(chosen);
    // cleanPath gives "/" separators; a lone "/" keeps its separator.
    if (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

} // namespace common

/*
 * Emulates a small registry API over two INI files and the ODBC driver manager. locate turns a
 * root key and a backslash or slash path into a KeyLocation; paths below Software/ODBC/ODBC.INI go
 * to odbc.ini through the OdbcDataSources functions, all others to the user or system settings
 * file, which is opened fresh for each operation. A handle is only an entry in a process-wide
 * table that maps a counter to a location and a writable flag, so it holds no file state and sees
 * later changes. Writes sync at once and turn the QSettings status into a Result code.
 */
#include "common/Registry.h"

#include "common/OdbcDataSources.h"
#include "common/StringHelpers.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

#include <QDir>
#include <QHash>
#include <QSettings>
#include <memory>
#include <optional>

namespace common {

namespace {

// GetRegSetting treats texts longer than this as missing and returns the caller's default.
constexpr int MaxValueLength = 255;
const QString OdbcIniKey = QStringLiteral("Software/ODBC/ODBC.INI");
const QString OdbcDataSourcesKey = QStringLiteral("ODBC Data Sources");
// Name under which the key's unnamed (default) value is kept.
const QString DefaultValueName = QStringLiteral("@");

// Set by setStorageFolder; when empty, settingsFile falls back to DRC_REGISTRY_DIR, then to the
// QSettings default place.
QString g_storageFolder;

// Where a key lives: a path in one of the two settings files, or an ODBC data source.
struct KeyLocation
{
    // system picks the machine's file or odbc.ini rather than the user's; odbc routes the key to
    // the driver manager and leaves path unused.
    bool system = false;
    bool odbc = false;
    QStringList path;         // settings: the key's path below the root
    QString odbcSection;      // odbc: "" for ODBC.INI itself, "ODBC Data Sources" or a data source
};

struct OpenKey
{
    KeyLocation location;
    // Taken from the access mask at open; SetRegSetting refuses a handle without it, while
    // GetRegSetting ignores it.
    bool writable = false;
};

QHash<qint64, OpenKey> &openKeys()
{
    static QHash<qint64, OpenKey> keys;
    return keys;
}

// Only ever incremented, so within the process the number of a closed handle is not handed out
// again.
qint64 g_nextHandle = 1;

QStringList splitKeyPath(const QString &subKey)
{
    QString normalised = subKey;
    normalised.replace(u'\\', u'/');
    return normalised.split(u'/', Qt::SkipEmptyParts);
}

std::optional<KeyLocation> locate(qint64 rootKey, const QString &subKey)
{
    KeyLocation location;
    QStringList path = splitKeyPath(subKey);
    switch (rootKey) {
    case CRegistry::HKEY_CURRENT_USER:
        break;
    case CRegistry::HKEY_LOCAL_MACHINE:
        location.system = true;
        break;
    case CRegistry::HKEY_CLASSES_ROOT:
        location.system = true;
        // Keys of the classes root are stored as the machine's Software\Classes, so both spellings
        // reach the same group.
        path = QStringList{QStringLiteral("Software"), QStringLiteral("Classes")} + path;
        break;
    default:
        return std::nullopt;
    }

    const QStringList odbcPath = OdbcIniKey.split(u'/');
    // Case-insensitive prefix match on the three segments, so software\odbc\odbc.ini\MyDsn is
    // routed to ODBC too.
    const bool belowOdbcIni = path.size() >= odbcPath.size()
        && std::equal(odbcPath.begin(), odbcPath.end(), path.begin(),
                      [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; });
    if (belowOdbcIni) {
        const QStringList rest = path.mid(odbcPath.size());
        // Only ODBC.INI itself and one section below it can be addressed; a deeper path such as
        // ODBC.INI\Dsn\X has no location.
        if (rest.size() > 1)
            return std::nullopt;
        location.odbc = true;
        // value(0) gives an empty string when rest is empty, which marks the ODBC.INI key itself.
        location.odbcSection = rest.value(0);
        return location;
    }
    location.path = path;
    return location;
}

QString settingsFile(bool system)
{
    QString folder = g_storageFolder;
    if (folder.isEmpty())
        folder = qEnvironmentVariable("DRC_REGISTRY_DIR");
    if (!folder.isEmpty())
        return QDir(folder).filePath(system ? QStringLiteral("system/registry.ini") : QStringLiteral("user/registry.ini"));
    // Without a folder, the file QSettings would use in INI format for the scope, organisation
    // drConvert and application registry; only its name is kept.
    return QSettings(QSettings::IniFormat, system ? QSettings::SystemScope : QSettings::UserScope,
                     QStringLiteral("drConvert"), QStringLiteral("registry"))
        .fileName();
}

std::unique_ptr<QSettings> openSettings(bool system)
{
    return std::make_unique<QSettings>(settingsFile(system), QSettings::IniFormat);
}

QString findIgnoringCase(const QStringList &names, const QString &wanted)
{
    for (const QString &name : names) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name;
    }
    return {};
}

// Enters the key's groups, matching names without regard to case. create: missing groups
// are entered under the given name. False when the key does not exist.
bool enterKey(QSettings &settings, const QStringList &path, bool create)
{
    for (const QString &segment : path) {
        // Each level is looked up ignoring case because QSettings group names are compared
        // exactly; when several spellings exist, the first match wins.
        QString actual = findIgnoringCase(settings.childGroups(), segment);
        if (actual.isEmpty()) {
            if (!create)
                return false;
            // Entering a missing group writes nothing by itself; the group appears in the file
            // once a value is set below it.
            actual = segment;
        }
        settings.beginGroup(actual);
    }
    return true;
}

bool keyExists(const KeyLocation &location)
{
    if (location.odbc) {
        // ODBC.INI itself and the ODBC Data Sources section always count as existing, whether or
        // not odbc.ini holds such a section.
        if (location.odbcSection.isEmpty()
            || location.odbcSection.compare(OdbcDataSourcesKey, Qt::CaseInsensitive) == 0)
            return true;
        return OdbcIniSectionExists(location.odbcSection, location.system);
    }
    auto settings = openSettings(location.system);
    // An empty path is the root of the file, which always counts as existing.
    return location.path.isEmpty() || enterKey(*settings, location.path, false);
}

// The settings key of a value. A value name may hold "\\" and "/", which QSettings would
// take as groups, so that the value could be written but never found again: they are
// kept as "%5C" and "%2F" ("%" itself as "%25").
QString valueKeyName(const QString &valueName)
{
    if (valueName.isEmpty())
        return DefaultValueName;
    QString key = valueName;
    return key.replace(u'%', QStringLiteral("%25")).replace(u'\\', QStringLiteral("%5C")).replace(u'/', QStringLiteral("%2F"));
}

std::optional<QString> readValue(const KeyLocation &location, const QString &valueName)
{
    if (location.odbc) {
        // ODBC.INI itself holds no values here, so a read there gives missing.
        if (location.odbcSection.isEmpty())
            return std::nullopt;
        QString text;
        if (location.odbcSection.compare(OdbcDataSourcesKey, Qt::CaseInsensitive) == 0) {
            // A data source's driver: listed under "ODBC Data Sources" where that section is
            // kept, else the data source's own Driver entry.
            text = ReadOdbcIniValue(OdbcDataSourcesKey, valueName, location.system);
            if (text.isEmpty())
                text = ReadOdbcIniValue(valueName, QStringLiteral("Driver"), location.system);
        } else {
            text = ReadOdbcIniValue(location.odbcSection, valueName, location.system);
        }
        // An empty text counts as missing, as ReadOdbcIniValue returns the same for an empty value
        // and an absent one.
        if (text.isEmpty())
            return std::nullopt;
        return text;
    }
    auto settings = openSettings(location.system);
    if (!enterKey(*settings, location.path, false))
        return std::nullopt;
    // The escaped name is matched ignoring case, and the spelling found in the file is the one
    // read.
    const QString actual = findIgnoringCase(settings->childKeys(), valueKeyName(valueName));
    if (actual.isEmpty())
        return std::nullopt;
    return settings->value(actual).toString();
}

int writeValue(const KeyLocation &location, const QString &valueName, const QVariant &value, bool create)
{
    if (location.odbc) {
        // ODBC.INI itself takes no values, so a write there gives AccessDenied.
        if (location.odbcSection.isEmpty())
            return CRegistry::AccessDenied;
        // Without create the section must already exist; with create the installer call is left to
        // add it.
        if (!create && !keyExists(location))
            return CRegistry::FileNotFound;
        // toString turns a REG_DWORD number into its decimal text, as odbc.ini holds only text.
        return WriteOdbcIniValue(location.odbcSection, valueName, value.toString(), location.system)
            ? CRegistry::Success
            : CRegistry::AccessDenied;
    }
    auto settings = openSettings(location.system);
    if (!enterKey(*settings, location.path, create))
        return CRegistry::FileNotFound;
    // Reusing a stored spelling of the name makes a rewrite replace the value instead of adding a
    // second key that differs only in case.
    QString name = findIgnoringCase(settings->childKeys(), valueKeyName(valueName));
    if (name.isEmpty())
        name = valueKeyName(valueName);
    settings->setValue(name, value);
    settings->sync();
    // sync writes at once, so the status reflects this write; any error, such as a file that
    // cannot be written, becomes AccessDenied.
    return settings->status() == QSettings::NoError ? CRegistry::Success : CRegistry::AccessDenied;
}

const OpenKey *openKey(qint64 hKey)
{
    const auto it = openKeys().constFind(hKey);
    return it == openKeys().constEnd() ? nullptr : &it.value();
}

} // namespace

vb::Variant CRegistry::GetRegSetting(const QString &valueName, qint64 hKey, qint64 rootKey,
                                     const QString &subKey, const vb::Variant &defaultValue) const
{
    std::optional<KeyLocation> location;
    // An unknown or closed handle leaves location empty, so the default is returned rather than an
    // error.
    if (hKey != 0) {
        if (const OpenKey *key = openKey(hKey))
            location = key->location;
    } else {
        location = locate(rootKey, subKey);
    }
    if (!location)
        return defaultValue;
    const std::optional<QString> text = readValue(*location, valueName);
    // Length is checked before trimming: 260 characters of which 10 are blanks still give the
    // default.
    if (!text || text->size() > MaxValueLength)
        return defaultValue;
    return vb::Variant(TrimBlanks(*text));
}

int CRegistry::SetRegSetting(const QString &valueName, const QString &value, int valueType, qint64 hKey,
                             qint64 rootKey, const QString &subKey) const
{
    std::optional<KeyLocation> location;
    if (hKey != 0) {
        const OpenKey *key = openKey(hKey);
        if (!key)
            return InvalidHandle;
        // A handle opened with KEY_READ fails here even when the same key could be written through
        // its path.
        if (!key->writable)
            return AccessDenied;
        location = key->location;
    } else {
        location = locate(rootKey, subKey);
    }
    if (!location)
        return FileNotFound;
    // For REG_DWORD, vb::CLng converts the text and may raise out of this method; other types
    // store the text unchanged.
    const QVariant stored = valueType == REG_DWORD ? QVariant(vb::CLng(vb::Variant(value))) : QVariant(value);
    // create is false, so the key must already exist and a missing one gives FileNotFound.
    return writeValue(*location, valueName, stored, false);
}

void CRegistry::WriteRegistry(qint64 rootKey, const QString &subKey, const QString &valueName, int valueType,
                              const vb::Variant &value) const
{
    const std::optional<KeyLocation> location = locate(rootKey, subKey);
    if (!location)
        return;
    try {
        // Conversion happens inside the try so that a failing CLng or CStr is swallowed like the
        // rest.
        const QVariant stored = valueType == REG_DWORD ? QVariant(vb::CLng(value)) : QVariant(vb::CStr(value));
        // create is true, so missing groups are made; the Result code is dropped.
        writeValue(*location, valueName, stored, true);
    } catch (const vb::Error &) {
        // A value that cannot be converted is not written, as the caller expects no error.
    }
}

qint64 CRegistry::OpenRegKey(qint64 rootKey, const QString &subKey, int access) const
{
    const std::optional<KeyLocation> location = locate(rootKey, subKey);
    // Existence is checked only at open; a key deleted later keeps its handle, and reads through
    // it then give the default.
    if (!location || !keyExists(*location))
        return 0;
    const qint64 handle = g_nextHandle++;
    // Bits 0x2 and 0x4 are the set-value and create-subkey rights: KEY_WRITE and KEY_ALL_ACCESS
    // contain them, while KEY_READ (0x20019) has neither.
    const bool writable = (access & 0x6) != 0; // KEY_SET_VALUE or KEY_CREATE_SUB_KEY
    openKeys().insert(handle, OpenKey{*location, writable});
    return handle;
}

void CRegistry::CloseRegKey(qint64 hKey) const
{
    // Closing an unknown or already closed handle does nothing.
    openKeys().remove(hKey);
}

void CRegistry::DeleteSubkey(qint64 rootKey, const QString &subKey) const
{
    const std::optional<KeyLocation> location = locate(rootKey, subKey);
    // An empty subKey would address the root itself, which is never deleted.
    if (!location || subKey.isEmpty())
        return;
    if (location->odbc) {
        // Only a data source's own section is removed; ODBC.INI and ODBC Data Sources are kept,
        // and the data source's line under ODBC Data Sources is left as it is.
        if (!location->odbcSection.isEmpty()
            && location->odbcSection.compare(OdbcDataSourcesKey, Qt::CaseInsensitive) != 0)
            WriteOdbcIniValue(location->odbcSection, QString(), QString(), location->system);
        return;
    }
    auto settings = openSettings(location->system);
    // A key with sub-keys is left untouched; values of its own do not prevent the deletion.
    if (!enterKey(*settings, location->path, false) || !settings->childGroups().isEmpty())
        return;
    // remove with an empty key clears everything in the current group, which is the key being
    // deleted.
    settings->remove(QString());
    settings->sync();
}

void CRegistry::DeleteValue(qint64 rootKey, const QString &subKey, const QString &valueName) const
{
    const std::optional<KeyLocation> location = locate(rootKey, subKey);
    if (!location)
        return;
    if (location->odbc) {
        // A null value deletes the key through the installer call; ODBC.INI itself has no values
        // to delete.
        if (!location->odbcSection.isEmpty())
            WriteOdbcIniValue(location->odbcSection, valueName, QString(), location->system);
        return;
    }
    auto settings = openSettings(location->system);
    if (!enterKey(*settings, location->path, false))
        return;
    const QString actual = findIgnoringCase(settings->childKeys(), valueKeyName(valueName));
    if (actual.isEmpty())
        return;
    settings->remove(actual);
    settings->sync();
}

void CRegistry::setStorageFolder(const QString &folder)
{
    g_storageFolder = folder;
}

QString CRegistry::userFile()
{
    // Follows the current folder setting on each call.
    return settingsFile(false);
}

QString CRegistry::systemFile()
{
    return settingsFile(true);
}

vb::Variant ProductSetting(const QString &valueName, const vb::Variant &defaultValue)
{
    return CRegistry().GetRegSetting(valueName, 0, CRegistry::HKEY_CURRENT_USER,
                                     QStringLiteral("Software\\Tarvel-Software\\drConvert"), defaultValue);
}

qint64 ProductMegabytesSetting(const QString &valueName, qint64 builtInBytes)
{
    // More than any disk or memory holds, and far from overflowing as bytes.
    constexpr qint64 MaxMegabytes = qint64(1) << 20;
    bool number = false;
    // The empty default makes a missing setting fail the number check, which gives builtInBytes.
    const qint64 megabytes = vb::CStr(ProductSetting(valueName, vb::Variant(QString()))).toLongLong(&number);
    // A shift by 20 turns megabytes into bytes: 512 gives 536870912, and the cap of 2^20 megabytes
    // gives 2^40 bytes.
    return number && megabytes > 0 ? qMin(megabytes, MaxMegabytes) << 20 : builtInBytes;
}

} // namespace common

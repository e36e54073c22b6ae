#pragma once

#include <QString>

#include "common/CommonGlobal.h"
#include "platform/vb/Variant.h"

namespace common {

// Registry keys and values, kept in INI files through QSettings: the current user's keys in
// the user's file, the machine's keys in the system file. The folder of both files can be
// moved with setStorageFolder or the environment variable DRC_REGISTRY_DIR (tests): the
// files are then <folder>/user/registry.ini and <folder>/system/registry.ini.
//
// The ODBC keys below "Software\ODBC\ODBC.INI" are served by the ODBC driver manager: the
// current user's from the user's odbc.ini, the machine's from the system odbc.ini. The
// value of a data source under "ODBC Data Sources" is its driver.
//
// Key names are compared ignoring case. Handles are small numbers that stay valid until
// CloseRegKey; 0 is no handle.
class DRC_COMMON_EXPORT CRegistry
{
public:
    enum RootKey : qint64 {
        HKEY_CLASSES_ROOT = 0x80000000LL,
        HKEY_CURRENT_USER = 0x80000001LL,
        HKEY_LOCAL_MACHINE = 0x80000002LL,
    };
    enum ValueType : int { REG_SZ = 1, REG_EXPAND_SZ = 2, REG_BINARY = 3, REG_DWORD = 4 };
    enum Access : int { KEY_READ = 0x20019, KEY_WRITE = 0x20006, KEY_ALL_ACCESS = 0xF003F };
    enum Result : int { Success = 0, FileNotFound = 2, AccessDenied = 5, InvalidHandle = 6 };

    // The text of valueName in the open key hKey, or (hKey 0) in rootKey\subKey, trimmed;
    // defaultValue (Empty when not given) when the value or key is missing or the text is
    // longer than 255 characters.
    vb::Variant GetRegSetting(const QString &valueName, qint64 hKey, qint64 rootKey,
                              const QString &subKey = QString(),
                              const vb::Variant &defaultValue = vb::Variant()) const;

    // Writes a value into an existing key (opened here when hKey is 0). REG_DWORD takes
    // the number of the text (vb::Error 13 when it is none). Returns a Result code.
    int SetRegSetting(const QString &valueName, const QString &value, int valueType, qint64 hKey,
                      qint64 rootKey, const QString &subKey = QString()) const;

    // Creates the key when needed and writes the value; errors are ignored.
    void WriteRegistry(qint64 rootKey, const QString &subKey, const QString &valueName, int valueType,
                       const vb::Variant &value) const;

    // A handle of rootKey\subKey, 0 when the key does not exist.
    qint64 OpenRegKey(qint64 rootKey, const QString &subKey = QString(), int access = KEY_READ) const;
    void CloseRegKey(qint64 hKey) const;

    // Deletes subKey below rootKey (only when it has no sub-keys); errors are ignored.
    void DeleteSubkey(qint64 rootKey, const QString &subKey) const;
    // Deletes one value of rootKey\subKey; errors are ignored.
    void DeleteValue(qint64 rootKey, const QString &subKey, const QString &valueName) const;

    // "" restores the default places (and DRC_REGISTRY_DIR).
    static void setStorageFolder(const QString &folder);
    static QString userFile();
    static QString systemFile();
};

// A setting of the current user: the value valueName of the product's key
// "Software\Tarvel-Software\drConvert"; defaultValue when it is missing.
DRC_COMMON_EXPORT vb::Variant ProductSetting(const QString &valueName, const vb::Variant &defaultValue = vb::Variant());

// A size the user sets in whole megabytes, as bytes: builtInBytes when the setting is
// missing or not a positive number, and never more than a million megabytes.
DRC_COMMON_EXPORT qint64 ProductMegabytesSetting(const QString &valueName, qint64 builtInBytes);

} // namespace common

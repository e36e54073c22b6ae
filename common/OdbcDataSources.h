#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "common/CommonGlobal.h"

namespace common {

// The ODBC data sources of the machine as the driver manager reports them (the user's,
// then the system's), each with its driver's description.
struct DRC_COMMON_EXPORT OdbcDataSource
{
    QString name;
    QString description;
};

DRC_COMMON_EXPORT QList<OdbcDataSource> ListOdbcDataSources();

// The names of the ODBC drivers registered in odbcinst.ini, as the driver manager
// reports them.
DRC_COMMON_EXPORT QStringList ListOdbcDrivers();

// A value of an odbc.ini section, read from the user's file (systemScope false) or the
// system's; "" when it is missing.
DRC_COMMON_EXPORT QString ReadOdbcIniValue(const QString &section, const QString &key, bool systemScope);

// True when the section exists and holds at least one key.
DRC_COMMON_EXPORT bool OdbcIniSectionExists(const QString &section, bool systemScope);

// Writes a value; a null value deletes the key, a null key the whole section.
DRC_COMMON_EXPORT bool WriteOdbcIniValue(const QString &section, const QString &key, const QString &value, bool systemScope);

} // namespace common

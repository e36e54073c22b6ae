#pragma once

#include <QList>
#include <QString>

// The ODBC data sources of the machine as the driver manager reports them (the user's,
// then the system's), each with its driver's description.
struct OdbcDataSource
{
    QString name;
    QString description;
};

QList<OdbcDataSource> ListOdbcDataSources();

// A value of an odbc.ini section, read from the user's file (systemScope false) or the
// system's; "" when it is missing.
QString ReadOdbcIniValue(const QString &section, const QString &key, bool systemScope);

// True when the section exists and holds at least one key.
bool OdbcIniSectionExists(const QString &section, bool systemScope);

// Writes a value; a null value deletes the key, a null key the whole section.
bool WriteOdbcIniValue(const QString &section, const QString &key, const QString &value, bool systemScope);

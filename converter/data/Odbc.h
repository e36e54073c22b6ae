#pragma once

#include <QString>

// What a connection text reaches, and the settings of the machine's ODBC data sources.

// The kind code of the store that szConnection reaches (-1 undefined, 0 SQL Anywhere,
// 1 SQL Server, 2 Access, 3 Interbase, 4 Oracle, 5 Paradox/dBase, 6 MySQL, 7 Excel,
// 8 Outlook, 9 ODBC, 10 text files, 11 XML); inDefault when nothing decides (-1 gives 1).
int GetDatabaseTypeFromConnection(const QString &szConnection, int inDefault);

// A value of a data source's odbc.ini section (the user's, then the system's);
// szDefault when it is missing or blank.
QString GetOdbcIniValue(const QString &szDataSource, const QString &szKey, const QString &szDefault);

// The description of the driver that a data source uses; "" for an unknown one.
QString OdbcDataSourceDriver(const QString &dataSource);

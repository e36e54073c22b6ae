#pragma once

#include <QString>

#include "converter/ConverterGlobal.h"

// What a connection text reaches, and the settings of the machine's ODBC data sources.

// One part of a connection text, upper-case: 0 data source, 1 database (else the data
// source), 2 user, 3 password, 4 driver (else the provider), 5 server, 6 provider,
// 7 default folder (else the database); "" for any other number. Braced values keep
// their semicolons, and the parts of a quoted "Extended Properties" text count as parts.
DRC_CONVERTER_EXPORT QString GetConnectionStringPart(const QString &szConnection, int inPart);

// The kind code of the store that szConnection reaches (-1 undefined, 0 SQL Anywhere,
// 1 SQL Server, 2 Access, 3 Interbase, 4 Oracle, 5 Paradox/dBase, 6 MySQL, 7 Excel,
// 8 Outlook, 9 ODBC, 10 text files, 11 XML); inDefault when nothing decides (-1 gives 1).
// Only the provider, the driver, the data source and the options that name a kind are
// looked at: user names, passwords, servers and database names never change the answer.
DRC_CONVERTER_EXPORT int GetDatabaseTypeFromConnection(const QString &szConnection, int inDefault);

// A value of a data source's odbc.ini section (the user's, then the system's);
// szDefault when it is missing or blank.
DRC_CONVERTER_EXPORT QString GetOdbcIniValue(const QString &szDataSource, const QString &szKey, const QString &szDefault);

// The driver that a data source uses, as its odbc.ini section names it (the user's, then
// the system's): a driver name of odbcinst.ini or a library path; "" for an unknown one.
DRC_CONVERTER_EXPORT QString OdbcDataSourceDriver(const QString &dataSource);

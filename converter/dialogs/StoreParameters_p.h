#pragma once

#include <QString>

class CDatabase;

namespace converter {

// The connection parameters of a store, kind and direction included, taken apart from
// the store, so that the data-store dialog can try them on a copy and put them back.
struct StoreParameters
{
    static StoreParameters of(const CDatabase &store);
    void applyTo(CDatabase &store) const;

    int type = 0;
    int direction = 0;
    QString dataSourceName;
    QString userName;
    QString password;
    QString databaseName;
    QString driverName;
    QString serverName;
    QString portAdress;
    QString databaseFileName;
};

} // namespace converter

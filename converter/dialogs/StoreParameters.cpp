/*
 * Copies the ten connection fields of a CDatabase into a plain value and back.
 * frmDataSource::clickOK uses it to try parameters on a trial store and to restore the old ones
 * when the real store will not open.
 */
#include "converter/dialogs/StoreParameters_p.h"

#include "converter/model/CDatabase.h"

namespace converter {

StoreParameters StoreParameters::of(const CDatabase &store)
{
    StoreParameters p;
    // Type, direction and password go through the store's accessors; the other seven fields are
    // read directly.
    p.type = store.DatabaseType();
    p.direction = store.DatabaseDirection();
    p.dataSourceName = store.DataSourceName;
    p.userName = store.UserName;
    p.password = store.Password();
    p.databaseName = store.DatabaseName;
    p.driverName = store.DriverName;
    p.serverName = store.ServerName;
    p.portAdress = store.PortAdress;
    p.databaseFileName = store.DatabaseFileName;
    return p;
}

void StoreParameters::applyTo(CDatabase &store) const
{
    // Type and direction are set first, then the names; applying of(a) to b gives b the same ten
    // fields as a.
    store.setDatabaseType(type);
    store.setDatabaseDirection(direction);
    store.DataSourceName = dataSourceName;
    store.UserName = userName;
    store.setPassword(password);
    store.DatabaseName = databaseName;
    store.DriverName = driverName;
    store.ServerName = serverName;
    store.PortAdress = portAdress;
    store.DatabaseFileName = databaseFileName;
}

} // namespace converter

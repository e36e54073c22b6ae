#pragma once

#include <QString>
#include <memory>

#include "converter/ConverterGlobal.h"
#include "platform/vb/Variant.h"

class CDatabase;
class CDatabaseObject;
class CJob;
class QObject;
namespace ado {
class Connection;
class Recordset;
}

namespace converter {

struct BoundStatement;

// The live side of a store: everything that needs its connection (opening and closing,
// reading the schema, record and table operations, target tables, jobs from the schema).
// CDatabase keeps the settings and the schema and forwards its live members here; the data
// layer implements this interface and installs its factory when the library loads, so the
// model never includes the data layer. A new live operation of CDatabase is declared here,
// implemented in converter/data and forwarded by CDatabase.
//
// Each member behaves as the CDatabase member of the same name (see CDatabase.h).
class LiveStore
{
public:
    virtual ~LiveStore();

    // The connection, the store's own cursor and the open state.
    virtual ado::Connection *connection() = 0;
    virtual void setConnection(ado::Connection *connection) = 0;
    virtual ado::Recordset *recordset() = 0;
    virtual void setRecordset(ado::Recordset *recordset) = 0;
    virtual bool isActive() const = 0;
    virtual void setActive(bool active) = 0;
    virtual void openForWriting() = 0;
    virtual bool onTransaction() const = 0;
    virtual QString quoteName(const QString &name) const = 0;

    // The schema.
    virtual QString reload(bool showWorkForm, bool showErrors, QObject *progressBar, QObject *label) = 0;
    virtual QString loadColumns(CDatabaseObject &object, ado::Connection *connection) = 0;
    virtual CDatabaseObject *objectByName(const QString &objectName, QString &error, bool searchInSource) = 0;
    virtual bool objectExists(const QString &objectName) = 0;

    // Statements, rows and transactions.
    virtual QString createObject(const QString &objectName, const QString &sql) = 0;
    virtual QString deleteRecords(const QString &objectName, const QString &sql) = 0;
    virtual QString recordSetOpen(ado::Recordset *recordset, const BoundStatement &statement,
                                  const QString &objectName, int recordCount, int cursorType, int lockType) = 0;
    virtual QString recordSetClose(ado::Recordset *recordset) = 0;
    virtual bool recordsetEof() = 0;
    virtual bool recordsetMoveNext() = 0;
    virtual int recordsetRecordCount() = 0;
    virtual void updateRecordset(ado::Recordset *recordset, const QString &filter, QString &error) = 0;
    virtual QString beginTrans() = 0;
    virtual QString rollbackTrans() = 0;
    virtual QString commitTrans() = 0;

    // Target tables and jobs made from the schema.
    virtual QString createTableFromSource(QString &tableName) = 0;
    virtual QString verifyTables(bool showWorkForm, bool showErrors, QObject *progressBar, QObject *label) = 0;
    virtual void copyDataBaseObjectsToJobs() = 0;
    virtual void copyOutlookObjectsToTargetJobs(CJob *job, bool showWorkForm, QObject *progressBar) = 0;
};

using LiveStoreFactory = std::unique_ptr<LiveStore> (*)(CDatabase &store);

// Installs the live side of every store; the data layer calls it once when the library loads.
// Answers the factory installed before, so that whoever stands in for it can put it back.
DRC_CONVERTER_EXPORT LiveStoreFactory setLiveStoreFactory(LiveStoreFactory factory);

// The live side of the store. Raises a German error when no data layer is installed.
std::unique_ptr<LiveStore> makeLiveStore(CDatabase &store);

} // namespace converter

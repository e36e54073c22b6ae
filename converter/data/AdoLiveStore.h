#pragma once

#include <QPointer>

#include "converter/model/LiveStore.h"

class COutLook;
namespace ado {
class Catalog;
}

namespace converter {

// The live side of a store on the data-access layer: an ADO connection opened from the
// store's connection text, with the store's own cursor. Its members are defined by topic:
// opening and quoting (StoreConnection.cpp), the schema (SchemaReader.cpp), statements and
// rows (RecordOperations.cpp), target tables (TableCreation.cpp) and jobs from the schema
// (JobsFromSchema.cpp). The connection and cursor belong to the store's object tree.
class AdoLiveStore final : public LiveStore
{
public:
    explicit AdoLiveStore(CDatabase &store);
    ~AdoLiveStore() override;

    ado::Connection *connection() override;
    void setConnection(ado::Connection *connection) override;
    ado::Recordset *recordset() override;
    void setRecordset(ado::Recordset *recordset) override;
    bool isActive() const override;
    void setActive(bool active) override;
    void openForWriting() override;
    bool onTransaction() const override { return m_onTransaction; }
    QString quoteName(const QString &name) const override;

    QString reload(bool showWorkForm, bool showErrors, QObject *progressBar, QObject *label) override;
    QString loadColumns(CDatabaseObject &object, ado::Connection *connection) override;
    CDatabaseObject *objectByName(const QString &objectName, QString &error, bool searchInSource) override;
    bool objectExists(const QString &objectName) override;

    QString createObject(const QString &objectName, const QString &sql) override;
    QString deleteRecords(const QString &objectName, const QString &sql) override;
    QString recordSetOpen(ado::Recordset *recordset, const BoundStatement &statement, const QString &objectName,
                          int recordCount, int cursorType, int lockType) override;
    QString recordSetClose(ado::Recordset *recordset) override;
    bool recordsetEof() override;
    bool recordsetMoveNext() override;
    int recordsetRecordCount() override;
    void updateRecordset(ado::Recordset *recordset, const QString &filter, QString &error) override;
    QString beginTrans() override;
    QString rollbackTrans() override;
    QString commitTrans() override;

    QString createTableFromSource(QString &tableName) override;
    QString verifyTables(bool showWorkForm, bool showErrors, QObject *progressBar, QObject *label) override;
    void copyDataBaseObjectsToJobs() override;
    void copyOutlookObjectsToTargetJobs(CJob *job, bool showWorkForm, QObject *progressBar) override;

private:
    // Opens the store unless it is open: a target, or a store opened for writing, to be
    // written, any other store only to be read; a missing file of an Access-kind target is
    // made first only when opened for writing.
    void open(bool forWriting);
    // The name under which the store lists a table, a view, or a text table's file that
    // objectName stands for; "" when it lists none.
    QString listedTableName(const QString &objectName);
    // True when the store no longer lists the object, as after a drop by another user.
    bool vanished(const QString &objectName);
    // The identifier quotes of the store's SQL, from its kind and, once open, its driver.
    void takeQuotesOfStore();
    // A transaction step: "" or the report, which also becomes the store's error state.
    template<typename Step>
    QString transactionStep(Step step);
    // createTableFromSource on catalogs the caller keeps, so that a run over many tables
    // reads each store's table list once rather than once per table.
    QString createTableFromCatalogs(QString &tableName, const ado::Catalog &sourceCatalog,
                                    ado::Catalog &targetCatalog);

    // The contact folders of an Outlook store, while it is open.
    COutLook &outlookAdapter();
    void openOutlook();

    CDatabase &m_store;
    QPointer<COutLook> m_outlook;
    QPointer<ado::Connection> m_connection;
    QPointer<ado::Recordset> m_recordset;
    bool m_active = false;
    bool m_onTransaction = false;
};

} // namespace converter

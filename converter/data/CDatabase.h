#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <pugixml.hpp>

#include "converter/ConverterGlobal.h"
#include "converter/model/BoundStatement.h"
#include "converter/model/ConverterTypes.h"
#include "platform/vb/Variant.h"

class CConverter;
class CDatabaseObjects;
Q_MOC_INCLUDE("converter/model/CConverter.h")
Q_MOC_INCLUDE("converter/data/CDatabaseObjects.h")

// The live store (opening, schema reading, records, tables, jobs from the schema).
class CDatabaseObject;
class CJob;
namespace ado {
class Catalog;
class Connection;
class Recordset;
}
Q_MOC_INCLUDE("converter/data/CDatabaseObject.h")
Q_MOC_INCLUDE("converter/model/CJob.h")
Q_MOC_INCLUDE("platform/ado/Connection.h")
Q_MOC_INCLUDE("platform/ado/Recordset.h")

// One data store as the converter sees it: the source or target of a project, or the
// own store of a job item. It keeps its connection parameters and builds from them, per
// store type, the connection text with which it is opened.
class DRC_CONVERTER_EXPORT CDatabase : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString DataSourceName MEMBER DataSourceName)
    Q_PROPERTY(QString UserName MEMBER UserName)
    Q_PROPERTY(QString Password READ Password WRITE setPassword)
    Q_PROPERTY(QString DatabaseName MEMBER DatabaseName)
    Q_PROPERTY(QString DriverName MEMBER DriverName)
    Q_PROPERTY(QString ServerName MEMBER ServerName)
    Q_PROPERTY(QString PortAdress MEMBER PortAdress)
    Q_PROPERTY(QString DatabaseFileName MEMBER DatabaseFileName)
    Q_PROPERTY(int DatabaseDirection READ DatabaseDirection WRITE setDatabaseDirection)
    Q_PROPERTY(QString LastErrorMessage READ LastErrorMessage)
    Q_PROPERTY(int ErrorNumber READ ErrorNumber)
    Q_PROPERTY(CConverter *Converter READ Converter WRITE setConverter)
    Q_PROPERTY(CDatabaseObjects *Objects READ Objects WRITE setObjects)
    Q_PROPERTY(QString ConnectionString READ ConnectionString WRITE setConnectionString)
    Q_PROPERTY(QString DatabaseTypeString READ DatabaseTypeString)
    Q_PROPERTY(int DatabaseType READ DatabaseType WRITE setDatabaseType)
    Q_PROPERTY(bool CanUseTransctions READ CanUseTransctions)
    Q_PROPERTY(bool CanUseConnection READ CanUseConnection)
    Q_PROPERTY(bool IsFileBased READ IsFileBased)
    Q_PROPERTY(QString ColBracketLeft READ ColBracketLeft)
    Q_PROPERTY(QString ColBracketRight READ ColBracketRight)

public:
    Q_INVOKABLE explicit CDatabase(QObject *parent = nullptr);
    ~CDatabase() override;

    QString DataSourceName;
    QString UserName;
    QString DatabaseName;
    QString DriverName;
    QString ServerName;
    QString PortAdress;
    QString DatabaseFileName;

    QString Password() const { return m_password; }
    void setPassword(const QString &password);

    int DatabaseDirection() const { return m_direction; }
    void setDatabaseDirection(int direction) { m_direction = direction; }

    // Reading the message resets it and the error number.
    QString LastErrorMessage();
    int ErrorNumber() const { return m_errorNumber; }

    CConverter *Converter() const;
    void setConverter(CConverter *converter);

    // The store's schema; a list it is given that has no owner yet becomes its own.
    CDatabaseObjects *Objects() const;
    void setObjects(CDatabaseObjects *objects);

    // Built anew from the parameters and the type on every read, and kept as the store's
    // connection text. Values are escaped as ODBC connection texts require.
    QString ConnectionString();
    // Keeps the text and takes data source, database, user, password, driver and server
    // from it, with their letter case.
    void setConnectionString(const QString &text);

    QString DatabaseTypeString() const;
    int DatabaseType() const { return m_type; }
    void setDatabaseType(int type) { m_type = type; }
    bool CanUseTransctions() const { return false; }

    Q_INVOKABLE vb::Variant GetFileBasedDriverPath() const;
    Q_INVOKABLE vb::Variant CheckTableName(QString &szObjectName, bool bCut) const;

    bool CanUseConnection() const;
    bool IsFileBased();
    // The store kind that szConnection (or, when it is empty, the store's own text) reaches.
    Q_INVOKABLE int DatabaseTypeNative(const QString &szConnection);

    QString ColBracketLeft() const { return m_bracketLeft; }
    QString ColBracketRight() const { return m_bracketRight; }

    Q_INVOKABLE vb::Variant Clear();
    Q_INVOKABLE QString Save(pugi::xml_node objRootNode);
    Q_INVOKABLE QString Load(const QString &szTreeNode, pugi::xml_node objNode);

    // Inside the library: the connection text as last kept (without rebuilding it), the
    // error state and the identifier quotes, for opening and closing the store.
    QString storedConnectionText() const { return m_connectionText; }
    void setError(int number, const QString &message);
    void setBrackets(const QString &left, const QString &right);
    bool IsSqlDatabase() const;

    // ---- The live store: opening and closing, schema reading, record and table
    // operations, target tables and jobs from the schema (StoreConnection.cpp,
    // SchemaReader.cpp, RecordOperations.cpp, TableCreation.cpp, JobsFromSchema.cpp).
    Q_PROPERTY(ado::Recordset *Recordset READ Recordset WRITE setRecordset)
    Q_PROPERTY(ado::Connection *Connection READ Connection WRITE setConnection)
    Q_PROPERTY(bool Active READ Active WRITE setActive)
    Q_PROPERTY(bool OnTransaction READ OnTransaction)

public:
    // The store's own recordset and connection, made when first asked for.
    ado::Recordset *Recordset();
    void setRecordset(ado::Recordset *recordset);
    ado::Connection *Connection();
    void setConnection(ado::Connection *connection);

    bool Active() const;
    // True opens the store, False closes it; never raises: a failure is left in
    // ErrorNumber and LastErrorMessage (without any password).
    void setActive(bool value);
    bool OnTransaction() const { return m_onTransaction; }

    Q_INVOKABLE QString Reload(bool bShowWorkForm, bool bShowErrors, QObject *objProgressBar, QObject *objLabel);
    Q_INVOKABLE QString VerifyTables(bool bShowWorkForm, bool bShowErrors, QObject *objProgressBar, QObject *objLabel);
    // The schema object of that name (compared in its clean form), with its columns read;
    // nullptr when there is none. A target store asked to search the source answers a
    // clone of the source's object, which belongs to the caller.
    Q_INVOKABLE CDatabaseObject *ObjectByName(const QString &szObjectName, QString &szError, bool bSearchInSource);
    Q_INVOKABLE vb::Variant ValidColumnName(const QString &szColumnName) const;

    Q_INVOKABLE vb::Variant CopyDataBaseObjectsToJobs();
    Q_INVOKABLE vb::Variant CopyOutlookObjectsToTargetJobs(CJob *objJob, bool bShowWorkForm, QObject *ProgressBar);
    Q_INVOKABLE vb::Variant DatabaseObjectsToList(QObject *objList, int inType);

    Q_INVOKABLE QString CreateObject(const QString &szObjectName, const QString &szSQL);
    Q_INVOKABLE QString DeleteRecords(const QString &szObjectName, const QString &szSQL);
    Q_INVOKABLE QString RecordSetClose(ado::Recordset *objRS);
    Q_INVOKABLE QString RecordSetOpen(ado::Recordset *objRS, const QString &szSQL, const QString &szObjectName,
                                      int inRecordCount, int inCursorType, int inLockType);
    Q_INVOKABLE bool RecordsetEOF();
    Q_INVOKABLE bool RecordsetMoveNext();
    Q_INVOKABLE int RecordsetRecordCount();
    Q_INVOKABLE vb::Variant BeginTrans();
    Q_INVOKABLE vb::Variant RollbackTrans();
    Q_INVOKABLE vb::Variant CommitTrans();
    Q_INVOKABLE vb::Variant CreateTableFromSource(QString &szTableName);

    // Inside the library.
    bool ObjectExists(const QString &szObjectName);
    // RecordSetOpen on a statement whose values travel bound; a recordset that opens the
    // same statement again (the target search of every source row) runs it prepared.
    QString RecordSetOpen(ado::Recordset *objRS, const converter::BoundStatement &statement,
                          const QString &szObjectName, int inRecordCount, int inCursorType, int inLockType);
    // Saves the current row of objRS; a failure leaves its description in szError.
    vb::Variant UpdateRecordset(ado::Recordset *objRS, const QString &szFilter, QString &szError);
    // A table or column name in the store's identifier quotes with the closing quote
    // doubled inside; a name that cannot be quoted there raises a German error.
    QString QuoteName(const QString &name) const;

private:
    QString dataSourceHead();
    QString storedPasswordForm();
    QString schemaSaveResult(pugi::xml_node objects);
    QString schemaLoadResult(const QString &path);

    QString m_password;
    // A protected password of the project file that cannot be turned back here; written
    // back as it was, so that saving on another machine does not erase it.
    QString m_unreadablePassword;
    // The protected form last written or read, and the password it holds: an unchanged
    // password is written in the same form again, so that saving an unchanged project
    // gives the same file.
    QString m_protectedPassword;
    QString m_protectedFor;
    int m_direction = dbdSource;
    QString m_lastErrorMessage;
    int m_errorNumber = 0;
    QPointer<CConverter> m_converter;
    QPointer<CDatabaseObjects> m_objects;
    QString m_connectionText;
    int m_type = 0;
    QString m_bracketLeft;
    QString m_bracketRight;

    // The live store.
    void SetBrackets();
    // CreateTableFromSource on catalogs the caller keeps, so that a run over many tables
    // reads each store's table list once rather than once per table.
    vb::Variant createTableFromSource(QString &szTableName, const ado::Catalog &sourceCatalog,
                                      ado::Catalog &targetCatalog);
    QPointer<ado::Connection> m_adoConnection;
    QPointer<ado::Recordset> m_recordset;
    bool m_active = false;
    // The kind of store that the connection text reached when the store was last open.
    QString m_nativeTypeText;
    int m_nativeType = 0;
    bool m_onTransaction = false;
};

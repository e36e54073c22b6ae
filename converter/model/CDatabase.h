#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <pugixml.hpp>

#include "converter/ConverterGlobal.h"
#include "converter/model/BoundStatement.h"
#include "converter/model/ConverterTypes.h"
#include "platform/vb/Variant.h"

class CConverter;
class CDatabaseObject;
class CDatabaseObjects;
class CJob;
namespace ado {
class Connection;
class Recordset;
}
namespace converter {
class LiveStore;
}
Q_MOC_INCLUDE("converter/model/CConverter.h")
Q_MOC_INCLUDE("converter/model/CDatabaseObject.h")
Q_MOC_INCLUDE("converter/model/CDatabaseObjects.h")
Q_MOC_INCLUDE("converter/model/CJob.h")
Q_MOC_INCLUDE("platform/ado/Connection.h")
Q_MOC_INCLUDE("platform/ado/Recordset.h")

// One data store as the converter sees it: the source or target of a project, or the
// own store of a job item. It keeps its connection parameters and schema and builds from
// them, per store type, the connection text with which it is opened. Everything that needs
// the open store (the members from Recordset on) is done by its live side
// (converter::LiveStore), which the data layer provides.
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
    Q_PROPERTY(ado::Recordset *Recordset READ Recordset WRITE setRecordset)
    Q_PROPERTY(ado::Connection *Connection READ Connection WRITE setConnection)
    Q_PROPERTY(bool Active READ Active WRITE setActive)
    Q_PROPERTY(bool OnTransaction READ OnTransaction)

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

    // The store's schema. A list it is given becomes its own and reads from it; Nothing
    // and a list that belongs to another object are refused.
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
    Q_INVOKABLE vb::Variant CheckTableName(QString &objectName, bool cut) const;

    bool CanUseConnection() const;
    bool IsFileBased();
    // The store kind that connection (or, when it is empty, the store's own text) reaches.
    Q_INVOKABLE int DatabaseTypeNative(const QString &connection);

    QString ColBracketLeft() const { return m_bracketLeft; }
    QString ColBracketRight() const { return m_bracketRight; }

    Q_INVOKABLE vb::Variant Clear();
    Q_INVOKABLE QString Save(pugi::xml_node rootNode);
    Q_INVOKABLE QString Load(const QString &treeNode, pugi::xml_node node);

    // "TYP" becomes "TYP_Field"; any other name stays.
    Q_INVOKABLE vb::Variant ValidColumnName(const QString &columnName) const;
    // The kinds whose tables are reached through SQL statements.
    bool IsSqlDatabase() const;

    // The connection text as last kept (without rebuilding it), the error state and the
    // identifier quotes: set by the live side when it opens the store.
    QString storedConnectionText() const { return m_connectionText; }
    void setError(int number, const QString &message);
    void setBrackets(const QString &left, const QString &right);

    // ---- The live store (converter::LiveStore).

    // The store's own recordset and connection, made when first asked for.
    ado::Recordset *Recordset();
    void setRecordset(ado::Recordset *recordset);
    ado::Connection *Connection();
    void setConnection(ado::Connection *connection);

    bool Active() const;
    // True opens the store, False closes it; never raises: a failure is left in
    // ErrorNumber and LastErrorMessage (without any password).
    void setActive(bool value);
    // Opens a store about to be written to (a run, table creation, the user's confirmation
    // of a new target file): a missing file of an Access-kind target is made, folders
    // included, before it opens. Opening through Active never makes a file, and opens a
    // source only to be read: nothing of it changes and every change is refused. Never
    // raises, as Active.
    void OpenForWriting();
    bool OnTransaction() const;

    Q_INVOKABLE QString Reload(bool showWorkForm, bool showErrors, QObject *progressBar, QObject *label);
    Q_INVOKABLE QString VerifyTables(bool showWorkForm, bool showErrors, QObject *progressBar, QObject *label);
    // The schema object of that name (compared in its clean form), with its columns read;
    // nullptr when there is none. A target store asked to search the source answers a
    // clone of the source's object, which belongs to the caller.
    Q_INVOKABLE CDatabaseObject *ObjectByName(const QString &objectName, QString &error, bool searchInSource);

    Q_INVOKABLE vb::Variant CopyDataBaseObjectsToJobs();
    Q_INVOKABLE vb::Variant CopyOutlookObjectsToTargetJobs(CJob *job, bool showWorkForm, QObject *progressBar);
    Q_INVOKABLE vb::Variant DatabaseObjectsToList(QObject *list, int type);

    Q_INVOKABLE QString CreateObject(const QString &objectName, const QString &sql);
    Q_INVOKABLE QString DeleteRecords(const QString &objectName, const QString &sql);
    Q_INVOKABLE QString RecordSetClose(ado::Recordset *recordset);
    Q_INVOKABLE QString RecordSetOpen(ado::Recordset *recordset, const QString &sql, const QString &objectName,
                                      int recordCount, int cursorType, int lockType);
    Q_INVOKABLE bool RecordsetEOF();
    Q_INVOKABLE bool RecordsetMoveNext();
    Q_INVOKABLE int RecordsetRecordCount();
    Q_INVOKABLE vb::Variant BeginTrans();
    Q_INVOKABLE vb::Variant RollbackTrans();
    Q_INVOKABLE vb::Variant CommitTrans();
    Q_INVOKABLE vb::Variant CreateTableFromSource(QString &tableName);

    bool ObjectExists(const QString &objectName);
    // RecordSetOpen on a statement whose values travel bound; a recordset that opens the
    // same statement again (the target search of every source row) runs it prepared.
    QString RecordSetOpen(ado::Recordset *recordset, const converter::BoundStatement &statement,
                          const QString &objectName, int recordCount, int cursorType, int lockType);
    // Saves the current row of recordset; a failure leaves its description in error.
    vb::Variant UpdateRecordset(ado::Recordset *recordset, const QString &filter, QString &error);
    // A table or column name in the store's identifier quotes with the closing quote
    // doubled inside; a name that cannot be quoted there raises a German error.
    QString QuoteName(const QString &name) const;

    // The password read from the project file was protected and cannot be turned back here.
    bool HasUndecryptablePassword() const { return !m_unreadablePassword.isEmpty(); }

    // The live side itself, made when first needed.
    converter::LiveStore &live() const;

private:
    QString dataSourceHead();
    QString storedPasswordForm();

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
    // The kind of store that the connection text reached while the store was last open.
    QString m_nativeTypeText;
    int m_nativeType = 0;
    mutable std::unique_ptr<converter::LiveStore> m_live;
};

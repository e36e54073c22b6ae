#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include "converter/ConverterGlobal.h"
#include "platform/vb/Variant.h"

class CConverter;
namespace ado {
class Recordset;
}
namespace converter {
class ContactFolderObject;
}
namespace outlook {
class ContactFolder;
class ContactItem;
class ContactItems;
class ContactStore;
}
Q_MOC_INCLUDE("converter/model/CConverter.h")
Q_MOC_INCLUDE("platform/ado/Recordset.h")

// Contact folders as tables of a store: a folder is a table, a contact a row, a contact
// property a column. Rows reach the rest of the converter as records of an in-memory
// recordset. The contacts are the vCard folders below the contacts root (a setting of the
// converter, "ContactsFolder"; by default "contacts" in the user's data folder).
// Progress and failures go to the converter's debug and error events.
class DRC_CONVERTER_EXPORT COutLook : public QObject
{
    Q_OBJECT
    Q_PROPERTY(CConverter *Converter READ Converter WRITE setConverter)
    Q_PROPERTY(ado::Recordset *Recordset READ Recordset WRITE setRecordset)
    Q_PROPERTY(vb::Variant EOF READ eof)

public:
    Q_INVOKABLE explicit COutLook(QObject *parent = nullptr);
    ~COutLook() override;

    CConverter *Converter() const;
    void setConverter(CConverter *converter);
    ado::Recordset *Recordset() const;
    void setRecordset(ado::Recordset *recordset);

    Q_INVOKABLE QString OpenConnection();
    Q_INVOKABLE vb::Variant MoveFirst();
    Q_INVOKABLE vb::Variant MoveNext();
    vb::Variant eof() const { return vb::Variant(m_eof); }
    Q_INVOKABLE int RecordCount();
    // The folders of an item type as rows of TABLE_NAME and TABLE_TYPE; the caller owns
    // the recordset. nullptr on failure, with the report in error.
    Q_INVOKABLE ado::Recordset *OpenSchema(int itemType, QString &error);
    // Depth first below parent (the top folders when it is Nothing); folders named
    // "gelöschte objekte" and everything in them are never found. The answer is the
    // found folder (its Name and DefaultItemType) or Nothing; asked again for the same
    // folder, it is the same object.
    Q_INVOKABLE QObject *FindObject(QObject *objParentFolder, const QString &szFolderName, int inItemType, bool &bFound);
    // The same on the folders themselves.
    std::shared_ptr<outlook::ContactFolder> findFolder(const std::shared_ptr<outlook::ContactFolder> &parentFolder,
                                                       const QString &folderName, int itemType, bool &found);
    Q_INVOKABLE vb::Variant RecordSetClose();
    Q_INVOKABLE QString RecordSetOpen(const QString &folderName, int maxRows, ado::Recordset *records, int itemType,
                                      const QString &filter, const QString &sortProperty, bool ascending);
    Q_INVOKABLE void OutlookRSMoveFirst();
    Q_INVOKABLE void OutlookRSMoveNext();
    Q_INVOKABLE bool RecordsetGetRecord();
    Q_INVOKABLE QString CreateFolder(const QString &folderName);
    Q_INVOKABLE QString DeleteItems(const QString &folderName, const QString &filter, int itemType);
    Q_INVOKABLE QString RecordSetUpdate(ado::Recordset *records, QString &error, const QString &filter);

    // Inside the library: only a target store makes a folder that it is asked to open
    // and does not find; a source reports it missing.
    void setCreatesMissingFolders(bool creates) { m_createsMissingFolders = creates; }
    // Inside the library: the column list of a folder, built into an empty recordset that is
    // then open and holds no record, while the item cursor of a run stays where it is. ""
    // or the report of a folder that is not there (also sent as the error event).
    QString ReadColumns(const QString &folderName, ado::Recordset &rows);
    // The contacts root that OpenConnection opens.
    static QString contactsRoot();

private:
    void fireDebug(const QString &text) const;
    void fireError(const QString &text) const;
    // The report of the exception being handled, sent as the error event.
    QString reportCaught(const QString &step) const;
    outlook::ContactStore &store() const;
    // The recordset that receives the records; error 91 when a script set Nothing.
    ado::Recordset &records() const;
    void addFolderRows(ado::Recordset &rows, outlook::ContactFolder &folder, int itemType);
    std::shared_ptr<outlook::ContactFolder> findIn(const QList<std::shared_ptr<outlook::ContactFolder>> &folders,
                                                   const QString &name, int itemType, bool &found);

    // The mapping between contacts and records (OutlookFieldMapping.cpp).
    void SetOrCreateField(ado::Recordset &rs, const QString &name, int type, int size, int attributes, bool create,
                          const vb::Variant &value);
    bool ItemToRecord(outlook::ContactItem *item, bool create);
    bool RecordToItem(outlook::ContactItem *item);
    void CreateRecordFields();

    QPointer<CConverter> m_converter;
    QPointer<ado::Recordset> m_recordset;
    std::unique_ptr<outlook::ContactStore> m_store;
    std::shared_ptr<outlook::ContactFolder> m_folder;
    QString m_folderName;
    std::unique_ptr<outlook::ContactItems> m_items;
    std::unique_ptr<outlook::ContactItem> m_item;
    bool m_eof = false;
    bool m_emptyFolder = false;
    bool m_createsMissingFolders = false;
    // What FindObject answered, by parent, name and item type.
    QHash<QString, QPointer<converter::ContactFolderObject>> m_folderObjects;
};

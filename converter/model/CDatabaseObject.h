#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <pugixml.hpp>

#include "converter/ConverterGlobal.h"
#include "converter/model/CDatabaseObjectFields.h"
#include "converter/model/ConverterTypes.h"
#include "platform/vb/Variant.h"

class CConverter;
class CDatabase;
Q_MOC_INCLUDE("converter/model/CConverter.h")
Q_MOC_INCLUDE("converter/model/CDatabase.h")
namespace ado { class Connection; }
Q_MOC_INCLUDE("platform/ado/Connection.h")

// One table, view or procedure of a store, with its columns.
class DRC_CONVERTER_EXPORT CDatabaseObject : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Index MEMBER Index)
    Q_PROPERTY(QString Key MEMBER Key)
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(int ObjectType MEMBER ObjectType)
    Q_PROPERTY(QString SQL MEMBER SQL)
    Q_PROPERTY(bool Visible MEMBER Visible)
    Q_PROPERTY(CConverter *Converter READ Converter WRITE setConverter)
    Q_PROPERTY(CDatabase *Database READ Database WRITE setDatabase)
    Q_PROPERTY(CDatabaseObjectFields *Fields READ Fields WRITE setFields)

public:
    Q_INVOKABLE explicit CDatabaseObject(QObject *parent = nullptr);
    ~CDatabaseObject() override;

    int Index = 0;
    QString Key;
    QString Name;
    int ObjectType = dboTable;
    QString SQL;
    bool Visible = false;

    CConverter *Converter() const;
    // Also the converter of the field list.
    void setConverter(CConverter *converter);
    CDatabase *Database() const;
    void setDatabase(CDatabase *database);
    // The object owns a list it is given that has no owner yet.
    CDatabaseObjectFields *Fields() const { return m_fields; }
    void setFields(CDatabaseObjectFields *fields);

    Q_INVOKABLE QString Save(pugi::xml_node objRootNode);
    Q_INVOKABLE QString Load(pugi::xml_node objRootNode);
    // False for the types that a MySQL store cannot hand over as values (empty, objects,
    // errors, variants, unknown, user-defined and byte-string types).
    Q_INVOKABLE bool IsValidField(int inDataType) const;
    // A copy with the same fields under the same keys, without converter and store.
    Q_INVOKABLE CDatabaseObject *Clone() const;
    Q_INVOKABLE vb::Variant Clear();
    // The first field whose Name equals the given one, trimmed and in any letter case;
    // nullptr when there is none.
    Q_INVOKABLE CDatabaseObjectField *ColumnByName(const QString &szColumnName) const;

    // Reads the columns from the live store: "" or a one-line German text naming the step
    // that failed.
    Q_INVOKABLE QString LoadColumns(ado::Connection *connection);

    // What a store reports of one column, for reading the columns from a live store.
    struct StoreColumn
    {
        QString name;
        int definedSize = 0;
        int type = 13;
        int numericScale = 0;
        int precision = 0;
        int status = 0;
    };
    // Adds the column as the object's store lists it: under its clean name on a target
    // store, 255 for an unlimited size, a text for an unknown type. nullptr for a type
    // that IsValidField refuses.
    CDatabaseObjectField *addStoreColumn(const StoreColumn &column);
    // Takes size and decimals from a MySQL column type such as "decimal(10,2)" or
    // "varchar(50)"; a type without a number in parentheses gives the size 0.
    static void applyMySqlColumnType(CDatabaseObjectField *field, const QString &typeText);

private:
    CDatabaseObjectFields &fieldList() const;
    int nativeStoreType() const;

    QPointer<CConverter> m_converter;
    QPointer<CDatabase> m_database;
    QPointer<CDatabaseObjectFields> m_fields;
};

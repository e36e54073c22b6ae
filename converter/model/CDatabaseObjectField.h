#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <pugixml.hpp>

#include "converter/ConverterGlobal.h"
#include "platform/vb/Variant.h"

class CConverter;
Q_MOC_INCLUDE("converter/model/CConverter.h")

// One column of a table, view or procedure of a store, with its ADO type and size.
class DRC_CONVERTER_EXPORT CDatabaseObjectField : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Index MEMBER Index)
    Q_PROPERTY(QString Key MEMBER Key)
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(QString ColumnName MEMBER ColumnName)
    Q_PROPERTY(QString ColumnWidth MEMBER ColumnWidth)
    Q_PROPERTY(int ActualSize MEMBER ActualSize)
    Q_PROPERTY(int DefinedSize MEMBER DefinedSize)
    Q_PROPERTY(quint8 NumericScale MEMBER NumericScale)
    Q_PROPERTY(vb::Variant OriginalValue READ originalValue WRITE setOriginalValue)
    Q_PROPERTY(quint8 Precision MEMBER Precision)
    Q_PROPERTY(int Status MEMBER Status)
    Q_PROPERTY(int FieldType MEMBER FieldType)
    Q_PROPERTY(vb::Variant UnderlyingValue READ underlyingValue WRITE setUnderlyingValue)
    Q_PROPERTY(vb::Variant Value READ value WRITE setValue)
    Q_PROPERTY(CConverter *Converter READ Converter WRITE setConverter)

public:
    Q_INVOKABLE explicit CDatabaseObjectField(QObject *parent = nullptr);
    ~CDatabaseObjectField() override;

    int Index = 0;
    QString Key;
    QString Name;
    QString ColumnName;
    QString ColumnWidth;
    int ActualSize = 0;
    int DefinedSize = 0;
    quint8 NumericScale = 0;
    vb::Variant OriginalValue;
    quint8 Precision = 0;
    int Status = 0;
    int FieldType = 13;
    vb::Variant UnderlyingValue;
    vb::Variant Value;
    vb::Variant originalValue() const { return OriginalValue; }
    void setOriginalValue(const vb::Variant &value) { OriginalValue = value; }
    vb::Variant underlyingValue() const { return UnderlyingValue; }
    void setUnderlyingValue(const vb::Variant &value) { UnderlyingValue = value; }
    vb::Variant value() const { return Value; }
    void setValue(const vb::Variant &value) { Value = value; }

    CConverter *Converter() const;
    void setConverter(CConverter *converter);

    // A copy of the fourteen values, outside any list and without a converter.
    Q_INVOKABLE CDatabaseObjectField *Clone() const;
    Q_INVOKABLE vb::Variant Clear();
    Q_INVOKABLE QString Save(pugi::xml_node objRootNode);
    // "" when the element was read; otherwise the German error report, with the values
    // read before the failure kept.
    Q_INVOKABLE QString Load(pugi::xml_node objRootNode);

private:
    QPointer<CConverter> m_converter;
};

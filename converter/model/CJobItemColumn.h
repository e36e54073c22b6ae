#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <pugixml.hpp>

#include "converter/ConverterGlobal.h"
#include "platform/vb/Variant.h"

class CConverter;
Q_MOC_INCLUDE("converter/model/CConverter.h")

// One column of a job item: in the source item a column of the source object, in the
// target item a target column with the source column whose values it receives.
class DRC_CONVERTER_EXPORT CJobItemColumn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Index MEMBER Index)
    Q_PROPERTY(QString SourceColumn MEMBER SourceColumn)
    Q_PROPERTY(QString TargetColumn MEMBER TargetColumn)
    Q_PROPERTY(QString Key MEMBER Key)
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(QString DisplayName MEMBER DisplayName)
    Q_PROPERTY(bool Visible MEMBER Visible)
    Q_PROPERTY(QString ColumnWidth MEMBER ColumnWidth)
    Q_PROPERTY(int FieldType MEMBER FieldType)
    Q_PROPERTY(QString Quote MEMBER Quote)
    Q_PROPERTY(vb::Variant DefaultValue READ defaultValue WRITE setDefaultValue)
    Q_PROPERTY(CConverter *Converter READ Converter WRITE setConverter)

public:
    Q_INVOKABLE explicit CJobItemColumn(QObject *parent = nullptr);

    int Index = 0;
    QString SourceColumn;
    QString TargetColumn;
    QString Key;
    QString Name;
    QString DisplayName;
    bool Visible = true;
    QString ColumnWidth;
    int FieldType = 13;
    QString Quote;
    vb::Variant DefaultValue;
    vb::Variant defaultValue() const { return DefaultValue; }
    void setDefaultValue(const vb::Variant &value) { DefaultValue = value; }

    CConverter *Converter() const;
    void setConverter(CConverter *converter);

    Q_INVOKABLE vb::Variant Save(pugi::xml_node objRootNode);
    Q_INVOKABLE QString Load(pugi::xml_node objRootNode);
    // A copy outside any list; the target-side names become identifiers.
    Q_INVOKABLE CJobItemColumn *Clone() const;
    Q_INVOKABLE vb::Variant Clear();

    // Quote and DefaultValue as the column's FieldType gives them.
    void deriveQuoteAndDefault();

private:
    QPointer<CConverter> m_converter;
};

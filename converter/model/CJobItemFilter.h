#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <pugixml.hpp>

#include "converter/ConverterGlobal.h"
#include "converter/model/StoreSyntax.h"
#include "platform/vb/Variant.h"

class CConverter;
Q_MOC_INCLUDE("converter/model/CConverter.h")

// One filter condition of a job item: column, comparison, value and the word that joins
// it to the condition before.
class DRC_CONVERTER_EXPORT CJobItemFilter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Index MEMBER Index)
    Q_PROPERTY(QString Key MEMBER Key)
    Q_PROPERTY(QString AndOr MEMBER AndOr)
    Q_PROPERTY(QString Column MEMBER Column)
    Q_PROPERTY(int FieldType MEMBER FieldType)
    Q_PROPERTY(int FilterType MEMBER FilterType)
    Q_PROPERTY(QString Value MEMBER Value)
    Q_PROPERTY(QString Bracket MEMBER Bracket)
    Q_PROPERTY(CConverter *Converter READ Converter WRITE setConverter)

public:
    Q_INVOKABLE explicit CJobItemFilter(QObject *parent = nullptr);

    int Index = 0;
    QString Key;
    QString AndOr;
    QString Column;
    int FieldType = 13;
    int FilterType = 9;
    QString Value;
    QString Bracket;

    CConverter *Converter() const;
    void setConverter(CConverter *converter);

    Q_INVOKABLE vb::Variant Save(pugi::xml_node objRootNode);
    Q_INVOKABLE QString Load(pugi::xml_node objRootNode);
    // The comparison half of the condition: operator and quoted value, with a leading blank.
    // A value that the user quoted already is not quoted twice; quotes inside a value are
    // escaped, and a value written without quotes must be a number, a truth value or a
    // date literal, else it is written as a text.
    Q_INVOKABLE QString GetFilter() const;
    Q_INVOKABLE vb::Variant Clear();

    // Inside the library: the same with the value escaped as that store's SQL needs.
    QString comparison(const converter::StoreSyntax &syntax) const;
    // The value as the user meant it: a value of a quoted type that the user quoted already
    // loses its quotes.
    QString plainValue() const;

private:
    // The quote of a text value of the filter's type; none for dates and times.
    QString quoteText() const;

    QPointer<CConverter> m_converter;
};

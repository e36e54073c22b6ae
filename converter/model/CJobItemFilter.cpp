#include "converter/model/CJobItemFilter.h"

#include "common/StringHelpers.h"
#include "converter/data/FieldTypes.h"
#include "converter/model/CConverter.h"
#include "converter/model/ConverterTypes.h"
#include "converter/model/CXMLADO.h"
#include "converter/model/ModelXml.h"
#include "platform/ado/AdoEnums.h"

CJobItemFilter::CJobItemFilter(QObject *parent) : QObject(parent)
{
    Clear();
}

CConverter *CJobItemFilter::Converter() const
{
    return m_converter;
}

void CJobItemFilter::setConverter(CConverter *converter)
{
    m_converter = converter;
}

vb::Variant CJobItemFilter::Clear()
{
    Index = 0;
    AndOr.clear();
    Column.clear();
    FieldType = ado::adIUnknown;
    FilterType = jftNone;
    Value.clear();
    Bracket.clear();
    return {};
}

QString CJobItemFilter::GetFilter() const
{
    vb::Variant unused;
    QString quote = GetQuoteAndDefault(FieldType, unused);
    // Dates and times go as the user wrote them, in the store's own date syntax.
    if (FieldType == 7 || FieldType == 64 || FieldType == 133 || FieldType == 134)
        quote.clear();
    QString value = Value;
    if (!quote.isEmpty() && value.startsWith(quote))
        value = RemoveText(value, quote).trimmed();

    const QString quoted = quote + value + quote;
    switch (FilterType) {
    case jftLike: return QStringLiteral(" LIKE ") + quote + QLatin1Char('%') + value + QLatin1Char('%') + quote;
    case jftNotLike: return QStringLiteral(" NOT LIKE ") + quote + QLatin1Char('%') + value + QLatin1Char('%') + quote;
    case jftEqual: return QStringLiteral(" = ") + quoted;
    case jftNotEqual: return QStringLiteral(" <> ") + quoted;
    case jftLess: return QStringLiteral(" < ") + quoted;
    case jftLessEqual: return QStringLiteral(" <= ") + quoted;
    case jftGreater: return QStringLiteral(" > ") + quoted;
    case jftGreaterEqual: return QStringLiteral(" >= ") + quoted;
    default: return QString();
    }
}

vb::Variant CJobItemFilter::Save(pugi::xml_node objRootNode)
{
    converter::writeAttributes(m_converter, objRootNode,
                               {{"Index", QString::number(Index)},
                                {"Key", Key},
                                {"AndOr", AndOr},
                                {"Column", Column},
                                {"FilterType", QString::number(FilterType)},
                                {"Value", Value},
                                {"Bracket", Bracket},
                                {"FieldType", QString::number(FieldType)}});
    return {};
}

QString CJobItemFilter::Load(pugi::xml_node objRootNode)
{
    CXMLADO *xml = converter::xmlOf(m_converter);
    AndOr = xml->ReadAttribute(objRootNode, QStringLiteral("AndOr"), vb::Variant(QString()));
    Column = xml->ReadAttribute(objRootNode, QStringLiteral("Column"), vb::Variant(QString()));
    FilterType = converter::readNumberAttribute(m_converter, objRootNode, QStringLiteral("FilterType"), jftNone);
    Value = xml->ReadAttribute(objRootNode, QStringLiteral("Value"), vb::Variant(QString()));
    Bracket = xml->ReadAttribute(objRootNode, QStringLiteral("Bracket"), vb::Variant(QString()));
    FieldType = converter::readNumberAttribute(m_converter, objRootNode, QStringLiteral("FieldType"), ado::adIUnknown);
    return QString();
}

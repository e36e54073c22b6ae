/*
 * Turns one stored filter condition into the comparison text of an SQL filter clause, and saves
 * and loads the condition as XML attributes. quoteText picks the value quote from FieldType, and
 * plainValue strips a quote the user typed. comparison then writes the value as a text literal of
 * the store's syntax, as a LIKE pattern, or through unquotedValue. GetFilter runs the same path
 * with a default store syntax.
 */
#include "converter/model/CJobItemFilter.h"

#include "common/SqlValueText.h"
#include "common/StringHelpers.h"
#include "converter/model/CConverter.h"
#include "converter/model/CXMLADO.h"
#include "converter/model/ConverterTypes.h"
#include "converter/model/FieldTypes.h"
#include "converter/model/ModelXml.h"
#include "platform/ado/AdoEnums.h"
#include "platform/vb/Conversions.h"

#include <QRegularExpression>

CJobItemFilter::CJobItemFilter(QObject *parent) : QObject(parent)
{
    // The constructor's Clear replaces the header's initial FieldType and FilterType with
    // ado::adIUnknown and jftNone.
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
    return comparison(converter::StoreSyntax());
}

namespace {

// A value written without quotes stays as typed only when it can hold nothing but a
// value: a number, a truth value, or a date in "#...#" or in quotes. A number in the
// regional form becomes an SQL number, no value NULL, and anything else a text literal,
// so that no typed value turns into SQL.
QString unquotedValue(const QString &typed, const converter::StoreSyntax &syntax)
{
    // Accepts plain decimals such as "12", "-3.5", "5." and ".5". An exponent form such as "1e3"
    // fails here and is left to parseNumber.
    static const QRegularExpression sqlNumber(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    static const QRegularExpression truth(QStringLiteral("^(TRUE|FALSE)$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dateLiteral(QStringLiteral("^(#[0-9 ./:-]+#|'[0-9 ./:-]+')$"));
    const QString value = typed.trimmed();
    // Blank or whitespace-only input becomes NULL rather than an empty literal.
    if (value.isEmpty())
        return QStringLiteral("NULL");
    if (sqlNumber.match(value).hasMatch() || truth.match(value).hasMatch() || dateLiteral.match(value).hasMatch())
        return value;
    double number = 0;
    if (vb::parseNumber(value, number))
        return common::SQLNumberText(vb::Variant(number));
    // Everything else, for example "O'Brien" or "1; x", is written as a text literal by the store
    // syntax.
    return syntax.textLiteral(value);
}

} // namespace

QString CJobItemFilter::quoteText() const
{
    vb::Variant unused;
    // Only the quote matters here; the default value that GetQuoteAndDefault also produces is
    // dropped.
    QString quote = GetQuoteAndDefault(FieldType, unused);
    // Dates and times go as the user wrote them, in the store's own date syntax.
    if (FieldType == 7 || FieldType == 64 || FieldType == 133 || FieldType == 134)
        quote.clear();
    return quote;
}

QString CJobItemFilter::plainValue() const
{
    const QString quote = quoteText();
    // Stripping happens only when the value begins with the quote, so a value quoted only at its
    // end is returned as typed.
    if (!quote.isEmpty() && Value.startsWith(quote))
        return common::RemoveText(Value, quote).trimmed();
    return Value;
}

QString CJobItemFilter::comparison(const converter::StoreSyntax &syntax) const
{
    const QString quote = quoteText();
    const QString value = plainValue();

    const bool like = FilterType == jftLike || FilterType == jftNotLike;
    // There are three forms. A quoted type always goes through textLiteral, so "'abc'" under LIKE
    // becomes the literal of "%abc%". An unquoted type under LIKE is trimmed before the % signs
    // are added. Any other unquoted value goes through unquotedValue.
    const QString written = !quote.isEmpty() ? syntax.textLiteral(like ? u'%' + value + u'%' : value)
                            : like          ? syntax.textLiteral(u'%' + value.trimmed() + u'%')
                                            : unquotedValue(value, syntax);
    switch (FilterType) {
    case jftLike: return QStringLiteral(" LIKE ") + written;
    case jftNotLike: return QStringLiteral(" NOT LIKE ") + written;
    case jftEqual: return QStringLiteral(" = ") + written;
    case jftNotEqual: return QStringLiteral(" <> ") + written;
    case jftLess: return QStringLiteral(" < ") + written;
    case jftLessEqual: return QStringLiteral(" <= ") + written;
    case jftGreater: return QStringLiteral(" > ") + written;
    case jftGreaterEqual: return QStringLiteral(" >= ") + written;
    // jftNone and any unknown FilterType give an empty string with no operator.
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
    // Index and Key are not read here, although Save writes them.
    AndOr = xml->ReadAttribute(objRootNode, QStringLiteral("AndOr"), vb::Variant(QString()));
    Column = xml->ReadAttribute(objRootNode, QStringLiteral("Column"), vb::Variant(QString()));
    FilterType = converter::readNumberAttribute(m_converter, objRootNode, QStringLiteral("FilterType"), jftNone);
    Value = xml->ReadAttribute(objRootNode, QStringLiteral("Value"), vb::Variant(QString()));
    Bracket = xml->ReadAttribute(objRootNode, QStringLiteral("Bracket"), vb::Variant(QString()));
    FieldType = converter::readNumberAttribute(m_converter, objRootNode, QStringLiteral("FieldType"), ado::adIUnknown);
    return QString();
}

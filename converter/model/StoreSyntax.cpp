/*
 * Writes pieces of SQL for a store. StoreSyntax::of takes a snapshot of a store's kind, quotes,
 * file settings and dialect, and the members then quote identifiers and write values from that
 * snapshot alone, without touching the store again. literal and valueName share one writer and
 * differ only in padding decimals. The free functions turn a text store's table name into a file
 * name that stays inside the store's folder, with one of the store's extensions.
 */
#include "converter/model/StoreSyntax.h"

#include <QRegularExpression>

#include "common/FileHelpers.h"
#include "common/SqlValueText.h"
#include "common/StringHelpers.h"
#include "converter/model/CDatabase.h"
#include "converter/model/ConverterTypes.h"
#include "converter/model/FieldTypes.h"
#include "platform/ado/AdoEnums.h"
#include "platform/ado/ValueConversion.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Provider.h"
#include "platform/ado/ProviderSelector.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace converter {

StoreSyntax StoreSyntax::of(CDatabase *store)
{
    StoreSyntax syntax;
    // A null store gives the defaults: Generic dialect and no quotes, so name() then accepts only
    // plain names.
    if (!store)
        return syntax;
    syntax.nativeType = store->DatabaseTypeNative(QString());
    syntax.type = store->DatabaseType();
    syntax.left = store->ColBracketLeft();
    syntax.right = store->ColBracketRight();
    syntax.fileBased = store->IsFileBased();
    syntax.driverPath = vb::CStr(store->GetFileBasedDriverPath());
    syntax.folder = store->DatabaseFileName;
    ado::Connection *connection = store->Connection();
    // Only an open connection tells the provider's dialect and text collation; exactTextCollation
    // stays empty in the other two branches.
    if (connection->state() == ado::adStateOpen) {
        const ado::SqlDialect &dialect = connection->provider().dialect();
        syntax.dialect = dialect.kind();
        syntax.exactTextCollation = dialect.exactTextCollation();
    } else if (syntax.nativeType == dbtAccess && ado::providers::isJetFile(common::LocalPath(store->DatabaseFileName))) {
        // The file that the store reads when it opens.
        syntax.dialect = ado::SqlDialect::Access;
    } else {
        // The dialect then follows from the kind alone, and any kind not listed in dialectOfKind
        // gives Generic.
        syntax.dialect = dialectOfKind(syntax.nativeType);
    }
    return syntax;
}

ado::SqlDialect::Kind StoreSyntax::dialectOfKind(int nativeType)
{
    switch (nativeType) {
    case dbtMySQL: return ado::SqlDialect::MySql;
    case dbtInterbase: return ado::SqlDialect::Firebird;
    case dbtSQLServer: return ado::SqlDialect::SqlServer;
    case dbtOracle: return ado::SqlDialect::Oracle;
    default: return ado::SqlDialect::Generic;
    }
}

bool StoreSyntax::isMySql() const
{
    // True by the kind the connection text reaches or by the open connection's dialect, so either
    // one alone is enough for the MySQL escapes.
    return nativeType == dbtMySQL || dialect == ado::SqlDialect::MySql;
}

QString quotedName(const QString &identifier, const QString &left, const QString &right)
{
    // Doubling is rare; looking for the quote first spares the replace for every other
    // name, and a search repeated for every record quotes its names each time.
    if (right.isEmpty() || !identifier.contains(right))
        return left + identifier + right;
    QString inner = identifier;
    // Example with [ and ]: a]b becomes [a]]b].
    inner.replace(right, right + right);
    return left + inner + right;
}

QString StoreSyntax::name(const QString &identifier) const
{
    // Without quotes, only names of ASCII letters, digits and underscores that do not start with a
    // digit pass unchanged; "Order Date" or "1st" raise error 5 with source JobItem.
    if (left.isEmpty()) {
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (!plain.match(identifier).hasMatch()) {
            throw vb::Error(vb::InvalidProcedureCall,
                            QStringLiteral("Der Name „%1“ kann in den Anweisungen dieses Datenspeichers nicht "
                                           "verwendet werden.")
                                .arg(identifier),
                            QStringLiteral("JobItem"));
        }
        return identifier;
    }
    return quotedName(identifier, left, right);
}

QString StoreSyntax::textLiteral(const QString &text) const
{
    QString inner = text;
    if (isMySql()) {
        // Backslashes are doubled before apostrophes are escaped, so the backslashes added for
        // apostrophes are not doubled again: O'B\x gives 'O\'B\\x' for MySQL and 'O''B\x'
        // elsewhere.
        inner.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        inner.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    } else {
        inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    }
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

namespace {

// literal and valueName: they differ in the places of a number only.
QString literalText(const StoreSyntax &syntax, const vb::Variant &value, int adoType, bool twoPlacesAtLeast)
{
    // Null and Empty both give NULL before the type is looked at.
    if (value.isNull() || value.isEmpty())
        return QStringLiteral("NULL");
    switch (value.type()) {
    case vb::vbBoolean:
        return value.boolValue() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case vb::vbByte: case vb::vbInteger: case vb::vbLong: case vb::vbSingle: case vb::vbDouble: case vb::vbCurrency:
    case vb::vbDecimal: {
        QString number = common::SQLNumberText(value);
        // Example for an adCurrency column: 5 gives 5.00 from literal and 5 from valueName; 1.5
        // gives 1.50; 1.234 stays as it is; a text with an exponent such as 1E+20 is never padded.
        const bool twoDecimals = adoType == ado::adDouble || adoType == ado::adCurrency || adoType == ado::adDecimal
                                 || adoType == ado::adNumeric;
        if (twoPlacesAtLeast && twoDecimals && !number.contains(u'e', Qt::CaseInsensitive)) {
            const qsizetype point = number.indexOf(u'.');
            const qsizetype decimals = point < 0 ? 0 : number.size() - point - 1;
            if (point < 0)
                number += u'.';
            number += QString(qMax<qsizetype>(0, 2 - decimals), u'0');
        }
        return number;
    }
    case vb::vbDate:
        // With the fractions of a second that it holds, as it is bound; a date alone without a time.
        return QLatin1Char('\'')
               + ado::values::toSql(value, ado::adDate, ado::values::DateBinding::IsoText).toString()
               + QLatin1Char('\'');
    case vb::vbArray:
        // Bytes as the hexadecimal literal of SQL.
        return QStringLiteral("X'")
               + QString::fromLatin1(ado::values::toSql(value, ado::adLongVarBinary, ado::values::DateBinding::Native)
                                         .toByteArray()
                                         .toHex()
                                         .toUpper())
               + u'\'';
    // Only for a numeric column type is an exact whole number, or one past the signed 64-bit
    // range, written unquoted as its own trimmed text; every other value becomes a text literal of
    // its CStr text.
    default: {
        // A whole number beyond what a Double holds comes as its digits.
        qint64 whole = 0;
        quint64 beyond = 0;
        if (IsNumericType(adoType)
            && (ado::values::exactWholeNumber(value, whole) || ado::values::beyondSignedRange(value, beyond)))
            return value.stringValue().trimmed();
        return syntax.textLiteral(vb::CStr(value));
    }
    }
}

} // namespace

QString StoreSyntax::literal(const vb::Variant &value, int adoType) const
{
    return literalText(*this, value, adoType, true);
}

QString StoreSyntax::valueName(const vb::Variant &value, int adoType) const
{
    return literalText(*this, value, adoType, false);
}

QString plainFileName(const QString &tableName)
{
    QString name = tableName.trimmed();
    // With neither slash, separator is -1 and mid(0) keeps the whole name: ..\data\t.csv gives
    // t.csv.
    const qsizetype separator = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    name = name.mid(separator + 1).trimmed();
    // A name such as "dir/" leaves nothing behind the slash and raises error 5, as do "." and
    // "..".
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        throw vb::Error(vb::InvalidProcedureCall,
                        QStringLiteral("„%1“ ist kein Dateiname im Ordner des Textdatenspeichers.").arg(tableName),
                        QStringLiteral("JobItem"));
    }
    return name;
}

QString textTableFileName(const QString &tableName, bool cut)
{
    QString name = tableName;
    if (cut) {
        // Each extension found anywhere in the name cuts it there, case ignored: Sales.csv gives
        // Sales, and A.TXT.bak gives A.
        for (const char *extension : {".TXT", ".CSV", ".TAB", ".ASC"}) {
            const qsizetype at = name.indexOf(QLatin1String(extension), 0, Qt::CaseInsensitive);
            if (at >= 0)
                name.truncate(at);
        }
    } else if (!common::StrEqual(name.right(4), QStringLiteral(".TXT"))) {
        name += QStringLiteral(".TXT");
    }
    return name;
}

QString textTableFile(const QString &tableName)
{
    const QString name = plainFileName(tableName);
    // Case is ignored: x.CSV is kept as it is, x.dat gives x.dat.txt.
    for (const char *extension : {".txt", ".csv", ".tab", ".asc"}) {
        if (name.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
            return name;
    }
    return name + QStringLiteral(".txt");
}

} // namespace converter

#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>
#include <cmath>

#include "platform/ado/AdoEnums.h"
#include "platform/ado/ValueConversion.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Variant.h"

// Values that must arrive in a target exactly as they left a SQLite source: one source table
// with a column per class of value, and one row per case, each case setting one column and
// leaving the others Null (the first row is Null everywhere). A test makes the table with
// sourceStatements(), runs it through the engine and compares every value it reads back, in
// the canonical form of its column's class, with what the case expects.
namespace fidelity {

enum class ValueClass { Integer, BigInt, Double, Decimal2, Decimal4, Date, DateTime, Time, Text, LongText, Boolean, Binary };

struct Column
{
    const char *name;
    ValueClass valueClass;
    const char *sqliteType;
};

// The source table's columns after its key "nr".
inline const QList<Column> &columns()
{
    static const QList<Column> list = {
        {"ganz", ValueClass::Integer, "INTEGER"},
        {"gross", ValueClass::BigInt, "BIGINT"},
        {"kommazahl", ValueClass::Double, "DOUBLE"},
        {"betrag2", ValueClass::Decimal2, "DECIMAL(15,2)"},
        {"betrag4", ValueClass::Decimal4, "DECIMAL(15,4)"},
        {"datum", ValueClass::Date, "DATE"},
        {"zeitpunkt", ValueClass::DateTime, "DATETIME"},
        {"uhrzeit", ValueClass::Time, "TIME"},
        {"kurztext", ValueClass::Text, "VARCHAR(200)"},
        {"langtext", ValueClass::LongText, "TEXT"},
        {"wahr", ValueClass::Boolean, "BOOLEAN"},
        {"daten", ValueClass::Binary, "BLOB"},
    };
    return list;
}

// A text long enough to pass any buffer of a driver whole, with a character beyond Latin-1
// at its end, so that a text cut short or cut by bytes shows.
inline QString longText()
{
    QString text;
    text.reserve(100000);
    while (text.size() < 99998)
        text += QStringLiteral("Zeile %1 äöü; ").arg(text.size());
    text.truncate(99998);
    return text + QStringLiteral("€!");
}

struct Case
{
    const char *name;
    const char *column;     // nullptr: every column Null
    QString sqliteLiteral;  // the value as SQLite's SQL writes it
    QString expected;       // the canonical form of the value read back
};

inline QString quotedText(const QString &text)
{
    return u'[' + text + u']';
}

inline QString sqliteText(const QString &text)
{
    QString inner = text;
    inner.replace(u'\'', QStringLiteral("''"));
    return u'\'' + inner + u'\'';
}

inline const QList<Case> &cases()
{
    static const QList<Case> list = [] {
        const QString blanks = QStringLiteral(" \t vorne und hinten \t ");
        const QString lines = QStringLiteral("Zeile 1\r\nZeile 2\nZeile 3");
        const QString letters = QStringLiteral("Grüße aus Köln: Äpfel, Öl, Übermaß, ß, 5 € und \U0001F600");
        return QList<Case>{
            {"Null in every column", nullptr, QString(), QString()},
            {"the empty text", "kurztext", QStringLiteral("''"), quotedText(QString())},
            {"leading and trailing blanks and tabs", "kurztext", sqliteText(blanks), quotedText(blanks)},
            {"line breaks", "kurztext", sqliteText(lines), quotedText(lines)},
            {"umlauts, sharp s, euro and a 4-byte character", "kurztext", sqliteText(letters), quotedText(letters)},
            {"100,000 characters", "langtext", sqliteText(longText()), quotedText(longText())},
            {"blanks in a long text", "langtext", sqliteText(blanks), quotedText(blanks)},
            {"2 places", "betrag2", QStringLiteral("1234567.89"), QStringLiteral("1234567.89")},
            {"2 places, 15 digits", "betrag2", QStringLiteral("-9999999999999.99"), QStringLiteral("-9999999999999.99")},
            {"a cent", "betrag2", QStringLiteral("0.01"), QStringLiteral("0.01")},
            {"4 places", "betrag4", QStringLiteral("12345678.9012"), QStringLiteral("12345678.9012")},
            {"4 places, 15 digits", "betrag4", QStringLiteral("99999999999.9999"), QStringLiteral("99999999999.9999")},
            {"largest 32-bit integer", "ganz", QStringLiteral("2147483647"), QStringLiteral("2147483647")},
            {"smallest 32-bit integer", "ganz", QStringLiteral("-2147483648"), QStringLiteral("-2147483648")},
            {"largest 64-bit integer", "gross", QStringLiteral("9223372036854775807"), QStringLiteral("9223372036854775807")},
            {"smallest 64-bit integer", "gross", QStringLiteral("-9223372036854775808"), QStringLiteral("-9223372036854775808")},
            {"a 64-bit integer a double cannot hold", "gross", QStringLiteral("9007199254740993"), QStringLiteral("9007199254740993")},
            {"zero", "gross", QStringLiteral("0"), QStringLiteral("0")},
            {"a tenth", "kommazahl", QStringLiteral("0.1"), QStringLiteral("0.1")},
            {"a double of 17 digits", "kommazahl", QStringLiteral("-1234.5678901234567"), QStringLiteral("-1234.5678901234567")},
            {"a date before 1900", "datum", QStringLiteral("'1850-03-01'"), QStringLiteral("1850-03-01")},
            {"a date after 2038", "datum", QStringLiteral("'2100-12-31'"), QStringLiteral("2100-12-31")},
            {"a time stamp before 1900", "zeitpunkt", QStringLiteral("'1850-03-01 08:15:30'"), QStringLiteral("1850-03-01 08:15:30")},
            {"a time stamp after 2038", "zeitpunkt", QStringLiteral("'2045-06-15 23:59:59'"), QStringLiteral("2045-06-15 23:59:59")},
            {"a time of day with seconds", "uhrzeit", QStringLiteral("'13:45:07'"), QStringLiteral("13:45:07")},
            {"true", "wahr", QStringLiteral("1"), QStringLiteral("wahr")},
            {"false", "wahr", QStringLiteral("0"), QStringLiteral("falsch")},
            {"bytes with a zero", "daten", QStringLiteral("x'00FF10'"), QStringLiteral("00ff10")},
        };
    }();
    return list;
}

// The statements that make the source table in a SQLite store, with a row per case whose
// key is the case's position from 1.
inline QStringList sourceStatements(const QString &table)
{
    QStringList definitions{QStringLiteral("nr INTEGER NOT NULL PRIMARY KEY")};
    for (const Column &c : columns())
        definitions << QLatin1String(c.name) + u' ' + QLatin1String(c.sqliteType);
    QStringList statements{QStringLiteral("CREATE TABLE %1 (%2)").arg(table, definitions.join(QStringLiteral(", ")))};
    for (qsizetype i = 0; i < cases().size(); ++i) {
        const Case &c = cases().at(i);
        if (!c.column) {
            statements << QStringLiteral("INSERT INTO %1 (nr) VALUES (%2)").arg(table).arg(i + 1);
            continue;
        }
        statements << QStringLiteral("INSERT INTO %1 (nr, %2) VALUES (%3, %4)")
                          .arg(table, QLatin1String(c.column))
                          .arg(i + 1)
                          .arg(c.sqliteLiteral);
    }
    return statements;
}

// A number without exponent and without trailing zeros after the point.
inline QString plainNumber(QString text)
{
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// A value read back, in the canonical form of its column's class: "NULL"; a text between
// brackets exactly as it is; a number in plain decimal; a date as yyyy-MM-dd with the time
// of day when it has one, a time as hh:mm:ss; a truth value as wahr or falsch; bytes in hex.
inline QString canonical(const vb::Variant &value, ValueClass valueClass)
{
    if (value.isNull() || value.isEmpty())
        return QStringLiteral("NULL");
    const auto dateText = [&](bool withDate, bool withTime) {
        QDate date;
        int seconds = 0;
        vb::splitOleDate(vb::CDate(value).value, date, seconds);
        const QString time = QTime::fromMSecsSinceStartOfDay(seconds * 1000).toString(QStringLiteral("hh:mm:ss"));
        if (!withDate)
            return time;
        const QString day = date.toString(QStringLiteral("yyyy-MM-dd"));
        return withTime || seconds != 0 ? day + u' ' + time : day;
    };
    switch (valueClass) {
    case ValueClass::Text:
    case ValueClass::LongText:
        return quotedText(vb::CStr(value));
    case ValueClass::Integer:
    case ValueClass::BigInt:
    case ValueClass::Double:
    case ValueClass::Decimal2:
    case ValueClass::Decimal4:
        switch (value.type()) {
        case vb::vbCurrency: {
            const qint64 scaled = value.currencyScaled();
            const quint64 magnitude = scaled < 0 ? quint64(0) - quint64(scaled) : quint64(scaled);
            return plainNumber((scaled < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 10000) + u'.'
                               + QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0')));
        }
        case vb::vbString:
            return plainNumber(value.stringValue().trimmed());
        case vb::vbSingle:
            return plainNumber(QString::number(double(value.singleValue()), 'f', QLocale::FloatingPointShortest));
        default:
            return plainNumber(QString::number(vb::CDbl(value), 'f', QLocale::FloatingPointShortest));
        }
    case ValueClass::Date: return dateText(true, false);
    case ValueClass::DateTime: return dateText(true, true);
    case ValueClass::Time: return dateText(false, true);
    case ValueClass::Boolean: return vb::CBool(value) ? QStringLiteral("wahr") : QStringLiteral("falsch");
    case ValueClass::Binary:
        if (value.isArray())
            return QString::fromLatin1(ado::values::toSql(value, ado::adBinary, ado::values::DateBinding::Native)
                                           .toByteArray()
                                           .toHex());
        return QStringLiteral("kein Binärwert: ") + vb::CStr(value);
    }
    return QString();
}

} // namespace fidelity

#pragma once

#include <QByteArray>
#include <cmath>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include "platform/vb/Conversions.h"
#include "platform/vb/RegionalSettings.h"
#include "platform/vb/Variant.h"

// The values that a conversion must deliver as they left the source: one source table of
// SQLite with a column per class of value and a row per case, every other column of the
// row Null, so that each row also shows Null in every class. What a target reads back is
// compared in a canonical text per class, so that a target that holds a value in a type
// of its own (a date as a date and time, a 64-bit integer as a decimal) still compares.
namespace fidelity {

enum class ValueClass { Integer, Double, Decimal2, Decimal4, Date, DateTime, Time, Text, Boolean, Binary };

struct Column
{
    const char *name;
    ValueClass valueClass;
    const char *sqliteType;
};

inline const QList<Column> &columns()
{
    static const QList<Column> list{
        {"ganz", ValueClass::Integer, "BIGINT"},        {"zahl", ValueClass::Double, "DOUBLE"},
        {"betrag2", ValueClass::Decimal2, "DECIMAL(15,2)"}, {"betrag4", ValueClass::Decimal4, "DECIMAL(15,4)"},
        {"datum", ValueClass::Date, "DATE"},            {"zeitpunkt", ValueClass::DateTime, "DATETIME"},
        {"uhrzeit", ValueClass::Time, "TIME"},          {"text", ValueClass::Text, "TEXT"},
        {"janein", ValueClass::Boolean, "BOOLEAN"},     {"daten", ValueClass::Binary, "BLOB"},
    };
    return list;
}

inline const Column &column(const QString &name)
{
    for (const Column &c : columns()) {
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c;
    }
    static const Column none{"", ValueClass::Text, ""};
    return none;
}

// One row: its number (the key "nr"), the column it fills ("" for the row of Nulls), the
// SQLite literal that fills it and the canonical text it must read back as.
struct Case
{
    int nr;
    QString label;
    QString column;
    QString literal;
    QString expected;
};

inline QString longText()
{
    // 100,000 characters, none of them ASCII, with a line break in the middle.
    return QString(50000, u'ä') + QStringLiteral("\r\n") + QString(49998, u'ß');
}

inline const QList<Case> &cases()
{
    static const QList<Case> list{
        {1, QStringLiteral("Null in every column"), QString(), QString(), QString()},
        {2, QStringLiteral("empty text"), QStringLiteral("text"), QStringLiteral("''"), QStringLiteral("")},
        {3, QStringLiteral("blanks around"), QStringLiteral("text"), QStringLiteral("'  zwei vorn, zwei hinten  '"),
         QStringLiteral("  zwei vorn, zwei hinten  ")},
        {4, QStringLiteral("tabs around"), QStringLiteral("text"), QStringLiteral("char(9) || 'Tab' || char(9)"),
         QStringLiteral("\tTab\t")},
        {5, QStringLiteral("line break"), QStringLiteral("text"),
         QStringLiteral("'Zeile 1' || char(13, 10) || 'Zeile 2' || char(10) || 'Zeile 3'"),
         QStringLiteral("Zeile 1\r\nZeile 2\nZeile 3")},
        {6, QStringLiteral("umlauts, sharp s, euro"), QStringLiteral("text"), QStringLiteral("'Grüße aus Köln: ÄÖÜ äöü ß 12 €'"),
         QStringLiteral("Grüße aus Köln: ÄÖÜ äöü ß 12 €")},
        {7, QStringLiteral("4-byte character"), QStringLiteral("text"), QStringLiteral("'Notenschlüssel 𝄞 und 😀'"),
         QStringLiteral("Notenschlüssel 𝄞 und 😀")},
        {8, QStringLiteral("100,000 characters"), QStringLiteral("text"),
         QStringLiteral("replace(hex(zeroblob(25000)), '0', 'ä') || char(13, 10) || replace(hex(zeroblob(24999)), '0', 'ß')"),
         longText()},
        {9, QStringLiteral("decimal, 2 places"), QStringLiteral("betrag2"), QStringLiteral("1234567890123.45"),
         QStringLiteral("1234567890123.45")},
        {10, QStringLiteral("decimal, 4 places"), QStringLiteral("betrag4"), QStringLiteral("-12345678901.2345"),
         QStringLiteral("-12345678901.2345")},
        {11, QStringLiteral("double"), QStringLiteral("zahl"), QStringLiteral("0.1"), QStringLiteral("0.1")},
        {12, QStringLiteral("largest 64-bit integer"), QStringLiteral("ganz"), QStringLiteral("9223372036854775807"),
         QStringLiteral("9223372036854775807")},
        {13, QStringLiteral("smallest 64-bit integer"), QStringLiteral("ganz"), QStringLiteral("-9223372036854775808"),
         QStringLiteral("-9223372036854775808")},
        {14, QStringLiteral("date before 1900"), QStringLiteral("datum"), QStringLiteral("'1850-03-01'"),
         QStringLiteral("1850-03-01")},
        {15, QStringLiteral("date after 2038"), QStringLiteral("datum"), QStringLiteral("'2100-12-31'"),
         QStringLiteral("2100-12-31")},
        {16, QStringLiteral("date and time before 1900"), QStringLiteral("zeitpunkt"), QStringLiteral("'1899-12-29 06:07:08'"),
         QStringLiteral("1899-12-29 06:07:08")},
        {17, QStringLiteral("date and time after 2038"), QStringLiteral("zeitpunkt"), QStringLiteral("'2040-02-29 23:59:59'"),
         QStringLiteral("2040-02-29 23:59:59")},
        {18, QStringLiteral("time of day with seconds"), QStringLiteral("uhrzeit"), QStringLiteral("'13:14:15'"),
         QStringLiteral("13:14:15")},
        {19, QStringLiteral("true"), QStringLiteral("janein"), QStringLiteral("1"), QStringLiteral("true")},
        {20, QStringLiteral("false"), QStringLiteral("janein"), QStringLiteral("0"), QStringLiteral("false")},
        {21, QStringLiteral("binary"), QStringLiteral("daten"), QStringLiteral("X'00FF10E2'"), QStringLiteral("00ff10e2")},
    };
    return list;
}

// The statements that make the source table under the given name.
inline QStringList sourceStatements(const QString &table)
{
    QStringList definitions{QStringLiteral("nr INTEGER PRIMARY KEY")};
    for (const Column &c : columns())
        definitions << QStringLiteral("%1 %2").arg(QLatin1String(c.name), QLatin1String(c.sqliteType));
    QStringList statements{QStringLiteral("CREATE TABLE %1 (%2)").arg(table, definitions.join(QStringLiteral(", ")))};
    for (const Case &c : cases()) {
        if (c.column.isEmpty())
            statements << QStringLiteral("INSERT INTO %1 (nr) VALUES (%2)").arg(table).arg(c.nr);
        else
            statements << QStringLiteral("INSERT INTO %1 (nr, %2) VALUES (%3, %4)").arg(table, c.column).arg(c.nr).arg(c.literal);
    }
    return statements;
}

// What Null compares as.
inline const QString NullText = QStringLiteral("<Null>");

// The value as its class compares it.
inline QString canonical(const vb::Variant &value, ValueClass valueClass)
{
    if (value.isNull() || value.isEmpty())
        return NullText;
    const QChar decimal = vb::RegionalSettings::current().decimalSeparator;
    const auto plainNumber = [&](const QString &text) {
        QString t = text;
        t.replace(decimal, u'.');
        return t;
    };
    switch (valueClass) {
    case ValueClass::Integer:
        if (value.type() == vb::vbDouble) {
            // A whole number that a double holds compares as that number.
            const double d = value.doubleValue();
            if (d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
                return QString::number(qint64(d));
            return QString::number(d, 'g', 17);
        }
        return plainNumber(vb::CStr(value));
    case ValueClass::Double:
        return QString::number(vb::CDbl(value), 'g', 15);
    case ValueClass::Decimal2:
    case ValueClass::Decimal4: {
        const int places = valueClass == ValueClass::Decimal2 ? 2 : 4;
        if (value.type() == vb::vbDouble || value.type() == vb::vbSingle)
            return QString::number(vb::CDbl(value), 'f', places);
        QString text = plainNumber(vb::CStr(value));
        if (!text.contains(u'.'))
            text += u'.';
        while (text.size() - text.indexOf(u'.') - 1 < places)
            text += u'0';
        return text;
    }
    case ValueClass::Date:
    case ValueClass::DateTime:
    case ValueClass::Time: {
        if (value.type() != vb::vbDate && !vb::isDate(value))
            return QStringLiteral("not a date: ") + vb::CStr(value);
        const QDateTime moment = vb::dateTimeFromOleDate(vb::CDate(value).value);
        if (valueClass == ValueClass::Date)
            return moment.date().toString(Qt::ISODate);
        if (valueClass == ValueClass::Time)
            return moment.time().toString(QStringLiteral("HH:mm:ss"));
        return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case ValueClass::Text:
        return vb::CStr(value);
    case ValueClass::Boolean:
        return vb::CBool(value) ? QStringLiteral("true") : QStringLiteral("false");
    case ValueClass::Binary:
        if (value.isString())
            return QStringLiteral("text: ") + value.stringValue();
        return QString::fromLatin1(value.toQVariant().toByteArray().toHex());
    }
    return vb::CStr(value);
}

// What a column of the case's row must read back as.
inline QString expectedText(const Case &c, const QString &columnName)
{
    return c.column.compare(columnName, Qt::CaseInsensitive) == 0 ? c.expected : NullText;
}

} // namespace fidelity

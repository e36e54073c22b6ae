#pragma once

#include <QDate>
#include <QLocale>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTime>
#include <cmath>
#include <functional>

#include "platform/ado/AdoEnums.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/ValueConversion.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/OleDateFractions.h"
#include "platform/vb/RegionalSettings.h"
#include "platform/vb/Variant.h"

// Values that must arrive in a target exactly as they left a SQLite source, or as the
// record's script made them: one source table with a key "nr", a column per class of value
// and a row per case, each case setting one column and leaving the others Null (the first
// row is Null everywhere). A test makes the table with sourceStatements(), runs it through the
// engine with scriptLines() in the job's conversion, reads the target back with readTable()
// and lists what differs with differences(): every value is compared in the canonical form of
// its column's class, so that a target that keeps a value in a type of its own (a date as a
// date and time, a 64-bit integer as a decimal) still compares.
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

inline bool isText(ValueClass c)
{
    return c == ValueClass::Text || c == ValueClass::LongText;
}

// Two texts of 100,000 characters, long enough to pass any buffer of a driver whole: one of
// umlauts with a line break in the middle, one of lines with a character beyond Latin-1 at
// its end, so that a text cut short or cut by bytes shows.
inline QString longUmlautText()
{
    return QString(50000, u'ä') + QStringLiteral("\r\n") + QString(49998, u'ß');
}

inline QString longLinesText()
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
    const char *label;
    const char *column;     // nullptr: every column Null
    QString sqliteLiteral;  // the value as SQLite's SQL writes it
    QString expected;       // the canonical form of the value read back, or NoRow
    // For a value that the record's script makes: the statement that makes it, in VBScript
    // and in JScript, %1 standing for the case's field of "Destination" and %2 for that of
    // "Source".
    const char *vbScript = nullptr;
    const char *jsScript = nullptr;
};

inline const QString NullText = QStringLiteral("NULL");
// What a case expects whose record fails in its script: no row in the target.
inline const QString NoRow = QStringLiteral("<kein Datensatz>");

// A text as the canonical form shows it: between brackets, so that blanks at its ends show.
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
        const auto text = [](const char *label, const char *column, const QString &value) {
            return Case{label, column, sqliteText(value), quotedText(value)};
        };
        const auto literal = [](const char *label, const char *column, const char *value) {
            const QString v = QString::fromLatin1(value);
            return Case{label, column, v, v};
        };
        const auto dated = [](const char *label, const char *column, const char *value) {
            const QString v = QString::fromLatin1(value);
            return Case{label, column, sqliteText(v), v};
        };
        const auto scripted = [](const char *label, const char *column, const QString &source, const QString &expected,
                                 const char *vbScript, const char *jsScript) {
            return Case{label, column, source, expected, vbScript, jsScript};
        };
        return QList<Case>{
            {"Null in every column", nullptr, QString(), QString()},
            text("the empty text", "kurztext", QString()),
            text("blanks around", "kurztext", QStringLiteral("  zwei vorn, zwei hinten  ")),
            text("tabs around", "kurztext", QStringLiteral("\tTab\t")),
            text("blanks and tabs around", "kurztext", QStringLiteral(" \t vorne und hinten \t ")),
            text("line breaks", "kurztext", QStringLiteral("Zeile 1\r\nZeile 2\nZeile 3")),
            text("umlauts, sharp s, euro", "kurztext", QStringLiteral("Grüße aus Köln: Äpfel, Öl, Übermaß, ß, 5 €")),
            text("4-byte characters", "kurztext", QStringLiteral("Notenschlüssel \U0001D11E und \U0001F600")),
            // U+FEFF is also the byte-order mark, which decoders drop at the start of what they decode.
            text("U+FEFF at the start", "kurztext", QStringLiteral("\uFEFFAnfang")),
            text("U+FEFF in the middle", "kurztext", QStringLiteral("Mit\uFEFFte")),
            text("U+FEFF alone", "kurztext", QStringLiteral("\uFEFF")),
            text("U+FEFF twice at the start", "kurztext", QStringLiteral("\uFEFF\uFEFFzwei")),
            text("U+200B around", "kurztext", QStringLiteral("\u200BNullbreite\u200B")),
            text("U+FEFF at the start of a long text", "langtext", QStringLiteral("\uFEFFlang")),
            text("blanks around a long text", "langtext", QStringLiteral(" \t vorne und hinten \t ")),
            text("100,000 characters of umlauts", "langtext", longUmlautText()),
            text("100,000 characters ending beyond Latin-1", "langtext", longLinesText()),
            literal("largest 32-bit integer", "ganz", "2147483647"),
            literal("smallest 32-bit integer", "ganz", "-2147483648"),
            literal("largest 64-bit integer", "gross", "9223372036854775807"),
            literal("smallest 64-bit integer", "gross", "-9223372036854775808"),
            literal("a 64-bit integer a double cannot hold", "gross", "9007199254740993"),
            literal("zero", "gross", "0"),
            literal("a tenth", "kommazahl", "0.1"),
            literal("a double of 17 digits", "kommazahl", "-1234.5678901234567"),
            literal("2 places", "betrag2", "1234567.89"),
            literal("2 places, 15 digits", "betrag2", "1234567890123.45"),
            literal("2 places, 15 nines", "betrag2", "-9999999999999.99"),
            literal("a cent", "betrag2", "0.01"),
            literal("4 places", "betrag4", "12345678.9012"),
            literal("4 places, 15 digits", "betrag4", "-12345678901.2345"),
            literal("4 places, 15 nines", "betrag4", "99999999999.9999"),
            dated("a date before 1900", "datum", "1850-03-01"),
            dated("a date after 2038", "datum", "2100-12-31"),
            dated("a time stamp before 1900", "zeitpunkt", "1850-03-01 08:15:30"),
            dated("a time stamp on the day before day 0", "zeitpunkt", "1899-12-29 06:07:08"),
            dated("a time stamp after 2038", "zeitpunkt", "2045-06-15 23:59:59"),
            dated("a time stamp on a leap day after 2038", "zeitpunkt", "2040-02-29 23:59:59"),
            dated("a time of day with seconds", "uhrzeit", "13:45:07"),
            dated("a time stamp to the millisecond", "zeitpunkt", "2024-05-06 07:08:09.123"),
            dated("a time stamp to the microsecond", "zeitpunkt", "1996-12-06 02:11:59.123457"),
            dated("a time of day to the millisecond", "uhrzeit", "07:08:09.456"),
            dated("a time of day to the microsecond", "uhrzeit", "10:00:00.123456"),
            {"true", "wahr", QStringLiteral("1"), QStringLiteral("wahr")},
            {"false", "wahr", QStringLiteral("0"), QStringLiteral("falsch")},
            scripted("the empty text from a script's literal", "kurztext", sqliteText(QStringLiteral("Quelle")),
                     quotedText(QString()), "%1 = \"\"", "%1.Value = '';"),
            scripted("the empty text from a script's literal in a long text", "langtext",
                     sqliteText(QStringLiteral("Quelle")), quotedText(QString()), "%1 = \"\"", "%1.Value = '';"),
            scripted("the empty text from a script's function", "kurztext", sqliteText(QStringLiteral("Quelle")),
                     quotedText(QString()), "%1 = Left(%2, 0)", "%1.Value = String(%2.Value).substring(0, 0);"),
            scripted("a text the script changed", "kurztext", sqliteText(QStringLiteral("Köln")),
                     quotedText(QStringLiteral("KÖLN am Rhein")), "%1 = UCase(%2) & \" am Rhein\"",
                     "%1.Value = %2.Value.toUpperCase() + ' am Rhein';"),
            // VBScript maps each character to one; JScript's toUpperCase spells "ß" out as the
            // language defines it, and its script writes what VBScript writes only then.
            scripted("capitals, one character for one", "kurztext", sqliteText(QStringLiteral("Straße")),
                     quotedText(QStringLiteral("STRAßE 6")), "%1 = UCase(%2) & \" \" & Len(UCase(%2))",
                     "var u = %2.Value.toUpperCase(); %1.Value = u == 'STRASSE' ? 'STRAßE 6' : u;"),
            scripted("a whole number the script computed", "ganz", QStringLiteral("41"), QStringLiteral("124"),
                     "%1 = %2 * 3 + 1", "%1.Value = %2.Value * 3 + 1;"),
            scripted("a fraction the script computed", "betrag2", QStringLiteral("10"), QStringLiteral("1.25"),
                     "%1 = %2 / 8", "%1.Value = %2.Value / 8;"),
            scripted("a date the script computed", "datum", sqliteText(QStringLiteral("2024-02-28")),
                     QStringLiteral("2024-02-29"), "%1 = DateAdd(\"d\", 1, %2)",
                     "var d = %2.Value; %1.Value = new Date(d.getFullYear(), d.getMonth(), d.getDate() + 1);"),
            // VBScript's True is -1, which a store whose Boolean is a number must get as its TRUE.
            scripted("true from a script", "wahr", QStringLiteral("0"), QStringLiteral("wahr"), "%1 = True",
                     "%1.Value = true;"),
            scripted("false from a script", "wahr", QStringLiteral("1"), QStringLiteral("falsch"), "%1 = False",
                     "%1.Value = false;"),
            scripted("Null assigned to a text", "kurztext", sqliteText(QStringLiteral("Quelle")), NullText,
                     "%1 = Null", "%1.Value = null;"),
            scripted("Null assigned to a number", "ganz", QStringLiteral("5"), NullText, "%1 = Null",
                     "%1.Value = null;"),
            // Last the cases whose record may fail, since a file's warnings count the rows that
            // arrived.
            {"bytes with a zero", "daten", QStringLiteral("x'00FF10E2'"), QStringLiteral("00ff10e2")},
            scripted("a record whose script failed", "kurztext", sqliteText(QStringLiteral("verworfen")), NoRow,
                     "Err.Raise 5, \"Test\", \"verworfen\"", "throw new Error('verworfen');"),
        };
    }();
    return list;
}

// The key of the case at the position in cases(): its position from 1.
inline int number(qsizetype index)
{
    return int(index) + 1;
}

// The statements that make the source table in a SQLite store.
inline QStringList sourceStatements(const QString &table)
{
    QStringList definitions{QStringLiteral("nr INTEGER NOT NULL PRIMARY KEY")};
    for (const Column &c : columns())
        definitions << QLatin1String(c.name) + u' ' + QLatin1String(c.sqliteType);
    QStringList statements{QStringLiteral("CREATE TABLE %1 (%2)").arg(table, definitions.join(QStringLiteral(", ")))};
    for (qsizetype i = 0; i < cases().size(); ++i) {
        const Case &c = cases().at(i);
        if (!c.column) {
            statements << QStringLiteral("INSERT INTO %1 (nr) VALUES (%2)").arg(table).arg(number(i));
            continue;
        }
        statements << QStringLiteral("INSERT INTO %1 (nr, %2) VALUES (%3, %4)")
                          .arg(table, QLatin1String(c.column))
                          .arg(number(i))
                          .arg(c.sqliteLiteral);
    }
    return statements;
}

// The records that fail in their script: the run counts each as an error.
inline int failingRecords()
{
    int count = 0;
    for (const Case &c : cases())
        count += c.expected == NoRow ? 1 : 0;
    return count;
}

// The lines of a conversion script that make the values of the cases that a script makes, to
// follow the assignments from "Source": each makes its value when the record is its case's.
// key names the source's key column; columnOf names the column of a case in both stores, ""
// for a case that the store leaves out.
inline QString scriptLines(bool javaScript, const QString &key, const std::function<QString(const Case &)> &columnOf)
{
    QString lines;
    for (qsizetype i = 0; i < cases().size(); ++i) {
        const Case &c = cases().at(i);
        const QString column = c.vbScript ? columnOf(c) : QString();
        if (column.isEmpty())
            continue;
        const QString destination = QStringLiteral("Destination.Fields(\"%1\")").arg(column);
        const QString source = QStringLiteral("Source.Fields(\"%1\")").arg(column);
        const QString statement = QString::fromUtf8(javaScript ? c.jsScript : c.vbScript)
                                      .replace(QStringLiteral("%1"), destination)
                                      .replace(QStringLiteral("%2"), source);
        const QString line = javaScript ? QStringLiteral("\tif (Source.Fields(\"%1\").Value == %2) { %3 }\r\n")
                                        : QStringLiteral("\tIf CLng(Source.Fields(\"%1\")) = %2 Then %3\r\n");
        lines += line.arg(key).arg(number(i)).arg(statement);
    }
    return lines;
}

// A value of the class other than any case's, as SQL writes it: what a script's value
// must replace in an update.
inline QString otherLiteral(ValueClass valueClass)
{
    switch (valueClass) {
    case ValueClass::Text:
    case ValueClass::LongText: return QStringLiteral("'alt'");
    case ValueClass::Date: return QStringLiteral("'2001-02-03'");
    case ValueClass::Boolean: return QStringLiteral("FALSE");
    default: return QStringLiteral("7");
    }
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

// A value read back, in the canonical form of its column's class: NULL; a text between
// brackets exactly as it is; a number in plain decimal; a date as yyyy-MM-dd with the time
// of day when it has one, a time as hh:mm:ss, with three places of a second or six where it
// has fractions (finer than a millisecond); a truth value as wahr or falsch; bytes in hex.
// A value that its class cannot take says so instead of failing the test.
inline QString canonical(const vb::Variant &value, ValueClass valueClass)
{
    if (value.isNull() || value.isEmpty())
        return NullText;
    const auto dateText = [&](bool withDate, bool withTime) {
        if (value.type() != vb::vbDate && !vb::isDate(value))
            return QStringLiteral("kein Datum: ") + vb::CStr(value);
        QDate date;
        qint64 usecs = 0;
        vb::splitOleDateUsecs(vb::CDate(value).value, date, usecs);
        QString time = QTime::fromMSecsSinceStartOfDay(int(usecs / 1000000) * 1000).toString(QStringLiteral("hh:mm:ss"));
        if (const int fraction = int(usecs % 1000000); fraction != 0)
            time += fraction % 1000 == 0 ? QStringLiteral(".%1").arg(fraction / 1000, 3, 10, QLatin1Char('0'))
                                         : QStringLiteral(".%1").arg(fraction, 6, 10, QLatin1Char('0'));
        if (!withDate)
            return time;
        const QString day = date.toString(QStringLiteral("yyyy-MM-dd"));
        return withTime || usecs != 0 ? day + u' ' + time : day;
    };
    try {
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
            case vb::vbString: {
                // A store of texts writes the number with the user's decimal separator.
                QString text = value.stringValue().trimmed();
                text.replace(vb::RegionalSettings::current().decimalSeparator, u'.');
                return plainNumber(text);
            }
            case vb::vbDecimal:
                return plainNumber(value.decimalValue().toString());
            case vb::vbSingle:
                return plainNumber(QString::number(double(value.singleValue()), 'f', QLocale::FloatingPointShortest));
            default: {
                // A whole number shows all its digits, as a 64-bit integer held in a double does.
                const double d = vb::CDbl(value);
                if (d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
                    return QString::number(qint64(d));
                return plainNumber(QString::number(d, 'f', QLocale::FloatingPointShortest));
            }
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
    } catch (const vb::Error &) {
        return QStringLiteral("nicht lesbar als Spalte der Klasse %1: Typ %2").arg(int(valueClass)).arg(int(value.type()));
    }
    return QString();
}

// The condition by which the store itself finds the value of the case in its column, for
// values that reading them back as Variants does not tell apart from what else the store may
// hold (a true stored as -1 reads as True all the same); "" for the others.
inline QString storeCondition(const Case &c, const std::function<QString(const QString &)> &quote)
{
    if (!c.column || qstrcmp(c.column, "wahr") != 0 || c.expected == NoRow)
        return QString();
    return quote(QLatin1String(c.column)) + (c.expected == u"wahr" ? QStringLiteral(" = TRUE") : QStringLiteral(" = FALSE"));
}

inline const Column &columnNamed(const char *name)
{
    for (const Column &c : columns()) {
        if (qstricmp(c.name, name) == 0)
            return c;
    }
    static const Column none{"", ValueClass::Text, ""};
    return none;
}

// Where a time of the table of cases arrives to the ten thousandth of a second, the
// millisecond or the second only.
enum class TimesKept { AsTheyAre, ToTheTenThousandth, ToTheMillisecond, ToTheSecond };

// A time in the canonical form as a store or a conversion keeps it that holds times to the
// ten thousandth of a second, the millisecond or the second: the places of a second beyond
// those cut.
inline QString timeAsKept(const QString &time, TimesKept times)
{
    const qsizetype point = time.lastIndexOf(u'.');
    if (point < 0 || times == TimesKept::AsTheyAre)
        return time;
    if (times == TimesKept::ToTheTenThousandth) {
        // Canonical: three places where they are whole milliseconds, else six.
        const QString places = time.mid(point + 1, 4);
        return time.left(point + 1) + (places.size() <= 3 || places.endsWith(u'0') ? places.left(3) : places + "00");
    }
    return times == TimesKept::ToTheSecond ? time.left(point) : time.left(point + 4);
}

// What the column of the case's row must read back as.
inline QString expected(const Case &c, const Column &column, TimesKept times = TimesKept::AsTheyAre)
{
    if (!c.column || qstrcmp(c.column, column.name) != 0)
        return NullText;
    const bool time = column.valueClass == ValueClass::DateTime || column.valueClass == ValueClass::Time;
    return time ? timeAsKept(c.expected, times) : c.expected;
}

// A target table read back: per key "nr", the canonical form of every column of the source
// table that it has, by the column's name in lower case (stores that write names in capitals
// compare too).
using Table = QMap<int, QMap<QString, QString>>;

inline Table readTable(ado::Recordset &rows)
{
    Table table;
    for (; !rows.isEof(); rows.MoveNext()) {
        QMap<QString, vb::Variant> byName;
        for (int i = 0; i < rows.fields()->count(); ++i)
            byName.insert(rows.fields()->at(i)->name().toLower(), rows.fields()->at(i)->value());
        QMap<QString, QString> values;
        for (const Column &column : columns()) {
            const QString name = QString::fromLatin1(column.name);
            if (byName.contains(name))
                values.insert(name, canonical(byName.value(name), column.valueClass));
        }
        table.insert(vb::CLng(byName.value(QStringLiteral("nr"))), values);
    }
    return table;
}

// A value that a test does not compare: one that its store cannot hold.
using Exempt = std::function<bool(const Case &, const Column &)>;

// What differs from the table of cases, one line per value, rows that are missing and rows
// that no case has; times as the store and the conversion keep them.
inline QStringList differences(const Table &table, const Exempt &exempt = {}, TimesKept times = TimesKept::AsTheyAre)
{
    const auto shown = [](const QString &text) {
        return text.size() > 60 ? QStringLiteral("%1 Zeichen: %2...").arg(text.size()).arg(text.left(40)) : text;
    };
    QStringList wrong;
    for (qsizetype i = 0; i < cases().size(); ++i) {
        const Case &c = cases().at(i);
        const int nr = number(i);
        if (c.expected == NoRow) {
            if (table.contains(nr))
                wrong << QStringLiteral("%1 (%2): geschrieben, obwohl sein Script fehlschlug").arg(nr).arg(QLatin1String(c.label));
            continue;
        }
        if (!table.contains(nr)) {
            // A row whose own value the store cannot hold may fail whole.
            if (exempt && c.column && exempt(c, columnNamed(c.column)))
                continue;
            wrong << QStringLiteral("%1 (%2): fehlt").arg(nr).arg(QLatin1String(c.label));
            continue;
        }
        for (const Column &column : columns()) {
            if (exempt && exempt(c, column))
                continue;
            const QString name = QString::fromLatin1(column.name);
            const QString got = table.value(nr).value(name, QStringLiteral("<keine Spalte>"));
            const QString want = expected(c, column, times);
            if (got != want)
                wrong << QStringLiteral("%1 (%2) %3: „%4“ statt „%5“").arg(nr).arg(QLatin1String(c.label), name, shown(got), shown(want));
        }
    }
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (it.key() < 1 || it.key() > cases().size())
            wrong << QStringLiteral("%1: Zeile ohne Fall").arg(it.key());
    }
    return wrong;
}

} // namespace fidelity

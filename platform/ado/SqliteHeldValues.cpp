#include "platform/ado/SqliteHeldValues.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cmath>
#include <cstring>
#include <limits>
#include <sqlite3.h>
#include <type_traits>

#include "platform/vb/Decimal.h"
#include "platform/vb/UnicodeText.h"

namespace ado::sqlite {

namespace {

constexpr char AggregateName[] = "drc_held_values";

// What one column holds, beyond its whole numbers. SQLite hands the aggregate zeroed memory,
// which is the state before the first value.
struct Held
{
    bool integers;
    bool reals;
    bool finerReals;     // reals of more than four places (asked for Currency only)
    bool exactNumbers;   // texts or bytes of numbers with more digits than a Double keeps
    qint64 lowest;       // of the whole numbers
    qint64 highest;
    double largestReal;  // in magnitude
};
static_assert(std::is_trivially_copyable_v<Held>);

bool morePlacesThanFour(double d)
{
    vb::Decimal shown;
    return !vb::Decimal::fromDoubleShortest(d, shown) || shown.normalized().scale() > 4;
}

// A text of a number whose digits a Double does not keep, or of more digits than a Decimal
// holds; a text that is no number is none.
bool numberBeyondDouble(const char *text, int size)
{
    vb::Decimal exact;
    switch (vb::Decimal::fromText(vb::textFromUtf8({text, size}).trimmed(), exact)) {
    case vb::Decimal::Reading::NotANumber:
        return false;
    case vb::Decimal::Reading::Exact: {
        vb::Decimal shown;
        return !vb::Decimal::fromDoubleShortest(exact.toDouble(), shown) || vb::Decimal::compare(shown, exact) != 0;
    }
    default:
        return true;
    }
}

void step(sqlite3_context *context, int count, sqlite3_value **values)
{
    auto *held = static_cast<Held *>(sqlite3_aggregate_context(context, sizeof(Held)));
    if (!held) {
        sqlite3_result_error_nomem(context);
        return;
    }
    sqlite3_value *value = values[0];
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: {
        const qint64 n = sqlite3_value_int64(value);
        held->lowest = held->integers ? qMin(held->lowest, n) : n;
        held->highest = held->integers ? qMax(held->highest, n) : n;
        held->integers = true;
        break;
    }
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(value);
        held->reals = true;
        held->largestReal = qMax(held->largestReal, std::fabs(d));
        if (!held->finerReals && count > 1 && sqlite3_value_int(values[1]) != 0)
            held->finerReals = morePlacesThanFour(d);
        break;
    }
    case SQLITE_TEXT: case SQLITE_BLOB:
        // Bytes too: a whole number beyond 64 bits goes into a column of numbers as the bytes
        // of its digits (SqliteProvider::boundDecimal).
        if (!held->exactNumbers) {
            const int size = sqlite3_value_bytes(value);
            const void *bytes = sqlite3_value_blob(value);
            held->exactNumbers = bytes && numberBeyondDouble(static_cast<const char *>(bytes), size);
        }
        break;
    default:
        break;
    }
}

void final(sqlite3_context *context)
{
    const auto *held = static_cast<const Held *>(sqlite3_aggregate_context(context, 0));
    const Held none{};
    sqlite3_result_blob(context, held ? held : &none, int(sizeof(Held)), SQLITE_TRANSIENT);
}

QByteArray quoted(const char *name)
{
    QByteArray inner(name);
    inner.replace('"', "\"\"");
    return '"' + inner + '"';
}

bool heldBy(int type, qint64 lowest, qint64 highest)
{
    qint64 least = std::numeric_limits<qint64>::min(), most = std::numeric_limits<qint64>::max();
    switch (type) {
    case adTinyInt: least = -128; most = 127; break;
    case adSmallInt: least = -32768; most = 32767; break;
    case adInteger: least = std::numeric_limits<qint32>::min(); most = std::numeric_limits<qint32>::max(); break;
    default: break;
    }
    return lowest >= least && highest <= most;
}

// The description of a column of the declared type as what it holds needs.
void describe(FieldInfo &field, const Held &held)
{
    // Currency's largest number, and the largest whole number that every Double beside it holds.
    constexpr double CurrencyLimit = 922337203685477.5807;
    constexpr qint64 DoubleWhole = qint64(1) << 53;
    const bool wideIntegers = held.integers && (held.lowest < -DoubleWhole || held.highest > DoubleWhole);
    int type = field.type;
    if (field.type == adCurrency) {
        const bool beyond = held.finerReals || held.exactNumbers || held.largestReal > CurrencyLimit
                            || (held.integers && (double(held.lowest) < -CurrencyLimit || double(held.highest) > CurrencyLimit));
        if (beyond)
            type = adNumeric;
    } else if (held.exactNumbers || (held.reals && wideIntegers)) {
        type = adNumeric;
    } else if (held.reals) {
        type = adDouble;
    } else if (held.integers && !heldBy(field.type, held.lowest, held.highest)) {
        type = adBigInt;
    }
    if (type == field.type)
        return;
    field.type = type;
    field.definedSize = 0;
    field.precision = type == adNumeric ? UndeclaredDigits : 255;
    field.numericScale = UndeclaredDigits;
    field.declaredDigits = false;
    applyTypeDefaults(field);
}

} // namespace

void registerHeldValues(sqlite3 *db)
{
    // Only in statements of the layer's own: a view or trigger of the file cannot call it.
    sqlite3_create_function_v2(db, AggregateName, 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr,
                               nullptr, step, final, nullptr);
}

void describeByHeldValues(sqlite3 *db, sqlite3_stmt *statement, QList<FieldInfo> &fields)
{
    // The columns to look at, by the table they come from ("database"."table").
    QHash<QByteArray, QList<int>> byTable;
    QList<QByteArray> tables;
    for (int i = 0; i < fields.size(); ++i) {
        const FieldInfo &field = fields.at(i);
        const bool wholeNumbers = isIntegerType(field.type);
        // A table's own numbering (INTEGER PRIMARY KEY) holds whole numbers of 64 bits only.
        if ((!wholeNumbers && field.type != adCurrency) || (wholeNumbers && field.autoIncrement)
            || !sqlite3_column_table_name(statement, i) || !sqlite3_column_origin_name(statement, i))
            continue;
        const QByteArray table = quoted(sqlite3_column_database_name(statement, i)) + '.'
                                 + quoted(sqlite3_column_table_name(statement, i));
        if (!byTable.contains(table))
            tables << table;
        byTable[table] << i;
    }
    for (const QByteArray &table : std::as_const(tables)) {
        const QList<int> columns = byTable.value(table);
        QByteArray sql = "SELECT ";
        for (int k = 0; k < columns.size(); ++k) {
            const int i = columns.at(k);
            sql += (k > 0 ? ", " : "") + QByteArray(AggregateName) + '('
                   + quoted(sqlite3_column_origin_name(statement, i)) + ", "
                   + (fields.at(i).type == adCurrency ? "1" : "0") + ')';
        }
        sql += " FROM " + table;
        sqlite3_stmt *probe = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &probe, nullptr) == SQLITE_OK
            && sqlite3_step(probe) == SQLITE_ROW) {
            for (int k = 0; k < columns.size(); ++k) {
                if (sqlite3_column_bytes(probe, k) != int(sizeof(Held)))
                    continue;
                Held held;
                std::memcpy(&held, sqlite3_column_blob(probe, k), sizeof(Held));
                describe(fields[columns.at(k)], held);
            }
        }
        sqlite3_finalize(probe);
    }
}

} // namespace ado::sqlite

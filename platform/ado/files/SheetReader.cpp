/*
 * Turns the rows of a spreadsheet source into a typed table. The constructor makes one full pass:
 * the first non-empty row gives the column names, and every later row feeds one CellColumnGuess
 * per column, which settles on a single type. It then rewinds and skips past the header row, so
 * next() starts at the first data row. next() skips empty rows and converts each cell to its
 * column's guessed type.
 */
#include "platform/ado/files/SheetReader.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <limits>

#include "platform/ado/files/TextValues.h"

namespace ado::files {

namespace {

// A row counts as empty when each cell is invalid or an empty string.
bool isEmptyRow(const QVariantList &cells)
{
    for (const QVariant &c : cells) {
        if (c.isValid() && !(c.typeId() == QMetaType::QString && c.toString().isEmpty()))
            return false;
    }
    return true;
}

// For example, 3.0 is whole, while 3.5 and 3e10 (beyond 32 bits) are not.
bool isWholeLong(double d)
{
    return std::isfinite(d) && std::floor(d) == d && d >= std::numeric_limits<qint32>::min()
           && d <= std::numeric_limits<qint32>::max();
}

class CellColumnGuess
{
public:
    void add(const QVariant &cell)
    {
        if (!cell.isValid())
            return;
        Kind kind;
        switch (cell.typeId()) {
        case QMetaType::Double:
            kind = isWholeLong(cell.toDouble()) ? Whole : Number;
            break;
        case QMetaType::LongLong:
            kind = isWholeLong(double(cell.toLongLong())) ? Whole : Number;
            break;
        case QMetaType::Bool: kind = Boolean; break;
        case QMetaType::QDate: kind = Date; break;
        case QMetaType::QDateTime: kind = DateTime; break;
        default: {
            const QString text = cell.toString();
            if (text.isEmpty())
                return;
            m_longest = qMax(m_longest, text.size());
            kind = Text;
            break;
        }
        }
        // Mixed kinds merge: Whole with Number gives Number, Date with DateTime gives DateTime,
        // and any other mix gives Text. For example, the cells 1, 2.5 and "x" go Whole, Number,
        // Text.
        if (m_kind == None || m_kind == kind)
            m_kind = kind;
        else if ((m_kind == Whole || m_kind == Number) && (kind == Whole || kind == Number))
            m_kind = Number;
        else if ((m_kind == Date || m_kind == DateTime) && (kind == Date || kind == DateTime))
            m_kind = DateTime;
        else
            m_kind = Text;
        // Once the column is Text, each cell's text length counts, numbers included: 12345 counts
        // 5.
        if (m_kind == Text)
            m_longest = qMax(m_longest, cellText(cell).size());
    }

    bool isEmpty() const { return m_kind == None; }

    FileColumn fileColumn(const QString &name) const
    {
        // Indexed by Kind in enum order, so a column with no values (None) also becomes wide text.
        static const int types[] = {adVarWChar, adInteger, adDouble, adBoolean, adDBDate, adDBTimeStamp, adVarWChar};
        return guessedColumn(name, types[m_kind], m_longest);
    }

private:
    enum Kind { None, Whole, Number, Boolean, Date, DateTime, Text };
    Kind m_kind = None;
    qsizetype m_longest = 0;
};

QVariant cellValue(const QVariant &cell, int type)
{
    if (!cell.isValid())
        return QVariant();
    switch (type) {
    case adInteger:
        // Converts through double, so a fraction is cut toward zero.
        return QVariant::fromValue(qint64(cell.toDouble()));
    case adDouble:
        return cell.toDouble();
    case adBoolean:
        return cell.toBool();
    case adDBDate:
        return cell.toDate();
    case adDBTimeStamp:
        return cell.typeId() == QMetaType::QDate ? QDateTime(cell.toDate(), QTime(0, 0)) : cell.toDateTime();
    default: {
        const QString text = cellText(cell);
        // Empty text becomes Null.
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    }
}

} // namespace

QString cellText(const QVariant &cell)
{
    switch (cell.typeId()) {
    case QMetaType::Double: {
        const double d = cell.toDouble();
        // Whole doubles below 1e15 print without a fraction: 42.0 gives "42".
        if (std::isfinite(d) && std::floor(d) == d && std::abs(d) < 1e15)
            return QString::number(qint64(d));
        return valueToText(cell);
    }
    case QMetaType::QString:
        return cell.toString();
    default:
        return valueToText(cell);
    }
}

SheetTableReader::SheetTableReader(std::unique_ptr<SheetRows> rows) : m_rows(std::move(rows))
{
    QVariantList cells;
    QStringList names;
    bool header = false;
    QList<CellColumnGuess> guesses;
    while (m_rows->nextRow(cells)) {
        if (isEmptyRow(cells))
            continue;
        if (!header) {
            header = true;
            for (const QVariant &c : cells)
                names.append(c.isValid() ? cellText(c) : QString());
            // The header's width sets the first column count. Wider data rows add columns below.
            guesses.resize(names.size());
            continue;
        }
        if (cells.size() > guesses.size())
            guesses.resize(cells.size());
        for (qsizetype i = 0; i < cells.size(); ++i)
            guesses[i].add(cells.at(i));
    }
    while (names.size() < guesses.size())
        names.append(QString());
    // Trailing columns without a name and without a value are no columns.
    while (names.size() > 1 && names.back().trimmed().isEmpty() && guesses.back().isEmpty()) {
        names.removeLast();
        guesses.removeLast();
    }
    // A source with no rows still yields one unnamed column.
    if (names.isEmpty())
        names.append(QString()), guesses.resize(1);
    const QStringList unique = uniqueColumnNames(names);
    for (qsizetype i = 0; i < unique.size(); ++i)
        m_columns.append(guesses.at(i).fileColumn(unique.at(i)));

    // The second pass repeats the first one's skipping of empty rows up to and including the
    // header row.
    m_rows->rewind();
    while (m_rows->nextRow(cells)) {
        if (!isEmptyRow(cells))
            break;
    }
}

bool SheetTableReader::next(QVariantList &row)
{
    QVariantList cells;
    do {
        if (!m_rows->nextRow(cells))
            return false;
    } while (isEmptyRow(cells));
    row.resize(m_columns.size());
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        row[i] = i < cells.size() ? cellValue(cells.at(i), m_columns.at(i).type) : QVariant();
    return true;
}

} // namespace ado::files

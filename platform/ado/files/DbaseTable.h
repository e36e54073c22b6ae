#pragma once

#include "platform/ado/AdoGlobal.h"

#include <QFile>
#include <QString>
#include <memory>
#include <optional>

#include "platform/ado/files/DbaseFormat.h"
#include "platform/ado/files/DbaseNumbers.h"
#include "platform/ado/files/ReplacementFile.h"
#include "platform/ado/files/TableFormat.h"

namespace ado::files {

class DbaseMemoReader;
class DbaseMemoWriter;

// A table of the dBase family (dBase III and IV, FoxPro 2, Visual FoxPro; .dbf, with its memo
// file: .dbt of dBase, .fpt of FoxPro, the one its version names) read record by record.
// Records marked as deleted are passed over (nextDeleted gives them). Texts are read in the
// code page the table declares, Windows-1252 where it declares none. A numeric field gives
// its digits exactly: a whole number where the field holds only whole numbers of 64 bits,
// else a vb::Decimal (the bytes of its digits where they are more than a Decimal holds).
// Visual FoxPro's integers are whole numbers, its currencies Decimals of four places, its
// time stamps QDateTimes to the millisecond, and a field that holds Null gives Null where
// _NullFlags, which is no column, says so. A field name that stands twice is a column under
// a name of its own. dBase 7 tables are refused.
// Debian's DBF libraries do not serve here: shapelib has no memo fields, and xbase64 3.1
// cannot append a record on 64-bit systems. The format is small enough to read directly.
class DRC_ADO_EXPORT DbaseTableReader : public TableReader
{
public:
    explicit DbaseTableReader(const QString &fileName);
    ~DbaseTableReader() override;

    const QList<FileColumn> &columns() const override { return m_columns; }
    bool next(QVariantList &row) override;
    // The next record marked as deleted, and how many records that are not stand before it.
    bool nextDeleted(QVariantList &row, quint32 &liveBefore);
    QStringList problems() const override { return m_problems; }
    QString writeBackRefusal() const override { return m_refusal; }
    // The table's format as its file gives it.
    const DbaseFormat &format() const { return m_format; }

private:
    // The next record marked as deleted or not, as asked.
    bool nextRecord(bool deleted, QVariantList &row);
    QVariant value(const QByteArray &record, qsizetype field);
    QString text(QByteArrayView bytes) const;
    [[noreturn]] void damaged(const QString &why) const;

    struct Field
    {
        char type;
        int offset;
        int length;
        int decimals;
        int nullBit = -1;     // its bit in _NullFlags where it holds Null
        int lengthBit = -1;   // a Varchar's bit there where it is shorter than the field
        bool binary = false;
    };

    QString m_fileName;
    QFile m_file;
    std::unique_ptr<DbaseMemoReader> m_memo;
    DbaseFormat m_format;
    QList<FileColumn> m_columns;
    QList<Field> m_fields;   // one per column
    Field m_nullFlags{'0', 0, 0, 0};
    QStringList m_problems;
    QString m_refusal;
    quint32 m_count = 0;
    quint32 m_next = 0;
    quint32 m_live = 0;
    int m_recordSize = 0;
};

// Writes a table of the dBase family in place of the old one; it replaces the old one only at
// commit. A table read before (kept: its format as read) keeps its format: its header with
// version, flags and language driver, every field it has (matched with the columns by
// column name), what follows its descriptors, the kind and block size of its memo file, and
// its records marked as deleted, which it copies from the old file. The other columns get
// fields of their types: names cut to dBase's ten characters (and kept apart), texts longer
// than 254 characters as memo fields, an exact number a numeric field of all its digits, its
// point and its sign where these are at most 20 characters (as dBase IV and most programs read
// them), else a text field of them. A table made anew is dBase III with memo file (.dbt).
// Values are written in their fields' own types: texts in the table's code page, numbers from
// their digits (dbaseNumberText), Visual FoxPro's integers, currencies, Doubles and time stamps
// as their bytes, Null as its flag where the field takes Null, memos in the table's memo file.
class DRC_ADO_EXPORT DbaseTableWriter : public TableWriter
{
public:
    DbaseTableWriter(const QString &fileName, const QList<FileColumn> &columns,
                     const std::optional<DbaseFormat> &kept = std::nullopt);
    ~DbaseTableWriter() override;

    void writeRow(const QVariantList &row) override;
    void commit();

private:
    struct Field
    {
        DbaseField field;
        int offset = 0;
        int column = -1;      // of the row written; -1 for a hidden field
        int nullBit = -1;
        std::optional<qint32> highest;   // of an autoincrementing integer, as written
    };

    void layOut(const QList<FileColumn> &columns, const std::optional<DbaseFormat> &kept);
    // A production index (.cdx of FoxPro, .mdx of dBase IV) beside the table would no longer
    // match its records: the table is written without it, and the run log says so.
    void letGoOfStaleIndex();
    // Moves the next value of autoincrementing integers past the highest written.
    void advanceAutoIncrements();
    void writeRecord(const QVariantList &row, bool deleted);
    QByteArray fieldBytes(const Field &f, const QVariant &value, QByteArray &nullFlags);
    QByteArray memoBytes(const Field &f, const QVariant &value);
    QByteArray textBytes(const QString &column, const QString &text);
    // Writes the old file's records marked as deleted that stood before live records
    // written so far (all of them at the end).
    void copyDeleted(bool all);
    void write(const QByteArray &bytes);
    // The text of a value in a numeric field; a value that is no number, or that the field
    // cannot hold, is noted as lost.
    QByteArray numberText(const QString &column, const QVariant &value, int width, int places);
    QByteArray scaledNumber(const QString &column, const QVariant &value, int places, int bytes);

    QString m_fileName;
    ReplacementFile m_file;
    QFile m_out;
    DbaseFormat m_format;
    QList<Field> m_fields;
    int m_nullFlagsField = -1;
    int m_recordSize = 1;
    std::unique_ptr<DbaseMemoWriter> m_memo;
    // The old table, whose records marked as deleted are copied, and the next of them.
    std::unique_ptr<DbaseTableReader> m_deleted;
    QList<int> m_deletedColumns;   // by column written: the old table's column, or -1
    std::optional<std::pair<quint32, QVariantList>> m_nextDeleted;
    bool m_quiet = false;   // while a deleted record is written: its values were kept already
    quint32 m_count = 0;
    quint32 m_live = 0;
};

} // namespace ado::files

#pragma once

#include "platform/ado/AdoGlobal.h"

#include <QFile>
#include <QString>
#include <memory>

#include "platform/ado/files/ReplacementFile.h"
#include "platform/ado/files/TableFormat.h"

namespace ado::files {

// A field of a dBase table as its header describes it: its name, its type letter ('C', 'N',
// 'D', ...), its width in bytes and, for numbers, its places.
struct DRC_ADO_EXPORT DbaseField
{
    QString name;
    char type = 'C';
    int length = 0;
    int decimals = 0;
};

// The text of a value in a numeric field of that width and places, as dBase programs write
// fixed-point text: a number of any kind (a Double as the number it shows) or the text of
// one, rounded half away from zero to the places, which it always shows, with "-" before a
// negative number, and without the 0 before the point where only that makes it fit; digits
// beyond a Decimal as they stand. False where the value is no number or does not fit the
// width, its sign included.
DRC_ADO_EXPORT bool dbaseNumberText(const QVariant &value, int width, int places, QByteArray &text);

// A dBase table (.dbf, with its memo file: .dbt of dBase III or IV, .fpt of FoxPro) read
// record by record. Deleted records are passed over. Texts are read in the code page the
// table names, Windows-1252 when it names none. A numeric field gives its digits exactly: a
// whole number where the field holds only whole numbers of 64 bits, else a vb::Decimal (the
// bytes of its digits where they are more than a Decimal holds).
// Debian's DBF libraries do not serve here: shapelib has no memo fields, and xbase64 3.1
// cannot append a record on 64-bit systems. The format is small enough to read directly.
class DRC_ADO_EXPORT DbaseTableReader : public TableReader
{
public:
    explicit DbaseTableReader(const QString &fileName);
    ~DbaseTableReader() override;

    const QList<FileColumn> &columns() const override { return m_columns; }
    bool next(QVariantList &row) override;
    // The fields of the header, one per column.
    const QList<DbaseField> &fields() const { return m_header; }

private:
    QString text(const QByteArray &bytes) const;
    QByteArray memo(quint32 block);
    [[noreturn]] void damaged(const QString &why) const;

    struct Field
    {
        char type;
        int offset;
        int length;
        int decimals;
    };

    QString m_fileName;
    QFile m_file;
    QFile m_memo;
    enum MemoKind { DbaseIII, DbaseIV, FoxPro } m_memoKind = DbaseIII;
    quint32 m_memoBlockSize = 512;
    QList<FileColumn> m_columns;
    QList<Field> m_fields;
    QList<DbaseField> m_header;
    quint32 m_count = 0;
    quint32 m_next = 0;
    int m_recordSize = 0;
    QByteArray m_codec;
};

// Writes a new dBase III table with memo file (.dbt) in place of the old one. A column that
// one of the table's own fields stands for (kept, matched by name) keeps that field as it was:
// its name, type, width and places. The other columns get fields of their types: names cut to
// dBase's ten characters (and kept apart), texts longer than 254 characters as memo fields,
// an exact number a numeric field of all its digits, its point and its sign where these are
// at most 20 characters (as dBase IV and most programs read them), else a text field of them.
// Texts are written in Windows-1252, numbers from their digits (dbaseNumberText). The table
// replaces the old one only at commit.
class DRC_ADO_EXPORT DbaseTableWriter : public TableWriter
{
public:
    DbaseTableWriter(const QString &fileName, const QList<FileColumn> &columns, const QList<DbaseField> &kept = {});
    ~DbaseTableWriter() override;

    void writeRow(const QVariantList &row) override;
    void commit();

private:
    void write(QFile &file, const QByteArray &bytes);
    quint32 writeMemo(const QByteArray &bytes);
    // The text of a value in a numeric field; a value that is no number, or that the field
    // cannot hold, is noted as lost.
    QByteArray numberText(const QString &column, const QVariant &value, int width, int places);

    QString m_fileName;
    ReplacementFile m_file;
    std::unique_ptr<ReplacementFile> m_memoFile;
    QFile m_out;
    QFile m_memoOut;
    QStringList m_names;
    QByteArray m_fieldTypes;
    QList<int> m_lengths;
    QList<int> m_decimals;
    quint32 m_count = 0;
    quint32 m_nextBlock = 1;
};

// The memo file that belongs to a dBase table ("x.dbf" → "x.dbt").
DRC_ADO_EXPORT QString dbaseMemoFile(const QString &tableFile);

} // namespace ado::files

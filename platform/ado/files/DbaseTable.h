#pragma once

#include "platform/ado/AdoGlobal.h"

#include <QFile>
#include <QString>
#include <memory>

#include "platform/ado/files/ReplacementFile.h"
#include "platform/ado/files/TableFormat.h"

namespace ado::files {

// A dBase table (.dbf, with its memo file: .dbt of dBase III or IV, .fpt of FoxPro) read
// record by record. Deleted records are passed over. Texts are read in the code page the
// table names, Windows-1252 when it names none.
// Debian's DBF libraries do not serve here: shapelib has no memo fields, and xbase64 3.1
// cannot append a record on 64-bit systems. The format is small enough to read directly.
class DRC_ADO_EXPORT DbaseTableReader : public TableReader
{
public:
    explicit DbaseTableReader(const QString &fileName);
    ~DbaseTableReader() override;

    const QList<FileColumn> &columns() const override { return m_columns; }
    bool next(QVariantList &row) override;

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
    quint32 m_count = 0;
    quint32 m_next = 0;
    int m_recordSize = 0;
    QByteArray m_codec;
};

// Writes a new dBase III table with memo file (.dbt) in place of the old one: column names
// cut to dBase's ten characters (and kept apart), texts in Windows-1252, texts longer
// than 254 characters as memo fields. The table replaces the old one only at commit.
class DRC_ADO_EXPORT DbaseTableWriter : public TableWriter
{
public:
    DbaseTableWriter(const QString &fileName, const QList<FileColumn> &columns);
    ~DbaseTableWriter() override;

    void writeRow(const QVariantList &row) override;
    void commit();

private:
    void write(QFile &file, const QByteArray &bytes);
    quint32 writeMemo(const QByteArray &bytes);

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

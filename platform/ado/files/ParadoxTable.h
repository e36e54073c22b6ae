#pragma once

#include "platform/ado/AdoGlobal.h"

#include <QFile>
#include <QString>
#include <memory>

#include "platform/ado/files/ReplacementFile.h"
#include "platform/ado/files/TableFormat.h"

namespace ado::files {

// A Paradox table (.db, with its memo file .mb when there is one) read record by record
// through pxlib. Texts are taken in the table's own code page and handed out as Unicode.
class DRC_ADO_EXPORT ParadoxTableReader : public TableReader
{
public:
    explicit ParadoxTableReader(const QString &fileName);
    ~ParadoxTableReader() override;

    const QList<FileColumn> &columns() const override { return m_columns; }
    bool next(QVariantList &row) override;

    struct Document;

private:
    QByteArray blob(const char *field, int length);

    QString m_fileName;
    QFile m_memo;
    std::unique_ptr<Document> m_doc;
    QList<FileColumn> m_columns;
    QList<int> m_fieldTypes;
    QList<int> m_fieldLengths;
    QByteArray m_record;
    int m_count = 0;
    int m_next = 0;
    bool m_recoded = false;
};

// Writes a new Paradox table in place of the file (and its memo file): texts in
// Windows-1252, memo columns into the .mb file. The table replaces the old one only at
// commit.
class DRC_ADO_EXPORT ParadoxTableWriter : public TableWriter
{
public:
    ParadoxTableWriter(const QString &fileName, const QList<FileColumn> &columns);
    ~ParadoxTableWriter() override;

    void writeRow(const QVariantList &row) override;
    void commit();

private:
    // The text in the table's code page; a character that it lacks, or the empty text,
    // is noted as lost.
    QByteArray paradoxText(qsizetype column, const QString &text);
    // Notes the value as lost when it is the smallest of its integer field.
    void noteSmallestInteger(qsizetype column, int value, int smallest);

    QString m_fileName;
    ReplacementFile m_file;
    std::unique_ptr<ReplacementFile> m_memoFile;
    std::unique_ptr<ParadoxTableReader::Document> m_doc;
    QStringList m_names;
    QList<int> m_fieldTypes;
    QList<int> m_fieldLengths;
    QByteArray m_record;
};

// The file of the memo values that belongs to a Paradox table ("x.db" → "x.mb"), with
// the letter case of an existing one.
DRC_ADO_EXPORT QString paradoxMemoFile(const QString &tableFile);

} // namespace ado::files

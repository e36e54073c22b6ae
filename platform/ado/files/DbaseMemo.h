#pragma once

#include <QFile>
#include <QString>
#include <memory>

#include "platform/ado/files/DbaseFormat.h"
#include "platform/ado/files/ReplacementFile.h"

namespace ado::files {

// The memo file of a dBase table, read block by block.
class DbaseMemoReader
{
public:
    // Opens the memo file of that kind; one that is missing or cannot be read is noted, and
    // reading a memo from it then fails. tableFile names the table in messages.
    DbaseMemoReader(const QString &memoFile, DbaseMemoKind kind, const QString &tableFile);

    bool isOpen() const { return m_file.isOpen(); }
    quint32 blockSize() const { return m_blockSize; }
    // The header block as it is, for a memo file written anew in the same form.
    const QByteArray &head() const { return m_head; }
    // The bytes of the memo that begins at the block. Throws where the file is missing or
    // damaged.
    QByteArray read(quint32 block);

private:
    [[noreturn]] void damaged(const QString &why) const;

    QString m_tableFile;
    QFile m_file;
    DbaseMemoKind m_kind;
    quint32 m_blockSize = 512;
    QByteArray m_head;
};

// A memo file written anew in place of the old one (or beside a table that has had none),
// in the form of its kind; it replaces the old one only at commit.
class DbaseMemoWriter
{
public:
    // head: the old file's header block, kept but for the number of the next free block
    // ("" for a new file); permissions: those the file gets when it is new, the table's.
    DbaseMemoWriter(const QString &memoFile, DbaseMemoKind kind, quint32 blockSize, const QByteArray &head,
                    QFile::Permissions permissions, const QString &tableFile);
    ~DbaseMemoWriter();

    // Writes the memo and answers its first block; a FoxPro memo is of the type given (1 for
    // a text, 0 for a picture or any other bytes).
    quint32 write(const QByteArray &bytes, quint32 type = 1);
    void commit();

private:
    void put(const QByteArray &bytes);

    QString m_tableFile;
    ReplacementFile m_file;
    QFile m_out;
    DbaseMemoKind m_kind;
    quint32 m_blockSize;
    quint32 m_nextBlock;
    QByteArray m_head;
};

// The block size of a new memo file of that kind.
quint32 defaultMemoBlockSize(DbaseMemoKind kind);

} // namespace ado::files

#pragma once

#include "platform/ado/AdoGlobal.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include "platform/ado/files/CodePage.h"

// The format of a table of the dBase family as its file gives it: the header and field
// descriptors of dBase III and IV, FoxPro 2 and Visual FoxPro, the memo file that goes with
// it, and the code page of its texts.
namespace ado::files {

// What Visual FoxPro marks a field with.
enum DbaseFieldFlag : quint8 {
    HiddenField = 0x01,     // a field of the system (_NullFlags), which is no column
    NullableField = 0x02,   // holds Null, as a bit of _NullFlags
    BinaryField = 0x04,     // texts kept as their bytes, whatever the code page
    AutoIncrementField = 0x08,   // an integer whose next value bytes 19-22 keep, its step byte 23
};

// A field of a table as its descriptor gives it: its name, its type letter ('C', 'N', 'D',
// ...), its width in bytes and, for numbers, its places.
struct DRC_ADO_EXPORT DbaseField
{
    QString name;
    char type = 'C';
    int length = 0;
    int decimals = 0;
    quint8 flags = 0;
    // The column it stands for, named apart from the table's other columns; "" for a hidden
    // field.
    QString column;
    // Its 32 bytes as the table has them; "" for a field that the table has not had.
    QByteArray descriptor;

    bool isHidden() const { return flags & HiddenField; }
    bool takesNull() const { return flags & NullableField; }
};

// The memo file kinds: dBase III's (.dbt, texts ending in two end marks), dBase IV's (.dbt,
// blocks with a length) and FoxPro's (.fpt, blocks with a type and a length).
enum class DbaseMemoKind { None, DbaseIII, DbaseIV, FoxPro };

struct DRC_ADO_EXPORT DbaseFormat
{
    // The 32 bytes the table begins with: version, date of the last change, counts and
    // sizes, flags and the language driver.
    QByteArray head;
    // Every field in the table's order, hidden ones too.
    QList<DbaseField> fields;
    // What stands between the end mark of the descriptors and the first record: Visual
    // FoxPro's 263 bytes that name the database the table belongs to.
    QByteArray tail;
    // The memo file that the version names, its block size and its header block as it was.
    DbaseMemoKind memoKind = DbaseMemoKind::None;
    quint32 memoBlockSize = 0;
    QByteArray memoHead;
    // The code page that the language driver declares, Windows-1252 where it declares none;
    // invalid where the system has no converter for it (codePageNumber tells which).
    CodePage codePage;
    int codePageNumber = 1252;
    // Records marked as deleted, which reading passes over.
    quint32 deletedRecords = 0;

    quint8 version() const { return head.size() > 0 ? quint8(head.at(0)) : 0x03; }
    quint8 languageDriver() const { return head.size() > 29 ? quint8(head.at(29)) : 0; }
    // Visual FoxPro (version 0x30, 0x31, 0x32): fields with flags and displacements, _NullFlags.
    bool isVisualFoxPro() const;
    // FoxPro 2 or Visual FoxPro: .fpt memo files.
    bool isFoxPro() const;
};

// The version byte of dBase 7 (level 7) tables, whose format is another one.
bool isDbaseLevel7(quint8 version);
// Whether the version byte is one of a table of dBase III or IV, FoxPro or Visual FoxPro.
bool isReadableDbaseVersion(quint8 version);
// The memo file kind that a version byte names; None where it names none.
DbaseMemoKind memoKindOfVersion(quint8 version);
// The code page number that a language driver byte declares; 0 where it declares none.
int codePageOfLanguageDriver(quint8 id);

// The memo file that belongs to a table of that memo kind ("x.dbf" → "x.dbt", "x.fpt"), as it
// stands in the folder whatever the letter case of its extension, or as it would be named.
QString dbaseMemoFile(const QString &tableFile, DbaseMemoKind kind);
// The memo file of that kind as it stands beside the table; "" where there is none.
QString existingDbaseMemoFile(const QString &tableFile, DbaseMemoKind kind);

} // namespace ado::files

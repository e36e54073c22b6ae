#pragma once

#include "platform/ado/AdoGlobal.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/ado/AdoEnums.h"

// Tables of files that have no SQL of their own (delimited text, workbooks, Paradox and
// dBase tables), read and written row by row so that no table is ever held whole.
namespace ado::files {

// One column of a file table, described by its ADO type.
struct DRC_ADO_EXPORT FileColumn
{
    QString name;
    int type = adVarWChar;
    int definedSize = 255;
    int precision = 0;
    int numericScale = 0;
};

// Values travel as QVariants: qint64, double, vb::Decimal, bool, QString, QByteArray, QDate,
// QTime, QDateTime, or an invalid QVariant for Null.
class DRC_ADO_EXPORT TableReader
{
public:
    virtual ~TableReader() = default;
    virtual const QList<FileColumn> &columns() const = 0;
    // The next row, one value per column; false at the end. A damaged file throws.
    virtual bool next(QVariantList &row) = 0;
    // What reading found amiss in the file and read past, one German message each that
    // names the file and the line: hints for the user.
    virtual QStringList problems() const { return {}; }
    // Why the table must not be written back in the form it was read ("" when it may):
    // a file that could only be read by a guess is not overwritten with the guess.
    virtual QString writeBackRefusal() const { return {}; }
};

class DRC_ADO_EXPORT TableWriter
{
public:
    virtual ~TableWriter() = default;
    virtual void writeRow(const QVariantList &row) = 0;
    // What the format could not hold of the values written so far, one German line per
    // value that naming the table, the row (counted from 1 below any header) and the
    // column; taking them empties the list.
    QStringList takeLosses();

protected:
    // The table (file, sheet) whose rows follow; its rows count from 1.
    void beginLossTable(const QString &table);
    // The row about to be written.
    void beginLossRow() { ++m_lossRow; }
    // The value of the column in the current row was not kept as it was: what became of it.
    void noteLoss(const QString &column, const QString &what);
    // The table as a whole did not keep something it had: what became of it.
    void noteTableLoss(const QString &what);
    // A text in Windows-1252 for a column of a format named so in messages ("dBase-Tabellen");
    // characters that the code page lacks are noted as lost.
    QByteArray ansiText(const QString &column, const QString &text, const QString &format);

private:
    QString m_lossTable;
    qint64 m_lossRow = 0;
    QStringList m_losses;
};

// Throws the German error of a file that cannot be read or written.
[[noreturn]] void raiseFileError(const QString &description);
// Why a call on a file failed, in German, by the system's error number (errno): "auf dem
// Datenträger ist kein Platz mehr frei" for ENOSPC.
DRC_ADO_EXPORT QString systemErrorText(int errorNumber);
// Why the file or folder cannot be read although it is there, or may be there behind a
// folder that cannot be entered, by systemErrorText: "die Berechtigung fehlt". A folder is
// read by listing and entering it. "" when it can be read, and when it is not there at all
// (what opens it names a missing file in its own words).
QString unreadableReason(const QString &path);
// The German report of a store's file that cannot be used, which names it: "Die Textdatei
// „name“ kann nicht geschrieben werden: auf dem Datenträger ist kein Platz mehr frei." kind
// is what the file is to the user ("Textdatei", "Datenbankdatei"), failed what could not be
// done ("gelesen", "geschrieben"), reason why.
QString fileFaultText(const QString &kind, const QString &fileName, const QString &failed, const QString &reason);

// A file that goes with a table file, of its base name and that extension ("x.dbf", "fpt" →
// "x.fpt"), as it stands beside the table whatever the letter case of its name; "" where
// there is none.
QString existingCompanionFile(const QString &tableFile, const QString &extension);
// The same file as it stands, or as it would be named: its extension in the letter case of
// the table's.
QString companionFile(const QString &tableFile, const QString &extension);

// A column of a guessed type with that type's size; text columns whose longest value
// exceeds 255 characters become long texts.
DRC_ADO_EXPORT FileColumn guessedColumn(const QString &name, int adoType, qsizetype longestText);

// Texts in Windows-1252, the code page of the older file formats: a character that the
// code page lacks becomes "?".
DRC_ADO_EXPORT QString fromWindows1252(QByteArrayView bytes);
DRC_ADO_EXPORT QByteArray toWindows1252(const QString &text);

// Whether a double holds the whole number exactly (every one up to 2^53 in size, larger
// ones only when they are multiples of a power of two).
bool heldByDouble(qint64 number);

// Column names as a file gives them made usable as table columns: blank names become
// "F1", "F2", ... by position, repeated names get a number, so that no value is lost.
DRC_ADO_EXPORT QStringList uniqueColumnNames(const QStringList &names);

} // namespace ado::files

#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace ado {

// What a Jet (Access) file's own catalogue tells of the columns that the MDBTools driver
// cannot read: calculated columns, of which the file keeps only the expression (the column
// property "Expression") and which the driver answers with values that it makes up or with
// nothing, and columns of a type the file library does not know. The ODBC interface tells
// neither from a stored column. And of the columns that the driver reads otherwise than the
// file declares them: a Binary column, which it calls a long text and whose values it gives
// as bytes, but only up to a value's first zero byte; which Binary columns hold such values
// is read from a table's rows when it is first asked.
//
// libmdb loops without end on some damaged catalogues, its memory growing all the while,
// and the driver reads the catalogue through it in this process. So the catalogue is read
// first, through libmdb in a program of its own (drcJetReader, beside this library), within
// a few seconds and a bounded amount of memory; a file whose catalogue that program cannot
// read is refused before the driver touches it.
class JetFileCatalogue
{
public:
    enum class Kind {
        Calculated,    // not read: the file holds no values
        UnknownType,   // not read: of a type the file library does not know
        Binary         // read as bytes
    };
    struct Column
    {
        QString name;
        Kind kind = Kind::Calculated;
        bool text = false;        // of the file's Text type
        int size = 0;             // as the file declares it (for a text, its bytes); 0: none
    };

    // Throws the German refusal of a file whose catalogue cannot be read; displayName: the
    // file as messages name it.
    JetFileCatalogue(const QString &file, const QString &displayName);

    // The columns of the table that the driver cannot read or reads otherwise than the file
    // declares them.
    QList<Column> columns(const QString &table) const;
    // The Binary columns of the table that hold a value with a zero byte, which the driver
    // gives cut short there: read from the table's rows when first asked (as long as that
    // takes, the user may cancel), then kept. Throws the German refusal of a table whose
    // rows cannot be read there.
    QStringList binaryCutShort(const QString &table);

    // The refusal of a file whose catalogue cannot be read; displayName: as messages name it.
    [[noreturn]] static void refuseUnreadable(const QString &displayName);

private:
    struct Table
    {
        QString name;   // as the catalogue names it
        QList<Column> columns;
    };

    QString m_file;
    QString m_displayName;
    QHash<QString, Table> m_tables;                 // by the table's name in lower case
    QHash<QString, QStringList> m_binaryCutShort;   // likewise, of the tables read for it
};

} // namespace ado

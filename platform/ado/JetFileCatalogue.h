#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace ado {

// What a Jet (Access) file's own catalogue tells of the columns that the MDBTools driver
// cannot read: calculated columns, of which the file keeps only the expression (the column
// property "Expression") and which the driver answers with values that it makes up or with
// nothing, and columns of a type the file library does not know. The ODBC interface tells
// neither from a stored column.
//
// libmdb loops without end on some damaged catalogues, its memory growing all the while,
// and the driver reads the catalogue through it in this process. So the catalogue is read
// first, through libmdb in a program of its own (drcJetReader, beside this library), within
// a few seconds and a bounded amount of memory; a file whose catalogue that program cannot
// read is refused before the driver touches it.
class JetFileCatalogue
{
public:
    struct Column
    {
        QString name;
        bool calculated = true;   // else of a type the file library does not know
        bool text = false;        // of the file's Text type
        int size = 0;             // as the file declares it (for a text, its bytes); 0: none
    };

    // Throws the German refusal of a file whose catalogue cannot be read; displayName: the
    // file as messages name it.
    JetFileCatalogue(const QString &file, const QString &displayName);

    // The columns of the table that the driver cannot read.
    QList<Column> unreadable(const QString &table) const;

    // The refusal of a file whose catalogue cannot be read; displayName: as messages name it.
    [[noreturn]] static void refuseUnreadable(const QString &displayName);

private:
    QHash<QString, QList<Column>> m_tables;   // by the table's name in lower case
};

} // namespace ado

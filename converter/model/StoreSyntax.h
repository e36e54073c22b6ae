#pragma once

#include <QString>

#include "platform/ado/SqlDialect.h"
#include "platform/vb/Variant.h"

class CDatabase;

namespace converter {

// What the statements written for a store depend on: the kind of store its connection
// text reaches, its identifier quotes, whether its tables are files, and the database
// behind it where that is known. Taken from a store at the moment a statement is built,
// or filled in directly for a store that is not open.
struct StoreSyntax
{
    int nativeType = 0;          // TDataBaseType as the connection text reaches it
    int type = 0;                // TDataBaseType as the store was set up
    QString left;                // identifier quotes (ColBracketLeft / ColBracketRight)
    QString right;
    bool fileBased = false;
    QString driverPath;          // prefix of a text store's file names
    QString folder;              // the folder of a file store
    ado::SqlDialect::Kind dialect = ado::SqlDialect::Generic;
    QString exactTextCollation;  // of the texts of created tables, where the open connection told it

    static StoreSyntax of(CDatabase *store);
    // The database behind a store kind that is not open: the open connection tells better.
    static ado::SqlDialect::Kind dialectOfKind(int nativeType);

    // An identifier in the store's quotes, the closing quote doubled inside. A store
    // without quotes takes only plain names; any other raises a German error (5).
    QString name(const QString &identifier) const;
    // A text as a string literal of the store's SQL: apostrophes doubled; for MySQL, which
    // reads backslashes as escapes, backslash and apostrophe escaped by a backslash.
    QString textLiteral(const QString &text) const;
    // A value as a literal of the store's SQL: NULL, a number with "." and no grouping
    // (at least two decimals for a column of a two-decimal type), TRUE / FALSE, a date as
    // 'yyyy-mm-dd hh:mm:ss' with the fractions of a second it holds (the time left out for
    // a date alone), or a text literal. adoType is the type of the column the value is meant
    // for (0 when none).
    QString literal(const vb::Variant &value, int adoType = 0) const;
    // A value as a line of the run log names it: as literal writes it, but a number with the
    // places it has, so that a whole number has none, whatever the column.
    QString valueName(const vb::Variant &value, int adoType = 0) const;
    bool isMySql() const;
};

// An identifier in the quotes given, the closing one doubled inside.
QString quotedName(const QString &identifier, const QString &left, const QString &right);

// The name of a table of a text store as a plain file name: the part behind the last
// "/" or "\". A name that leaves nothing usable ("", ".", "..") raises a German error,
// so that no table of a text store can name a file outside the store's folder.
QString plainFileName(const QString &tableName);

// A text store's table as a file name: with cut, the name without its extension (.TXT,
// .CSV, .TAB or .ASC); without, the name with ".TXT" unless it ends with it.
QString textTableFileName(const QString &tableName, bool cut);

// The file that holds a text store's table in its folder: the plain file name, with
// ".txt" appended unless it ends in one of the store's extensions (.txt, .csv, .tab,
// .asc), so that the statements naming the table with ".TXT" find the file.
QString textTableFile(const QString &tableName);

} // namespace converter

#pragma once

#include <QString>

#include "platform/ado/AdoGlobal.h"

namespace ado {

// The conditions of a WHERE clause as the MDBTools driver reads an Access file: its SQL
// parser knows no brackets and no NOT LIKE, and it compares by rules of its own. A text it
// compares byte for byte and reads a Null as the empty text; it compares a whole-number
// column with the whole part of a number; a date only with the number of days since
// 30.12.1899 (a text or a whole number finds nothing); a Single as a Double. It lets every
// row pass a condition on a Currency, Decimal, OLE or replication column, and no row a
// condition on a memo of a Jet 4 file. The conditions
// are written so that each one means what it means in SQL; one that the driver cannot be
// asked is refused with a German error that names it, so that no row is read unfiltered.
//
// The conditions form one chain, read as SQL reads it (AND before OR), as the driver does.
class DRC_ADO_EXPORT JetFilterClause
{
public:
    enum Comparison { Like = 1, NotLike, Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

    // Appends a condition, joined to the one before by OR or else by AND. name: the column
    // as the user knows it (for the error); quotedName: the same in the statement's quotes;
    // adoType: the column's type; value: as the user wrote it, a text without its quotes.
    // Raises vb::Error (5) when the driver cannot be asked the condition.
    void add(bool orJoined, const QString &name, const QString &quotedName, int adoType, Comparison comparison,
             const QString &value);

    bool isEmpty() const { return m_text.isEmpty(); }
    // Whether a condition is joined by OR: then the chain cannot stand beside another
    // condition, since the driver groups nothing.
    bool joinsByOr() const { return m_joinsByOr; }
    // The conditions, without WHERE.
    const QString &text() const { return m_text; }

private:
    QString m_text;
    bool m_joinsByOr = false;
};

} // namespace ado

#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/ado/FieldInfo.h"
#include "platform/ado/SqlDialect.h"

namespace ado {

// A reading statement read as a derived table, so that columns that a driver reads otherwise
// than the store holds them (QIBASE passes exact numbers through a Double and times to the
// millisecond, psqlODBC reads four digits of a year) are read as the store's own texts of
// them. One way for every provider that needs it, whatever the statement's columns are named
// and whatever stands in its texts: the statement stands between the brackets without the
// comments and blanks before it and the ";", comments and blanks after it, on lines of its
// own, so that no comment reaches the closing bracket; texts, quoted names and comments are
// passed over as the store reads them, so that nothing in them is taken for the statement's
// end; and the derived table names its columns by their places (C1 … Cn), so that an
// expression without a name, or two columns of one name, are read as any other column.
//
// What a statement gives is learnt once, by its provider, and kept here with the fields that
// the statement itself gives, which a wrapped text is described by.
class WrappedReads
{
public:
    explicit WrappedReads(SqlDialect::Kind kind = SqlDialect::Generic) : m_dialect(kind) {}

    // The statement as it stands between the brackets of a derived table; "" for several
    // statements, which none holds.
    QString body(const QString &statement) const;
    // The statement's first word in capitals, after the blanks, brackets and comments before
    // it: SELECT or WITH where it reads rows.
    QString firstWord(const QString &statement) const;
    // Whether the statement reads rows (SELECT or WITH).
    bool reads(const QString &statement) const;
    // The text that reads the statement's body, its columns named by their places: reads[i]
    // is what column i is read as, "%1" standing for the column ("CAST(%1 AS TEXT)"); an empty
    // text reads it as it is. "" for several statements, and where every column is read as it
    // is, which needs no wrapping.
    QString wrapped(const QString &statement, const QStringList &reads) const;

    // The text that runs the statement where that is known: as learnt, or the statement itself
    // where it reads a wrapped text (a limit of rows around it or behind it), whose texts it
    // reads as they are; nothing while it is not known.
    std::optional<QString> known(const QString &statement) const;
    // Learns the text that runs the statement: the statement itself, or the text wrapped()
    // made of it, with the fields the statement gives. Statements that differ in their
    // literals alone would be learnt without end: what was learnt goes after a few hundred.
    void learn(const QString &statement, const QString &text, const QList<FieldInfo> &fields = {});
    // The fields of a wrapped text as its statement gives them, also of the text with a limit
    // of rows around it or behind it (SqlDialect::limitedSelect); nullptr for another text.
    const QList<FieldInfo> *fieldsOf(const QString &text) const;
    void clear();

private:
    SqlDialect m_dialect;
    QHash<QString, QString> m_texts;             // by the statement given
    QHash<QString, QList<FieldInfo>> m_fields;   // by the wrapped text
};

} // namespace ado

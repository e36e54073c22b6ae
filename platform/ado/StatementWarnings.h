#pragma once

#include <QList>
#include <QString>

#include "platform/ado/OdbcApi.h"

namespace ado {

// What a store reported of a statement beside its success, for one value: a text cut to its
// column, a number set to the column's bound, a character replaced.
struct StatementWarning
{
    qsizetype row = 0;   // the row of the statement, from 0
    QString column;      // "" when the store names none
    QString text;        // German, a clause that begins in lower case
};

// The warnings that MariaDB keeps of the last statement of the connection (SHOW WARNINGS),
// told in German. Touches no Qt object: it may run wherever the connection is used alone.
QList<StatementWarning> mariaDbWarnings(odbc::Handle dbc);

} // namespace ado

/*
 * Raises error 5 with the German text naming the unusable table or column name, with "Database" as
 * the error's source.
 */
#include "converter/model/StoreMessages.h"

#include "platform/vb/Error.h"

namespace converter {

void raiseNameNotUsable(const QString &name)
{
    throw vb::Error(vb::InvalidProcedureCall,
                    QStringLiteral("Der Name „%1“ kann in dieser Datenbank nicht als Tabellen- oder Spaltenname "
                                   "verwendet werden.")
                        .arg(name),
                    QStringLiteral("Database"));
}

} // namespace converter

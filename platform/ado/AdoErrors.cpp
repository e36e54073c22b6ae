/*
 * Each helper throws vb::Error with an ADO error number, a fixed German text and the caller's
 * source name; none of them returns.
 */
#include "platform/ado/AdoErrors.h"

namespace ado::errors {

void raise(int number, const QString &description, const QString &source)
{
    // Every helper ends in this throw, which is what their [[noreturn]] declarations rely on.
    throw vb::Error(number, description, source);
}

void raiseObjectClosed(const QString &source)
{
    raise(ObjectClosed, QStringLiteral("Der Vorgang ist nicht zulässig, solange das Objekt geschlossen ist."), source);
}

void raiseObjectOpen(const QString &source)
{
    raise(ObjectOpen, QStringLiteral("Der Vorgang ist nicht zulässig, solange das Objekt geöffnet ist."), source);
}

void raiseNoCurrentRecord(const QString &source)
{
    raise(NoCurrentRecord,
          QStringLiteral("Kein aktueller Datensatz: BOF oder EOF ist wahr, oder der aktuelle Datensatz wurde gelöscht."),
          source);
}

} // namespace ado::errors

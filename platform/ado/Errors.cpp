/*
 * Keeps the errors of a connection's last failure. record empties the list and then stores one
 * Error built from the thrown vb::Error, with the list as its Qt parent. Item and _NewEnum read
 * that list, and Clear deletes its objects.
 */
#include "platform/ado/Errors.h"

#include "platform/ado/AdoErrors.h"

namespace ado {

Error::Error(int number, const QString &description, const QString &source, QObject *parent)
    : QObject(parent), m_number(number), m_description(description), m_source(source)
{
}

Errors::Errors(QObject *parent) : QObject(parent)
{
}

Error *Errors::Item(int index) const
{
    if (index < 0 || index >= m_items.size()) {
        errors::raise(errors::ItemNotFound,
                      QStringLiteral("Das Element %1 ist in der Fehlerliste nicht vorhanden.").arg(index),
                      QStringLiteral("ADODB.Errors"));
    }
    return m_items.at(index);
}

QList<vb::Variant> Errors::_NewEnum() const
{
    QList<vb::Variant> errors;
    for (Error *error : m_items)
        errors.append(vb::Variant(static_cast<QObject *>(error)));
    return errors;
}

void Errors::Clear()
{
    qDeleteAll(m_items);
    m_items.clear();
}

void Errors::record(const vb::Error &error)
{
    // Earlier failures are dropped, so Count is 1 right after record.
    Clear();
    m_items.append(new Error(error.number(), error.description(), error.source(), this));
}

} // namespace ado

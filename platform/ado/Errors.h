#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "platform/ado/AdoGlobal.h"
#include "platform/vb/Variant.h"

namespace vb { class Error; }

namespace ado {

// One error that the provider reported, as ADO's Error object shows it.
class DRC_ADO_EXPORT Error : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultMember", "Description")
    Q_PROPERTY(int Number READ number CONSTANT)
    Q_PROPERTY(QString Description READ description CONSTANT)
    Q_PROPERTY(QString Source READ source CONSTANT)

public:
    Error(int number, const QString &description, const QString &source, QObject *parent = nullptr);

    int number() const { return m_number; }
    QString description() const { return m_description; }
    QString source() const { return m_source; }

private:
    int m_number;
    QString m_description;
    QString m_source;
};

// The errors of a connection's last failed operation (Connection.Errors).
class DRC_ADO_EXPORT Errors : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultMember", "Item")
    Q_PROPERTY(int Count READ count)

public:
    explicit Errors(QObject *parent = nullptr);

    int count() const { return int(m_items.size()); }
    // By position from 0; a bad position raises error 3265.
    Q_INVOKABLE ado::Error *Item(int index) const;
    Q_INVOKABLE void Clear();
    // For Each: the errors in order (Item counts from 0).
    Q_INVOKABLE QList<vb::Variant> _NewEnum() const;

    void record(const vb::Error &error);

private:
    QList<Error *> m_items;
};

} // namespace ado

#pragma once

#include <QObject>

#include "platform/script/Engine.h"
#include "platform/script/ScriptGlobal.h"

namespace script {

// The Script Control's Error: what the last failed call left behind, until Clear or the
// next failure. Number 0 means no error.
class DRC_SCRIPT_EXPORT Error : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Number READ number)
    Q_PROPERTY(QString Description READ description)
    Q_PROPERTY(QString Source READ source)
    Q_PROPERTY(int Line READ line)
    Q_PROPERTY(int Column READ column)
    Q_PROPERTY(QString Text READ text)

public:
    explicit Error(QObject *parent = nullptr);

    int number() const { return m_error.number; }
    QString description() const { return m_error.description; }
    QString source() const { return m_error.source; }
    int line() const { return m_error.line; }
    int column() const { return m_error.column; }
    QString text() const { return m_error.text; }

    Q_INVOKABLE void Clear();

    void set(const ScriptError &error) { m_error = error; }
    const ScriptError &details() const { return m_error; }

private:
    ScriptError m_error;
};

} // namespace script

#pragma once

#include <QList>
#include <QObject>

#include "platform/script/Engine.h"
#include "platform/script/ScriptGlobal.h"
#include "platform/vb/Variant.h"

namespace script {

class ScriptControl;

// One procedure of a module, as the module's code defines it.
class DRC_SCRIPT_EXPORT Procedure : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ name)
    Q_PROPERTY(int NumArgs READ numArgs)
    Q_PROPERTY(bool HasReturnValue READ hasReturnValue)

public:
    explicit Procedure(QObject *parent = nullptr) : QObject(parent) {}

    QString name() const { return m_info.name; }
    int numArgs() const { return m_info.numArgs; }
    bool hasReturnValue() const { return m_info.hasReturnValue; }

    void setInfo(const ProcedureInfo &info) { m_info = info; }

private:
    ProcedureInfo m_info;
};

// The procedures of one module, in definition order; always those of the code added so
// far. Item takes a position (from 1) or a name (any case).
class DRC_SCRIPT_EXPORT Procedures : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultMember", "Item")
    Q_PROPERTY(int Count READ count)

public:
    Procedures(ScriptControl *control, const QString &module, QObject *parent);

    int count() const;
    Q_INVOKABLE script::Procedure *Item(const vb::Variant &index) const;

private:
    void refresh() const;

    ScriptControl *m_control;
    QString m_module;
    mutable QList<Procedure *> m_items;
};

} // namespace script

#pragma once

#include <QList>
#include <QObject>

#include "platform/script/Procedures.h"
#include "platform/script/ScriptGlobal.h"
#include "platform/vb/Variant.h"

namespace script {

class ScriptControl;

// A module of the Script Control: its own code, which sees the global module's
// procedures, variables and named objects. Failures behave as those of ScriptControl.
class DRC_SCRIPT_EXPORT Module : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ name)
    Q_PROPERTY(script::Procedures *Procedures READ procedures)

public:
    Module(ScriptControl *control, const QString &name, QObject *parent);

    QString name() const { return m_name; }
    script::Procedures *procedures() const { return m_procedures; }

    Q_INVOKABLE void AddCode(const QString &code);
    // Up to four arguments; arguments left out are not passed.
    Q_INVOKABLE vb::Variant Run(const QString &procedure, const vb::Variant &a1 = vb::Variant::missing(),
                                const vb::Variant &a2 = vb::Variant::missing(),
                                const vb::Variant &a3 = vb::Variant::missing(),
                                const vb::Variant &a4 = vb::Variant::missing());
    // Any number of arguments; by-reference parameters write back into the list.
    vb::Variant Run(const QString &procedure, QList<vb::Variant> &arguments);

private:
    ScriptControl *m_control;
    QString m_name;
    script::Procedures *m_procedures;
};

// The modules of the Script Control; the global module "Global" is always the first.
// Item takes a position (from 1) or a name (any case).
class DRC_SCRIPT_EXPORT Modules : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultMember", "Item")
    Q_PROPERTY(int Count READ count)

public:
    Modules(ScriptControl *control, QObject *parent);

    int count() const { return int(m_modules.size()); }
    Q_INVOKABLE script::Module *Add(const QString &name);
    Q_INVOKABLE script::Module *Item(const vb::Variant &index) const;

    script::Module *global() const { return m_modules.first(); }
    // Drops every module but the global one.
    void clear();

private:
    ScriptControl *m_control;
    QList<Module *> m_modules;
};

} // namespace script

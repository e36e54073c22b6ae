/*
 * Module is a thin wrapper that hands AddCode and Run to ScriptControl together with its own
 * module name, so all compiling, running and error recording happen in the control. Modules keeps
 * the list of these wrappers, and the global module is created first and is never removed. Add
 * checks the name, has the engine create the module and only then appends the wrapper.
 */
#include "platform/script/Modules.h"

#include "platform/script/Procedures.h"
#include "platform/script/NamedItemLookup_p.h"
#include "platform/script/ScriptControl.h"

namespace script {

Module::Module(ScriptControl *control, const QString &name, QObject *parent)
    : QObject(parent), m_control(control), m_name(name), m_procedures(new script::Procedures(control, name, this))
{
}

void Module::AddCode(const QString &code)
{
    m_control->addCodeTo(m_name, code);
}

vb::Variant Module::Run(const QString &procedure, const vb::Variant &a1, const vb::Variant &a2,
                        const vb::Variant &a3, const vb::Variant &a4)
{
    QList<vb::Variant> arguments{a1, a2, a3, a4};
    // Only trailing missing arguments are dropped: Run("P", 1) passes one argument, while Run("P",
    // 1, missing, 3) passes three, with the second one still missing.
    while (!arguments.isEmpty() && arguments.constLast().isMissing())
        arguments.removeLast();
    return m_control->runIn(m_name, procedure, arguments);
}

vb::Variant Module::Run(const QString &procedure, QList<vb::Variant> &arguments)
{
    return m_control->runIn(m_name, procedure, arguments);
}

Modules::Modules(ScriptControl *control, QObject *parent) : QObject(parent), m_control(control)
{
    // Made at construction so that global() may take first() unchecked and clear() always has one
    // module to keep.
    m_modules.append(new Module(control, Engine::GlobalModule, this));
}

Module *Modules::Add(const QString &name)
{
    if (name.trimmed().isEmpty())
        m_control->raise(vb::Error(vb::InvalidProcedureCall));
    // raise throws, so the loop stops at the first clash; names that differ only in case clash,
    // the global module's name included.
    for (const Module *module : std::as_const(m_modules))
        if (module->name().compare(name, Qt::CaseInsensitive) == 0)
            m_control->raise(vb::Error(vb::KeyAlreadyInUse));
    // The engine gets the module before the wrapper exists, so when addModule throws, no Module is
    // appended.
    m_control->addModule(name);
    m_modules.append(new Module(m_control, name, this));
    return m_modules.constLast();
}

Module *Modules::Item(const vb::Variant &index) const
{
    return namedItem(m_control, m_modules, index);
}

void Modules::clear()
{
    // Removing from the end leaves the global module at index 0.
    while (m_modules.size() > 1)
        delete m_modules.takeLast();
}

} // namespace script

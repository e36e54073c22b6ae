#include "platform/script/Modules.h"

#include "platform/script/Procedures.h"
#include "platform/script/ScriptControl.h"
#include "platform/vb/Conversions.h"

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
    m_modules.append(new Module(control, Engine::GlobalModule, this));
}

Module *Modules::Add(const QString &name)
{
    if (name.trimmed().isEmpty())
        m_control->raise(vb::Error(vb::InvalidProcedureCall));
    for (const Module *module : std::as_const(m_modules))
        if (module->name().compare(name, Qt::CaseInsensitive) == 0)
            m_control->raise(vb::Error(vb::KeyAlreadyInUse));
    m_control->addModule(name);
    m_modules.append(new Module(m_control, name, this));
    return m_modules.constLast();
}

Module *Modules::Item(const vb::Variant &index) const
{
    const vb::Variant key = vb::valueOf(index);
    if (key.isString()) {
        for (Module *module : m_modules)
            if (module->name().compare(key.stringValue(), Qt::CaseInsensitive) == 0)
                return module;
        m_control->raise(vb::Error(vb::SubscriptOutOfRange));
    }
    qint32 position = 0;
    try {
        position = vb::CLng(key);
    } catch (const vb::Error &e) {
        m_control->raise(e);
    }
    if (position < 1 || position > m_modules.size())
        m_control->raise(vb::Error(vb::SubscriptOutOfRange));
    return m_modules.at(position - 1);
}

void Modules::clear()
{
    while (m_modules.size() > 1)
        delete m_modules.takeLast();
}

} // namespace script

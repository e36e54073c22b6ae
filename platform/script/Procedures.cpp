/*
 * Procedures rebuilds its list from the control's engine on every count or Item call, so it always
 * shows the procedures of the code added so far, and it reuses the Procedure objects by position.
 */
#include "platform/script/Procedures.h"

#include "platform/script/NamedItemLookup_p.h"
#include "platform/script/ScriptControl.h"

namespace script {

Procedures::Procedures(ScriptControl *control, const QString &module, QObject *parent)
    : QObject(parent), m_control(control), m_module(module)
{
}

void Procedures::refresh() const
{
    const QList<ProcedureInfo> infos = m_control->proceduresOf(m_module);
    // Items keep their identity per position, so that a caller's reference stays usable.
    while (m_items.size() < infos.size())
        m_items.append(new Procedure(const_cast<Procedures *>(this)));
    while (m_items.size() > infos.size())
        delete m_items.takeLast();
    // setInfo overwrites the info in place, so an item a caller kept shows whatever procedure now
    // sits at its position.
    for (int i = 0; i < infos.size(); ++i)
        m_items.at(i)->setInfo(infos.at(i));
}

int Procedures::count() const
{
    refresh();
    return int(m_items.size());
}

Procedure *Procedures::Item(const vb::Variant &index) const
{
    refresh();
    // Refreshing first means that a procedure added by AddCode since the last call can be found by
    // name or position.
    return namedItem(m_control, m_items, index);
}

} // namespace script

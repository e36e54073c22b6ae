#include "platform/script/Procedures.h"

#include "platform/script/ScriptControl.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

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
    const vb::Variant key = vb::valueOf(index);
    if (key.isString()) {
        for (Procedure *item : m_items)
            if (item->name().compare(key.stringValue(), Qt::CaseInsensitive) == 0)
                return item;
        m_control->raise(vb::Error(vb::SubscriptOutOfRange));
    }
    qint32 position = 0;
    try {
        position = vb::CLng(key);
    } catch (const vb::Error &e) {
        m_control->raise(e);
    }
    if (position < 1 || position > m_items.size())
        m_control->raise(vb::Error(vb::SubscriptOutOfRange));
    return m_items.at(position - 1);
}

} // namespace script

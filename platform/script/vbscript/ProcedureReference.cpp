/*
 * The object GetRef returns: named member access and any assignment raise errors, and only a
 * default get runs the procedure. It does so by reading the slot m_entry points at on every call
 * and passing it to the interpreter held in the shared link.
 */
#include "platform/script/vbscript/ProcedureReference.h"

#include "platform/script/vbscript/ClassInstance.h"
#include "platform/script/vbscript/Interpreter.h"
#include "platform/vb/Error.h"

namespace script::vbs {

// Stores the slot that holds the procedure, not the procedure, so the call always uses what the
// slot holds then.
ProcedureReference::ProcedureReference(Procedure *const *entry, std::shared_ptr<ObjectLink> link)
    : m_entry(entry), m_link(std::move(link))
{
}

QString ProcedureReference::typeName() const
{
    return QStringLiteral("Object");
}

vb::Variant ProcedureReference::getMember(QStringView, com::Arguments)
{
    throw vb::Error(vb::MemberNotSupported);
}

void ProcedureReference::putMember(QStringView, com::Arguments, const vb::Variant &, com::PutKind)
{
    throw vb::Error(vb::MemberNotSupported);
}

vb::Variant ProcedureReference::getDefault(com::Arguments arguments)
{
    // After a reset the procedure is gone with its code.
    if (!m_link->interpreter || !*m_entry)
        throw vb::Error(vb::MemberNotSupported);
    // The double dereference reads the procedure at call time, so a redefinition of the name is
    // what runs.
    return m_link->interpreter->callReference(**m_entry, arguments);
}

void ProcedureReference::putDefault(com::Arguments, const vb::Variant &, com::PutKind)
{
    // Assigning to the reference itself is refused with illegal assignment.
    throw vb::Error(vb::IllegalAssignment);
}

} // namespace script::vbs

/*
 * Keeps the variables of one script object and passes every host call on to the interpreter that
 * runs its class. Each object adds itself to the link's set when built and removes itself when
 * destroyed, so the set holds exactly the live objects. Once the link's interpreter is cleared,
 * every call fails with MemberNotSupported.
 */
#include "platform/script/vbscript/ClassInstance.h"

#include "platform/script/vbscript/Ast.h"
#include "platform/script/vbscript/Interpreter.h"
#include "platform/vb/Error.h"

namespace script::vbs {

ClassInstance::ClassInstance(const ClassDecl &decl, std::shared_ptr<ObjectLink> link)
    : m_decl(decl), m_className(decl.name), m_link(std::move(link)), m_fields(std::size_t(decl.fieldCount))
{
    m_link->instances.insert(this);
}

ClassInstance::~ClassInstance()
{
    m_link->instances.erase(this);
}

QString ClassInstance::typeName() const
{
    return m_className;
}

// After the engine's reset the class's code is gone: the object answers nothing more.
Interpreter &ClassInstance::interpreter() const
{
    if (!m_link->interpreter)
        throw vb::Error(vb::MemberNotSupported);
    return *m_link->interpreter;
}

vb::Variant ClassInstance::getMember(QStringView name, com::Arguments arguments)
{
    return interpreter().getMember(*this, name, arguments);
}

void ClassInstance::putMember(QStringView name, com::Arguments arguments, const vb::Variant &value, com::PutKind kind)
{
    interpreter().putMember(*this, name, arguments, value, kind);
}

vb::Variant ClassInstance::getDefault(com::Arguments arguments)
{
    return interpreter().getDefault(*this, arguments);
}

void ClassInstance::putDefault(com::Arguments arguments, const vb::Variant &value, com::PutKind kind)
{
    interpreter().putDefault(*this, arguments, value, kind);
}

void ClassInstance::lastReferenceReleased() noexcept
{
    // The object waits for Class_Terminate only while the engine runs, the class declares one, and
    // it has not run yet; in every other case, including a failed Class_Initialize, it is deleted
    // at once.
    if (m_link->interpreter && m_decl.terminate && !m_terminated)
        m_link->interpreter->scheduleTerminate(this);
    else
        delete this;
}

} // namespace script::vbs

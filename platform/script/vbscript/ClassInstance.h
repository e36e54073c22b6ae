#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/com/DynamicObject.h"

namespace script::vbs {

struct ClassDecl;
class Interpreter;
class ClassInstance;

// What the objects of one engine generation share: the interpreter that runs their
// methods, until a reset or the engine's end cuts them off, and the list of them that
// such an end cleans up.
struct ObjectLink
{
    Interpreter *interpreter = nullptr;
    std::unordered_set<ClassInstance *> instances;
};

// An object of a class that a script declares (New C). Its variables live here, its
// methods run in the interpreter; it goes when the last value that holds it lets go,
// after Class_Terminate.
class ClassInstance final : public com::DynamicObject
{
    Q_OBJECT

public:
    ClassInstance(const ClassDecl &decl, std::shared_ptr<ObjectLink> link);
    ~ClassInstance() override;

    const ClassDecl &decl() const { return m_decl; }
    vb::Variant &field(int slot) { return m_fields[std::size_t(slot)]; }
    std::vector<vb::Variant> &fields() { return m_fields; }

    bool isTerminated() const { return m_terminated; }
    void setTerminated() { m_terminated = true; }

    QString typeName() const override;
    vb::Variant getMember(QStringView name, com::Arguments arguments) override;
    void putMember(QStringView name, com::Arguments arguments, const vb::Variant &value, com::PutKind kind) override;
    vb::Variant getDefault(com::Arguments arguments) override;
    void putDefault(com::Arguments arguments, const vb::Variant &value, com::PutKind kind) override;

    // The instance behind an object, or null; exact, since the class is final.
    static ClassInstance *from(QObject *object) noexcept
    {
        return object && object->metaObject() == &staticMetaObject ? static_cast<ClassInstance *>(object) : nullptr;
    }

protected:
    void lastReferenceReleased() noexcept override;

private:
    Interpreter &interpreter() const;

    const ClassDecl &m_decl;   // valid while the link holds an interpreter
    QString m_className;
    std::shared_ptr<ObjectLink> m_link;
    std::vector<vb::Variant> m_fields;
    bool m_terminated = false;
};

} // namespace script::vbs

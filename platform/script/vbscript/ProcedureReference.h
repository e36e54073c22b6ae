#pragma once

#include <memory>

#include "platform/com/DynamicObject.h"

namespace script::vbs {

struct ObjectLink;
struct Procedure;

// What GetRef hands out: an object whose default member calls the procedure, so that
// f(1), Call f(1) and x = f run it. It follows the procedure's name, so a later
// definition of that name is what it calls.
class ProcedureReference final : public com::DynamicObject
{
    Q_OBJECT

public:
    ProcedureReference(Procedure *const *entry, std::shared_ptr<ObjectLink> link);

    QString typeName() const override;
    vb::Variant getMember(QStringView name, com::Arguments arguments) override;
    void putMember(QStringView name, com::Arguments arguments, const vb::Variant &value, com::PutKind kind) override;
    vb::Variant getDefault(com::Arguments arguments) override;
    void putDefault(com::Arguments arguments, const vb::Variant &value, com::PutKind kind) override;

private:
    Procedure *const *m_entry;
    std::shared_ptr<ObjectLink> m_link;
};

} // namespace script::vbs

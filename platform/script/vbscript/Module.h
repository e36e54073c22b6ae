#pragma once

#include <QHash>
#include <QString>
#include <deque>
#include <memory>
#include <vector>

#include "platform/script/vbscript/Ast.h"

namespace script::vbs {

// A name declared at module level.
struct Symbol
{
    enum Kind : std::uint8_t { Variable, Constant, Procedure };
    Kind kind = Variable;
    vb::Variant *variable = nullptr;   // Variable; Constant: its value
    script::vbs::Procedure *procedure = nullptr;
};

// A module of the engine: the global module, or a named one that also sees the global
// module's names. Variables live in a deque so that compiled code can point at them.
struct Module
{
    QString name;
    Module *global = nullptr;   // null for the global module itself
    std::deque<vb::Variant> variables;
    QHash<QString, Symbol> symbols;   // by lower-case name
    std::vector<std::unique_ptr<Program>> programs;
    std::vector<Procedure *> procedures;   // in definition order

    const Symbol *find(const QString &lowerName) const
    {
        const auto it = symbols.constFind(lowerName);
        return it == symbols.constEnd() ? nullptr : &it.value();
    }
};

// An object added by the host under a name.
struct NamedObject
{
    QString name;
    vb::Variant value;
    bool addMembers = false;
};

} // namespace script::vbs

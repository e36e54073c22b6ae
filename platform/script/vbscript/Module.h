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
    enum Kind : std::uint8_t { Variable, Constant, Procedure, Class };
    Kind kind = Variable;
    vb::Variant *variable = nullptr;   // Variable; Constant: its value
    // The module's entry for the name, which a later definition of it overwrites.
    script::vbs::Procedure **procedure = nullptr;
    const ClassDecl *classDecl = nullptr;
};

// A module of the engine: the global module, or a named one that also sees the global
// module's names. Variables live in a deque so that compiled code can point at them.
struct Module
{
    QString name;
    Module *global = nullptr;   // null for the global module itself
    std::deque<vb::Variant> variables;
    std::deque<Procedure *> procedureEntries;
    QHash<QString, Symbol> symbols;   // by lower-case name
    std::vector<std::unique_ptr<Program>> programs;
    std::vector<Procedure *> procedures;   // in definition order

    // A class of this module or, for a named module, of the global one.
    const ClassDecl *findClass(const QString &lowerName) const
    {
        for (const Module *scope = this; scope; scope = scope->global) {
            const Symbol *symbol = scope->find(lowerName);
            if (symbol && symbol->kind == Symbol::Class)
                return symbol->classDecl;
        }
        return nullptr;
    }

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

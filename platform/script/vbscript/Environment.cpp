/*
 * Holds the modules, the host's named objects and the Err value that scripts can name, and binds a
 * NameExpr to one of them. clear() rebuilds the environment around a single global module, and
 * addModule points each new module's `global` at it, so bind searches the given module and then
 * the global one. Named objects live in a deque, so the pointers kept in the hash, in the member
 * list and in names already bound stay valid as more objects are added. Names bound earlier point
 * into storage that clear() discards.
 */
#include "platform/script/vbscript/Environment.h"

#include <QObject>

#include "platform/com/Member.h"
#include "platform/script/Engine.h"
#include "platform/script/vbscript/Builtins.h"

namespace script::vbs {

namespace {

// Expects the lowercased name. None lets bind go on to the built-ins; NotSupported still binds, so
// the name only fails when it is called.
Intrinsic intrinsicFor(const QString &lowerName)
{
    if (lowerName == QLatin1String("createobject"))
        return Intrinsic::CreateObject;
    if (lowerName == QLatin1String("eval"))
        return Intrinsic::Eval;
    if (lowerName == QLatin1String("execute"))
        return Intrinsic::Execute;
    if (lowerName == QLatin1String("executeglobal"))
        return Intrinsic::ExecuteGlobal;
    if (lowerName == QLatin1String("getref"))
        return Intrinsic::GetRef;
    // No monikers or running objects of other programs to reach, and no prompt for input
    // in the middle of a conversion.
    if (lowerName == QLatin1String("getobject") || lowerName == QLatin1String("inputbox"))
        return Intrinsic::NotSupported;
    return Intrinsic::None;
}

// A constant is copied into the name when it is bound, not read through a pointer. A class name
// returns false, and since bind returns this result directly, a class stops the search before any
// named object or built-in is tried.
bool bindSymbol(NameExpr &name, const Symbol &symbol)
{
    switch (symbol.kind) {
    case Symbol::Variable:
        name.binding = Binding::Variable;
        name.variable = symbol.variable;
        name.readOnly = false;
        return true;
    case Symbol::Constant:
        name.binding = Binding::Constant;
        name.constant = *symbol.variable;
        name.readOnly = true;
        return true;
    case Symbol::Procedure:
        name.binding = Binding::Procedure;
        name.procedure = symbol.procedure;
        return true;
    case Symbol::Class:
        return false;
    }
    return false;
}

} // namespace

Environment::Environment()
{
    // From here on m_global is never null, so addModule can always link new modules to it.
    clear();
}

// The global module is rebuilt rather than kept, so any Module or named-object pointer handed out
// before this call must no longer be used.
void Environment::clear()
{
    m_modules.clear();
    m_objects.clear();
    m_objectByName.clear();
    m_memberObjects.clear();
    auto global = std::make_unique<Module>();
    global->name = script::Engine::GlobalModule;
    m_global = global.get();
    m_modules.push_back(std::move(global));
}

// This is a linear, case-insensitive scan, so looking up "MAIN" and "main" finds the same module;
// the global module can be found by its own name too.
Module *Environment::module(const QString &name) const
{
    for (const auto &module : m_modules) {
        if (module->name.compare(name, Qt::CaseInsensitive) == 0)
            return module.get();
    }
    return nullptr;
}

Module *Environment::addModule(const QString &name)
{
    if (Module *existing = module(name))
        return existing;
    auto module = std::make_unique<Module>();
    module->name = name;
    module->global = m_global;
    m_modules.push_back(std::move(module));
    return m_modules.back().get();
}

void Environment::addObject(const QString &name, QObject *object, bool addMembers)
{
    // The key is lowercased to match NameExpr::lowerName, which bind uses for the lookup.
    const QString key = name.toLower();
    NamedObject *entry = m_objectByName.value(key);
    if (!entry) {
        m_objects.push_back(NamedObject());
        entry = &m_objects.back();
        m_objectByName.insert(key, entry);
    }
    // Reusing the existing entry keeps its address, so names already bound to &entry->value see
    // the replacement object.
    entry->name = name;
    entry->value = vb::Variant(object);
    // The entry is first taken out of the member list and then added back at the end. A replaced
    // object is therefore never listed twice, and one replaced with addMembers false is no longer
    // searched for members.
    std::erase(m_memberObjects, entry);
    entry->addMembers = addMembers;
    if (addMembers)
        m_memberObjects.push_back(entry);
}

void Environment::setErrObject(QObject *err)
{
    m_err = vb::Variant(err);
}

// Search order: module symbols (the module, then its global), named objects, err, intrinsics,
// built-ins, constants, members of objects added with members. A named object called "Len"
// therefore hides the built-in of that name.
bool Environment::bind(NameExpr &name, Module *module) const
{
    const QString &key = name.lowerName;
    for (const Module *scope = module; scope; scope = scope->global) {
        if (const Symbol *symbol = scope->find(key))
            return bindSymbol(name, *symbol);
    }
    if (NamedObject *object = m_objectByName.value(key)) {
        name.binding = Binding::Variable;
        name.variable = &object->value;
        name.readOnly = true;
        return true;
    }
    // The const_cast is needed only because bind is const. readOnly makes storage() refuse
    // assignment, so scripts can read Err but never replace it.
    if (key == QLatin1String("err")) {
        name.binding = Binding::Variable;
        name.variable = const_cast<vb::Variant *>(&m_err);
        name.readOnly = true;
        return true;
    }
    const Intrinsic intrinsic = intrinsicFor(key);
    if (intrinsic != Intrinsic::None) {
        name.binding = Binding::Intrinsic;
        name.intrinsic = intrinsic;
        return true;
    }
    if (const Builtin *builtin = findBuiltin(key)) {
        name.binding = Binding::Builtin;
        name.builtin = builtin;
        return true;
    }
    if (const vb::Variant *constant = findConstant(key)) {
        name.binding = Binding::Constant;
        name.constant = *constant;
        name.readOnly = true;
        return true;
    }
    // Objects are tried in the order they were added, and the first whose class has the member
    // wins. Entries whose value holds no object are skipped.
    for (NamedObject *object : m_memberObjects) {
        QObject *target = object->value.objectValue();
        if (!target)
            continue;
        const com::Member member = com::Member::find(target->metaObject(), name.name);
        if (member.isValid()) {
            name.binding = Binding::ObjectMember;
            name.variable = &object->value;
            name.member = member;
            return true;
        }
    }
    return false;
}

} // namespace script::vbs

#pragma once

#include <QHash>
#include <QString>
#include <deque>
#include <memory>
#include <vector>

#include "platform/script/ScriptGlobal.h"
#include "platform/script/vbscript/Module.h"

namespace script::vbs {

// Everything a script can name beyond its own procedure: the modules with their
// variables and procedures, the host's named objects, Err, the engine's own functions
// and the built-ins. The compiler binds names through it once; names it cannot bind yet
// are bound through it again when they first run.
class DRC_SCRIPT_EXPORT Environment
{
public:
    Environment();

    void clear();

    Module *globalModule() const { return m_global; }
    Module *module(const QString &name) const;   // case-insensitive; null when missing
    Module *addModule(const QString &name);      // the existing one when the name is taken
    const std::vector<std::unique_ptr<Module>> &modules() const { return m_modules; }

    // Replaces an object of the same name.
    void addObject(const QString &name, QObject *object, bool addMembers);

    void setErrObject(QObject *err);

    // Binds a name as code in `module` sees it at module level (locals are the compiler's
    // business). False when nothing carries the name.
    bool bind(NameExpr &name, Module *module) const;

private:
    std::vector<std::unique_ptr<Module>> m_modules;
    Module *m_global = nullptr;
    std::deque<NamedObject> m_objects;
    QHash<QString, NamedObject *> m_objectByName;
    std::vector<NamedObject *> m_memberObjects;   // added with their members, in order
    vb::Variant m_err;
};

} // namespace script::vbs

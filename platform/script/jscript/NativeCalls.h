#pragma once

#include <QJSValue>

class QJSEngine;

namespace script::js {

class ObjectBridge;

// The bridge's calls that scripts make for every field of every record (members by
// number: read, write, call) as native functions of the JS engine.
// A Q_INVOKABLE reached through QJSEngine costs its method search and argument
// conversion on every call, several times what the member itself costs; a native
// function takes the engine's values as they are.
//
// Uses the JS engine's private interface, of the Qt version the build finds (as
// evaluateGlobal() does).
class NativeCalls
{
public:
    // An object with getAt(object, id), putAt(object, id, value), which behave as
    // ObjectBridge's memberValue and setMemberValue, callMember(object, id, stable, ...),
    // a property that holds an object called with arguments, and first(a), which
    // answers its argument. The bridge must outlive the engine's use of them.
    static QJSValue install(QJSEngine *engine, ObjectBridge *bridge);
    static void uninstall(QJSEngine *engine);
};

} // namespace script::js

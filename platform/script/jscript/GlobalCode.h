#pragma once

#include <QJSValue>
#include <QString>

class QJSEngine;

namespace script::js {

// Runs a script text at global scope, as QJSEngine::evaluate() does, but compiled so
// that its code keeps the members it looked up: evaluate() compiles every member access
// of the text as a search by name on each use. Non-strict code, whatever runs at the
// moment. `threw`: the text raised (a syntax error included) or the engine was
// interrupted; the result is then what was thrown.
//
// Uses the JS engine's private interface, as NativeCalls does.
QJSValue evaluateGlobal(QJSEngine *engine, const QString &program, const QString &fileName, bool &threw);

} // namespace script::js

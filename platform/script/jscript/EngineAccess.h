#pragma once

#include <QJSValue>
#include <QString>

class QJSEngine;

namespace script::js {

// What the script engine does on every run of a script, done through the JS engine's
// private interface of the Qt version the build finds (as NativeCalls is): QJSEngine's
// public calls cost several times more, or compile slower code.

// Runs a script text at global scope, as QJSEngine::evaluate() does, but compiled so
// that its code keeps the members it looked up: evaluate() compiles every member access
// of the text as a search by name on each use. Non-strict code, whatever runs at the
// moment. `threw`: the text raised (a syntax error included) or the engine was
// interrupted; the result is then what was thrown.
QJSValue evaluateGlobal(QJSEngine *engine, const QString &program, const QString &fileName, bool &threw);

// Whether the text compiles as the body of a function, checked by the engine's own compiler
// without running anything; where it does not, `errorLine` receives the line of the first
// error within the text (0 when the engine names none).
bool compilesAsFunctionBody(QJSEngine *engine, const QString &body, int *errorLine = nullptr);

// Calls a function without a `this`; `threw` as above. A thrown Error object is told
// from a returned one.
QJSValue callCaught(QJSEngine *engine, const QJSValue &function, const QJSValueList &arguments, bool &threw);

// A property of the global object.
QJSValue globalValue(QJSEngine *engine, const QString &name);

// An ArrayBuffer of the engine that holds one 32-bit number, and the place of that number:
// another thread may raise it while script code reads it (see Ticker). The place stays
// valid as long as the buffer lives.
QJSValue newCounter(QJSEngine *engine, int *&counter);

// Bytes the engine's heap holds after a collection of its garbage: its objects, its large
// items and the characters of its texts.
qint64 heldMemory(QJSEngine *engine);
// The same without the collection, garbage included: cheap, and never less.
qint64 heapSize(QJSEngine *engine);

} // namespace script::js

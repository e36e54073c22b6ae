#pragma once

#include <QJSValue>
#include <functional>
#include <optional>

#include "platform/script/Engine.h"

class QJSEngine;

namespace script::js {

QString compileErrorSource();
QString runtimeErrorSource();

// A JS exception that carries a VB error: `number` in JScript's form (0x800A0000 plus the
// VB number), `description` and `source`, so that scripts can inspect it and the caller
// gets the VB number back.
QJSValue makeScriptError(QJSEngine *engine, int number, const QString &description, const QString &source);

// Where a script text came from: the text that was added under a file name, if any.
using TextLookup = std::function<std::optional<QString>(const QString &fileName)>;

// What a script threw, as the Script Control reports it: JScript's numbers and texts for
// QJSEngine's errors, the VB error of a failed member call, the line within the added
// text. compiling tells a syntax error of AddCode from one raised while running.
ScriptError toScriptError(const QJSValue &thrown, bool compiling, const TextLookup &textOf);

} // namespace script::js

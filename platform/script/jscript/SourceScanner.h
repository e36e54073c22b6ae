#pragma once

#include <QList>
#include <QString>

#include "platform/script/Engine.h"
#include "platform/script/ScriptGlobal.h"

namespace script::js {

// What the JScript engine needs to know about a text before it hands it to QJSEngine,
// found by a light tokenizer (strings, comments, template and regular-expression literals
// are skipped, so words inside them never count).
struct DRC_SCRIPT_EXPORT ScannedSource
{
    // The top-level function declarations, in definition order.
    QList<ProcedureInfo> functions;
    // The text with a call of the probe wherever work without end can go round: in the
    // condition of every while, do-while and three-part for loop, at the start of every
    // function's body (recursion, callbacks of built-in functions, iterators), and with the
    // text that eval and the Function constructor compile handed to the text probe first,
    // so that such work still reaches the host's cancel check. Only inserts within a line:
    // line numbers stay those of the original text.
    QString instrumented;
    // The text with the probes in the loop conditions only: for a text whose fully
    // instrumented form should not compile.
    QString loopsOnly;
    // The names the text uses on their own (not as a member after a dot), each once.
    QStringList identifiers;
    // False when the tokenizer lost its way (unbalanced brackets, an unterminated
    // literal): the text should then run as written.
    bool balanced = true;
};

// probeCall is an expression that yields true, such as "__probe()"; textProbe names a
// function that takes a text of code and answers it as it should run (instrumented in
// turn), or is empty for none.
DRC_SCRIPT_EXPORT ScannedSource scanSource(const QString &code, const QString &probeCall,
                                           const QString &textProbe = QString());

} // namespace script::js

#pragma once

#include <QList>
#include <QString>

#include "platform/script/Engine.h"
#include "platform/script/ScriptGlobal.h"

namespace script::js {

// What a text of code is: a script (also the text of eval), or the body of a function that
// a constructor makes from a text, which probes on entry as every function's body does.
enum class SourceKind { Program, FunctionBody, GeneratorBody };

// What the JScript engine needs to know about a text before it hands it to QJSEngine,
// found in one pass over it that reads the text as the language does: strings, comments,
// template and regular-expression literals are skipped whole (a slash is a division or
// starts a regular expression by what precedes it), keywords after a dot and the names
// of properties and methods are names, and every brace knows what it opens (a block, an
// object literal, a class body, a function's body, a substitution of a template).
struct DRC_SCRIPT_EXPORT ScannedSource
{
    // The top-level function declarations, in definition order.
    QList<ProcedureInfo> functions;
    // The text with a call of the probe wherever work without end can go round: in the
    // condition of every while, do-while and three-part for loop, before the body of every
    // for-in and for-of loop (if (!probe) ; else body), at the start of every
    // function's body (after its directives, such as "use strict"; recursion, callbacks of
    // built-in functions, iterators), and with the text of every call spelled eval(...)
    // handed to the text probe, so that such work still reaches the host's cancel check.
    // Only inserts within a line: line numbers stay those of the original text. Strings,
    // templates and regular expressions stay as they are.
    QString instrumented;
    // The text with the probes in the loop conditions only: for a text whose fully
    // instrumented form should not compile.
    QString loopsOnly;
    // The names the text uses on their own (not as a member after a dot), each once.
    QStringList identifiers;
    // False when the scanner lost its way (unbalanced brackets, an unterminated literal or
    // comment): the text should then run as written.
    bool balanced = true;
    // Where it lost its way, counted from 1; 0 when balanced.
    int failedLine = 0;
    // Where the text nests deepest, counted from 1 (when balanced): what the engine's bound
    // on nesting, which the probes bring a text nearer to, is likely to meet first.
    int deepestLine = 0;
};

// A first line "#!..." is a comment only at the very start of a script: for a text that
// goes inside other code, it becomes a comment of the same length, so lines and columns hold.
QString hashbangAsComment(QString text);

// probeCall is an expression that yields true, such as "''.probe()"; textProbe is an
// expression for a function that takes the callee and the text of a call eval(text) and
// answers the text as it should run (instrumented in turn when the callee is the engine's
// own eval, unchanged otherwise), or is empty for none.
DRC_SCRIPT_EXPORT ScannedSource scanSource(const QString &code, const QString &probeCall,
                                           const QString &textProbe = QString(),
                                           SourceKind kind = SourceKind::Program);

} // namespace script::js

#pragma once

#include <QString>

#include "platform/script/jscript/SourceScanner.h"

class QJSEngine;

namespace script::js {

// Puts the probes (see SourceScanner) into all code an engine compiles: the texts its
// caller adds, and every text a running script hands to the engine's own eval, Function
// constructor or constructor of generator functions. Those three keep what they are (a
// direct call of eval stays direct, with its caller's scope, and each is still the value
// every way of reaching it gives), but their entry points in the engine instrument the
// text before they compile it. A function of a script that merely bears one of their
// names gets its arguments as they are. A direct call of eval, which the engine compiles
// without passing through an entry point, hands its text to the text probe that the
// scanner puts into every call spelled eval(...); the probe instruments it only for the
// engine's own eval.
//
// The probes are members of String.prototype, called on a literal (''.probe()): no name
// a script declares, and no object of a with statement (nor the has trap of a proxy
// there), stands in for them or sees them looked up.
//
// Uses the JS engine's private interface, of the Qt version the build finds.
class CodeInstrumentation
{
public:
    // Installs the entry points and the text probe. The loop probe is the bridge's
    // (ObjectBridge::probeName()); code compiled before this takes no probes.
    explicit CodeInstrumentation(QJSEngine *engine);
    ~CodeInstrumentation();

    CodeInstrumentation(const CodeInstrumentation &) = delete;
    CodeInstrumentation &operator=(const CodeInstrumentation &) = delete;

    // A text as the engine scans it.
    static ScannedSource scan(const QString &code, SourceKind kind = SourceKind::Program);

    struct Program
    {
        QString text;            // what to compile
        int unwatchedLine = 0;   // where the probes could not all go in; 0 when they did
    };
    // The scanned text with every probe, or with those of its loops only, or as written:
    // the first that compiles, checked by the engine's own compiler (nothing a script
    // defines takes part). unwatchedLine is only set for a text that compiles.
    Program program(const ScannedSource &scanned, const QString &code) const;

    // A text that a running script compiles, as it should run: the same as program(),
    // but a text that was instrumented already (by the text probe of a direct call)
    // passes as it is.
    QString runtimeText(const QString &code);

private:
    bool compiles(const QString &text, int *errorLine = nullptr) const;

    QJSEngine *m_engine;
    QString m_lastInstrumented;
};

} // namespace script::js

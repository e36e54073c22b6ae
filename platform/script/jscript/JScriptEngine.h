#pragma once

#include <memory>

#include "platform/script/Engine.h"

namespace script::js {

// JScript on QJSEngine.
//
// - Named objects are proxies whose member accesses go through platform/com, so
//   `source.fields("s").value` finds `Source.Fields("S").Value`, default members answer
//   calls (`Fields("S")` is `Fields.Item("S")`), and objects in a value context give their
//   default value. With members added, an object's members are global names too, unless
//   a name is taken already (built-ins, named objects, earlier objects).
// - Null is null, Empty undefined, dates are Date objects, whole numbers arrive as Long.
// - The global module's code runs at global scope; a named module's code runs in a scope
//   of its own that sees the global one. Functions of a module's earlier texts stay visible
//   to its later texts; its variables belong to the text that declared them.
// - Procedures are the top-level function declarations, in definition order, with their
//   parameter count; JScript functions always have a return value.
// - Errors carry JScript's numbers (1002 syntax error, 5009 undefined identifier, ...), or
//   the VB number of a failed member call, and the line within the added text. QJSEngine
//   tells no columns: Column is 0.
// - Timeout: a watchdog thread interrupts the engine when the deadline passes; it holds from
//   the start of AddCode, the text's preparation included. The cancel hook is asked on the
//   calling thread, at most every few milliseconds, from a probe that every loop condition,
//   every function's entry and the code that eval and the Function constructors compile
//   call (see CodeInstrumentation): endless work of any kind (a loop, recursion, a callback
//   of a built-in function, an iterator) reaches it while the hook keeps the user interface
//   alive. The probe is cheap: it calls the host only when a ticker thread has moved its
//   counter on. When the hook says stop the engine is interrupted, which ends the script
//   wherever it is, with VB's user interrupt (18). A text the probes cannot all go into
//   runs with fewer or none; unwatchedLine() names where.
// - Memory ceiling: what the JS heap holds is measured when the process has grown enough
//   for it to matter; a call within which the process grows past the ceiling is interrupted
//   at once, since a loop probe may come too late for a text that doubles.
class JScriptEngine final : public Engine
{
public:
    JScriptEngine();
    ~JScriptEngine() override;

    QString language() const override;
    void reset() override;
    void addObject(const QString &name, QObject *object, bool addMembers) override;
    void addModule(const QString &module) override;
    void addCode(const QString &module, const QString &code) override;
    vb::Variant run(const QString &module, const QString &procedure, QList<vb::Variant> &args) override;
    QList<ProcedureInfo> procedures(const QString &module) const override;
    void setTimeout(int milliseconds) override;
    void setCancelHook(std::function<bool()> hook) override;
    void setValueSourceHook(std::function<QObject *(QObject *written)> hook) override;
    void setMemoryLimit(qint64 bytes) override;
    int unwatchedLine() const override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace script::js

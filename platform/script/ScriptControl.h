#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "platform/script/Engine.h"
#include "platform/script/Error.h"
#include "platform/script/Modules.h"
#include "platform/script/Procedures.h"
#include "platform/script/ScriptGlobal.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

namespace script {

// The Script Control: runs VBScript (our own engine) or JScript (QJSEngine) code with
// named objects, in a global module and named modules.
//
// Failures: every member that fails throws vb::Error (number, description, source) and
// leaves the details, with the line and column (from 1, within the text that was added)
// and the source line, in Error until Error.Clear or the next failure. Script errors keep
// the numbers of their language (VBScript's run-time and compile errors, JScript's
// numbers for JScript). A script stopped by Timeout or by the cancel hook fails the same
// way, with VB's number 18 (user interrupt).
//
// Not thread-safe: one thread uses a control, and the engines run the scripts on it.
class DRC_SCRIPT_EXPORT ScriptControl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Language READ language WRITE setLanguage)
    Q_PROPERTY(int Timeout READ timeout WRITE setTimeout)
    Q_PROPERTY(script::Modules *Modules READ modules)
    Q_PROPERTY(script::Procedures *Procedures READ procedures)
    Q_PROPERTY(script::Error *Error READ error)

public:
    static constexpr int NoTimeout = -1;

    explicit ScriptControl(QObject *parent = nullptr);
    ~ScriptControl() override;

    // "VBScript" (the default) or "JScript", in any case. Choosing another language
    // starts over as Reset does: code, modules and named objects are dropped.
    QString language() const { return m_language; }
    void setLanguage(const QString &language);

    // Milliseconds a single call may run; NoTimeout (-1) for no limit. 10000 at creation.
    int timeout() const { return m_timeout; }
    void setTimeout(int milliseconds);

    // Asked now and then while a script runs, on the thread that runs it; answering true
    // stops the script with an error. The hook may process events, so that a cancel
    // button can be clicked while a script loops.
    void setCancelHook(std::function<bool()> hook);

    // For an object that a script writes a value into, the object whose values the host means
    // it to carry, or nullptr (a target field: the source field that a job maps to it).
    // JScript's numbers are Doubles: where several exact numbers that a call read share the
    // Double that it writes back, the one read from that object is the one written.
    void setValueSourceHook(std::function<QObject *(QObject *written)> hook);

    // Bytes that the scripts of this control may hold at most; 0 (the default) for no
    // limit. Past it a running script fails with VB's error 7 "Out of memory".
    qint64 memoryLimit() const { return m_memoryLimit; }
    void setMemoryLimit(qint64 bytes);

    // The line (from 1) of the text added last, to any module, at which it could not be
    // prepared for Timeout and the cancel hook, so that work of it may escape both (a
    // JScript text the engine cannot instrument whole); 0 when they reach all of it.
    int unwatchedLine() const { return m_engine->unwatchedLine(); }

    script::Modules *modules() const { return m_modules; }
    // The global module's procedures.
    script::Procedures *procedures() const;
    script::Error *error() const { return m_error; }

    // Discards all code, modules and named objects; Language, Timeout and the cancel hook stay.
    Q_INVOKABLE void Reset();
    // The object stays owned by the caller. With addMembers, its members can be used
    // without its name.
    Q_INVOKABLE void AddObject(const QString &name, QObject *object, bool addMembers = false);
    // Compiles the text into the global module at once; its top-level statements run.
    Q_INVOKABLE void AddCode(const QString &code);
    // Runs a procedure of the global module with up to four arguments (those left out are
    // not passed) and answers its return value (Empty for a Sub).
    Q_INVOKABLE vb::Variant Run(const QString &procedure, const vb::Variant &a1 = vb::Variant::missing(),
                                const vb::Variant &a2 = vb::Variant::missing(),
                                const vb::Variant &a3 = vb::Variant::missing(),
                                const vb::Variant &a4 = vb::Variant::missing());
    // Any number of arguments; by-reference parameters write back into the list.
    vb::Variant Run(const QString &procedure, QList<vb::Variant> &arguments);

    // For the modules and procedure lists of this control.
    void addCodeTo(const QString &module, const QString &code);
    vb::Variant runIn(const QString &module, const QString &procedure, QList<vb::Variant> &arguments);
    QList<ProcedureInfo> proceduresOf(const QString &module);
    void addModule(const QString &module);
    // Records the error in Error and throws it.
    [[noreturn]] void raise(const vb::Error &error);

private:
    template<typename F>
    auto guarded(F &&work) -> decltype(work());
    void createEngine();
    void requireIdle(const char *member);

    QString m_language;
    int m_timeout = 10000;
    std::function<bool()> m_cancelHook;
    std::function<QObject *(QObject *)> m_valueSourceHook;
    qint64 m_memoryLimit = 0;
    std::unique_ptr<Engine> m_engine;
    script::Modules *m_modules;
    script::Error *m_error;
    int m_running = 0;
};

} // namespace script

#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "platform/script/ScriptGlobal.h"
#include "platform/vb/Variant.h"

class QObject;

namespace script {

// Where a script failed: VBScript's own error number and text, and the line and column
// (both counted from 1) within the text that was handed to AddCode.
struct DRC_SCRIPT_EXPORT ScriptError
{
    int number = 0;
    QString description;
    QString source;
    QString text;     // the source line, where known
    int line = 0;
    int column = 0;
};

// Thrown by an engine when compiling or running fails.
class DRC_SCRIPT_EXPORT ScriptException
{
public:
    explicit ScriptException(ScriptError error) : m_error(std::move(error)) {}
    const ScriptError &error() const { return m_error; }

private:
    ScriptError m_error;
};

struct DRC_SCRIPT_EXPORT ProcedureInfo
{
    QString name;
    int numArgs = 0;
    bool hasReturnValue = false;
};

// One language behind the Script Control. Modules are named; "Global" is the global module,
// which every other module sees.
class DRC_SCRIPT_EXPORT Engine
{
public:
    static inline const QString GlobalModule = QStringLiteral("Global");

    virtual ~Engine() = default;

    virtual QString language() const = 0;

    // Drops all code, modules and named objects.
    virtual void reset() = 0;

    // The object stays owned by the caller. With addMembers its members are reachable
    // without the object's name.
    virtual void addObject(const QString &name, QObject *object, bool addMembers) = 0;

    virtual void addModule(const QString &module) = 0;

    // Compiles at once; top-level statements run. Throws ScriptException.
    virtual void addCode(const QString &module, const QString &code) = 0;

    // Runs a procedure by name. By-reference arguments are written back into args.
    // Throws ScriptException.
    virtual vb::Variant run(const QString &module, const QString &procedure, QList<vb::Variant> &args) = 0;

    // In definition order.
    virtual QList<ProcedureInfo> procedures(const QString &module) const = 0;

    // Milliseconds; a negative value means no limit. A running script that passes its
    // deadline, or whose cancel hook answers true, ends with an error.
    virtual void setTimeout(int milliseconds) = 0;
    virtual void setCancelHook(std::function<bool()> hook) = 0;

    // For an object that a script writes a value into, the object whose values the host means
    // it to carry (ScriptControl::setValueSourceHook). An engine whose numbers hold every exact
    // number needs none.
    virtual void setValueSourceHook(std::function<QObject *(QObject *written)> hook) { Q_UNUSED(hook); }

    // Bytes that the scripts may hold at most; 0 for no limit. A script that reaches it
    // ends with VB's error 7 "Out of memory", which the script cannot catch.
    virtual void setMemoryLimit(qint64 bytes) = 0;

    // The line (from 1) of the text added last at which it could not be prepared for the
    // time limit and the cancel hook, so that work of it may escape both; 0 when they
    // reach all of it.
    virtual int unwatchedLine() const { return 0; }
};

} // namespace script

/*
 * Runs VBScript on top of an Environment, which holds the modules and their symbols, and an
 * Interpreter, which runs the trees. addCode parses and compiles a text into a module, keeps the
 * program there and runs its top-level code. run looks a procedure up through the module and its
 * chain of global scopes and calls it. Both calls count in m_running through Running, and reset
 * refuses while that count is above zero.
 */
#include "platform/script/vbscript/VBScriptEngine.h"

#include "platform/script/NameKey.h"
#include "platform/script/vbscript/Compiler.h"
#include "platform/script/vbscript/Environment.h"
#include "platform/script/vbscript/Interpreter.h"
#include "platform/script/vbscript/Parser.h"
#include "platform/script/vbscript/ScriptErrors.h"
#include "platform/vb/Error.h"

namespace script::vbs {

namespace {

// Runtime errors from here carry no line or column, unlike compile errors.
[[noreturn]] void throwRuntimeError(int number, const QString &description)
{
    ScriptError error;
    error.number = number;
    error.description = description;
    error.source = runtimeErrorSource();
    throw ScriptException(std::move(error));
}

// Counts the calls in progress, so that Reset cannot pull the code from under them.
class Running
{
public:
    // Increments on construction and decrements when the scope ends, also when the call throws.
    explicit Running(int &count) : m_count(++count) {}
    ~Running() { --m_count; }

private:
    int &m_count;
};

} // namespace

// The interpreter is built on *m_environment, so m_environment must stay declared before
// m_interpreter, because members are initialised in declaration order.
VBScriptEngine::VBScriptEngine()
    : m_environment(std::make_unique<Environment>()),
      m_interpreter(std::make_unique<Interpreter>(*m_environment))
{
}

// The interpreter goes first: the scripts' objects still run their Class_Terminate
// while the code and the variables are there.
VBScriptEngine::~VBScriptEngine()
{
    // Explicit, so the order does not rest on the order in which the members are declared.
    m_interpreter.reset();
}

QString VBScriptEngine::language() const
{
    return QStringLiteral("VBScript");
}

void VBScriptEngine::reset()
{
    // The error is raised with the engine's own description instead of the number's standard text.
    if (m_running > 0)
        throwRuntimeError(vb::ArrayFixedOrLocked, QStringLiteral("The script engine cannot be reset while a script is running"));
    // The interpreter is reset before the environment is cleared, the same order as in the
    // destructor.
    m_interpreter->reset();
    m_environment->clear();
}

void VBScriptEngine::addObject(const QString &name, QObject *object, bool addMembers)
{
    m_environment->addObject(name, object, addMembers);
}

void VBScriptEngine::addModule(const QString &module)
{
    m_environment->addModule(module);
}

void VBScriptEngine::addCode(const QString &moduleName, const QString &code)
{
    // An empty module name means the global module.
    Module *module = m_environment->addModule(moduleName.isEmpty() ? Engine::GlobalModule : moduleName);
    std::unique_ptr<Program> program = parseProgram(code);
    compileProgram(*m_environment, *module, *program);
    // The program is stored only after parsing and compiling both succeed; a throw from either
    // leaves the list unchanged.
    module->programs.push_back(std::move(program));
    // Only the run of the top-level code counts as running; parsing and compiling do not.
    Running running(m_running);
    m_interpreter->runProgram(*module->programs.back(), *module);
}

vb::Variant VBScriptEngine::run(const QString &moduleName, const QString &procedureName, QList<vb::Variant> &args)
{
    Module *module = m_environment->module(moduleName.isEmpty() ? Engine::GlobalModule : moduleName);
    if (!module)
        throwRuntimeError(vb::InvalidProcedureCall, QStringLiteral("Unknown module: '%1'").arg(moduleName));
    const QString key = nameKey(procedureName);
    // Searches the module, then each global scope in turn. The first procedure symbol wins, and a
    // symbol of another kind with the same name is passed over.
    for (const Module *scope = module; scope; scope = scope->global) {
        if (const Symbol *symbol = scope->find(key); symbol && symbol->kind == Symbol::Procedure) {
            Running running(m_running);
            return m_interpreter->runProcedure(**symbol->procedure, args);
        }
    }
    // Example description: the standard text followed by ": 'Foo'" for a procedure named Foo.
    throwRuntimeError(vb::SubOrFunctionNotDefined,
                      vb::standardErrorText(vb::SubOrFunctionNotDefined) + QStringLiteral(": '") + procedureName + QLatin1Char('\''));
}

QList<ProcedureInfo> VBScriptEngine::procedures(const QString &moduleName) const
{
    QList<ProcedureInfo> result;
    const Module *module = m_environment->module(moduleName.isEmpty() ? Engine::GlobalModule : moduleName);
    if (!module)
        return result;
    // Lists this module's own procedures only, not those of its global scopes.
    for (const Procedure *procedure : module->procedures) {
        ProcedureInfo info;
        info.name = procedure->name;
        info.numArgs = int(procedure->params.size());
        info.hasReturnValue = procedure->isFunction;
        result.append(info);
    }
    return result;
}

void VBScriptEngine::setTimeout(int milliseconds)
{
    m_interpreter->setTimeout(milliseconds);
}

void VBScriptEngine::setCancelHook(std::function<bool()> hook)
{
    m_interpreter->setCancelHook(std::move(hook));
}

void VBScriptEngine::setMemoryLimit(qint64 bytes)
{
    m_interpreter->setMemoryLimit(bytes);
}

} // namespace script::vbs

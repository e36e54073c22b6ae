// Eval, Execute, ExecuteGlobal and GetRef: code that a script hands over as text while it
// runs. It is compiled like any added text and runs with the same names in reach: the
// running procedure's, its module's and the host's named objects, nothing more.

#include "platform/script/vbscript/Interpreter.h"

#include "platform/script/vbscript/Compiler.h"
#include "platform/script/vbscript/Parser.h"
#include "platform/script/vbscript/ProcedureReference.h"
#include "platform/script/vbscript/ScriptErrors.h"
#include "platform/vb/Error.h"

namespace script::vbs {

namespace {

enum FragmentKind { EvalFragment, ExecuteFragment, GlobalFragment };

// Compiled texts kept for the next call with the same text; beyond this many the cache
// starts afresh.
constexpr qsizetype MaxCachedFragments = 256;

} // namespace

// A text that declares procedures or classes stays with its module for good; others are
// cached by text and place, since scripts often run the same one per record.
std::shared_ptr<Program> Interpreter::fragment(const QString &code, Frame &frame, int kind)
{
    Procedure *procedure = kind == GlobalFragment ? nullptr : frame.procedure;
    const QString key = QString::number(kind) + QLatin1Char(':') + QString::number(quintptr(procedure), 16)
                        + QLatin1Char(':') + QString::number(quintptr(frame.module), 16) + QLatin1Char(':') + code;
    if (const auto it = m_fragments.constFind(key); it != m_fragments.cend())
        return *it;
    std::unique_ptr<Program> compiled;
    try {
        compiled = kind == EvalFragment ? parseExpressionProgram(code) : parseProgram(code);
        compileFragment(m_env, *frame.module, *compiled, procedure, compiled->expression.get());
    } catch (const ScriptException &e) {
        // Trappable like any run-time error, with the compile error's number and text.
        throw vb::Error(e.error().number, e.error().description, e.error().source);
    }
    if (!compiled->procedures.empty() || !compiled->classes.empty()) {
        Program *kept = compiled.get();
        frame.module->programs.push_back(std::move(compiled));
        return std::shared_ptr<Program>(kept, [](Program *) {});
    }
    std::shared_ptr<Program> program(std::move(compiled));
    if (m_fragments.size() >= MaxCachedFragments)
        m_fragments.clear();
    m_fragments.insert(key, program);
    return program;
}

vb::Variant Interpreter::evalText(const QString &code, Frame &frame)
{
    const std::shared_ptr<Program> program = fragment(code, frame, EvalFragment);
    return eval(program->expression.get(), frame);
}

void Interpreter::executeText(const QString &code, Frame &frame, bool global)
{
    const std::shared_ptr<Program> program = fragment(code, frame, global ? GlobalFragment : ExecuteFragment);
    Frame inner;
    inner.module = frame.module;
    inner.code = &program->code;
    if (!global) {
        inner.procedure = frame.procedure;
        inner.locals = frame.locals;
        inner.instance = frame.instance;
    }
    // Errors inside the text are reported at the statement that ran it.
    const Position position = m_position;
    const QString *callerCode = m_code;
    try {
        execBlock(program->statements, inner);
    } catch (const vb::Error &) {
        m_position = position;
        m_code = callerCode;
        throw;
    }
    m_position = position;
    m_code = callerCode;
}

vb::Variant Interpreter::procedureReference(const QString &name, Frame &frame)
{
    const QString key = name.trimmed().toLower();
    for (const Module *scope = frame.module; scope; scope = scope->global) {
        const Symbol *symbol = scope->find(key);
        if (symbol && symbol->kind == Symbol::Procedure)
            return vb::Variant(static_cast<QObject *>(new ProcedureReference(symbol->procedure, m_objects)));
    }
    raise(vb::InvalidProcedureCall, name);
}

} // namespace script::vbs

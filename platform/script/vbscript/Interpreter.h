#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QVarLengthArray>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/script/Engine.h"
#include "platform/script/vbscript/BuiltinContext.h"
#include "platform/script/vbscript/Environment.h"
#include "platform/script/vbscript/ErrObject.h"

namespace vb {
class Error;
}

namespace script::vbs {

// Runs compiled code: walks the annotated tree with VBScript's semantics. One interpreter
// belongs to one engine; it is not thread-safe.
class Interpreter
{
public:
    explicit Interpreter(Environment &environment);
    ~Interpreter();

    // Runs a text's top-level statements. Throws ScriptException.
    void runProgram(Program &program, Module &module);
    // Runs a procedure with the host's arguments; by-reference parameters write back into
    // them. Throws ScriptException.
    vb::Variant runProcedure(Procedure &procedure, QList<vb::Variant> &args);

    void setTimeout(int milliseconds) { m_timeout = milliseconds; }
    void setCancelHook(std::function<bool()> hook) { m_cancelHook = std::move(hook); }

    // Forgets the objects that CreateObject made, and the error state.
    void reset();

    ErrObject &err() { return m_err; }

    struct Frame;
    enum class Flow { Normal, ExitFor, ExitDo, ExitProcedure };

private:
    using Arguments = QVarLengthArray<vb::Variant, 8>;
    class Entry;
    class CallDepth;
    class ElementWriteBack;

    Flow execBlock(Block &block, Frame &frame);
    Flow execute(Stmt &statement, Frame &frame);
    bool loopPass(Block &body, Frame &frame, Flow exit, Flow &result);
    Flow executeFor(ForStmt &statement, Frame &frame);
    Flow executeForEach(ForEachStmt &statement, Frame &frame);
    Flow executeDo(DoStmt &statement, Frame &frame);
    Flow executeSelect(SelectStmt &statement, Frame &frame);
    void executeAssign(AssignStmt &statement, Frame &frame);
    void executeCall(CallStmt &statement, Frame &frame);
    void executeDim(DimStmt &statement, Frame &frame);
    void executeReDim(ReDimStmt &statement, Frame &frame);
    void executeErase(EraseStmt &statement, Frame &frame);

    vb::Variant eval(Expr *expression, Frame &frame);
    vb::Variant evalName(NameExpr &name, Frame &frame);
    vb::Variant evalMember(MemberExpr &member, Frame &frame);
    vb::Variant evalCall(CallExpr &call, Frame &frame);
    vb::Variant evalBinary(BinaryExpr &binary, Frame &frame);
    vb::Variant evalUnary(UnaryExpr &unary, Frame &frame);
    vb::Variant indexOrDefault(const vb::Variant &target, Arguments &args, const QString &name);
    bool truth(const vb::Variant &condition);

    void resolve(NameExpr &name, Frame &frame);
    vb::Variant *storage(NameExpr &name, Frame &frame);
    vb::Variant *reference(Expr *argument, Frame &frame);
    void store(Expr *target, const vb::Variant &value, bool isSet, Frame &frame);
    QObject *objectOf(Expr *expression, Frame &frame);
    const com::Member &memberOf(MemberExpr &member, QObject *object);
    const com::Member &namedObjectMember(NameExpr &name, QObject *&object);

    void evalArguments(std::vector<ExprPtr> &args, Arguments &values, Frame &frame);
    void writeBack(std::vector<ExprPtr> &args, const Arguments &values, Frame &frame);
    vb::Variant callProcedure(Procedure &procedure, std::vector<ExprPtr> &args, Frame &caller);
    vb::Variant callBuiltin(const Builtin &builtin, std::vector<ExprPtr> &args, Frame &frame);
    vb::Variant callIntrinsic(NameExpr &name, std::vector<ExprPtr> &args, Frame &frame);
    vb::Variant runBody(Procedure &procedure, Frame &frame);

    void tick()
    {
        if (--m_ticks < 0)
            checkStop();
    }
    void checkStop();
    [[noreturn]] void raise(int number, const QString &name = QString()) const;
    ScriptError scriptError(int number, const QString &description, const QString &source) const;
    ScriptError scriptError(const vb::Error &error) const;
    [[noreturn]] void rethrowForHost() const;

    Environment &m_env;
    ErrObject m_err;
    BuiltinContext m_builtinContext;
    std::vector<std::unique_ptr<QObject>> m_created;
    std::vector<vb::Variant> m_withStack;
    std::deque<QList<vb::Variant>> m_builtinArgs;   // reused per nesting level of built-in calls
    int m_builtinDepth = 0;

    // Where the running statement, or the condition of a loop or branch, is: for error
    // reports. Line 0 while none runs.
    struct Position
    {
        int line = 0;
        int column = 0;
    };
    void at(int line, int column) { m_position = Position{line, column}; }
    Position m_position;
    const QString *m_code = nullptr;

    int m_timeout = -1;
    std::function<bool()> m_cancelHook;
    QElapsedTimer m_clock;
    int m_ticks = 0;
    qint64 m_lastPoll = -1;
    bool m_stopped = false;
    int m_entryDepth = 0;
    int m_callDepth = 0;
    const char *m_stackBase = nullptr;
    std::size_t m_stackBudget = 0;
};

} // namespace script::vbs

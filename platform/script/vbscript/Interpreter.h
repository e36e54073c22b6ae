#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QVarLengthArray>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/script/Engine.h"
#include "platform/script/MemoryCeiling.h"
#include "platform/script/vbscript/BuiltinContext.h"
#include "platform/script/vbscript/ClassInstance.h"
#include "platform/script/vbscript/Environment.h"
#include "platform/script/vbscript/ErrObject.h"

namespace vb {
class Error;
}

namespace script::vbs {

// The objects that CreateObject made. Each is the script's own until an object of the
// host takes it as a child (a list of the model that adopts it); what nobody took is
// deleted with the engine's other objects.
class CreatedObjects
{
public:
    CreatedObjects() = default;
    CreatedObjects(const CreatedObjects &) = delete;
    CreatedObjects &operator=(const CreatedObjects &) = delete;
    ~CreatedObjects() { clear(); }

    void add(QObject *object) { m_objects.append(object); }
    void clear()
    {
        for (const QPointer<QObject> &object : std::exchange(m_objects, {})) {
            if (object && !object->parent())
                delete object.data();
        }
    }

private:
    QList<QPointer<QObject>> m_objects;
};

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
    void setMemoryLimit(qint64 bytes);

    // Forgets the objects that CreateObject made, and the error state. The script's own
    // objects are let go first, so that their Class_Terminate still runs; those that
    // only hold each other are then taken apart without it.
    void reset();

    ErrObject &err() { return m_err; }

    // Calls from the host into an object of a script's class, or into a procedure that
    // GetRef handed out: public members only, by-reference arguments written back.
    vb::Variant getMember(ClassInstance &instance, QStringView name, com::Arguments args);
    void putMember(ClassInstance &instance, QStringView name, com::Arguments args, const vb::Variant &value,
                   com::PutKind kind);
    vb::Variant getDefault(ClassInstance &instance, com::Arguments args);
    void putDefault(ClassInstance &instance, com::Arguments args, const vb::Variant &value, com::PutKind kind);
    vb::Variant callReference(Procedure &procedure, com::Arguments args);

    // The last reference to an object with a Class_Terminate went: it runs once the
    // running statement is done. Must not throw: it is called where a value is dropped.
    void scheduleTerminate(ClassInstance *instance) noexcept;

    // A running procedure, method or top-level code.
    struct Frame
    {
        Procedure *procedure = nullptr;
        Module *module = nullptr;
        const QString *code = nullptr;
        vb::Variant **locals = nullptr;
        ClassInstance *instance = nullptr;   // Me in a method; its caller keeps it alive
        bool resumeNext = false;
    };
    enum class Flow { Normal, ExitFor, ExitDo, ExitProcedure };

private:
    using Arguments = QVarLengthArray<vb::Variant, 8>;
    class Entry;
    class CallDepth;
    class ElementWriteBack;
    class FrameSlots;

    Flow execBlock(Block &block, Frame &frame);
    Flow execute(Stmt &statement, Frame &frame);
    bool loopPass(Block &body, Frame &frame, Flow exit, Flow &result);
    Flow executeFor(ForStmt &statement, Frame &frame);
    Flow executeForEach(ForEachStmt &statement, Frame &frame);
    void endForEach(NameExpr &variable, Frame &frame);
    Flow executeDo(DoStmt &statement, Frame &frame);
    Flow executeSelect(SelectStmt &statement, Frame &frame);
    void executeAssign(AssignStmt &statement, Frame &frame);
    bool appendInPlace(AssignStmt &statement, Frame &frame);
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
    QObject *objectOf(Expr *expression, Frame &frame, vb::Variant &holder);
    const com::Member &memberOf(MemberExpr &member, QObject *object);
    const com::Member &namedObjectMember(NameExpr &name, QObject *&object);
    const vb::Variant *keptAnswer(CallExpr &call, QObject *object) const;
    bool lookUp(CallExpr &call, const com::Member &member, QObject *object, Frame &frame, vb::Variant &answer);

    void evalArguments(std::vector<ExprPtr> &args, Arguments &values, Frame &frame);
    void writeBack(std::vector<ExprPtr> &args, const Arguments &values, Frame &frame);
    vb::Variant callProcedure(Procedure &procedure, std::vector<ExprPtr> &args, Frame &caller,
                              ClassInstance *me = nullptr, const vb::Variant *trailing = nullptr);
    vb::Variant callWithValues(Procedure &procedure, com::Arguments args, ClassInstance *me,
                               const vb::Variant *trailing = nullptr);
    template<typename Bind>
    vb::Variant invoke(Procedure &procedure, std::size_t argumentCount, ClassInstance *me, const vb::Variant *trailing,
                       Bind &&bind);

    // Classes (ClassCalls.cpp)
    vb::Variant newInstance(NewExpr &expression);
    const ClassMember *findMember(ClassInstance &instance, QStringView name, const Frame *caller);
    const ClassMember &memberOf(ClassInstance &instance, MemberExpr &member, const Frame &caller);
    vb::Variant readMember(ClassInstance &instance, const ClassMember &member, std::vector<ExprPtr> &args, Frame &frame);
    void writeMember(ClassInstance &instance, const ClassMember &member, std::vector<ExprPtr> &args,
                     const vb::Variant &value, bool isSet, Frame &frame);
    vb::Variant readMemberValues(ClassInstance &instance, const ClassMember &member, com::Arguments args);
    void writeMemberValues(ClassInstance &instance, const ClassMember &member, com::Arguments args,
                           const vb::Variant &value, bool isSet);
    void drainTerminates();
    void runTerminate(ClassInstance *instance);
    void releaseScriptObjects();

    // Eval, Execute, ExecuteGlobal and GetRef (DynamicCode.cpp)
    vb::Variant evalText(const QString &code, Frame &frame);
    void executeText(const QString &code, Frame &frame, bool global);
    vb::Variant procedureReference(const QString &name, Frame &frame);
    std::shared_ptr<Program> fragment(const QString &code, Frame &frame, int kind);
    vb::Variant callBuiltin(const Builtin &builtin, std::vector<ExprPtr> &args, Frame &frame);
    vb::Variant callIntrinsic(NameExpr &name, std::vector<ExprPtr> &args, Frame &frame);
    vb::Variant runBody(Procedure &procedure, Frame &frame);

    void tick()
    {
        if (--m_ticks < 0 || m_memory.due() || m_memory.lookDue())
            checkStop();
    }
    void checkStop();
    // What the scripts' values hold now: variables, fields of the scripts' objects and
    // the slots of the running calls (MemoryUse.cpp).
    qint64 heldBytes() const;
    // Counts a value of so many characters or elements towards the memory ceiling before it
    // is made; raises "Out of memory" when it alone would break the ceiling.
    void requireRoomForText(qint64 characters);
    // The same for a text of so many characters that grows in place: only `made` are new.
    void requireRoomToAppend(qint64 characters, qint64 made);
    void requireRoomForElements(std::span<const int> upperBounds);
    [[noreturn]] void raise(int number, const QString &name = QString()) const;
    ScriptError scriptError(int number, const QString &description, const QString &source) const;
    ScriptError scriptError(const vb::Error &error) const;
    [[noreturn]] void rethrowForHost() const;

    Environment &m_env;
    ErrObject m_err;
    std::shared_ptr<ObjectLink> m_objects;
    std::vector<ClassInstance *> m_pendingTerminate;
    QHash<QString, std::shared_ptr<Program>> m_fragments;
    BuiltinContext m_builtinContext;
    CreatedObjects m_created;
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

    // The slots of the calls in progress, innermost last.
    std::vector<std::pair<const vb::Variant *, qsizetype>> m_frameSlots;
    MemoryCeiling m_memory;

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

#include "platform/script/vbscript/Interpreter.h"

#include <pthread.h>

#include <optional>

#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Enumerator.h"
#include "platform/script/SourceLine.h"
#include "platform/script/vbscript/Builtins.h"
#include "platform/script/vbscript/ScriptErrors.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/CountedObject.h"
#include "platform/vb/Error.h"
#include "platform/vb/Operators.h"

namespace script::vbs {

namespace {

// Loop iterations and calls between two looks at the clock and the cancel hook.
constexpr int TickInterval = 1024;
// Milliseconds between two calls of the cancel hook.
constexpr qint64 CancelPollInterval = 5;
// A ceiling for recursion besides the stack budget below.
constexpr int MaxCallDepth = 5000;
// Stack kept free below the deepest script call: expressions nest up to the parser's
// limit within one call, and built-ins and Qt calls need room of their own.
constexpr std::size_t StackReserve = 512 * 1024;

// The lowest address of the running thread's stack; asked once per thread, since the
// answer costs a read of the process's memory map.
const char *stackLimit()
{
    thread_local const char *limit = [] {
        pthread_attr_t attr;
        void *address = nullptr;
        std::size_t size = 0;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            pthread_attr_getstack(&attr, &address, &size);
            pthread_attr_destroy(&attr);
        }
        return static_cast<const char *>(address);
    }();
    return limit;
}

// Where the caller's frame stands on the thread's stack. The frame address, not the address
// of a local: a sanitizer that checks use after return keeps locals on a stack of its own.
inline const char *stackPosition()
{
    return static_cast<const char *>(__builtin_frame_address(0));
}

// How much of the running thread's stack the scripts may use below `position`.
std::size_t stackBudget(const char *position)
{
    const char *limit = stackLimit();
    if (!limit || limit >= position)
        return 256 * 1024;
    const std::size_t available = std::size_t(position - limit);
    if (available > 2 * StackReserve)
        return available - StackReserve;
    return available / 2;
}

bool isIntegral(const vb::Variant &value)
{
    return value.type() == vb::vbInteger || value.type() == vb::vbLong || value.type() == vb::vbByte;
}

qint64 integralValue(const vb::Variant &value)
{
    switch (value.type()) {
    case vb::vbInteger: return value.integerValue();
    case vb::vbLong: return value.longValue();
    case vb::vbByte: return value.byteValue();
    default: return qint64(vb::CDbl(value));
    }
}

bool isLiteralExpr(const Expr *expression)
{
    return expression->kind == ExprKind::Literal
           || (expression->kind == ExprKind::Name && static_cast<const NameExpr *>(expression)->binding == Binding::Constant);
}

std::vector<ExprPtr> &noArguments()
{
    static std::vector<ExprPtr> none;
    return none;
}

} // namespace

// The outermost entry from the host starts the clock and measures the stack; nested
// entries (a host object calling back into the engine) keep them.
class Interpreter::Entry
{
public:
    explicit Entry(Interpreter &interpreter)
        : m_i(interpreter), m_position(interpreter.m_position), m_code(interpreter.m_code),
          m_withSize(interpreter.m_withStack.size())
    {
        if (m_i.m_entryDepth++ == 0) {
            m_i.m_memory.enter();
            m_i.m_stackBase = stackPosition();
            m_i.m_stackBudget = stackBudget(m_i.m_stackBase);
            m_i.m_clock.start();
            m_i.m_ticks = TickInterval;
            m_i.m_stopped = false;
            m_i.m_lastPoll = -1;
            m_i.m_callDepth = 0;
        }
        m_i.m_position = Position();
    }
    ~Entry()
    {
        if (--m_i.m_entryDepth == 0)
            m_i.m_memory.leave();
        m_i.m_position = m_position;
        m_i.m_code = m_code;
        m_i.m_withStack.resize(m_withSize);
    }

private:
    Interpreter &m_i;
    Position m_position;
    const QString *m_code;
    std::size_t m_withSize;
};

class Interpreter::CallDepth
{
public:
    explicit CallDepth(Interpreter &interpreter) : m_i(interpreter)
    {
        m_i.tick();
        if (m_i.m_callDepth >= MaxCallDepth || std::size_t(m_i.m_stackBase - stackPosition()) > m_i.m_stackBudget)
            m_i.raise(vb::OutOfStackSpace);
        ++m_i.m_callDepth;
    }
    ~CallDepth() { --m_i.m_callDepth; }

private:
    Interpreter &m_i;
};

// The slots of a running call, for the measure of what the scripts hold.
class Interpreter::FrameSlots
{
public:
    FrameSlots(Interpreter &interpreter, const vb::Variant *first, qsizetype count) : m_i(interpreter)
    {
        m_i.m_frameSlots.emplace_back(first, count);
    }
    ~FrameSlots() { m_i.m_frameSlots.pop_back(); }

private:
    Interpreter &m_i;
};

// An array element passed by reference: the callee works on a copy, which goes back into
// the array when the call ends, the way an element would have changed in place. The
// element is not pointed at directly, since the callee may resize the array. The copy is
// held here rather than in the callee's slots, because those are gone when the write-back
// runs.
class Interpreter::ElementWriteBack
{
public:
    ElementWriteBack() = default;
    ElementWriteBack(const ElementWriteBack &) = delete;
    ElementWriteBack &operator=(const ElementWriteBack &) = delete;

    ~ElementWriteBack()
    {
        for (const Element &element : m_elements) {
            if (!element.array->isArray())
                continue;
            try {
                element.array->arrayRef().at(std::span<const int>(element.indices.data(), element.indices.size()))
                    = element.value;
            } catch (const vb::Error &) {
                // The callee shrank the array past the element: nothing to write back to.
            }
        }
    }

    // Room for the elements of a call with `count` arguments, so that the copies handed to
    // the callee never move.
    void reserve(std::size_t count) { m_elements.reserve(qsizetype(count)); }

    // The copy the callee works on when `argument` is an element of an array variable,
    // otherwise nullptr.
    vb::Variant *take(Interpreter &interpreter, Expr *argument, Frame &frame)
    {
        if (argument->kind != ExprKind::Call)
            return nullptr;
        auto &call = static_cast<CallExpr &>(*argument);
        if (call.callee->kind != ExprKind::Name || call.args.empty())
            return nullptr;
        vb::Variant *array = interpreter.reference(call.callee.get(), frame);
        if (!array || !array->isArray())
            return nullptr;
        QVarLengthArray<int, 4> indices;
        for (auto &index : call.args) {
            if (!index)
                interpreter.raise(vb::SubscriptOutOfRange);
            indices.append(vb::CLng(vb::valueOf(interpreter.eval(index.get(), frame))));
        }
        vb::Variant value = array->arrayValue().at(std::span<const int>(indices.data(), indices.size()));
        // Only an element that was read completely is written back.
        Q_ASSERT(m_elements.size() < m_elements.capacity());
        Element &element = m_elements.emplace_back();
        element.array = array;
        element.indices = std::move(indices);
        element.value = std::move(value);
        return &element.value;
    }

private:
    struct Element
    {
        vb::Variant *array = nullptr;
        vb::Variant value;
        QVarLengthArray<int, 4> indices;
    };
    QVarLengthArray<Element, 2> m_elements;
};

Interpreter::Interpreter(Environment &environment)
    : m_env(environment), m_objects(std::make_shared<ObjectLink>()), m_memory([this] { return heldBytes(); }, {})
{
    m_objects->interpreter = this;
    m_env.setErrObject(&m_err);
}

Interpreter::~Interpreter()
{
    releaseScriptObjects();
}

void Interpreter::reset()
{
    releaseScriptObjects();
    m_created.clear();
    m_err.Clear();
    m_withStack.clear();
    m_fragments.clear();
    m_objects = std::make_shared<ObjectLink>();
    m_objects->interpreter = this;
    m_memory.forget();
}

void Interpreter::setMemoryLimit(qint64 bytes)
{
    m_memory.setLimit(bytes);
    m_builtinContext.memory = bytes > 0 ? &m_memory : nullptr;
}

// Errors

void Interpreter::raise(int number, const QString &name) const
{
    QString description = errorDescription(number);
    if (!name.isEmpty())
        description += QStringLiteral(": '") + name + QLatin1Char('\'');
    throw vb::Error(number, description, runtimeErrorSource());
}

ScriptError Interpreter::scriptError(int number, const QString &description, const QString &source) const
{
    ScriptError error;
    error.number = number;
    error.description = description;
    error.source = source.isEmpty() ? runtimeErrorSource() : source;
    if (m_position.line > 0) {
        error.line = m_position.line;
        error.column = m_position.column;
        if (m_code)
            error.text = sourceLine(*m_code, error.line);
    }
    return error;
}

ScriptError Interpreter::scriptError(const vb::Error &error) const
{
    return scriptError(error.number(), error.description(), error.source());
}

void Interpreter::checkStop()
{
    m_ticks = TickInterval;
    m_memory.looked();
    if (!m_stopped && m_timeout >= 0 && m_clock.elapsed() > m_timeout) {
        m_stopped = true;
        throw ScriptException(scriptError(err::UserInterrupt, QStringLiteral("Script execution timed out after %1 ms").arg(m_timeout), QString()));
    }
    // The hook may process the host's events; a few times per frame is enough for it.
    if (!m_stopped && m_cancelHook) {
        const qint64 now = m_clock.elapsed();
        if (m_lastPoll < 0 || now - m_lastPoll >= CancelPollInterval) {
            m_lastPoll = now;
            if (m_cancelHook())
                m_stopped = true;
        }
    }
    if (m_stopped)
        throw ScriptException(scriptError(err::UserInterrupt, errorDescription(err::UserInterrupt), QString()));
    // Past the ceiling the script ends: On Error cannot catch this, or the script would
    // go on taking more.
    if (m_memory.due() && m_memory.reached())
        throw ScriptException(scriptError(vb::OutOfMemory, errorDescription(vb::OutOfMemory), QString()));
}

// Entries from the host

// Whatever went wrong leaves towards the host as a ScriptException that says where.
void Interpreter::rethrowForHost() const
{
    try {
        throw;
    } catch (const vb::Error &error) {
        throw ScriptException(scriptError(error));
    } catch (const std::bad_alloc &) {
        throw ScriptException(scriptError(vb::OutOfMemory, errorDescription(vb::OutOfMemory), QString()));
    } catch (const ScriptException &) {
        throw;
    } catch (const std::exception &error) {
        throw ScriptException(scriptError(vb::InternalError, QString::fromLocal8Bit(error.what()), QString()));
    }
}

void Interpreter::runProgram(Program &program, Module &module)
{
    Entry entry(*this);
    Frame frame;
    frame.module = &module;
    frame.code = &program.code;
    m_code = &program.code;
    try {
        execBlock(program.statements, frame);
        drainTerminates();
    } catch (...) {
        rethrowForHost();
    }
}

vb::Variant Interpreter::runProcedure(Procedure &procedure, QList<vb::Variant> &args)
{
    Entry entry(*this);
    m_code = procedure.code;
    try {
        // data() detaches, so that write-backs reach the caller's list.
        return callWithValues(procedure, com::Arguments(args.data(), std::size_t(args.size())), nullptr);
    } catch (...) {
        rethrowForHost();
    }
}

// Statements

Interpreter::Flow Interpreter::execBlock(Block &block, Frame &frame)
{
    for (auto &statement : block) {
        Flow flow;
        if (!frame.resumeNext) {
            flow = execute(*statement, frame);
        } else {
            try {
                flow = execute(*statement, frame);
            } catch (const vb::Error &error) {
                if (!frame.resumeNext)
                    throw;
                m_err.set(error);
                continue;
            }
        }
        if (!m_pendingTerminate.empty())
            drainTerminates();
        if (flow != Flow::Normal)
            return flow;
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::execute(Stmt &statement, Frame &frame)
{
    at(statement.line, statement.column);
    m_code = frame.code;
    switch (statement.kind) {
    case StmtKind::Assign:
        executeAssign(static_cast<AssignStmt &>(statement), frame);
        return Flow::Normal;
    case StmtKind::Call:
        executeCall(static_cast<CallStmt &>(statement), frame);
        return Flow::Normal;
    case StmtKind::If: {
        auto &s = static_cast<IfStmt &>(statement);
        for (auto &branch : s.branches) {
            at(branch.line, branch.column);
            if (truth(eval(branch.condition.get(), frame)))
                return execBlock(branch.body, frame);
        }
        return execBlock(s.elseBody, frame);
    }
    case StmtKind::Select:
        return executeSelect(static_cast<SelectStmt &>(statement), frame);
    case StmtKind::For:
        return executeFor(static_cast<ForStmt &>(statement), frame);
    case StmtKind::ForEach:
        return executeForEach(static_cast<ForEachStmt &>(statement), frame);
    case StmtKind::Do:
        return executeDo(static_cast<DoStmt &>(statement), frame);
    case StmtKind::With: {
        auto &s = static_cast<WithStmt &>(statement);
        vb::Variant object = eval(s.object.get(), frame);
        if (!object.isObject())
            raise(vb::ObjectRequired);
        const std::size_t size = m_withStack.size();
        m_withStack.push_back(std::move(object));
        struct Pop
        {
            std::vector<vb::Variant> &stack;
            std::size_t size;
            ~Pop() { stack.resize(size); }
        } pop{m_withStack, size};
        return execBlock(s.body, frame);
    }
    case StmtKind::Exit:
        switch (static_cast<ExitStmt &>(statement).what) {
        case ExitStmt::For: return Flow::ExitFor;
        case ExitStmt::Do: return Flow::ExitDo;
        default:
            // VBScript clears Err on Exit Sub and Exit Function, as on On Error Resume Next.
            m_err.Clear();
            return Flow::ExitProcedure;
        }
    case StmtKind::OnError:
        frame.resumeNext = static_cast<OnErrorStmt &>(statement).resumeNext;
        m_err.Clear();
        return Flow::Normal;
    case StmtKind::Dim:
        executeDim(static_cast<DimStmt &>(statement), frame);
        return Flow::Normal;
    case StmtKind::ReDim:
        executeReDim(static_cast<ReDimStmt &>(statement), frame);
        return Flow::Normal;
    case StmtKind::Erase:
        executeErase(static_cast<EraseStmt &>(statement), frame);
        return Flow::Normal;
    case StmtKind::Const:
        return Flow::Normal;
    }
    return Flow::Normal;
}

bool Interpreter::truth(const vb::Variant &condition)
{
    return vb::isTrue(condition.isObject() ? com::valueOf(condition) : condition);
}

void Interpreter::executeAssign(AssignStmt &statement, Frame &frame)
{
    if (appendInPlace(statement, frame))
        return;
    vb::Variant value = eval(statement.value.get(), frame);
    if (statement.isSet && !value.isObject())
        raise(vb::ObjectRequired);
    store(statement.target.get(), value, statement.isSet, frame);
}

// name = name & a & b ...: the pieces go onto the end of the variable's text where it
// stands, so that a text built up piece by piece costs what each step adds and not a copy
// of all it holds (a megabyte built in 100,000 steps took minutes). The pieces are evaluated
// in the order and with the checks of the plain evaluation; false when the statement has
// another form, or the variable holds no text, and nothing was evaluated.
bool Interpreter::appendInPlace(AssignStmt &statement, Frame &frame)
{
    if (statement.isSet || statement.target->kind != ExprKind::Name || statement.value->kind != ExprKind::Binary)
        return false;
    QVarLengthArray<Expr *, 8> pieces;   // the last first
    Expr *first = statement.value.get();
    while (first->kind == ExprKind::Binary && static_cast<BinaryExpr *>(first)->op == BinaryOp::Concat) {
        pieces.append(static_cast<BinaryExpr *>(first)->right.get());
        first = static_cast<BinaryExpr *>(first)->left.get();
    }
    auto &target = static_cast<NameExpr &>(*statement.target);
    if (pieces.isEmpty() || first->kind != ExprKind::Name
        || static_cast<NameExpr *>(first)->lowerName != target.lowerName)
        return false;
    const vb::Variant *slot = reference(first, frame);
    if (!slot || !slot->isString() || slot->hasOddByteCount())
        return false;

    // The variable's text as the plain evaluation reads it first; a piece may change the
    // variable meanwhile.
    vb::Variant held = *slot;
    const qint64 heldSize = held.stringValue().size();
    // Joining the pieces first gives what joining them one by one to the text gives, also for
    // texts of bytes (their bytes are joined).
    vb::Variant tail{QString()};
    for (qsizetype i = pieces.size() - 1; i >= 0; --i) {
        const vb::Variant piece = eval(pieces[i], frame);
        const qint64 pieceSize = piece.isString() ? piece.stringValue().size() : 0;
        requireRoomToAppend(heldSize + tail.stringValue().size() + pieceSize, pieceSize);
        tail = vb::concat(tail, piece);
    }

    vb::Variant *variable = reference(&target, frame);
    const bool unchanged = variable && variable->isString() && !variable->hasOddByteCount()
                           && variable->stringValue().constData() == held.stringValue().constData()
                           && variable->stringValue().size() == heldSize;
    if (!unchanged || tail.hasOddByteCount()) {
        store(&target, vb::concat(held, tail), false, frame);
        return true;
    }
    // Only the variable holds the text now, unless another value shares it.
    QString text = variable->stringValue();
    held = vb::Variant();
    *variable = vb::Variant();
    try {
        text.append(tail.stringValue());
    } catch (const std::bad_alloc &) {
        *variable = vb::Variant(std::move(text));
        throw;
    }
    *variable = vb::Variant(std::move(text));
    return true;
}

void Interpreter::executeCall(CallStmt &statement, Frame &frame)
{
    Expr *call = statement.call.get();
    switch (call->kind) {
    case ExprKind::Call:
        evalCall(static_cast<CallExpr &>(*call), frame);
        return;
    case ExprKind::Member:
        evalMember(static_cast<MemberExpr &>(*call), frame);
        return;
    case ExprKind::Name: {
        auto &name = static_cast<NameExpr &>(*call);
        if (name.binding == Binding::Unresolved)
            resolve(name, frame);
        switch (name.binding) {
        case Binding::Procedure:
        case Binding::Builtin:
        case Binding::Intrinsic:
        case Binding::ObjectMember:
        case Binding::ClassMember:
            evalName(name, frame);
            return;
        default:
            raise(vb::TypeMismatch, name.name);
        }
    }
    default:
        eval(call, frame);
        return;
    }
}

// One pass of a loop's body. False when the loop ends early; `result` is then what the
// loop answers: Normal after the loop's own Exit, otherwise the flow that leaves further.
bool Interpreter::loopPass(Block &body, Frame &frame, Flow exit, Flow &result)
{
    tick();
    const Flow flow = execBlock(body, frame);
    if (flow == Flow::Normal)
        return true;
    result = flow == exit ? Flow::Normal : flow;
    return false;
}

Interpreter::Flow Interpreter::executeFor(ForStmt &statement, Frame &frame)
{
    auto &variable = static_cast<NameExpr &>(*statement.variable);
    vb::Variant *counter = storage(variable, frame);
    // Texts count as the numbers they hold: For x = "1" To 2 Step "1" makes two passes.
    const auto bound = [&](Expr *expression) {
        vb::Variant value = vb::valueOf(eval(expression, frame));
        if (value.isString())
            value = vb::Variant(vb::CDbl(value));
        return value;
    };
    const vb::Variant from = bound(statement.from.get());
    const vb::Variant to = bound(statement.to.get());
    const vb::Variant step = statement.step ? bound(statement.step.get()) : vb::Variant(qint16(1));
    if (from.isNull() || to.isNull() || step.isNull())
        raise(vb::InvalidUseOfNull);

    if (isIntegral(from) && isIntegral(to) && isIntegral(step)) {
        // Whole numbers count without Variant arithmetic; the counter keeps VBScript's type.
        const bool useLong = from.type() == vb::vbLong || to.type() == vb::vbLong || step.type() == vb::vbLong;
        const auto make = [useLong](qint64 v) {
            if (!useLong && v >= -32768 && v <= 32767)
                return vb::Variant(qint16(v));
            return vb::Variant::fromInt64(v);
        };
        qint64 current = integralValue(from);
        const qint64 end = integralValue(to);
        const qint64 increment = integralValue(step);
        *counter = make(current);
        Flow result = Flow::Normal;
        while (increment >= 0 ? current <= end : current >= end) {
            if (!loopPass(statement.body, frame, Flow::ExitFor, result))
                break;
            at(statement.line, statement.column);
            // The body may have changed the counter.
            current = integralValue(vb::valueOf(*counter)) + increment;
            *counter = make(current);
        }
        return result;
    }

    const double end = vb::CDbl(to);
    const double increment = vb::CDbl(step);
    *counter = from;
    Flow result = Flow::Normal;
    while (true) {
        const double current = vb::CDbl(vb::valueOf(*counter));
        if (increment >= 0 ? current > end : current < end)
            break;
        if (!loopPass(statement.body, frame, Flow::ExitFor, result))
            break;
        at(statement.line, statement.column);
        *counter = vb::add(*counter, step);
    }
    return result;
}

Interpreter::Flow Interpreter::executeForEach(ForEachStmt &statement, Frame &frame)
{
    auto &variable = static_cast<NameExpr &>(*statement.variable);
    vb::Variant *element = storage(variable, frame);
    const vb::Variant collection = eval(statement.collection.get(), frame);
    if (collection.isArray()) {
        // A copy: the body may change or resize the array without disturbing the walk.
        const vb::Array array = collection.arrayValue();
        Flow result = Flow::Normal;
        for (const vb::Variant &item : array) {
            *element = item;
            if (!loopPass(statement.body, frame, Flow::ExitFor, result))
                return result;
        }
        endForEach(variable, frame);
        return result;
    }
    if (!collection.isObject())
        raise(vb::NotACollection);
    QObject *object = collection.objectValue();
    if (!object)
        raise(vb::ObjectVariableNotSet);
    com::Enumerator enumerator(object);
    vb::Variant item;
    Flow result = Flow::Normal;
    while (enumerator.next(item)) {
        *element = item;
        if (!loopPass(statement.body, frame, Flow::ExitFor, result))
            return result;
        at(statement.line, statement.column);
    }
    endForEach(variable, frame);
    return result;
}

void Interpreter::endForEach(NameExpr &variable, Frame &frame)
{
    // A walk that ran out of elements leaves its variable Empty, not on the last element
    // (Exit For keeps the element it stopped at). The body may have moved the variable's
    // storage (ReDim, Execute), so it is looked up again.
    *storage(variable, frame) = vb::Variant();
}

Interpreter::Flow Interpreter::executeDo(DoStmt &statement, Frame &frame)
{
    const auto holds = [&] {
        at(statement.conditionLine, statement.conditionColumn);
        return truth(eval(statement.condition.get(), frame)) != statement.isUntil;
    };
    // Exit Do passes through While ... Wend to the Do around it.
    const Flow exit = statement.isWhileWend ? Flow::Normal : Flow::ExitDo;
    Flow result = Flow::Normal;
    while (true) {
        if (statement.condition && statement.testFirst && !holds())
            break;
        if (!loopPass(statement.body, frame, exit, result))
            break;
        if (statement.condition && !statement.testFirst && !holds())
            break;
    }
    return result;
}

Interpreter::Flow Interpreter::executeSelect(SelectStmt &statement, Frame &frame)
{
    const vb::Variant subject = vb::valueOf(eval(statement.subject.get(), frame));
    const int subjectFlag = isLiteralExpr(statement.subject.get()) ? vb::LeftIsLiteral : 0;
    for (auto &clause : statement.clauses) {
        at(clause.line, clause.column);
        for (CaseTest &test : clause.tests) {
            const vb::Variant value = eval(test.value.get(), frame);
            const int flags = subjectFlag | (isLiteralExpr(test.value.get()) ? vb::RightIsLiteral : 0);
            bool match = false;
            switch (test.kind) {
            case CaseTest::Value:
                match = vb::isTrue(vb::equal(subject, value, flags));
                break;
            case CaseTest::Range: {
                const vb::Variant upper = eval(test.upper.get(), frame);
                const int upperFlags = subjectFlag | (isLiteralExpr(test.upper.get()) ? vb::RightIsLiteral : 0);
                match = vb::isTrue(vb::greaterEqual(subject, value, flags))
                        && vb::isTrue(vb::lessEqual(subject, upper, upperFlags));
                break;
            }
            case CaseTest::Compare:
                switch (test.op) {
                case BinaryOp::Equal: match = vb::isTrue(vb::equal(subject, value, flags)); break;
                case BinaryOp::NotEqual: match = vb::isTrue(vb::notEqual(subject, value, flags)); break;
                case BinaryOp::Less: match = vb::isTrue(vb::less(subject, value, flags)); break;
                case BinaryOp::Greater: match = vb::isTrue(vb::greater(subject, value, flags)); break;
                case BinaryOp::LessEqual: match = vb::isTrue(vb::lessEqual(subject, value, flags)); break;
                case BinaryOp::GreaterEqual: match = vb::isTrue(vb::greaterEqual(subject, value, flags)); break;
                default: break;
                }
                break;
            }
            if (match)
                return execBlock(clause.body, frame);
        }
    }
    return execBlock(statement.elseBody, frame);
}

void Interpreter::executeDim(DimStmt &statement, Frame &frame)
{
    for (auto &variable : statement.variables) {
        if (!variable.isArray)
            continue;
        vb::Variant *target = storage(*variable.name, frame);
        // The declaration makes the array once; running the Dim again keeps it.
        if (target->isArray())
            continue;
        if (variable.bounds.empty()) {
            *target = vb::Array();
            continue;
        }
        QVarLengthArray<int, 4> bounds;
        for (auto &bound : variable.bounds)
            bounds.append(vb::CLng(vb::valueOf(eval(bound.get(), frame))));
        requireRoomForElements(std::span<const int>(bounds.data(), bounds.size()));
        vb::Array array{std::span<const int>(bounds.data(), bounds.size())};
        array.setFixed(true);
        *target = std::move(array);
    }
}

void Interpreter::executeReDim(ReDimStmt &statement, Frame &frame)
{
    for (auto &item : statement.items) {
        vb::Variant *target = storage(*item.name, frame);
        // A fixed array refuses before its new bounds are looked at.
        if (target->isArray() && target->arrayValue().isFixed())
            raise(vb::ArrayFixedOrLocked);
        QVarLengthArray<int, 4> bounds;
        for (auto &bound : item.bounds)
            bounds.append(vb::CLng(vb::valueOf(eval(bound.get(), frame))));
        const std::span<const int> upper(bounds.data(), bounds.size());
        requireRoomForElements(upper);
        if (target->isArray())
            target->arrayRef().redim(upper, statement.preserve);
        else
            *target = vb::Array(upper);
    }
}

void Interpreter::executeErase(EraseStmt &statement, Frame &frame)
{
    for (auto &name : statement.names) {
        vb::Variant *target = storage(*name, frame);
        if (!target->isArray())
            raise(vb::TypeMismatch, name->name);
        target->arrayRef().erase();
    }
}

// Names and assignment

void Interpreter::resolve(NameExpr &name, Frame &frame)
{
    if (m_env.bind(name, name.module))
        return;
    if (name.optionExplicit || name.slot < 0 || !frame.procedure)
        raise(vb::VariableUndefined, name.name);
    name.binding = Binding::Local;
}

vb::Variant *Interpreter::storage(NameExpr &name, Frame &frame)
{
    while (true) {
        switch (name.binding) {
        case Binding::Local:
        case Binding::FunctionResult:
            return frame.locals[name.slot];
        case Binding::Field:
            return &frame.instance->field(name.slot);
        case Binding::Variable:
            if (name.readOnly)
                raise(vb::IllegalAssignment, name.name);
            return name.variable;
        case Binding::Unresolved:
            resolve(name, frame);
            continue;
        default:
            raise(vb::IllegalAssignment, name.name);
        }
    }
}

vb::Variant *Interpreter::reference(Expr *argument, Frame &frame)
{
    if (argument->kind != ExprKind::Name)
        return nullptr;
    auto &name = static_cast<NameExpr &>(*argument);
    if (name.binding == Binding::Unresolved)
        resolve(name, frame);
    switch (name.binding) {
    case Binding::Local:
    case Binding::FunctionResult:
        return frame.locals[name.slot];
    case Binding::Field:
        return &frame.instance->field(name.slot);
    case Binding::Variable:
        return name.readOnly ? nullptr : name.variable;
    default:
        return nullptr;
    }
}

void Interpreter::store(Expr *target, const vb::Variant &value, bool isSet, Frame &frame)
{
    const com::PutKind kind = isSet ? com::PutKind::Set : com::PutKind::Let;
    switch (target->kind) {
    case ExprKind::Name: {
        auto &name = static_cast<NameExpr &>(*target);
        if (name.binding == Binding::Unresolved)
            resolve(name, frame);
        if (name.binding == Binding::ObjectMember) {
            QObject *object = nullptr;
            namedObjectMember(name, object).put(object, {}, value, kind);
            return;
        }
        if (name.binding == Binding::ClassMember)
            return writeMember(*frame.instance, *name.classMember, noArguments(), value, isSet, frame);
        vb::Variant *slot = storage(name, frame);
        *slot = isSet ? value : vb::valueOf(value);
        return;
    }
    case ExprKind::Member: {
        auto &member = static_cast<MemberExpr &>(*target);
        vb::Variant holder;
        QObject *object = objectOf(member.object.get(), frame, holder);
        if (ClassInstance *instance = ClassInstance::from(object))
            return writeMember(*instance, memberOf(*instance, member, frame), noArguments(), value, isSet, frame);
        memberOf(member, object).put(object, {}, value, kind);
        return;
    }
    case ExprKind::Call: {
        auto &call = static_cast<CallExpr &>(*target);
        Arguments args;
        if (call.callee->kind == ExprKind::Member) {
            auto &member = static_cast<MemberExpr &>(*call.callee);
            vb::Variant holder;
            QObject *object = objectOf(member.object.get(), frame, holder);
            // Assigning through a stable lookup is assigning to the default member of its answer.
            if (const vb::Variant *kept = keptAnswer(call, object))
                return com::putDefault(kept->objectValue(), {}, value, kind);
            if (ClassInstance *instance = ClassInstance::from(object))
                return writeMember(*instance, memberOf(*instance, member, frame), call.args, value, isSet, frame);
            const com::Member &resolved = memberOf(member, object);
            vb::Variant answer;
            if (lookUp(call, resolved, object, frame, answer)) {
                if (const vb::Variant *kept = keptAnswer(call, object))
                    return com::putDefault(kept->objectValue(), {}, value, kind);
            }
            evalArguments(call.args, args, frame);
            resolved.put(object, com::Arguments(args.data(), args.size()), value, kind);
            return;
        }
        if (call.callee->kind == ExprKind::Name) {
            auto &name = static_cast<NameExpr &>(*call.callee);
            if (name.binding == Binding::Unresolved)
                resolve(name, frame);
            if (name.binding == Binding::ClassMember)
                return writeMember(*frame.instance, *name.classMember, call.args, value, isSet, frame);
            if (name.binding == Binding::ObjectMember) {
                QObject *object = nullptr;
                const com::Member &member = namedObjectMember(name, object);
                evalArguments(call.args, args, frame);
                member.put(object, com::Arguments(args.data(), args.size()), value, kind);
                return;
            }
            if (name.binding != Binding::Local && name.binding != Binding::Variable && name.binding != Binding::FunctionResult
                && name.binding != Binding::Field)
                raise(vb::IllegalAssignment, name.name);
            evalArguments(call.args, args, frame);
            // A named object takes the assignment through its default member.
            vb::Variant *slot = name.binding == Binding::Variable ? name.variable
                              : name.binding == Binding::Field ? &frame.instance->field(name.slot)
                                                               : frame.locals[name.slot];
            if (slot->isArray()) {
                QVarLengthArray<int, 4> indices;
                for (const vb::Variant &arg : args)
                    indices.append(vb::CLng(vb::valueOf(arg)));
                slot->arrayRef().at(std::span<const int>(indices.data(), indices.size())) = isSet ? value : vb::valueOf(value);
                return;
            }
            if (slot->isObject()) {
                const vb::Variant holder = *slot;
                QObject *object = holder.objectValue();
                if (!object)
                    raise(vb::ObjectVariableNotSet);
                com::putDefault(object, com::Arguments(args.data(), args.size()), value, kind);
                return;
            }
            raise(vb::TypeMismatch, name.name);
        }
        const vb::Variant callee = eval(call.callee.get(), frame);
        if (!callee.isObject())
            raise(vb::IllegalAssignment);
        QObject *object = callee.objectValue();
        if (!object)
            raise(vb::ObjectVariableNotSet);
        evalArguments(call.args, args, frame);
        com::putDefault(object, com::Arguments(args.data(), args.size()), value, kind);
        return;
    }
    default:
        raise(vb::IllegalAssignment);
    }
}

// `holder` keeps the object alive while its member runs, should that drop the last
// other reference to it.
QObject *Interpreter::objectOf(Expr *expression, Frame &frame, vb::Variant &holder)
{
    // An object in a variable is used where it is, unless it counts its references: only
    // then can the member's call drop the last one, and only then does the holder count.
    if (expression && expression->kind == ExprKind::Name) {
        const auto &name = static_cast<const NameExpr &>(*expression);
        const vb::Variant *slot = name.binding == Binding::Variable ? name.variable
                                : name.binding == Binding::Local || name.binding == Binding::FunctionResult
                                    ? frame.locals[name.slot]
                                    : nullptr;
        if (slot && slot->isObject()) {
            QObject *object = slot->objectValue();
            if (object && !vb::CountedObject::from(object))
                return object;
        }
    }
    vb::Variant &value = holder;
    if (expression)
        value = eval(expression, frame);
    else if (!m_withStack.empty())
        value = m_withStack.back();
    if (!value.isObject())
        raise(vb::ObjectRequired, expression && expression->kind == ExprKind::Name
                                       ? static_cast<NameExpr *>(expression)->name : QString());
    QObject *object = value.objectValue();
    if (!object)
        raise(vb::ObjectVariableNotSet);
    return object;
}

// A member of a named object that was added with its members, used without the object's
// name. The handle is looked up again only when the host replaced the object by one of
// another class.
const com::Member &Interpreter::namedObjectMember(NameExpr &name, QObject *&object)
{
    object = name.variable->objectValue();
    if (!object)
        raise(vb::ObjectVariableNotSet);
    if (name.member.metaObject() != object->metaObject())
        name.member = com::Member::find(object->metaObject(), name.name);
    if (!name.member)
        raise(vb::MemberNotSupported, name.name);
    return name.member;
}

// What the call kept of its last answer for `object`, while that holds.
const vb::Variant *Interpreter::keptAnswer(CallExpr &call, QObject *object) const
{
    const KeptLookup *kept = call.kept.get();
    return kept && kept->object == object && kept->validity.holds() ? &kept->answer : nullptr;
}

// Calls a member that is a stable lookup with the call's literal arguments and keeps the
// answer where the object says it may be kept; false where the call is no such lookup,
// without having called anything. Literal arguments have no side effects to repeat and
// name the same item each time.
bool Interpreter::lookUp(CallExpr &call, const com::Member &member, QObject *object, Frame &frame, vb::Variant &answer)
{
    if (!member.isStableLookup())
        return false;
    for (const ExprPtr &argument : call.args) {
        if (!argument || argument->kind != ExprKind::Literal)
            return false;
    }
    Arguments args;
    evalArguments(call.args, args, frame);
    com::LookupValidity validity;
    answer = member.get(object, com::Arguments(args.data(), args.size()), validity);
    if (validity.isKnown()) {
        if (!call.kept)
            call.kept = std::make_unique<KeptLookup>();
        *call.kept = KeptLookup{object, answer, validity};
    } else {
        call.kept.reset();
    }
    return true;
}

const com::Member &Interpreter::memberOf(MemberExpr &member, QObject *object)
{
    const QMetaObject *metaObject = object->metaObject();
    if (metaObject != member.cachedClass) {
        member.cachedMember = com::Member::find(metaObject, member.name);
        member.cachedClass = metaObject;
    }
    if (!member.cachedMember)
        raise(vb::MemberNotSupported, member.name);
    return member.cachedMember;
}

// Expressions

vb::Variant Interpreter::eval(Expr *expression, Frame &frame)
{
    switch (expression->kind) {
    case ExprKind::Literal:
        return static_cast<LiteralExpr *>(expression)->value;
    case ExprKind::Name:
        return evalName(static_cast<NameExpr &>(*expression), frame);
    case ExprKind::Member:
        return evalMember(static_cast<MemberExpr &>(*expression), frame);
    case ExprKind::Call:
        return evalCall(static_cast<CallExpr &>(*expression), frame);
    case ExprKind::Unary:
        return evalUnary(static_cast<UnaryExpr &>(*expression), frame);
    case ExprKind::Binary:
        return evalBinary(static_cast<BinaryExpr &>(*expression), frame);
    case ExprKind::Paren:
        return eval(static_cast<ParenExpr *>(expression)->inner.get(), frame);
    case ExprKind::New:
        return newInstance(static_cast<NewExpr &>(*expression));
    }
    return vb::Variant();
}

vb::Variant Interpreter::evalName(NameExpr &name, Frame &frame)
{
    while (true) {
        switch (name.binding) {
        case Binding::Local:
        case Binding::FunctionResult:
            return *frame.locals[name.slot];
        case Binding::Variable:
            return *name.variable;
        case Binding::Constant:
            return name.constant;
        case Binding::Procedure:
            return callProcedure(**name.procedure, noArguments(), frame);
        case Binding::Builtin:
            return callBuiltin(*name.builtin, noArguments(), frame);
        case Binding::Intrinsic:
            return callIntrinsic(name, noArguments(), frame);
        case Binding::ObjectMember: {
            QObject *object = nullptr;
            return namedObjectMember(name, object).get(object);
        }
        case Binding::Field:
            return frame.instance->field(name.slot);
        case Binding::ClassMember:
            return readMember(*frame.instance, *name.classMember, noArguments(), frame);
        case Binding::Me:
            return vb::Variant(static_cast<QObject *>(frame.instance));
        case Binding::Unresolved:
            resolve(name, frame);
            continue;
        }
        return vb::Variant();
    }
}

vb::Variant Interpreter::evalMember(MemberExpr &member, Frame &frame)
{
    vb::Variant holder;
    QObject *object = objectOf(member.object.get(), frame, holder);
    if (ClassInstance *instance = ClassInstance::from(object))
        return readMember(*instance, memberOf(*instance, member, frame), noArguments(), frame);
    return memberOf(member, object).get(object);
}

void Interpreter::evalArguments(std::vector<ExprPtr> &args, Arguments &values, Frame &frame)
{
    values.reserve(qsizetype(args.size()));
    for (auto &arg : args)
        values.append(arg ? eval(arg.get(), frame) : vb::Variant::missing());
}

// Variables passed to a host object's method go by reference, as to a script procedure:
// what a by-reference parameter wrote into its argument reaches the variable.
void Interpreter::writeBack(std::vector<ExprPtr> &args, const Arguments &values, Frame &frame)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (!args[i] || args[i]->kind != ExprKind::Name)
            continue;
        vb::Variant *variable = reference(args[i].get(), frame);
        if (variable && !variable->isIdenticalTo(values[qsizetype(i)]))
            *variable = values[qsizetype(i)];
    }
}

vb::Variant Interpreter::indexOrDefault(const vb::Variant &target, Arguments &args, const QString &name)
{
    if (target.isArray()) {
        QVarLengthArray<int, 4> indices;
        for (const vb::Variant &arg : args)
            indices.append(vb::CLng(vb::valueOf(arg)));
        return target.arrayValue().at(std::span<const int>(indices.data(), indices.size()));
    }
    if (target.isObject()) {
        QObject *object = target.objectValue();
        if (!object)
            raise(vb::ObjectVariableNotSet);
        return com::getDefault(object, com::Arguments(args.data(), args.size()));
    }
    raise(vb::TypeMismatch, name);
}

vb::Variant Interpreter::evalCall(CallExpr &call, Frame &frame)
{
    Expr *callee = call.callee.get();
    while (callee->kind == ExprKind::Paren)
        callee = static_cast<ParenExpr &>(*callee).inner.get();
    Arguments args;
    if (callee->kind == ExprKind::Name) {
        auto &name = static_cast<NameExpr &>(*callee);
        while (true) {
            switch (name.binding) {
            case Binding::Procedure:
                return callProcedure(**name.procedure, call.args, frame);
            case Binding::ClassMember:
                return readMember(*frame.instance, *name.classMember, call.args, frame);
            case Binding::Field:
                evalArguments(call.args, args, frame);
                return indexOrDefault(vb::Variant(frame.instance->field(name.slot)), args, name.name);
            case Binding::Me:
                evalArguments(call.args, args, frame);
                return indexOrDefault(vb::Variant(static_cast<QObject *>(frame.instance)), args, name.name);
            case Binding::Builtin:
                return callBuiltin(*name.builtin, call.args, frame);
            case Binding::Intrinsic:
                return callIntrinsic(name, call.args, frame);
            case Binding::ObjectMember: {
                QObject *object = nullptr;
                const com::Member &member = namedObjectMember(name, object);
                evalArguments(call.args, args, frame);
                vb::Variant result = member.get(object, com::Arguments(args.data(), args.size()));
                writeBack(call.args, args, frame);
                return result;
            }
            case Binding::Unresolved:
                resolve(name, frame);
                continue;
            case Binding::Local:
            case Binding::FunctionResult:
            case Binding::Variable: {
                // An object called with arguments (a procedure from GetRef, a collection)
                // gets variables by reference, as a member of a host object does.
                const vb::Variant target = name.binding == Binding::Variable ? *name.variable : *frame.locals[name.slot];
                evalArguments(call.args, args, frame);
                vb::Variant result = indexOrDefault(target, args, name.name);
                if (target.isObject())
                    writeBack(call.args, args, frame);
                return result;
            }
            case Binding::Constant:
                evalArguments(call.args, args, frame);
                return indexOrDefault(name.constant, args, name.name);
            }
        }
    }
    if (callee->kind == ExprKind::Member) {
        auto &member = static_cast<MemberExpr &>(*callee);
        vb::Variant holder;
        QObject *object = objectOf(member.object.get(), frame, holder);
        if (const vb::Variant *kept = keptAnswer(call, object))
            return *kept;
        if (ClassInstance *instance = ClassInstance::from(object))
            return readMember(*instance, memberOf(*instance, member, frame), call.args, frame);
        const com::Member &resolved = memberOf(member, object);
        vb::Variant answer;
        if (lookUp(call, resolved, object, frame, answer))
            return answer;
        evalArguments(call.args, args, frame);
        vb::Variant result = resolved.get(object, com::Arguments(args.data(), args.size()));
        writeBack(call.args, args, frame);
        return result;
    }
    const vb::Variant target = eval(callee, frame);
    evalArguments(call.args, args, frame);
    return indexOrDefault(target, args, QString());
}

vb::Variant Interpreter::evalUnary(UnaryExpr &unary, Frame &frame)
{
    const vb::Variant operand = eval(unary.operand.get(), frame);
    switch (unary.op) {
    case UnaryOp::Negate: return vb::negate(operand);
    case UnaryOp::Not: return vb::logicalNot(operand);
    case UnaryOp::Plus: return operand;   // even an object stays itself: +x Is x
    }
    return operand;
}

vb::Variant Interpreter::evalBinary(BinaryExpr &binary, Frame &frame)
{
    const vb::Variant left = eval(binary.left.get(), frame);
    const vb::Variant right = eval(binary.right.get(), frame);
    const int flags = binary.compareFlags;
    switch (binary.op) {
    case BinaryOp::Power: return vb::power(left, right);
    case BinaryOp::Multiply: return vb::multiply(left, right);
    case BinaryOp::Divide: return vb::divide(left, right);
    case BinaryOp::IntDivide: return vb::intDivide(left, right);
    case BinaryOp::Mod: return vb::modulo(left, right);
    case BinaryOp::Add:
        if (left.isString() && right.isString())
            requireRoomForText(qint64(left.stringValue().size()) + right.stringValue().size());
        return vb::add(left, right);
    case BinaryOp::Subtract: return vb::subtract(left, right);
    case BinaryOp::Concat:
        requireRoomForText((left.isString() ? qint64(left.stringValue().size()) : 0)
                           + (right.isString() ? right.stringValue().size() : 0));
        return vb::concat(left, right);
    case BinaryOp::Equal: return vb::equal(left, right, flags);
    case BinaryOp::NotEqual: return vb::notEqual(left, right, flags);
    case BinaryOp::Less: return vb::less(left, right, flags);
    case BinaryOp::Greater: return vb::greater(left, right, flags);
    case BinaryOp::LessEqual: return vb::lessEqual(left, right, flags);
    case BinaryOp::GreaterEqual: return vb::greaterEqual(left, right, flags);
    case BinaryOp::Is: return vb::Variant(vb::isSameObject(left, right));
    case BinaryOp::And: return vb::logicalAnd(left, right);
    case BinaryOp::Or: return vb::logicalOr(left, right);
    case BinaryOp::Xor: return vb::logicalXor(left, right);
    case BinaryOp::Eqv: return vb::logicalEqv(left, right);
    case BinaryOp::Imp: return vb::logicalImp(left, right);
    }
    return vb::Variant();
}

// Calls

// Runs a procedure on slots of its own: `bind(values, locals)` puts the arguments in,
// values by value and locals pointed elsewhere by reference; `trailing` is the value that
// a Property Let or Set receives after them, `me` the object of a method. The objects
// that go with the slots have their Class_Terminate run before the call returns.
template<typename Bind>
vb::Variant Interpreter::invoke(Procedure &procedure, std::size_t argumentCount, ClassInstance *me,
                                const vb::Variant *trailing, Bind &&bind)
{
    if (argumentCount + (trailing ? 1 : 0) != procedure.params.size())
        raise(vb::WrongArgumentCount, procedure.name);
    CallDepth depth(*this);
    vb::Variant result;
    {
        const int count = procedure.slotCount;
        QVarLengthArray<vb::Variant, 16> values(count);
        QVarLengthArray<vb::Variant *, 16> locals(count);
        for (int i = 0; i < count; ++i)
            locals[i] = &values[i];
        const FrameSlots frameSlots(*this, values.constData(), values.size());
        bind(values, locals);
        if (trailing)
            values[qsizetype(argumentCount)] = *trailing;
        const Position position = m_position;
        const QString *code = m_code;
        Frame frame;
        frame.procedure = &procedure;
        frame.module = procedure.module;
        frame.code = procedure.code;
        frame.locals = locals.data();
        frame.instance = me;
        result = runBody(procedure, frame);
        m_position = position;
        m_code = code;
    }
    if (!m_pendingTerminate.empty())
        drainTerminates();
    return result;
}

vb::Variant Interpreter::callProcedure(Procedure &procedure, std::vector<ExprPtr> &args, Frame &caller,
                                       ClassInstance *me, const vb::Variant *trailing)
{
    ElementWriteBack elements;
    elements.reserve(args.size());
    return invoke(procedure, args.size(), me, trailing, [&](auto &values, auto &locals) {
        for (std::size_t i = 0; i < args.size(); ++i) {
            Expr *arg = args[i].get();
            if (!arg)
                raise(vb::WrongArgumentCount, procedure.name);
            if (procedure.params[i].byRef) {
                if (vb::Variant *ref = reference(arg, caller)) {
                    locals[qsizetype(i)] = ref;
                    continue;
                }
                if (vb::Variant *element = elements.take(*this, arg, caller)) {
                    locals[qsizetype(i)] = element;
                    continue;
                }
            }
            values[qsizetype(i)] = eval(arg, caller);
        }
    });
}

// Calls from the host side: by-reference parameters work on the arguments themselves.
vb::Variant Interpreter::callWithValues(Procedure &procedure, com::Arguments args, ClassInstance *me,
                                        const vb::Variant *trailing)
{
    // Only a call from outside any running script starts the clock and the stack count;
    // inside one, an error keeps the position where it happened.
    std::optional<Entry> entry;
    if (m_entryDepth == 0)
        entry.emplace(*this);
    return invoke(procedure, args.size(), me, trailing, [&](auto &values, auto &locals) {
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (args[i].isMissing())
                raise(vb::WrongArgumentCount, procedure.name);
            if (procedure.params[i].byRef)
                locals[qsizetype(i)] = &args[i];
            else
                values[qsizetype(i)] = args[i];
        }
    });
}

vb::Variant Interpreter::runBody(Procedure &procedure, Frame &frame)
{
    execBlock(procedure.body, frame);
    if (!procedure.isFunction)
        return vb::Variant();
    return std::move(*frame.locals[procedure.resultSlot]);
}

vb::Variant Interpreter::callBuiltin(const Builtin &builtin, std::vector<ExprPtr> &args, Frame &frame)
{
    std::size_t count = args.size();
    while (count > 0 && !args[count - 1])
        --count;
    if (int(count) < builtin.minArgs || int(count) > builtin.maxArgs)
        raise(vb::WrongArgumentCount, QString::fromLatin1(builtin.name));
    if (std::size_t(m_builtinDepth) >= m_builtinArgs.size())
        m_builtinArgs.emplace_back();
    QList<vb::Variant> &values = m_builtinArgs[std::size_t(m_builtinDepth)];
    struct Level
    {
        int &depth;
        QList<vb::Variant> &values;
        ~Level()
        {
            values.clear();
            --depth;
        }
    } level{++m_builtinDepth, values};
    values.clear();
    for (std::size_t i = 0; i < count; ++i)
        values.append(args[i] ? eval(args[i].get(), frame) : vb::Variant::missing());
    return builtin.function(m_builtinContext, values);
}

vb::Variant Interpreter::callIntrinsic(NameExpr &name, std::vector<ExprPtr> &args, Frame &frame)
{
    if (name.intrinsic == Intrinsic::NotSupported) {
        throw vb::Error(vb::ActionNotSupported,
                        QStringLiteral("'%1' is not supported by this script engine").arg(name.name),
                        runtimeErrorSource());
    }
    if (name.intrinsic != Intrinsic::CreateObject) {
        // Eval, Execute, ExecuteGlobal and GetRef take one text.
        if (args.size() != 1 || !args[0])
            raise(vb::WrongArgumentCount, name.name);
        const QString text = vb::CStr(vb::valueOf(eval(args[0].get(), frame)));
        switch (name.intrinsic) {
        case Intrinsic::Eval: return evalText(text, frame);
        case Intrinsic::Execute: executeText(text, frame, false); return vb::Variant();
        case Intrinsic::ExecuteGlobal: executeText(text, frame, true); return vb::Variant();
        default: return procedureReference(text, frame);
        }
    }
    // CreateObject(class [, server]): only classes of this system's own table.
    if (args.empty() || args.size() > 2 || !args[0])
        raise(vb::WrongArgumentCount, name.name);
    const QString progId = vb::CStr(vb::valueOf(eval(args[0].get(), frame)));
    if (args.size() == 2 && args[1]) {
        const QString server = vb::CStr(vb::valueOf(eval(args[1].get(), frame)));
        if (!server.isEmpty())
            raise(vb::CannotCreateObject, progId);
    }
    QObject *created = com::createObject(progId);
    m_created.add(created);
    return vb::Variant(created);
}

} // namespace script::vbs

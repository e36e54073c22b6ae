#include "platform/script/jscript/JScriptEngine.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJSEngine>
#include <QSet>
#include <atomic>

#include "platform/script/MemoryCeiling.h"
#include "platform/script/MemoryRoom.h"
#include "platform/script/NameKey.h"
#include "platform/script/jscript/CodeInstrumentation.h"
#include "platform/script/jscript/EngineAccess.h"
#include "platform/script/jscript/ObjectBridge.h"
#include "platform/script/jscript/ScriptErrorMapping.h"
#include "platform/script/jscript/Ticker.h"
#include "platform/script/jscript/Watchdog.h"
#include "platform/vb/Error.h"

namespace script::js {

namespace {

// How often a running script asks the cancel hook: often enough for a responsive window,
// seldom enough to cost nothing.
constexpr qint64 HookIntervalMs = 20;
// How often the probes of a running script call the host: for the memory ceiling, and for
// the cancel hook when its interval has passed.
constexpr std::chrono::milliseconds ProbeInterval(5);

enum class Stop : int { None, TimedOut, Cancelled, OutOfMemory };

// VB's "User interrupt occurred": a script stopped by the time limit or the cancel hook.
constexpr int UserInterrupt = 18;

struct Module
{
    QString name;
    QList<ProcedureInfo> procedures;
    QStringList functionNames;           // what the module's scope holds, for its later texts
    QHash<QString, QJSValue> functions;
};

QString moduleKey(const QString &name)
{
    return nameKey(name);
}

[[noreturn]] void fail(int number, const QString &description, const QString &source = runtimeErrorSource())
{
    ScriptError error;
    error.number = number;
    error.description = description;
    error.source = source;
    throw ScriptException(std::move(error));
}

// The collector marks what the scripts hold with a stack of its own and ends the process
// when that is full. A chain of values in which each link leaves one more to mark (a list
// of pairs a million links long) takes a slot of eight bytes per link, and a link is two
// objects of at least 32 bytes each: with a slot for every eight bytes the scripts may
// come to hold (twice the ceiling before the ceiling stops them) no chain fills it. The
// engine reads the size when it is made, in bytes (whole pages).
qint64 markStackFor(qint64 ceiling)
{
    constexpr qint64 EngineDefault = qint64(2) << 20;
    constexpr qint64 Most = qint64(1) << 30;
    const qint64 held = ceiling > 0 ? 2 * ceiling : memoryRoom();
    return qBound(EngineDefault, held / 8, Most) & ~qint64(0xFFFF);
}

void setMarkStack(qint64 bytes)
{
    static const QByteArray Variable("QV4_GC_MAX_STACK_SIZE");
    const QByteArray value = QByteArray::number(bytes);
    if (qgetenv(Variable.constData()) != value)
        qputenv(Variable.constData(), value);
}

void mergeProcedures(QList<ProcedureInfo> &into, const QList<ProcedureInfo> &from)
{
    for (const ProcedureInfo &info : from) {
        auto it = std::find_if(into.begin(), into.end(), [&](const ProcedureInfo &p) { return p.name == info.name; });
        if (it == into.end())
            into.append(info);
        else
            *it = info;   // a later definition replaces the earlier one in place
    }
}

} // namespace

class JScriptEngine::Private
{
public:
    Private()
        : ticker(ProbeInterval), watchdog([this] { expire(); }),
          memory([this] { return heldMemory(engine.get()); }, [this] { runaway(); })
    {
        create();
    }

    void create()
    {
        // Script values first, then the bridge and the instrumentation, then the engine they
        // belong to.
        modules.clear();
        texts.clear();
        identifiers.clear();
        instrumentation.reset();
        bridge.reset();
        ticker.setCounter(nullptr);
        ticks = QJSValue();
        markStack = markStackFor(memory.limit());
        setMarkStack(markStack);
        // The memory ceiling's thread may stop the engine: it never sees one half replaced.
        std::unique_ptr<QJSEngine> fresh = std::make_unique<QJSEngine>();
        memory.exclusively([&] { engine.swap(fresh); });
        fresh.reset();
        bridge = std::make_unique<ObjectBridge>(engine.get(), [this] { probe(); });
        bridge->setValueSource(valueSourceHook);
        int *counter = nullptr;
        ticks = newCounter(engine.get(), counter);
        ticker.setCounter(counter);
        bridge->install(ticks);
        // After the bridge: its own code takes no probes.
        instrumentation = std::make_unique<CodeInstrumentation>(engine.get());
        modules.insert(moduleKey(Engine::GlobalModule), Module{Engine::GlobalModule, {}, {}, {}});
        memory.forget();
        pristine = true;
    }

    void expire()
    {
        // Watchdog thread: only atomics are touched here.
        stop.store(int(Stop::TimedOut));
        engine->setInterrupted(true);
    }

    void runaway()
    {
        // Watching thread: only atomics here. A stop that comes after its call ended is
        // undone when the next call begins; the engine is never replaced meanwhile (see
        // create()).
        stop.store(int(Stop::OutOfMemory));
        engine->setInterrupted(true);
    }

    // Whether what the heap holds has reached the ceiling: measured exactly only when the
    // heap's size, garbage included, or the process's growth could mean it.
    bool atCeiling()
    {
        const qint64 ceiling = memory.limit();
        if (ceiling <= 0 || (!memory.due() && heapSize(engine.get()) < ceiling))
            return false;
        return memory.reached();
    }

    void probe()
    {
        if (atCeiling()) {
            stop.store(int(Stop::OutOfMemory));
            engine->setInterrupted(true);
            return;
        }
        if (!cancelHook || sinceHook.elapsed() < HookIntervalMs)
            return;
        sinceHook.restart();
        if (cancelHook()) {
            stop.store(int(Stop::Cancelled));
            engine->setInterrupted(true);
        }
    }

    Module &module(const QString &name)
    {
        auto it = modules.find(moduleKey(name));
        if (it == modules.end())
            fail(vb::InvalidProcedureCall, QStringLiteral("Unbekanntes Modul: %1").arg(name));
        return it.value();
    }

    std::optional<QString> textOf(const QString &fileName) const
    {
        auto it = texts.constFind(fileName);
        return it == texts.constEnd() ? std::nullopt : std::optional<QString>(it.value());
    }

    [[noreturn]] void raise(const QJSValue &thrown, bool compiling)
    {
        throw ScriptException(
            toScriptError(bridge->recovered(thrown), compiling, [this](const QString &f) { return textOf(f); }));
    }

    // Runs one piece of script work with the time limit and the stop checks around it.
    template<typename F>
    QJSValue guardedRun(F &&work, bool &threw, QJSValue &thrown)
    {
        if (depth == 0) {
            // What earlier calls left may be at the ceiling already.
            if (atCeiling())
                fail(vb::OutOfMemory, vb::standardErrorText(vb::OutOfMemory));
            stop.store(int(Stop::None));
            engine->setInterrupted(false);
            sinceHook.start();
            if (timeout >= 0)
                watchdog.arm(timeout);
            memory.enter();
            ticker.start();
        }
        ++depth;
        QJSValue result;
        try {
            result = work(threw, thrown);
        } catch (...) {
            leave();
            throw;
        }
        leave();
        return result;
    }

    void leave()
    {
        if (--depth > 0)
            return;
        watchdog.disarm();
        ticker.stop();
        memory.leave();
        const Stop reason = Stop(stop.exchange(int(Stop::None)));
        engine->setInterrupted(false);
        if (reason == Stop::None)
            return;
        // A stop that came after the work had ended changes nothing.
        stoppedBy = reason;
    }

    void checkStopped(bool threw)
    {
        const Stop reason = stoppedBy;
        stoppedBy = Stop::None;
        if (!threw || reason == Stop::None)
            return;
        if (reason == Stop::OutOfMemory) {
            // The next call starts from a fresh measure, without this call's garbage.
            memory.reached();
            fail(vb::OutOfMemory, vb::standardErrorText(vb::OutOfMemory));
        }
        // The number and texts of the VBScript engine's stops, so callers see one error.
        if (reason == Stop::TimedOut)
            fail(UserInterrupt, QStringLiteral("Script execution timed out after %1 ms").arg(timeout));
        fail(UserInterrupt, QStringLiteral("User interrupt occurred"));
    }

    // Calls a function of a script with errors caught: on a throw, `thrown` receives what
    // was thrown and the result is undefined.
    QJSValue call(const QJSValue &function, const QJSValueList &arguments, bool &threw, QJSValue &thrown)
    {
        QJSValue result = callCaught(engine.get(), function, arguments, threw);
        if (!threw)
            return result;
        thrown = result;
        return QJSValue();
    }

    // The text to compile for an added text, with its probes where they fit.
    QString prepare(const QString &code, QList<ProcedureInfo> &functions)
    {
        const ScannedSource source = CodeInstrumentation::scan(code);
        functions = source.functions;
        for (const QString &name : source.identifiers)
            identifiers.insert(name);
        bridge->addAliases(QStringList(identifiers.cbegin(), identifiers.cend()));
        const CodeInstrumentation::Program program = instrumentation->program(source, code);
        unwatchedLine = program.unwatchedLine;
        return program.text;
    }

    std::unique_ptr<QJSEngine> engine;
    std::unique_ptr<ObjectBridge> bridge;
    std::unique_ptr<CodeInstrumentation> instrumentation;
    QHash<QString, Module> modules;
    QHash<QString, QString> texts;   // file name given to QJSEngine → the added text
    QSet<QString> identifiers;       // every name the added texts use on their own
    int textCounter = 0;
    int unwatchedLine = 0;   // of the text added last
    int timeout = -1;
    std::function<bool()> cancelHook;
    ExactNumbers::ValueSource valueSourceHook;
    std::atomic<int> stop{int(Stop::None)};
    Stop stoppedBy = Stop::None;
    int depth = 0;
    qint64 markStack = 0;   // what the engine was made with
    bool pristine = true;   // nothing added since it was made
    QElapsedTimer sinceHook;
    QJSValue ticks;   // what the probes read, raised by the ticker
    Ticker ticker;
    Watchdog watchdog;
    MemoryCeiling memory;
};

JScriptEngine::JScriptEngine() : d(std::make_unique<Private>()) {}

JScriptEngine::~JScriptEngine() = default;

QString JScriptEngine::language() const
{
    return QStringLiteral("JScript");
}

void JScriptEngine::reset()
{
    if (d->depth > 0)
        fail(vb::InvalidProcedureCall, QStringLiteral("Das Script läuft noch und kann nicht zurückgesetzt werden."));
    d->create();
}

void JScriptEngine::addObject(const QString &name, QObject *object, bool addMembers)
{
    d->pristine = false;
    if (!object)
        fail(vb::ObjectVariableNotSet, vb::standardErrorText(vb::ObjectVariableNotSet));
    d->bridge->addGlobalObject(name, object, addMembers);
    d->bridge->addAliases(QStringList(d->identifiers.cbegin(), d->identifiers.cend()));
}

void JScriptEngine::addModule(const QString &module)
{
    d->pristine = false;
    const QString key = moduleKey(module);
    if (!d->modules.contains(key))
        d->modules.insert(key, Module{module, {}, {}, {}});
}

void JScriptEngine::addCode(const QString &moduleName, const QString &code)
{
    d->pristine = false;
    d->unwatchedLine = 0;
    Module &module = d->module(moduleName);
    const QString fileName = QStringLiteral("js/%1").arg(++d->textCounter);
    d->texts.insert(fileName, code);

    const bool global = moduleKey(moduleName) == moduleKey(GlobalModule);
    QList<ProcedureInfo> functions;
    QStringList names = module.functionNames;
    bool threw = false;
    bool malformed = false;
    QJSValue thrown;
    // The time limit and the cancel hook hold from the start: the text's preparation included.
    const QJSValue exports = d->guardedRun([&](bool &t, QJSValue &e) -> QJSValue {
        const QString program = d->prepare(code, functions);
        if (global) {
            // Only a thrown exception fails: a text whose last statement yields an Error
            // object has not.
            e = evaluateGlobal(d->engine.get(), program, fileName, t);
            malformed = t && e.property(QStringLiteral("name")).toString() == QLatin1String("SyntaxError");
            return QJSValue();
        }
        // A module's text runs inside a function: its declarations stay in the module, the
        // global names stay visible, and the functions of its earlier texts come in as
        // parameters. The head sits on the text's first line so that line numbers hold.
        for (const ProcedureInfo &f : std::as_const(functions))
            if (!names.contains(f.name))
                names.append(f.name);
        QString wrapped = QLatin1String("(function(") + module.functionNames.join(QLatin1Char(','))
                          + QLatin1String("){") + hashbangAsComment(program) + QLatin1String("\n;return {");
        for (const QString &name : std::as_const(names))
            wrapped += QStringLiteral("'%1':(typeof %1==='function'?%1:undefined),").arg(name);
        wrapped += QLatin1String("};})");
        const QJSValue factory = evaluateGlobal(d->engine.get(), wrapped, fileName, t);
        if (t) {
            malformed = true;
            e = factory;
            return QJSValue();
        }
        QJSValueList previous;
        for (const QString &name : std::as_const(module.functionNames))
            previous.append(module.functions.value(name));
        return d->call(factory, previous, t, e);
    }, threw, thrown);
    d->checkStopped(threw);
    if (threw)
        d->raise(thrown, malformed);
    if (!global) {
        module.functionNames = names;
        for (const QString &name : std::as_const(names))
            module.functions.insert(name, exports.property(name));
    }
    mergeProcedures(module.procedures, functions);
}

int JScriptEngine::unwatchedLine() const
{
    return d->unwatchedLine;
}

vb::Variant JScriptEngine::run(const QString &moduleName, const QString &procedure, QList<vb::Variant> &args)
{
    Module &module = d->module(moduleName);
    auto lookup = [&](const Module &m) -> QJSValue {
        if (m.functions.contains(procedure))
            return m.functions.value(procedure);
        for (auto it = m.functions.cbegin(); it != m.functions.cend(); ++it)
            if (it.key().compare(procedure, Qt::CaseInsensitive) == 0)
                return it.value();
        return QJSValue();
    };
    QJSValue function = lookup(module);
    if (!function.isCallable()) {
        // The global module: its functions are properties of the global object.
        function = globalValue(d->engine.get(), procedure);
        if (!function.isCallable()) {
            for (const ProcedureInfo &p : d->modules.value(moduleKey(GlobalModule)).procedures)
                if (p.name.compare(procedure, Qt::CaseInsensitive) == 0)
                    function = globalValue(d->engine.get(), p.name);
        }
    }
    if (!function.isCallable())
        fail(vb::SubOrFunctionNotDefined,
             QStringLiteral("%1: '%2'").arg(vb::standardErrorText(vb::SubOrFunctionNotDefined), procedure));

    if (d->depth == 0)
        d->bridge->callBegins();
    QJSValueList arguments;
    arguments.reserve(args.size());
    try {
        for (const vb::Variant &arg : std::as_const(args))
            arguments.append(d->bridge->toScript(arg));
    } catch (const vb::Error &e) {
        fail(e.number(), e.description());
    }

    bool threw = false;
    QJSValue thrown;
    const QJSValue result = d->guardedRun([&](bool &t, QJSValue &e) {
        return d->call(function, arguments, t, e);
    }, threw, thrown);
    d->checkStopped(threw);
    if (threw)
        d->raise(thrown, false);
    try {
        return d->bridge->fromScript(result);
    } catch (const vb::Error &e) {
        fail(e.number(), e.description());
    }
}

QList<ProcedureInfo> JScriptEngine::procedures(const QString &module) const
{
    auto it = d->modules.constFind(moduleKey(module));
    return it == d->modules.constEnd() ? QList<ProcedureInfo>() : it.value().procedures;
}

void JScriptEngine::setTimeout(int milliseconds)
{
    d->timeout = milliseconds < 0 ? -1 : milliseconds;
}

void JScriptEngine::setCancelHook(std::function<bool()> hook)
{
    d->cancelHook = std::move(hook);
}

void JScriptEngine::setValueSourceHook(std::function<QObject *(QObject *written)> hook)
{
    d->valueSourceHook = std::move(hook);
    d->bridge->setValueSource(d->valueSourceHook);
}

void JScriptEngine::setMemoryLimit(qint64 bytes)
{
    d->memory.setLimit(bytes);
    // An engine that holds nothing yet is made anew for a ceiling that needs more.
    if (d->pristine && d->depth == 0 && markStackFor(d->memory.limit()) > d->markStack)
        d->create();
}

} // namespace script::js

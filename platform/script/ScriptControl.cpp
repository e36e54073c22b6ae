/*
 * ScriptControl owns one engine, made for the current language. The stored timeout, hooks and
 * memory limit are applied to it again whenever it is recreated. Each call that can fail runs
 * through guarded, which turns engine exceptions into vb::Error and records their details in
 * Error. m_running counts the calls in progress, including nested ones, so that Reset and a
 * language change are refused while code runs.
 */
#include "platform/script/ScriptControl.h"

#include "platform/script/jscript/JScriptEngine.h"
#include "platform/script/vbscript/VBScriptEngine.h"

namespace script {

namespace {

constexpr int InvalidPropertyValue = 380;

// Answers the known spelling, so "jscript" is stored as "JScript", and answers an empty text for
// an unknown name, which setLanguage rejects.
QString canonicalLanguage(const QString &language)
{
    for (const char *known : {"VBScript", "JScript"})
        if (language.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return QLatin1String(known);
    return QString();
}

std::unique_ptr<Engine> makeEngine(const QString &language)
{
    // Any name other than exactly "JScript" gets VBScript, so callers pass only canonical names.
    if (language == QLatin1String("JScript"))
        return std::make_unique<js::JScriptEngine>();
    return std::make_unique<vbs::VBScriptEngine>();
}

// Keeps Reset and a language change out while a script of this control runs: they would
// pull the code from under it.
class RunningGuard
{
public:
    // The destructor also runs when the engine throws, so the count comes back down after a failed
    // script.
    explicit RunningGuard(int &counter) : m_counter(counter) { ++m_counter; }
    ~RunningGuard() { --m_counter; }

private:
    int &m_counter;
};

} // namespace

ScriptControl::ScriptControl(QObject *parent)
    : QObject(parent), m_language(QStringLiteral("VBScript")), m_modules(new script::Modules(this, this)),
      m_error(new script::Error(this))
{
    createEngine();
}

ScriptControl::~ScriptControl() = default;

// The settings live on the control rather than on the engine, so that a new engine made by
// setLanguage receives them again.
void ScriptControl::createEngine()
{
    m_engine = makeEngine(m_language);
    m_engine->setTimeout(m_timeout);
    m_engine->setCancelHook(m_cancelHook);
    m_engine->setValueSourceHook(m_valueSourceHook);
    m_engine->setMemoryLimit(m_memoryLimit);
}

template<typename F>
auto ScriptControl::guarded(F &&work) -> decltype(work())
{
    try {
        return work();
    } catch (const ScriptException &e) {
        m_error->set(e.error());
        throw vb::Error(e.error().number, e.error().description, e.error().source);
    } catch (const vb::Error &e) {
        // raise always throws, so this path needs no return value of work's type.
        raise(e);
    } catch (const std::bad_alloc &) {
        raise(vb::Error(vb::OutOfMemory));
    } catch (const std::exception &e) {
        // Other standard exceptions become an internal error that carries their what() text.
        raise(vb::Error(vb::InternalError, QString::fromLocal8Bit(e.what())));
    }
}

void ScriptControl::raise(const vb::Error &error)
{
    ScriptError details;
    details.number = error.number();
    details.description = error.description();
    details.source = error.source();
    m_error->set(details);
    throw error;
}

void ScriptControl::requireIdle(const char *member)
{
    if (m_running > 0)
        raise(vb::Error(vb::InvalidProcedureCall,
                        QStringLiteral("%1 ist nicht möglich, solange ein Script läuft.").arg(QLatin1String(member))));
}

void ScriptControl::setLanguage(const QString &language)
{
    const QString canonical = canonicalLanguage(language);
    if (canonical.isEmpty())
        raise(vb::Error(InvalidPropertyValue,
                        QStringLiteral("Invalid property value: unknown script language '%1'").arg(language)));
    // Checked before requireIdle, so naming the current language, in any case, succeeds even while
    // a script runs and keeps all code.
    if (canonical == m_language)
        return;
    requireIdle("Language");
    m_language = canonical;
    // Modules are cleared before the engine is replaced, so no wrapper is left naming a module
    // that the new engine lacks.
    m_modules->clear();
    createEngine();
}

void ScriptControl::setTimeout(int milliseconds)
{
    // Values below -1 are rejected, while 0 is accepted and passed on unchanged.
    if (milliseconds < NoTimeout)
        raise(vb::Error(InvalidPropertyValue, QStringLiteral("Invalid property value: Timeout %1").arg(milliseconds)));
    m_timeout = milliseconds;
    m_engine->setTimeout(milliseconds);
}

void ScriptControl::setCancelHook(std::function<bool()> hook)
{
    m_cancelHook = std::move(hook);
    m_engine->setCancelHook(m_cancelHook);
}

void ScriptControl::setValueSourceHook(std::function<QObject *(QObject *)> hook)
{
    m_valueSourceHook = std::move(hook);
    m_engine->setValueSourceHook(m_valueSourceHook);
}

void ScriptControl::setMemoryLimit(qint64 bytes)
{
    // A negative value is clamped to 0, which means no limit.
    m_memoryLimit = qMax<qint64>(bytes, 0);
    m_engine->setMemoryLimit(m_memoryLimit);
}

Procedures *ScriptControl::procedures() const
{
    return m_modules->global()->procedures();
}

void ScriptControl::Reset()
{
    // Checked before anything is cleared, so a refused Reset leaves code and modules intact.
    requireIdle("Reset");
    m_modules->clear();
    guarded([&] { m_engine->reset(); });
}

void ScriptControl::AddObject(const QString &name, QObject *object, bool addMembers)
{
    guarded([&] {
        // Thrown inside guarded, so a null object is recorded in Error like any other failure.
        if (!object)
            throw vb::Error(vb::ObjectVariableNotSet);
        m_engine->addObject(name, object, addMembers);
    });
}

void ScriptControl::AddCode(const QString &code)
{
    addCodeTo(Engine::GlobalModule, code);
}

vb::Variant ScriptControl::Run(const QString &procedure, const vb::Variant &a1, const vb::Variant &a2,
                               const vb::Variant &a3, const vb::Variant &a4)
{
    QList<vb::Variant> arguments{a1, a2, a3, a4};
    while (!arguments.isEmpty() && arguments.constLast().isMissing())
        arguments.removeLast();
    return runIn(Engine::GlobalModule, procedure, arguments);
}

vb::Variant ScriptControl::Run(const QString &procedure, QList<vb::Variant> &arguments)
{
    return runIn(Engine::GlobalModule, procedure, arguments);
}

void ScriptControl::addCodeTo(const QString &module, const QString &code)
{
    guarded([&] {
        // Counted as running because AddCode executes the text's top-level statements.
        RunningGuard running(m_running);
        m_engine->addCode(module, code);
    });
}

vb::Variant ScriptControl::runIn(const QString &module, const QString &procedure, QList<vb::Variant> &arguments)
{
    return guarded([&] {
        RunningGuard running(m_running);
        return m_engine->run(module, procedure, arguments);
    });
}

QList<ProcedureInfo> ScriptControl::proceduresOf(const QString &module)
{
    return m_engine->procedures(module);
}

void ScriptControl::addModule(const QString &module)
{
    guarded([&] { m_engine->addModule(module); });
}

} // namespace script

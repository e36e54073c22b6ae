#include "platform/script/jscript/CodeInstrumentation.h"

#include <QJSEngine>
#include <QStringList>

#include <algorithm>
#include <utility>

#include <private/qv4engine_p.h>
#include <private/qv4functionobject_p.h>
#include <private/qv4globalobject_p.h>
#include <private/qv4object_p.h>
#include <private/qv4scopedvalue_p.h>

#include "platform/script/jscript/EngineAccess.h"
#include "platform/script/jscript/EngineRegistry.h"
#include "platform/script/jscript/ObjectBridge.h"

namespace script::js {

namespace {

using Instrumentations = EngineRegistry<CodeInstrumentation>;

const QString TextProbeName = QStringLiteral("__drcTextProbe");

// The engine's own entry points of eval and the two constructors, the same in every
// engine: taken from the first engine, before any was replaced.
struct EntryPoints
{
    QV4::VTable::Call eval;
    QV4::VTable::Call function;
    QV4::VTable::CallAsConstructor newFunction;
    QV4::VTable::Call generator;
    QV4::VTable::CallAsConstructor newGenerator;
};

const EntryPoints &enginesOwn(QV4::ExecutionEngine *engine)
{
    static const EntryPoints own{engine->evalFunction()->d()->jsCall, engine->functionCtor()->d()->jsCall,
                                 engine->functionCtor()->d()->jsConstruct,
                                 engine->generatorFunctionCtor()->d()->jsCall,
                                 engine->generatorFunctionCtor()->d()->jsConstruct};
    return own;
}

// A text a running script compiles, as it should run: as written where nothing serves the
// engine, or where instrumenting fails (no exception may cross into the engine).
QString runtimeText(QV4::ExecutionEngine *engine, const QString &code)
{
    CodeInstrumentation *instrumentation = Instrumentations::find(engine);
    if (!instrumentation)
        return code;
    try {
        return instrumentation->runtimeText(code);
    } catch (...) {
        return code;
    }
}

// eval(text) reached as a value: (0, eval)(text), eval.call(...), a variable that holds it,
// and every call of it in code the engine compiles as strict.
QV4::ReturnedValue evalEntry(const QV4::FunctionObject *f, const QV4::Value *thisObject, const QV4::Value *argv,
                             int argc)
{
    QV4::ExecutionEngine *engine = f->engine();
    const QV4::VTable::Call eval = enginesOwn(engine).eval;
    const QV4::String *text = argc > 0 ? argv[0].stringValue() : nullptr;
    if (!text)
        return eval(f, thisObject, argv, argc);
    const QString code = text->toQString();
    const QString instrumented = runtimeText(engine, code);
    if (instrumented == code)
        return eval(f, thisObject, argv, argc);
    QV4::Scope scope(engine);
    QV4::Value *arguments = scope.alloc(argc);
    std::copy(argv, argv + argc, arguments);
    arguments[0] = engine->newString(instrumented)->asReturnedValue();
    return eval(f, thisObject, arguments, argc);
}

// Function(p1, ..., body) and the constructor of generator functions: every argument is
// converted once, in order, as the constructor does; the parameters and the body are
// instrumented (the body probes on entry, as every function's body does), with every
// probe, with those of loops only, or as written: the first that compiles.
template<typename Compile>
QV4::ReturnedValue compileFunction(const QV4::FunctionObject *f, const QV4::Value *argv, int argc, SourceKind kind,
                                   Compile &&compile)
{
    QV4::ExecutionEngine *engine = f->engine();
    if (argc < 1)
        return compile(argv, argc);
    QStringList texts;
    for (int i = 0; i < argc; ++i) {
        texts.append(argv[i].toQString());
        if (engine->hasException)
            return QV4::Encode::undefined();
    }
    const QString body = texts.takeLast();
    const QString parameters = texts.join(QLatin1String(", "));
    using Form = std::pair<QString, QString>;   // parameters, body
    const Form asWritten{parameters, body};
    QList<Form> forms;
    try {
        const ScannedSource scannedParameters = CodeInstrumentation::scan(parameters);
        const ScannedSource scannedBody = CodeInstrumentation::scan(body, kind);
        for (const Form &form : {Form{scannedParameters.instrumented, scannedBody.instrumented},
                                 Form{scannedParameters.loopsOnly, scannedBody.loopsOnly}}) {
            if (form != asWritten && !forms.contains(form))
                forms.append(form);
        }
    } catch (...) {
        // Compiled as written.
    }
    forms.append(asWritten);
    const int count = argc > 1 ? 2 : 1;
    QV4::Scope scope(engine);
    QV4::Value *arguments = scope.alloc(count);
    QV4::ScopedValue made(scope);
    for (qsizetype i = 0; i < forms.size(); ++i) {
        if (count == 2)
            arguments[0] = engine->newString(forms.at(i).first)->asReturnedValue();
        arguments[count - 1] = engine->newString(forms.at(i).second)->asReturnedValue();
        made = compile(arguments, count);
        if (i == forms.size() - 1 || !engine->hasException)
            break;
        engine->catchException();   // the probes made it unreadable: the next form has fewer
    }
    return made->asReturnedValue();
}

// A constructor called, as Function(...) or the constructor of generator functions.
template<SourceKind Body, QV4::VTable::Call EntryPoints::*Own>
QV4::ReturnedValue callEntry(const QV4::FunctionObject *f, const QV4::Value *thisObject, const QV4::Value *argv,
                             int argc)
{
    return compileFunction(f, argv, argc, Body, [&](const QV4::Value *arguments, int count) {
        return (enginesOwn(f->engine()).*Own)(f, thisObject, arguments, count);
    });
}

// The same with new, Reflect.construct or super().
template<SourceKind Body, QV4::VTable::CallAsConstructor EntryPoints::*Own>
QV4::ReturnedValue constructEntry(const QV4::FunctionObject *f, const QV4::Value *argv, int argc,
                                  const QV4::Value *newTarget)
{
    return compileFunction(f, argv, argc, Body, [&](const QV4::Value *arguments, int count) {
        return (enginesOwn(f->engine()).*Own)(f, arguments, count, newTarget);
    });
}

// ''.__drcTextProbe(callee, text) in a call spelled eval(text): the text as it should run
// when the callee is the engine's own eval, else the text as it is.
QV4::ReturnedValue textProbe(const QV4::FunctionObject *f, const QV4::Value *, const QV4::Value *argv, int argc)
{
    if (argc < 2)
        return QV4::Encode::undefined();
    QV4::ExecutionEngine *engine = f->engine();
    const QV4::String *text = argv[1].stringValue();
    if (!text || argv[0].heapObject() != engine->evalFunction()->d())
        return argv[1].asReturnedValue();
    const QString code = text->toQString();
    const QString instrumented = runtimeText(engine, code);
    return instrumented == code ? argv[1].asReturnedValue() : engine->newString(instrumented)->asReturnedValue();
}

} // namespace

CodeInstrumentation::CodeInstrumentation(QJSEngine *engine) : m_engine(engine)
{
    QV4::ExecutionEngine *v4 = engine->handle();
    enginesOwn(v4);
    v4->evalFunction()->d()->jsCall = evalEntry;
    QV4::Heap::FunctionObject *function = v4->functionCtor()->d();
    function->jsCall = callEntry<SourceKind::FunctionBody, &EntryPoints::function>;
    function->jsConstruct = constructEntry<SourceKind::FunctionBody, &EntryPoints::newFunction>;
    QV4::Heap::FunctionObject *generator = v4->generatorFunctionCtor()->d();
    generator->jsCall = callEntry<SourceKind::GeneratorBody, &EntryPoints::generator>;
    generator->jsConstruct = constructEntry<SourceKind::GeneratorBody, &EntryPoints::newGenerator>;
    QV4::Scope scope(v4);
    QV4::ScopedObject strings(scope, v4->stringPrototype());
    strings->defineDefaultProperty(TextProbeName, textProbe, 2, QV4::Attr_ReadOnly);
    Instrumentations::add(v4, this);
}

CodeInstrumentation::~CodeInstrumentation()
{
    Instrumentations::remove(m_engine->handle());
}

ScannedSource CodeInstrumentation::scan(const QString &code, SourceKind kind)
{
    static const QString probe = QLatin1String("''.") + ObjectBridge::probeName() + QLatin1String("()");
    static const QString text = QLatin1String("''.") + TextProbeName;
    return scanSource(code, probe, text, kind);
}

bool CodeInstrumentation::compiles(const QString &text, int *errorLine) const
{
    // The check compiles the text inside a function.
    return compilesAsFunctionBody(m_engine, hashbangAsComment(text), errorLine);
}

CodeInstrumentation::Program CodeInstrumentation::program(const ScannedSource &scanned, const QString &code) const
{
    if (!scanned.balanced)
        return {code, compiles(code) ? scanned.failedLine : 0};
    if (scanned.instrumented == code)
        return {code, 0};
    int line = 0;
    if (compiles(scanned.instrumented, &line))
        return {scanned.instrumented, 0};
    // The engine names no line where a text nests deeper than it compiles.
    const int unwatched = line > 0 ? line : std::max(scanned.deepestLine, 1);
    if (scanned.loopsOnly != code && compiles(scanned.loopsOnly))
        return {scanned.loopsOnly, unwatched};
    return {code, compiles(code) ? unwatched : 0};
}

QString CodeInstrumentation::runtimeText(const QString &code)
{
    if (code == m_lastInstrumented)
        return code;
    QString text = program(scan(code), code).text;
    if (text != code)
        m_lastInstrumented = text;
    return text;
}

} // namespace script::js

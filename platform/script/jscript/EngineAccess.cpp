/*
 * Runs, checks and calls script code through the JS engine's internal interface, and reads globals
 * and memory figures. The functions that make values open a scope on the engine, which keeps those
 * values alive until they return. evaluateGlobal and callCaught hand their result to outcome(),
 * which takes a pending exception out of the engine and returns it as the value, with threw set.
 * compilesAsFunctionBody only parses, and clears any error it causes, so the next call starts
 * without a pending exception.
 */
#include "platform/script/jscript/EngineAccess.h"

#include <QJSEngine>
#include <QQmlError>
#include <QUrl>
#include <algorithm>

#include <private/qjsvalue_p.h>
#include <private/qv4arraybuffer_p.h>
#include <private/qv4engine_p.h>
#include <private/qv4functionobject_p.h>
#include <private/qv4jscall_p.h>
#include <private/qv4mm_p.h>
#include <private/qv4scopedvalue_p.h>
#include <private/qv4script_p.h>

namespace script::js {

namespace {

// What the engine holds after a call: an exception is taken out of it, and an interrupt,
// which scripts cannot catch, answers an error of its own.
QJSValue outcome(QJSEngine *engine, QV4::ExecutionEngine *v4, QV4::ScopedValue &result, bool &threw)
{
    // The exception is checked first; an interrupt then replaces whatever result there was, so an
    // interrupted run always reports Interrupted.
    threw = v4->hasException;
    if (threw)
        result = v4->catchException();
    if (engine->isInterrupted()) {
        threw = true;
        result = v4->newErrorObject(QStringLiteral("Interrupted"));
    }
    return QJSValuePrivate::fromReturnedValue(result->asReturnedValue());
}

} // namespace

QJSValue evaluateGlobal(QJSEngine *engine, const QString &program, const QString &fileName, bool &threw)
{
    QV4::ExecutionEngine *v4 = engine->handle();
    QV4::Scope scope(v4);
    QV4::ScopedValue result(scope);
    // The file name as evaluate() gives it to errors and stack traces.
    QV4::Script script(v4->rootContext(), QV4::Compiler::ContextType::Global, program,
                       QUrl::fromLocalFile(fileName).toString(), 1);
    script.strictMode = false;
    script.inheritContext = false;
    script.parse();
    // A syntax error leaves the exception from parse() pending, so nothing runs and outcome()
    // returns that error as thrown.
    if (!v4->hasException)
        result = script.run();
    return outcome(engine, v4, result, threw);
}

bool compilesAsFunctionBody(QJSEngine *engine, const QString &body, int *errorLine)
{
    QV4::ExecutionEngine *v4 = engine->handle();
    QV4::Scope scope(v4);
    // The head on the text's first line: the lines of errors are those of the text.
    QV4::Script script(v4->rootContext(), QV4::Compiler::ContextType::Global,
                       QLatin1String("(function(){") + body + QLatin1String("\n})"));
    script.strictMode = false;
    script.inheritContext = false;
    // The closing brace comes after a line break, so a line comment at the end of the body cannot
    // hide it.
    script.parse();
    if (!v4->hasException)
        return true;
    // The error is taken out of the engine so that no exception stays pending after the check.
    const QQmlError error = v4->catchExceptionAsQmlError();
    if (errorLine)
        *errorLine = std::max(error.line(), 0);
    return false;
}

QJSValue callCaught(QJSEngine *engine, const QJSValue &function, const QJSValueList &arguments, bool &threw)
{
    QV4::ExecutionEngine *v4 = engine->handle();
    QV4::Scope scope(v4);
    QV4::ScopedValue result(scope);
    QV4::ScopedFunctionObject f(scope, QJSValuePrivate::asReturnedValue(&function));
    // A value that is no function gives a TypeError as the thrown result, without setting an
    // exception in the engine.
    if (!f) {
        threw = true;
        result = v4->newTypeErrorObject(QStringLiteral("not a function"));
        return QJSValuePrivate::fromReturnedValue(result->asReturnedValue());
    }
    QV4::JSCallArguments call(scope, int(arguments.size()));
    *call.thisObject = QV4::Encode::undefined();
    for (qsizetype i = 0; i < arguments.size(); ++i)
        call.args[i] = QJSValuePrivate::convertToReturnedValue(v4, arguments.at(i));
    result = f->call(call);
    return outcome(engine, v4, result, threw);
}

QJSValue globalValue(QJSEngine *engine, const QString &name)
{
    QV4::ExecutionEngine *v4 = engine->handle();
    QV4::Scope scope(v4);
    QV4::ScopedString key(scope, v4->newIdentifier(name));
    QV4::ScopedValue value(scope, v4->globalObject->get(key));
    // An exception raised while reading the property, by a getter for example, is discarded, so
    // the caller never gets a pending exception.
    if (v4->hasException)
        v4->catchException();
    return QJSValuePrivate::fromReturnedValue(value->asReturnedValue());
}

QJSValue newCounter(QJSEngine *engine, int *&counter)
{
    QV4::ExecutionEngine *v4 = engine->handle();
    QV4::Scope scope(v4);
    // The buffer is exactly sizeof(int) bytes long and holds only the counter.
    QV4::Scoped<QV4::ArrayBuffer> buffer(scope, v4->newArrayBuffer(sizeof(int)));
    // The storage is the buffer's own (nothing shares it), so it is never copied away.
    counter = reinterpret_cast<int *>(buffer->d()->arrayData());
    *counter = 0;
    return QJSValuePrivate::fromReturnedValue(buffer->asReturnedValue());
}

qint64 heldMemory(QJSEngine *engine)
{
    // The collection comes first, so the figure leaves out garbage and costs a full collection on
    // each call.
    engine->collectGarbage();
    const QV4::MemoryManager *memory = engine->handle()->memoryManager;
    return qint64(memory->getUsedMem() + memory->getLargeItemsMem() + memory->unmanagedHeapSize);
}

qint64 heapSize(QJSEngine *engine)
{
    const QV4::MemoryManager *memory = engine->handle()->memoryManager;
    return qint64(memory->getAllocatedMem() + memory->unmanagedHeapSize);
}

} // namespace script::js

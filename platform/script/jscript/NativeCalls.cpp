#include "platform/script/jscript/NativeCalls.h"

#include <QJSEngine>
#include <QMutex>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>
#include <vector>

#include <private/qjsvalue_p.h>
#include <private/qv4engine_p.h>
#include <private/qv4functionobject_p.h>
#include <private/qv4qobjectwrapper_p.h>
#include <private/qv4scopedvalue_p.h>

#include "platform/script/jscript/ObjectBridge.h"
#include "platform/vb/Error.h"

namespace script::js {

namespace {

// Native functions carry no data of their own: each finds its bridge by its engine. A
// thread remembers the last one it found, until the registry changes: a lock on every
// call cost more than many of the calls themselves.
QBasicMutex registryMutex;
std::vector<std::pair<QV4::ExecutionEngine *, ObjectBridge *>> registry;
std::atomic<quint64> registryGeneration{1};

struct LastFound
{
    QV4::ExecutionEngine *engine = nullptr;
    ObjectBridge *bridge = nullptr;
    quint64 generation = 0;
};
thread_local LastFound lastFound;

ObjectBridge *bridgeOf(const QV4::FunctionObject *function)
{
    QV4::ExecutionEngine *engine = function->engine();
    const quint64 generation = registryGeneration.load(std::memory_order_acquire);
    if (lastFound.engine == engine && lastFound.generation == generation)
        return lastFound.bridge;
    QMutexLocker lock(&registryMutex);
    for (const auto &entry : registry) {
        if (entry.first == engine) {
            lastFound = {engine, entry.second, generation};
            return entry.second;
        }
    }
    return nullptr;
}

QObject *objectOf(const QV4::Value *argv, int argc)
{
    if (argc < 1)
        return nullptr;
    const QV4::QObjectWrapper *wrapper = argv[0].as<QV4::QObjectWrapper>();
    return wrapper ? wrapper->object() : nullptr;
}

int idOf(const QV4::Value *argv, int argc)
{
    return argc >= 2 ? argv[1].toInt32() : -1;
}

// The values that fields mostly hold go across without a QJSValue; the rest take the
// bridge's general conversions.
vb::Variant fromValue(ObjectBridge *bridge, const QV4::Value &value)
{
    if (value.isUndefined())
        return vb::Variant();
    if (value.isNull())
        return vb::Variant::null();
    if (value.isBoolean())
        return vb::Variant(value.booleanValue());
    if (value.isInteger())
        return vb::Variant(qint32(value.integerValue()));
    if (value.isDouble())
        return ObjectBridge::fromNumber(value.doubleValue());
    if (const QV4::String *string = value.stringValue())
        return vb::Variant(string->toQString());
    return bridge->fromScript(QJSValuePrivate::fromReturnedValue(value.asReturnedValue()));
}

QV4::ReturnedValue toValue(QV4::ExecutionEngine *engine, ObjectBridge *bridge, const vb::Variant &value)
{
    switch (value.type()) {
    case vb::vbEmpty:
        return QV4::Encode::undefined();
    case vb::vbNull:
        return QV4::Encode::null();
    case vb::vbBoolean:
        return QV4::Encode(value.boolValue());
    case vb::vbByte:
        return QV4::Encode(int(value.byteValue()));
    case vb::vbInteger:
        return QV4::Encode(int(value.integerValue()));
    case vb::vbLong:
        return QV4::Encode(int(value.longValue()));
    case vb::vbDouble:
        return QV4::Encode(value.doubleValue());
    case vb::vbString:
        return engine->newString(value.stringValue())->asReturnedValue();
    default: {
        const QJSValue converted = bridge->toScript(value);
        return QJSValuePrivate::convertToReturnedValue(engine, converted);
    }
    }
}

// Runs one call of the bridge: C++ exceptions become JS exceptions here, as none may
// cross into the engine.
template<typename F>
QV4::ReturnedValue native(const QV4::FunctionObject *function, F &&f, bool isRead = false)
{
    ObjectBridge *bridge = bridgeOf(function);
    if (!bridge)
        return QV4::Encode::undefined();
    QV4::ExecutionEngine *engine = function->engine();
    try {
        return f(engine, bridge);
    } catch (...) {
        bridge->throwCurrentException(isRead);
    }
    return QV4::Encode::undefined();
}

QV4::ReturnedValue getAt(const QV4::FunctionObject *function, const QV4::Value *, const QV4::Value *argv, int argc)
{
    return native(function, [&](QV4::ExecutionEngine *engine, ObjectBridge *bridge) {
        return toValue(engine, bridge, bridge->memberValue(objectOf(argv, argc), idOf(argv, argc)));
    }, true);
}

QV4::ReturnedValue putAt(const QV4::FunctionObject *function, const QV4::Value *, const QV4::Value *argv, int argc)
{
    return native(function, [&](QV4::ExecutionEngine *, ObjectBridge *bridge) {
        const vb::Variant value = fromValue(bridge, argc >= 3 ? argv[2] : QV4::Value::undefinedValue());
        bridge->setMemberValue(objectOf(argv, argc), idOf(argv, argc), value);
        return QV4::Encode::undefined();
    });
}

// A property that holds an object, called (rs.Fields('x')): callMember(object, id,
// stable, a0, ..., a7). As with default parameters, an undefined argument at the end
// counts as not given; more than seven are refused. Without arguments it is the object
// the property holds; one text given to a stable lookup is answered from what the bridge
// kept.
QV4::ReturnedValue callMember(const QV4::FunctionObject *function, const QV4::Value *, const QV4::Value *argv,
                              int argc)
{
    return native(function, [&](QV4::ExecutionEngine *engine, ObjectBridge *bridge) -> QV4::ReturnedValue {
        constexpr int Fixed = 3;
        constexpr int MaxArguments = 7;
        const int given = std::clamp(argc - Fixed, 0, MaxArguments + 1);
        const QV4::Value *arguments = argv + Fixed;
        if (given > MaxArguments && !arguments[MaxArguments].isUndefined())
            throw vb::Error(vb::WrongArgumentCount);
        int count = std::min(given, MaxArguments);
        while (count > 0 && arguments[count - 1].isUndefined())
            --count;
        QObject *object = objectOf(argv, argc);
        const int id = idOf(argv, argc);
        if (count == 0)
            return toValue(engine, bridge, bridge->memberValue(object, id));
        if (count == 1 && argc > 2 && argv[2].toBoolean()) {
            if (const QV4::String *name = arguments[0].stringValue())
                return QJSValuePrivate::convertToReturnedValue(engine, bridge->lookUp(object, id, name->toQString()));
        }
        QList<vb::Variant> values;
        values.reserve(count);
        for (int k = 0; k < count; ++k)
            values.append(fromValue(bridge, arguments[k]));
        return toValue(engine, bridge, bridge->callMember(object, id, values));
    });
}

// Its first argument: bound to a value, a getter that answers it without script code.
QV4::ReturnedValue first(const QV4::FunctionObject *, const QV4::Value *, const QV4::Value *argv, int argc)
{
    return argc >= 1 ? argv[0].asReturnedValue() : QV4::Encode::undefined();
}

void define(QV4::ExecutionEngine *engine, QV4::Object *into, const char *name, QV4::VTable::Call code, int arguments)
{
    QV4::Scope scope(engine);
    QV4::ScopedString nameString(scope, engine->newString(QString::fromLatin1(name)));
    QV4::ScopedFunctionObject function(scope,
                                       QV4::FunctionObject::createBuiltinFunction(engine, nameString, code, arguments));
    into->put(nameString, function);
}

} // namespace

QJSValue NativeCalls::install(QJSEngine *engine, ObjectBridge *bridge)
{
    QV4::ExecutionEngine *v4 = engine->handle();
    {
        QMutexLocker lock(&registryMutex);
        registry.emplace_back(v4, bridge);
        registryGeneration.fetch_add(1, std::memory_order_acq_rel);
    }
    QV4::Scope scope(v4);
    QV4::ScopedObject calls(scope, v4->newObject());
    define(v4, calls, "getAt", getAt, 2);
    define(v4, calls, "putAt", putAt, 3);
    define(v4, calls, "callMember", callMember, 3);
    define(v4, calls, "first", first, 1);
    return QJSValuePrivate::fromReturnedValue(calls->asReturnedValue());
}

void NativeCalls::uninstall(QJSEngine *engine)
{
    QV4::ExecutionEngine *v4 = engine->handle();
    QMutexLocker lock(&registryMutex);
    std::erase_if(registry, [v4](const auto &entry) { return entry.first == v4; });
    registryGeneration.fetch_add(1, std::memory_order_acq_rel);
}

} // namespace script::js

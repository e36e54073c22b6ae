/*
 * Gives script code four built-in functions, on one plain object, that read, write and call
 * members of host objects through the ObjectBridge registered for the engine. Each call finds its
 * bridge by the engine that runs it, takes a wrapped QObject as its first argument and a member id
 * as its second, and converts values between engine values and Variants: booleans, whole numbers,
 * Doubles and strings directly, all else through the bridge. Any C++ exception becomes a JS
 * exception before it can reach the engine. install() registers the bridge; once uninstall()
 * removes it, every call answers undefined.
 */
#include "platform/script/jscript/NativeCalls.h"

#include <QJSEngine>
#include <algorithm>
#include <cmath>

#include <private/qjsvalue_p.h>
#include <private/qv4engine_p.h>
#include <private/qv4functionobject_p.h>
#include <private/qv4qobjectwrapper_p.h>
#include <private/qv4scopedvalue_p.h>

#include "platform/script/jscript/EngineRegistry.h"
#include "platform/script/jscript/ObjectBridge.h"
#include "platform/vb/Error.h"

namespace script::js {

namespace {

using Bridges = EngineRegistry<ObjectBridge>;

ObjectBridge *bridgeOf(const QV4::FunctionObject *function)
{
    // The bridge registered for this engine by install(); native() takes a null answer to mean
    // there is none.
    return Bridges::find(function->engine());
}

QObject *objectOf(const QV4::Value *argv, int argc)
{
    if (argc < 1)
        return nullptr;
    // Anything but a wrapped QObject, or no argument at all, gives nullptr, which goes on to the
    // bridge as it is.
    const QV4::QObjectWrapper *wrapper = argv[0].as<QV4::QObjectWrapper>();
    return wrapper ? wrapper->object() : nullptr;
}

int idOf(const QV4::Value *argv, int argc)
{
    // Without an id the bridge is asked for member -1.
    return argc >= 2 ? argv[1].toInt32() : -1;
}

// The values that fields mostly hold go across without a QJSValue; the rest take the
// bridge's general conversions.
// written: the object whose member the value goes into.
vb::Variant fromValue(ObjectBridge *bridge, const QV4::Value &value, QObject *written = nullptr)
{
    if (value.isUndefined())
        return vb::Variant();
    if (value.isNull())
        return vb::Variant::null();
    if (value.isBoolean())
        return vb::Variant(value.booleanValue());
    // Integers are tested before Doubles, so a whole number encoded as an integer arrives as a
    // Long and never reaches fromNumber().
    if (value.isInteger())
        return vb::Variant(qint32(value.integerValue()));
    // The Double goes to the bridge with the object it is written into, so that a Double handed
    // out for an exact number can become that Decimal again.
    if (value.isDouble())
        return bridge->fromNumber(value.doubleValue(), written);
    if (const QV4::String *string = value.stringValue())
        return vb::Variant(string->toQString());
    return bridge->fromScript(QJSValuePrivate::fromReturnedValue(value.asReturnedValue()), written);
}

// origin: the object whose member gave the value.
QV4::ReturnedValue toValue(QV4::ExecutionEngine *engine, ObjectBridge *bridge, const vb::Variant &value,
                           const QObject *origin)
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
    // A Decimal reaches the script as the Double the bridge hands out for it, noted with the
    // object that gave it.
    case vb::vbDecimal:
        return QV4::Encode(bridge->toNumber(value.decimalValue(), origin));
    case vb::vbString:
        return engine->newString(value.stringValue())->asReturnedValue();
    default: {
        // Every other type, objects and dates among them, takes the bridge's general conversion.
        const QJSValue converted = bridge->toScript(value, origin);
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
        // Only getAt passes isRead as true; the bridge turns whatever was thrown into the pending
        // JS exception.
        return f(engine, bridge);
    } catch (...) {
        bridge->throwCurrentException(isRead);
    }
    // Reached only after a throw, when the exception is pending and the engine does not use this
    // value.
    return QV4::Encode::undefined();
}

QV4::ReturnedValue getAt(const QV4::FunctionObject *function, const QV4::Value *, const QV4::Value *argv, int argc)
{
    return native(function, [&](QV4::ExecutionEngine *engine, ObjectBridge *bridge) {
        QObject *object = objectOf(argv, argc);
        return toValue(engine, bridge, bridge->memberValue(object, idOf(argv, argc)), object);
    }, true);
}

QV4::ReturnedValue putAt(const QV4::FunctionObject *function, const QV4::Value *, const QV4::Value *argv, int argc)
{
    return native(function, [&](QV4::ExecutionEngine *, ObjectBridge *bridge) {
        QObject *object = objectOf(argv, argc);
        const vb::Variant value = fromValue(bridge, argc >= 3 ? argv[2] : QV4::Value::undefinedValue(), object);
        bridge->setMemberValue(object, idOf(argv, argc), value);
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
        // The three fixed arguments are object, id and the stable flag. argc 5 gives 2 call
        // arguments; the cap of 8 keeps an eighth in view so it can be refused.
        const int given = std::clamp(argc - Fixed, 0, MaxArguments + 1);
        const QV4::Value *arguments = argv + Fixed;
        if (given > MaxArguments && !arguments[MaxArguments].isUndefined())
            throw vb::Error(vb::WrongArgumentCount);
        int count = std::min(given, MaxArguments);
        // Trailing undefined arguments are dropped: callMember(o, id, false, 'a', undefined) calls
        // with one argument.
        while (count > 0 && arguments[count - 1].isUndefined())
            --count;
        QObject *object = objectOf(argv, argc);
        const int id = idOf(argv, argc);
        if (count == 0)
            return toValue(engine, bridge, bridge->memberValue(object, id), object);
        // Only a lookup marked stable whose single argument is a string is answered by lookUp(); a
        // number or any other value goes through callMember() instead.
        if (count == 1 && argc > 2 && argv[2].toBoolean()) {
            if (const QV4::String *name = arguments[0].stringValue())
                return QJSValuePrivate::convertToReturnedValue(engine, bridge->lookUp(object, id, name->toQString()));
        }
        QList<vb::Variant> values;
        values.reserve(count);
        for (int k = 0; k < count; ++k)
            values.append(fromValue(bridge, arguments[k]));
        return toValue(engine, bridge, bridge->callMember(object, id, values), object);
    });
}

// Its first argument: bound to a value, a getter that answers it without script code.
QV4::ReturnedValue first(const QV4::FunctionObject *, const QV4::Value *, const QV4::Value *argv, int argc)
{
    // Returns its first argument untouched; with none it answers undefined.
    return argc >= 1 ? argv[0].asReturnedValue() : QV4::Encode::undefined();
}

// The declared argument count becomes the function's length; the function is put on the object
// under the given name.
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
    // The bridge is registered before any function exists, so the first call can already find it.
    Bridges::add(v4, bridge);
    QV4::Scope scope(v4);
    QV4::ScopedObject calls(scope, v4->newObject());
    define(v4, calls, "getAt", getAt, 2);
    define(v4, calls, "putAt", putAt, 3);
    define(v4, calls, "callMember", callMember, 3);
    define(v4, calls, "first", first, 1);
    // The object of functions is handed back for the caller to give to script code.
    return QJSValuePrivate::fromReturnedValue(calls->asReturnedValue());
}

void NativeCalls::uninstall(QJSEngine *engine)
{
    Bridges::remove(engine->handle());
}

} // namespace script::js

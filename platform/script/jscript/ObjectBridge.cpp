/*
 * Connects QObjects to the JS engine: a script prelude, compiled once by install(), wraps each
 * object as a callable function whose proxy prototype resolves member names through resolve(),
 * then reads, writes and calls them through the bridge's methods below. Values cross both ways by
 * toScript() and fromScript(), which map vb::Variant types to JS values and back and unwrap
 * wrapped objects through the prelude's unwrap(). Member lookups are cached per metaobject and
 * name in m_memberList, and their ids, packed with a stable flag and a kind, let the prelude bind
 * number-based native calls to each member. get, put, the calls, value and probe run in guarded(),
 * which turns C++ exceptions into JS errors, and recovered() later swaps the engine's TypeError
 * for the error that caused it. install() must run before any method that uses the helpers it
 * stores.
 */
#include "platform/script/jscript/ObjectBridge.h"

#include <QDateTime>
#include <QJSEngine>
#include <QMetaMethod>
#include <QSet>
#include <utility>

#include "platform/com/Dispatch.h"
#include "platform/com/Member.h"
#include "platform/com/StableLookup.h"
#include "platform/script/Engine.h"
#include "platform/script/jscript/NativeCalls.h"
#include "platform/script/jscript/ScriptErrorMapping.h"
#include "platform/vb/Error.h"

namespace script::js {

namespace {

// The JS half of the bridge. Every wrapped QObject is a function (so that it can be
// called for its default member) whose prototype is a proxy that resolves the names used
// on it. A property is read and written through the bridge; a method, or a property that
// holds an object, becomes a function that calls it.
// Made by the Function constructor: code that QJSEngine::evaluate() compiles looks up
// every member by its name on each use, a function made so keeps what it found.
const char *const preludeParameters[] = {"B", "N", "global", "probeName", "tickBuffer"};
// The body's parameters bind, in the order of preludeParameters, to the values install() passes:
// the bridge as a QObject, the native calls, the global object, the probe name and the tick
// buffer. Its closing return gives the helpers install() keeps. resolve() decodes
// ObjectBridge::resolve()'s answer: k >> 3 is the member id, k & 4 the stable flag, k & 3 the
// kind, and a negative answer marks a name the class lacks.
const char *const preludeSource = R"JS(
    'use strict';
    // The globals the bridge uses, as locals: the engine looks a global name up by its
    // text on every use, a local by its slot.
    var undefined = void 0, Symbol = global.Symbol, Object = global.Object, Proxy = global.Proxy;
    var bind = global.Function.prototype.call.bind(global.Function.prototype.bind);
    // The bridge's methods, looked up once: each lookup on a QObject makes a new function.
    var bGet = B.get, bPut = B.put, bHas = B.has, bValue = B.value, bProbe = B.probe;
    var bResolve = B.resolve, bGetAt = N.getAt, bPutAt = N.putAt, nCallMember = N.callMember, nFirst = N.first;
    var bCall = B.call, bCall4 = B.call4, bCallDefault = B.callDefault, bCallDefault4 = B.callDefault4;
    var SELF = Symbol('object');
    var trapError;   // see lookup()
    function takeTrapError() { var e = trapError; trapError = undefined; return e; }
    // Each object keeps its wrapper under a symbol of its own: a WeakMap of every object a
    // run has touched searches its keys one by one, which made each new object slower.
    var WRAPPER = Symbol('wrapper');
    // The bridge answers values as scripts see them (objects wrapped) and takes them as
    // scripts have them: it unwraps objects itself, by unwrap().
    function unwrap(v) {
        if (v == null || typeof v === 'string')
            return v;
        var o = v[SELF];   // a primitive answers undefined
        return o == null ? v : o;
    }
    // Up to four arguments travel without an array.
    function call(o, n, a) {
        return a.length <= 4 ? bCall4(o, n, a.length, a[0], a[1], a[2], a[3]) : bCall(o, n, a);
    }
    function callDefault(o, a) {
        return a.length <= 4 ? bCallDefault4(o, a.length, a[0], a[1], a[2], a[3]) : bCallDefault(o, a);
    }
    // The traps and everything they call on each access make no functions of their own:
    // a function that does gets a heap context on every call. Functions are made in
    // helpers that run once per member.
    function primitive(o) {
        return function () { return bValue(o); };
    }
    function method(o, n) {
        return function () { return call(o, n, arguments); };
    }
    // The native calls themselves, bound to the member: no script function between.
    function getter(o, i) {
        return bind(bGetAt, undefined, o, i);
    }
    function setter(o, i) {
        return bind(bPutAt, undefined, o, i);
    }
    function putter(o, n) {
        return function (v) { bPut(o, n, v); };
    }
    function constant(f) {
        return bind(nFirst, undefined, f);
    }
    function symbolMember(t, n) {
        if (n === Symbol.toPrimitive)
            return t.p || (t.p = primitive(t.o));
        return undefined;
    }
    // A member read by name (bGet) or by number (bGetAt; the native call keeps its own
    // failures for recovered()).
    function lookup(get, o, key) {
        try {
            return get(o, key);
        } catch (e) {
            // Kept for recovered(): a failed lookup of a method reaches the script as
            // a TypeError that only names this error.
            trapError = e;
            throw e;
        }
    }
    // A wrapped object is a function (so that it can be called for its default member)
    // that holds the members used on it as its own accessor properties: reading or
    // writing them runs no trap. Everything else it lacks reaches the proxy behind it
    // (t), which resolves each name once, on its first use, and keeps in t.k the names
    // the class has not (-1): those are asked for by name each time (that raises their
    // error, or finds a member made at run time).
    function resolve(t, n) {
        var k = bResolve(t.o, n);
        if (k < 0) {
            t.k[n] = -1;
            return;
        }
        var o = t.o, i = k >> 3, kind = k & 3;
        Object.defineProperty(t.target, n, kind === 3
            ? { get: getter(o, i), set: setter(o, i), configurable: true }
            : { get: constant(kind === 1 ? method(o, n) : member(o, i, (k & 4) !== 0)), set: putter(o, n),
                configurable: true });
    }
    var memberTrap = {
        get: function (t, n) {
            if (t.k[n] == null) {
                if (typeof n !== 'string')
                    return symbolMember(t, n);
                resolve(t, n);
                if (t.k[n] == null)
                    return t.target[n];
            }
            return lookup(bGet, t.o, n);
        },
        set: function (t, n, v) {
            if (typeof n !== 'string')
                return true;
            if (t.k[n] == null) {
                resolve(t, n);
                if (t.k[n] == null) {
                    t.target[n] = v;
                    return true;
                }
            }
            bPut(t.o, n, v);
            return true;
        },
        has: function (t, n) { return typeof n === 'string' && bHas(t.o, n); }
    };
    // A property that holds an object, read when it is used: called with arguments it is
    // one native call of the bridge (the property and its default member at once; see
    // NativeCalls), otherwise it stands for the object it holds at that moment.
    var memberHandler = {
        get: function (t, n) { return t.v()[n]; },
        set: function (t, n, v) { t.v()[n] = v; return true; },
        has: function (t, n) { return n in t.v(); }
    };
    function member(o, i, stable) {
        var t = Object.create(null);
        t.v = function () { return bGetAt(o, i); };
        var f = bind(nCallMember, undefined, o, i, stable);
        // Everything but a call goes to the object the property holds.
        delete f.length;
        delete f.name;
        Object.setPrototypeOf(f, new Proxy(t, memberHandler));
        return f;
    }
    function wrap(o) {
        var p = o[WRAPPER];
        if (p == null) {
            p = ({ object() { return callDefault(o, arguments); } }).object;   // without a prototype property
            delete p.length;
            delete p.name;
            var t = Object.create(null);
            t.o = o;
            t.k = Object.create(null);
            t.target = p;
            Object.defineProperty(p, SELF, { value: o, configurable: true });
            Object.setPrototypeOf(p, new Proxy(t, memberTrap));
            o[WRAPPER] = p;
        }
        return p;
    }
    // Global names of named objects and their members by lower case: a script may write
    // them in any case, and each spelling it uses becomes an alias of the name.
    var canonical = Object.create(null);
    function addObject(name, o) {
        Object.defineProperty(global, name, { value: wrap(o), writable: true, enumerable: true, configurable: true });
        canonical[name.toLowerCase()] = name;
    }
    function addAliases(names) {
        names.forEach(function (n) {
            var c = canonical[n.toLowerCase()];
            if (c === undefined || c === n || n in global)
                return;
            Object.defineProperty(global, n, {
                get: function () { return global[c]; },
                // Assigning gives the spelling a value of its own.
                set: function (v) {
                    Object.defineProperty(global, n, { value: v, writable: true, enumerable: true, configurable: true });
                },
                configurable: true
            });
        });
    }
    function addMembers(o, names) {
        var p = wrap(o);
        names.forEach(function (n) {
            if (n in global)
                return;
            canonical[n.toLowerCase()] = n;
            Object.defineProperty(global, n, {
                get: function () { return p[n]; },
                set: function (v) { p[n] = v; },
                configurable: true
            });
        });
    }
    // The engine's own join, toString and toLocaleString of arrays make the text of arrays
    // in arrays by native calls nested as deep as the arrays (and without end for an array
    // that holds itself): past the end of the stack. Through a script function each level
    // meets the engine's bound on nested calls instead, a RangeError.
    var apply = global.Reflect.apply, arrays = global.Array.prototype;
    var nativeJoin = arrays.join, nativeToString = arrays.toString, nativeToLocaleString = arrays.toLocaleString;
    function replaceArrayMethod(f) {
        Object.defineProperty(arrays, f.name, { value: f, writable: true, configurable: true });
    }
    replaceArrayMethod({ join(separator) { return apply(nativeJoin, this, arguments); } }.join);
    replaceArrayMethod({ toString() { return apply(nativeToString, this, arguments); } }.toString);
    replaceArrayMethod({ toLocaleString() { return apply(nativeToLocaleString, this, arguments); } }.toLocaleString);
    // The host looks for a stop whenever the ticks have moved on, every few milliseconds
    // however long a pass takes. A member of the strings' prototype, called on a literal
    // (''.probe()): no name of a script and no object of a with statement stands in for it.
    var ticks = new global.Int32Array(tickBuffer), seen = 0;
    Object.defineProperty(global.String.prototype, probeName, {
        value: function () {
            if (ticks[0] !== seen) {
                seen = ticks[0];
                bProbe();
            }
            return true;
        }
    });
    return { wrap: wrap, unwrap: unwrap, addObject: addObject, addMembers: addMembers, addAliases: addAliases,
             takeTrapError: takeTrapError };
)JS";

// Names a script can reach on an object: its properties and public methods, without
// those of QObject itself.
QStringList memberNames(const QMetaObject *metaObject)
{
    // The answer keeps one spelling per name ignoring case; seen holds the lower-case forms
    // already taken.
    QStringList names;
    QSet<QString> seen;
    // An empty name is dropped, and a later name that differs only in case from one already added
    // is skipped, so the first spelling wins.
    auto add = [&](const QString &name) {
        if (!name.isEmpty() && !seen.contains(name.toLower())) {
            seen.insert(name.toLower());
            names.append(name);
        }
    };
    // Starting past QObject's own counts leaves out objectName, deleteLater and the like;
    // properties come first, so a method spelled like a property in any case is not listed again.
    for (int i = QObject::staticMetaObject.propertyCount(); i < metaObject->propertyCount(); ++i)
        add(QString::fromLatin1(metaObject->property(i).name()));
    // Overloads share a name and so appear once; signals, constructors and non-public methods are
    // skipped.
    for (int i = QObject::staticMetaObject.methodCount(); i < metaObject->methodCount(); ++i) {
        const QMetaMethod method = metaObject->method(i);
        if (method.access() == QMetaMethod::Public
            && (method.methodType() == QMetaMethod::Method || method.methodType() == QMetaMethod::Slot))
            add(QString::fromLatin1(method.name()));
    }
    return names;
}

} // namespace

// Only stores the engine and the probe callback; the helpers stay empty until install() runs.
ObjectBridge::ObjectBridge(QJSEngine *engine, std::function<void()> probe)
    : m_engine(engine), m_probe(std::move(probe))
{
}

ObjectBridge::~ObjectBridge()
{
    // Removes the native functions whose calls reach this bridge, so that the engine no longer
    // holds calls into a destroyed object.
    NativeCalls::uninstall(m_engine);
}

QString ObjectBridge::probeName()
{
    // The property the prelude defines on String.prototype; scripts reach it as a call on a string
    // literal.
    return QStringLiteral("__drcLoopProbe");
}

void ObjectBridge::install(const QJSValue &ticks)
{
    // Keeps the engine from deleting the bridge when its script value is collected.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    // The Function constructor takes each parameter name as an argument and the body as the last
    // one.
    QJSValueList parts;
    for (const char *parameter : preludeParameters)
        parts.append(QString::fromLatin1(parameter));
    parts.append(QString::fromUtf8(preludeSource));
    // Compiled once through the Function constructor so that the prelude's functions keep what
    // they looked up; see preludeParameters.
    const QJSValue factory = m_engine->globalObject().property(QStringLiteral("Function")).callAsConstructor(parts);
    // The asserts only check in debug builds; a prelude that fails to compile or run leaves the
    // helpers empty.
    Q_ASSERT(factory.isCallable());
    const QJSValue helpers =
        factory.call({m_engine->newQObject(this), NativeCalls::install(m_engine, this), m_engine->globalObject(),
                      probeName(), ticks});
    Q_ASSERT(!helpers.isError());
    // Each helper is kept as a value so that later calls skip the property lookup on the helpers
    // object.
    m_wrap = helpers.property(QStringLiteral("wrap"));
    m_unwrap = helpers.property(QStringLiteral("unwrap"));
    m_addObject = helpers.property(QStringLiteral("addObject"));
    m_addMembers = helpers.property(QStringLiteral("addMembers"));
    m_addAliases = helpers.property(QStringLiteral("addAliases"));
    m_takeTrapError = helpers.property(QStringLiteral("takeTrapError"));
}

QJSValue ObjectBridge::recovered(const QJSValue &thrown)
{
    // A lookup by name fails in script code (lookup()), one by number in a native call.
    const QJSValue failures[] = {m_takeTrapError.call(), std::exchange(m_failedRead, QJSValue())};
    // Only a TypeError can stand for a failed lookup: the engine raises it when the failed value
    // is then called.
    if (thrown.property(QStringLiteral("name")).toString() != QLatin1String("TypeError"))
        return thrown;
    const QString message = thrown.property(QStringLiteral("message")).toString();
    // The engine's message names the failed value by its text; a failure whose text appears in "
    // of object ... is not a function" is taken as the cause and returned in place of the
    // TypeError, with the script-side failure tried first.
    for (const QJSValue &failure : failures)
        if (failure.isError()
            && message.contains(QLatin1String(" of object ") + failure.toString() + QLatin1String(" is not a function")))
            return failure;
    return thrown;
}

QJSValue ObjectBridge::wrap(QObject *object)
{
    // A null object becomes JS null, so a script can compare it with null.
    if (!object)
        return QJSValue(QJSValue::NullValue);
    // The wrapper of each object is kept here as well as on the object's script value: a
    // field that a script reads in every record is handed out many times.
    auto it = m_wrappers.constFind(object);
    // Answers the wrapper made before, so each object has one wrapper for as long as it lives.
    if (it != m_wrappers.constEnd())
        return it.value();
    // Objects handed to scripts stay owned by C++.
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    // The prelude's wrap() also looks for a wrapper kept on the object's script value under its
    // symbol.
    const QJSValue wrapper = m_wrap.call({m_engine->newQObject(object)});
    m_wrappers.insert(object, wrapper);
    // The cache entry is dropped when the object is destroyed, so a new object at the same address
    // never gets a stale wrapper.
    forgetWhenDestroyed(object);
    return wrapper;
}

// Once per object: a lambda cannot be connected uniquely, and the object may be a global
// one that is wrapped too.
void ObjectBridge::forgetWhenDestroyed(QObject *object)
{
    // m_watched makes one connection per object, whether it was wrapped, made global or both.
    if (m_watched.contains(object))
        return;
    m_watched.insert(object);
    // The bridge is the connection's context, so the lambda never runs after the bridge is gone.
    connect(object, &QObject::destroyed, this, [this, object] {
        // Clears every per-object store: the wrapper, the kept lookUp() answers and the watch
        // itself.
        m_wrappers.remove(object);
        m_kept.remove(object);
        m_watched.remove(object);
    });
}

void ObjectBridge::addGlobalObject(const QString &name, QObject *object, bool addMembers)
{
    // As for wrapped objects, the engine must not delete a global object when its script value is
    // collected.
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    const QJSValue scriptObject = m_engine->newQObject(object);
    // The prelude wraps the object, defines the global and records its lower-case form for
    // addAliases().
    m_addObject.call({name, scriptObject});
    forgetWhenDestroyed(object);
    if (addMembers) {
        // Each member becomes a global accessor that forwards to the wrapper; the prelude skips a
        // name that is already a global.
        const QStringList names = memberNames(object->metaObject());
        QJSValue array = m_engine->newArray(uint(names.size()));
        for (int i = 0; i < names.size(); ++i)
            array.setProperty(quint32(i), names.at(i));
        m_addMembers.call({scriptObject, array});
    }
}

void ObjectBridge::addAliases(const QStringList &names)
{
    // An empty list needs no array and no call into the engine.
    if (names.isEmpty())
        return;
    QJSValue array = m_engine->newArray(uint(names.size()));
    for (int i = 0; i < names.size(); ++i)
        array.setProperty(quint32(i), names.at(i));
    // The prelude ignores a spelling that matches no known name, equals it exactly, or already
    // exists as a global.
    m_addAliases.call({array});
}

QJSValue ObjectBridge::toScript(const vb::Variant &value, const QObject *origin)
{
    // Starts the array nesting count at zero.
    return toScript(value, 0, origin);
}

QJSValue ObjectBridge::toScript(const vb::Variant &value, int nesting, const QObject *origin)
{
    switch (value.type()) {
    case vb::vbEmpty:
        // Empty becomes undefined and Null becomes null, so scripts can tell the two apart.
        return QJSValue(QJSValue::UndefinedValue);
    case vb::vbNull:
        return QJSValue(QJSValue::NullValue);
    case vb::vbBoolean:
        return QJSValue(value.boolValue());
    case vb::vbByte:
        // Byte, Integer and Long all fit in an int and so reach the script as whole numbers.
        return QJSValue(int(value.byteValue()));
    case vb::vbInteger:
        return QJSValue(int(value.integerValue()));
    case vb::vbLong:
        return QJSValue(int(value.longValue()));
    case vb::vbSingle:
        return QJSValue(double(value.singleValue()));
    case vb::vbDouble:
        return QJSValue(value.doubleValue());
    case vb::vbCurrency:
        // The currency is held as a scaled integer; dividing by Scale gives its value as a double.
        return QJSValue(double(value.currencyScaled()) / double(vb::Currency::Scale));
    case vb::vbDecimal:
        // Decimal goes through toNumber() with the object it came from.
        return QJSValue(toNumber(value.decimalValue(), origin));
    case vb::vbDate:
        return m_engine->toScriptValue(value.toDateTime());
    case vb::vbString:
        return QJSValue(value.stringValue());
    case vb::vbObject:
        return wrap(value.objectValue());
    case vb::vbError:
        // A missing argument reads as undefined; any other error value reaches the script as its
        // code number.
        return value.isMissing() ? QJSValue(QJSValue::UndefinedValue) : QJSValue(int(value.errorCode()));
    case vb::vbArray: {
        // Scripts see the elements in storage order, as VBArray.toArray() gives them.
        if (nesting >= vb::Variant::MaxNesting)
            throw vb::Error(vb::OutOfStackSpace);
        const vb::Array &array = value.arrayValue();
        QJSValue result = m_engine->newArray(uint(array.size()));
        quint32 i = 0;
        // Each element gets the next index and is converted one level deeper.
        for (const vb::Variant &element : array)
            result.setProperty(i++, toScript(element, nesting + 1, origin));
        return result;
    }
    default:
        // Any other type goes through QVariant and the engine's own conversion.
        return m_engine->toScriptValue(value.toQVariant());
    }
}

vb::Variant ObjectBridge::fromNumber(double d, QObject *written) const
{
    // An exact decimal that takeBack() answers for this number, object and source comes back as a
    // Decimal instead of a double.
    if (const std::optional<vb::Decimal> exact = m_exactNumbers.takeBack(d, written, m_valueSource))
        return vb::Variant(*exact);
    // Whole numbers travel as Long, as JScript hands them to automation objects.
    if (d >= -2147483648.0 && d <= 2147483647.0 && d == double(qint32(d)) && !(d == 0 && std::signbit(d)))
        return vb::Variant(qint32(d));
    return vb::Variant(d);
}

vb::Variant ObjectBridge::fromScript(const QJSValue &value, QObject *written)
{
    // Starts the array nesting count at zero.
    return fromScript(value, 0, written);
}

vb::Variant ObjectBridge::fromScript(const QJSValue &value, int nesting, QObject *written)
{
    if (value.isUndefined())
        return vb::Variant();
    if (value.isNull())
        return vb::Variant::null();
    if (value.isBool())
        return vb::Variant(value.toBool());
    if (value.isNumber())
        return fromNumber(value.toNumber(), written);
    if (value.isString())
        return vb::Variant(value.toString());
    // Dates are taken before the object case, because a JS Date is an object too.
    if (value.isDate())
        return vb::Variant(value.toDateTime());
    // A wrapper is a function, so callables are unwrapped as well; for any other object unwrap()
    // answers the value itself, which is then no QObject.
    const QJSValue inner = (value.isObject() || value.isCallable()) ? m_unwrap.call({value}) : value;
    if (inner.isQObject())
        return vb::Variant(inner.toQObject());
    // Only after the QObject test, so a wrapped object is never read as an array.
    if (value.isArray()) {
        // Also where an array holds itself.
        if (nesting >= vb::Variant::MaxNesting)
            throw vb::Error(vb::OutOfStackSpace);
        // The length is read once; elements are read by index, so holes come back as Empty.
        const int length = value.property(QStringLiteral("length")).toInt();
        QList<vb::Variant> elements;
        elements.reserve(length);
        for (int i = 0; i < length; ++i)
            elements.append(fromScript(value.property(quint32(i)), nesting + 1, nullptr));
        return vb::Variant(vb::Array::fromList(elements));
    }
    // Any other object, such as a plain object or a function, has no automation type.
    throw vb::Error(vb::UnsupportedAutomationType);
}

QList<vb::Variant> ObjectBridge::argumentList(const QJSValue &array)
{
    // Reads the length and each element by index, so any array-like value works.
    const int length = array.property(QStringLiteral("length")).toInt();
    QList<vb::Variant> arguments;
    arguments.reserve(length);
    for (int i = 0; i < length; ++i)
        arguments.append(fromScript(array.property(quint32(i))));
    return arguments;
}


// No C++ exception may cross into the JS engine: every failure becomes a JS exception.
template<typename F>
QJSValue ObjectBridge::guarded(F &&f)
{
    // f's result goes back to the engine when it returns normally.
    try {
        return f();
    } catch (...) {
        // Turns the exception into a pending JS error; the empty value returned below is only a
        // placeholder while the engine unwinds.
        throwCurrentException();
    }
    return QJSValue();
}

void ObjectBridge::throwCurrentException(bool failedRead)
{
    // InternalError remains the number for a std::exception or an unknown exception.
    int number = vb::InternalError;
    QString description;
    QString source;
    try {
        // Rethrows the exception being handled, so this must be called from inside a catch block;
        // called anywhere else it ends the program.
        throw;
    } catch (const vb::Error &e) {
        number = e.number();
        description = e.description();
        source = e.source();
    } catch (const ScriptException &e) {
        number = e.error().number;
        description = e.error().description;
        source = e.error().source;
    } catch (const std::bad_alloc &) {
        number = vb::OutOfMemory;
        description = vb::standardErrorText(vb::OutOfMemory);
    } catch (const std::exception &e) {
        description = QString::fromLocal8Bit(e.what());
    } catch (...) {
        description = vb::standardErrorText(vb::InternalError);
    }
    const QJSValue error = makeScriptError(m_engine, number, description, source);
    // A read by number keeps its error so that recovered() can match the TypeError that follows.
    if (failedRead)
        m_failedRead = error;
    m_engine->throwError(error);
}

int ObjectBridge::memberId(const QMetaObject *metaObject, const QString &name)
{
    // The key is the exact spelling, so each case of a name gets its own entry even where
    // Member::find matches the same member.
    const auto key = std::make_pair(metaObject, name);
    auto it = m_memberIds.constFind(key);
    if (it != m_memberIds.constEnd())
        return it.value();
    MemberInfo info;
    info.member = com::Member::find(metaObject, name);
    // A name that is not found keeps MemberInfo's default kind and is cached too, so a missing
    // name is searched once.
    if (info.member.isValid()) {
        if (!info.member.isProperty()) {
            info.kind = MemberKind::Method;
        } else {
            const int index = metaObject->indexOfProperty(info.member.name().toLatin1().constData());
            // A property index not found gives an invalid QMetaType, whose flags are empty, so the
            // property counts as a Value.
            const QMetaType type = index >= 0 ? metaObject->property(index).metaType() : QMetaType();
            info.kind = (type.flags() & QMetaType::PointerToQObject) ? MemberKind::ObjectProperty : MemberKind::Value;
        }
    }
    m_memberList.push_back(info);
    // Ids are indices into m_memberList, which only grows, so an id stays valid for the bridge's
    // whole life.
    return m_memberIds.insert(key, int(m_memberList.size() - 1)).value();
}

ObjectBridge::MemberInfo ObjectBridge::memberInfo(const QMetaObject *metaObject, const QString &name)
{
    // Answers a copy of the cached entry, found or made by memberId().
    return m_memberList[size_t(memberId(metaObject, name))];
}

ObjectBridge::MemberInfo ObjectBridge::memberAt(int id) const
{
    // Ids reach here from scripts through the native calls, so an id outside the list raises
    // InternalError.
    if (id < 0 || size_t(id) >= m_memberList.size())
        throw vb::Error(vb::InternalError);
    return m_memberList[size_t(id)];
}

int ObjectBridge::resolve(QObject *object, const QString &name)
{
    // A null object has no members, so every name reads as absent.
    if (!object)
        return -1;
    const int id = memberId(object->metaObject(), name);
    const MemberInfo &info = m_memberList[size_t(id)];
    if (info.kind == MemberKind::Missing)
        return -1;
    // Packs the id, the stable flag and the kind as the prelude's resolve() decodes them; the kind
    // must fit in two bits. For example, id 5 with the stable flag gives 5 * 8 + 4 + kind, and 44
    // >> 3 gives back 5.
    return id * 8 + (info.member.isStableLookup() ? 4 : 0) + int(info.kind);
}

QJSValue ObjectBridge::get(QObject *object, const QString &name)
{
    return guarded([&] {
        // A null object raises ObjectVariableNotSet as a JS error.
        if (!object)
            throw vb::Error(vb::ObjectVariableNotSet);
        // Name lookup through com::get; the prelude uses this for names the class lacks, so their
        // error or a member made at run time surfaces on each use.
        return toScript(com::get(object, name), object);
    });
}

void ObjectBridge::put(QObject *object, const QString &name, const QJSValue &value)
{
    guarded([&] {
        if (!object)
            throw vb::Error(vb::ObjectVariableNotSet);
        const vb::Variant v = fromScript(value, object);
        // An object is assigned with Set and anything else with Let.
        const com::PutKind kind = v.isObject() ? com::PutKind::Set : com::PutKind::Let;
        const MemberInfo info = memberInfo(object->metaObject(), name);
        // Goes by name only when the class lacks the member, so that com::put raises its error;
        // otherwise the cached member is written directly.
        if (info.kind == MemberKind::Missing)
            com::put(object, name, v, kind);   // raises the missing member's error
        else
            info.member.put(object, {}, v, kind);
        return QJSValue();
    });
}

vb::Variant ObjectBridge::memberValue(QObject *object, int id)
{
    // Unlike the name-based calls, this and the next two throw C++ exceptions rather than setting
    // a JS error.
    if (!object)
        throw vb::Error(vb::ObjectVariableNotSet);
    return memberAt(id).member.get(object);
}

void ObjectBridge::setMemberValue(QObject *object, int id, const vb::Variant &value)
{
    if (!object)
        throw vb::Error(vb::ObjectVariableNotSet);
    // Set for an object and Let for anything else, as in put().
    memberAt(id).member.put(object, {}, value, value.isObject() ? com::PutKind::Set : com::PutKind::Let);
}

vb::Variant ObjectBridge::callMember(QObject *object, int id, QList<vb::Variant> &arguments)
{
    if (!object)
        throw vb::Error(vb::ObjectVariableNotSet);
    // The member reads the list's storage in place, so arguments must stay alive until the call
    // returns.
    return memberAt(id).member.get(object, com::Arguments(arguments.data(), size_t(arguments.size())));
}

const QJSValue &ObjectBridge::lookUp(QObject *object, int id, const QString &name)
{
    if (!object)
        throw vb::Error(vb::ObjectVariableNotSet);
    // Answers are kept per object and per (id, name) pair, and reused while their validity holds.
    auto &answers = m_kept[object];
    const auto key = std::make_pair(id, name);
    auto it = answers.find(key);
    if (it != answers.end() && it->validity.holds())
        return it->answer;
    // The name is passed to the member as its single argument.
    vb::Variant arguments[] = {vb::Variant(name)};
    com::LookupValidity validity;
    const QJSValue answer = toScript(memberAt(id).member.get(object, com::Arguments(arguments), validity), object);
    // The member and the object may be gone, or have answered anew, while the call ran.
    auto &current = m_kept[object];
    if (validity.holds())
        return current.insert(key, KeptAnswer{answer, validity})->answer;
    current.remove(key);
    // An answer that may not be kept is returned through m_lastAnswer so the reference outlives
    // this call; the next such answer overwrites it, so callers must copy it first.
    m_lastAnswer = answer;
    return m_lastAnswer;
}

QJSValue ObjectBridge::call(QObject *object, const QString &name, const QJSValue &arguments)
{
    return guarded([&] {
        // The array path, for calls with more than four arguments.
        QList<vb::Variant> list = argumentList(arguments);
        return toScript(com::get(object, name, list), object);
    });
}

QList<vb::Variant> ObjectBridge::argumentList(int count, const QJSValue &a1, const QJSValue &a2, const QJSValue &a3,
                                              const QJSValue &a4)
{
    QList<vb::Variant> arguments;
    arguments.reserve(count);
    // Arguments beyond count, which the prelude passes as undefined, are ignored; at most four are
    // read.
    const QJSValue *values[] = {&a1, &a2, &a3, &a4};
    for (int i = 0; i < count && i < 4; ++i)
        arguments.append(fromScript(*values[i]));
    return arguments;
}

QJSValue ObjectBridge::call4(QObject *object, const QString &name, int count, const QJSValue &a1,
                             const QJSValue &a2, const QJSValue &a3, const QJSValue &a4)
{
    return guarded([&] {
        if (!object)
            throw vb::Error(vb::ObjectVariableNotSet);
        QList<vb::Variant> list = argumentList(count, a1, a2, a3, a4);
        const MemberInfo info = memberInfo(object->metaObject(), name);
        // As in put(): only a name the class lacks goes through com::get, which raises its error;
        // a found member is called directly.
        if (info.kind == MemberKind::Missing)
            return toScript(com::get(object, name, list), object);
        return toScript(info.member.get(object, com::Arguments(list.data(), size_t(list.size()))), object);
    });
}

QJSValue ObjectBridge::callDefault4(QObject *object, int count, const QJSValue &a1, const QJSValue &a2,
                                    const QJSValue &a3, const QJSValue &a4)
{
    return guarded([&] {
        QList<vb::Variant> list = argumentList(count, a1, a2, a3, a4);
        // A wrapper called as a function reaches the object's default member.
        return toScript(com::getDefault(object, com::Arguments(list.data(), size_t(list.size()))), object);
    });
}

QJSValue ObjectBridge::callDefault(QObject *object, const QJSValue &arguments)
{
    return guarded([&] {
        QList<vb::Variant> list = argumentList(arguments);
        // The array form of callDefault4(), for more than four arguments.
        return toScript(com::getDefault(object, com::Arguments(list.data(), size_t(list.size()))), object);
    });
}

QJSValue ObjectBridge::value(QObject *object)
{
    // Answers the object's value for Symbol.toPrimitive, as the prelude's primitive() asks for it.
    return guarded([&] { return toScript(com::valueOf(vb::Variant(object)), object); });
}

bool ObjectBridge::has(QObject *object, const QString &name)
{
    // A null object has no members; otherwise this answers the proxy's in test.
    return object && com::hasMember(object, name);
}

void ObjectBridge::probe()
{
    // The host callback runs guarded, so any failure it throws reaches the script as a JS error.
    guarded([&] {
        m_probe();
        return QJSValue();
    });
}

} // namespace script::js

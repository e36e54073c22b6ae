#pragma once

#include <QHash>
#include <QSet>
#include <QJSValue>
#include <QObject>
#include <functional>
#include <vector>

#include "platform/com/Member.h"
#include "platform/com/StableLookup.h"
#include "platform/script/jscript/ExactNumbers.h"
#include "platform/vb/Variant.h"

class QJSEngine;

namespace script::js {

// The C++ half of the named objects in JScript. Each QObject that reaches a script is
// wrapped in a JS object (the JS half, installed by install()) that sends every member
// access here, so members are found without regard to case and through default
// members, exactly as late-bound calls in VBScript find them (platform/com). Errors of a
// call become JS exceptions that carry VB's error number.
class ObjectBridge : public QObject
{
    Q_OBJECT

public:
    // probe is called from the probe of the scripts whenever the ticks have moved on (see
    // JScriptEngine).
    ObjectBridge(QJSEngine *engine, std::function<void()> probe);
    ~ObjectBridge() override;

    // Installs the proxies and the helpers in the engine's global object, and the probe as
    // the member probeName() of String.prototype (''.probe() yields true). ticks: an
    // ArrayBuffer whose first 32-bit number another thread raises while a script runs.
    void install(const QJSValue &ticks);
    static QString probeName();

    // A value for scripts; objects come wrapped. origin: the object whose member gave it.
    QJSValue toScript(const vb::Variant &value, const QObject *origin = nullptr);
    // A value of a script as VB sees it. Raises vb::Error 458 for script values that have
    // no Variant form (JS objects other than arrays, dates and wrapped QObjects). written:
    // the object whose member it is written into.
    vb::Variant fromScript(const QJSValue &value, QObject *written = nullptr);

    // Makes the object visible under a global name; with members, also its members
    // (those whose names are not taken yet).
    void addGlobalObject(const QString &name, QObject *object, bool addMembers);

    // Lets a script write the names of named objects and their global members in any
    // case: each of the given spellings that means such a name and is free becomes an alias.
    void addAliases(const QStringList &names);

    // What a script really failed with. QJSEngine reports an error that the bridge threw
    // while a call looked up its method (Rs.NoSuchMethod(1)) as a TypeError that names the
    // error only in its text; this answers the bridge's error in its place, else `thrown`.
    QJSValue recovered(const QJSValue &thrown);

    // Members by the number resolve() answers, for the native calls; errors are thrown as
    // vb::Error. The property is read and written whatever it holds; callMember calls it
    // with arguments.
    vb::Variant memberValue(QObject *object, int id);
    void setMemberValue(QObject *object, int id, const vb::Variant &value);
    vb::Variant callMember(QObject *object, int id, QList<vb::Variant> &arguments);
    // callMember with a name, for a stable lookup (com::StableLookup): what it answered is
    // kept, per object, and answered again as long as it holds. The answer is valid until
    // the next call of the bridge.
    const QJSValue &lookUp(QObject *object, int id, const QString &name);
    // Inside a catch block: the exception being handled becomes the script's exception.
    // failedRead: it ends the read of a member, which a call of the member shows the
    // script only as a TypeError (see recovered()).
    void throwCurrentException(bool failedRead = false);

    // An exact number (a Decimal) for scripts: the Double nearest it (ExactNumbers), noted
    // with the object whose member gave it.
    double toNumber(const vb::Decimal &value, const QObject *origin)
    {
        return m_exactNumbers.handOut(value, origin);
    }
    // A script's number as VB sees it: whole numbers as Long, a number that an exact number
    // was handed out as, unchanged, as that exact number (ExactNumbers), where several were,
    // as the one that the object written into carries by the value source.
    vb::Variant fromNumber(double value, QObject *written = nullptr) const;
    void setValueSource(ExactNumbers::ValueSource source) { m_valueSource = std::move(source); }
    // A call of the script begins (at the outermost level only): the exact numbers handed out
    // in an earlier one no longer stand behind its numbers.
    void callBegins() { m_exactNumbers.forget(); }

    // JS-callable members of the JS half. Values go out as toScript() makes them and come
    // in as fromScript() takes them.
    // A member by name, for members the class has not (a script class's, or an error).
    Q_INVOKABLE QJSValue get(QObject *object, const QString &name);
    // A member by number: its number times eight, plus four for a stable lookup, plus its
    // kind (1 method, 2 property that holds an object, 3 property that holds a value), or
    // -1 when the class has none. The native calls (NativeCalls) take the number.
    Q_INVOKABLE int resolve(QObject *object, const QString &name);
    Q_INVOKABLE void put(QObject *object, const QString &name, const QJSValue &value);
    Q_INVOKABLE QJSValue call(QObject *object, const QString &name, const QJSValue &arguments);
    Q_INVOKABLE QJSValue callDefault(QObject *object, const QJSValue &arguments);
    Q_INVOKABLE QJSValue call4(QObject *object, const QString &name, int count, const QJSValue &a1,
                               const QJSValue &a2, const QJSValue &a3, const QJSValue &a4);
    Q_INVOKABLE QJSValue callDefault4(QObject *object, int count, const QJSValue &a1, const QJSValue &a2,
                                      const QJSValue &a3, const QJSValue &a4);
    Q_INVOKABLE QJSValue value(QObject *object);
    Q_INVOKABLE bool has(QObject *object, const QString &name);
    Q_INVOKABLE void probe();

private:
    // The numbers are those resolve() answers.
    enum class MemberKind { Missing = 0, Method = 1, ObjectProperty = 2, Value = 3 };
    struct MemberInfo
    {
        com::Member member;
        MemberKind kind = MemberKind::Missing;
    };
    // Copies: a call may come back into the bridge and grow the table.
    int memberId(const QMetaObject *metaObject, const QString &name);
    MemberInfo memberInfo(const QMetaObject *metaObject, const QString &name);
    MemberInfo memberAt(int id) const;

    // Arrays in arrays deeper than vb::Variant::MaxNesting raise error 28.
    QJSValue toScript(const vb::Variant &value, int nesting, const QObject *origin);
    vb::Variant fromScript(const QJSValue &value, int nesting, QObject *written);
    QJSValue wrap(QObject *object);
    void forgetWhenDestroyed(QObject *object);
    QList<vb::Variant> argumentList(const QJSValue &array);
    QList<vb::Variant> argumentList(int count, const QJSValue &a1, const QJSValue &a2, const QJSValue &a3,
                                    const QJSValue &a4);
    template<typename F>
    QJSValue guarded(F &&f);

    QJSEngine *m_engine;
    std::function<void()> m_probe;
    // Members by class and spelling: resolved once, called without lookups by text.
    QHash<std::pair<const QMetaObject *, QString>, int> m_memberIds;
    std::vector<MemberInfo> m_memberList;
    QHash<QObject *, QJSValue> m_wrappers;
    QJSValue m_wrap;
    QJSValue m_unwrap;
    QJSValue m_addObject;
    QJSValue m_addMembers;
    QJSValue m_addAliases;
    QJSValue m_takeTrapError;
    QJSValue m_failedRead;
    // What stable lookups answered, by object, member and name; dropped with the object.
    struct KeptAnswer
    {
        QJSValue answer;
        com::LookupValidity validity;
    };
    QHash<QObject *, QHash<std::pair<int, QString>, KeptAnswer>> m_kept;
    QSet<QObject *> m_watched;   // objects whose destruction clears the two tables above
    QJSValue m_lastAnswer;   // lookUp's answer that could not be kept
    ExactNumbers m_exactNumbers;
    ExactNumbers::ValueSource m_valueSource;
};

} // namespace script::js

/*
 * Tests late-bound access to QObjects by member name: com::get, put, getDefault, putDefault and
 * valueOf find properties and Q_INVOKABLE methods ignoring case, convert arguments by VB rules,
 * follow DefaultMember class info, and raise vb::Error numbers when a member, argument or object
 * does not fit. The fixture classes model a recordset whose default member is its Fields
 * collection, whose own default is Item, plus a subclass, a bag enumerable by _NewEnum and a bar
 * with a parameterised property. Member handles and Enumerator are tested on the same classes.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QHash>
#include <QObject>

#include "platform/com/Dispatch.h"
#include "platform/com/Enumerator.h"
#include "platform/com/Member.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/VariantTestPrinter.h"
#include "support/MemoryRecordset.h"

using vb::Variant;

namespace {

using Field = MemoryField;

// DefaultMember names Item as the member used when a Fields object is called with no member name;
// Count together with Item is also what Enumerator walks.
class Fields : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultMember", "Item")
    Q_PROPERTY(int Count READ count)

public:
    explicit Fields(QObject *parent = nullptr) : QObject(parent)
    {
        for (const char *name : {"A", "B", "C"})
            m_fields.append(new Field(QString::fromLatin1(name), this));
    }
    int count() const { return int(m_fields.size()); }

    // By position (1-based, as VB's own collections count, where a recordset's fields
    // count from 0) or by name; enumerated through Count and Item alone.
    Q_INVOKABLE Field *Item(const vb::Variant &index) const
    {
        // A string matches a field name ignoring case and raises 3265 when none matches; any other
        // index is converted with CLng before the range check.
        if (index.isString()) {
            for (Field *field : m_fields) {
                if (field->name().compare(index.stringValue(), Qt::CaseInsensitive) == 0)
                    return field;
            }
            throw vb::Error(3265, QStringLiteral("Item not found"));
        }
        const int position = vb::CLng(index);
        // Valid positions are 1 through Count, so 0 or Count + 1 raise subscript out of range.
        if (position < 1 || position > m_fields.size())
            throw vb::Error(vb::SubscriptOutOfRange);
        return m_fields.at(position - 1);
    }

    // Each Field is created with this collection as parent, so Qt deletes them with it.
    QList<Field *> m_fields;
};

class Recordset : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultMember", "Fields")
    Q_PROPERTY(Fields *Fields READ fields)
    Q_PROPERTY(int Tag READ tag WRITE setTag)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(QDateTime Stamp READ stamp WRITE setStamp)
    Q_PROPERTY(QObject *Parent READ parentObject WRITE setParentObject)

public:
    Fields *fields() { return &m_fields; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }
    QDateTime stamp() const { return m_stamp; }
    void setStamp(const QDateTime &stamp) { m_stamp = stamp; }
    QObject *parentObject() const { return m_parent; }
    void setParentObject(QObject *parent) { m_parent = parent; }

    // The default for b lets a one-argument call succeed: Add(2) gives 12 once 2.5 has been
    // rounded to 2.
    Q_INVOKABLE int Add(int a, int b = 10) const { return a + b; }
    Q_INVOKABLE double Half(double x) const { return x / 2; }
    // Non-const reference parameters are the by-reference case: dispatch must copy their new
    // values back into the caller's argument list.
    Q_INVOKABLE void Swap(QString &text, vb::Variant &value) const
    {
        const QString old = text;
        text = vb::CStr(value);
        value = vb::Variant(old);
    }
    // Throws with number, description and source, all three of which must reach the caller
    // unchanged.
    Q_INVOKABLE void Fail() const { throw vb::Error(5, QStringLiteral("kaputt"), QStringLiteral("Recordset")); }
    // The Field pointer parameter makes dispatch check an object argument's class; Nothing arrives
    // here as null.
    Q_INVOKABLE QString NameOf(Field *field) const { return field ? field->name() : QStringLiteral("-"); }
    // Small, Flag and Big test conversion into 16-bit, boolean and 64-bit parameters.
    Q_INVOKABLE qint16 Small(qint16 v) const { return v; }
    Q_INVOKABLE bool Flag(bool v) const { return !v; }
    Q_INVOKABLE qint64 Big(qint64 v) const { return v * 2; }

private:
    Fields m_fields;
    int m_tag = 0;
    QString m_caption;
    QDateTime m_stamp;
    QObject *m_parent = nullptr;
};

// A subclass sees the members of its base and hides a base method of the same arity.
class NamedRecordset : public Recordset
{
    Q_OBJECT
    Q_PROPERTY(QString Title READ title)

public:
    QString title() const { return QStringLiteral("named"); }
    // Same name and arity as the base's two-argument Add, so only two-argument calls reach this
    // one.
    Q_INVOKABLE int Add(int a, int b) const { return a * b; }
};

class Bag : public QObject
{
    Q_OBJECT

public:
    // A _NewEnum method returning a list is the other form Enumerator can walk; Bag declares no
    // default member.
    Q_INVOKABLE QList<vb::Variant> _NewEnum() const
    {
        return {vb::Variant("x"), vb::Variant(qint32(2))};
    }
};

// A property with a parameter, as a tool bar offers its buttons' states.
class ButtonBar : public QObject
{
    Q_OBJECT

public:
    // A getter taking an index and a setter taking the index and then the value form one
    // parameterised property; indexes never set read as visible.
    Q_INVOKABLE bool ButtonVisible(int index) const { return m_visible.value(index, true); }
    Q_INVOKABLE void setButtonVisible(int index, bool visible) { m_visible.insert(index, visible); }

private:
    QHash<int, bool> m_visible;
};

// Returns the number of a vb::Error thrown by f, or 0 when f returns normally; other exceptions
// pass through.
int errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const vb::Error &e) {
        return e.number();
    }
    return 0;
}

class Dispatch : public testing::Test
{
protected:
    // Looks a field up by name through Item, giving the same object each time so tests can compare
    // pointers.
    Field *field(const char *name) { return rs.fields()->Item(Variant(name)); }
    Recordset rs;
};

TEST_F(Dispatch, NamesIgnoreCase)
{
    com::put(&rs, u"tAG", Variant(qint32(7)));
    EXPECT_EQ(rs.tag(), 7);
    EXPECT_TRUE(com::get(&rs, u"TAG").isIdenticalTo(Variant(qint32(7))));
    QList<Variant> args{Variant(qint32(1)), Variant(qint32(2))};
    EXPECT_TRUE(com::get(&rs, u"add", args).isIdenticalTo(Variant(qint32(3))));
    EXPECT_TRUE(com::hasMember(&rs, u"CAPTION"));
    EXPECT_FALSE(com::hasMember(&rs, u"objectName")) << "QObject's own members stay hidden";
}

TEST_F(Dispatch, ArgumentsConvertWithVbRules)
{
    QList<Variant> one{Variant("7")};
    EXPECT_TRUE(com::get(&rs, u"Half", one).isIdenticalTo(Variant(3.5)));
    QList<Variant> defaulted{Variant(2.5)};   // rounds half to even into int, then b = 10
    EXPECT_TRUE(com::get(&rs, u"Add", defaulted).isIdenticalTo(Variant(qint32(12))));
    // 40000 is beyond qint16's range, so conversion raises overflow (6) instead of wrapping.
    QList<Variant> small{Variant(qint32(40000))};
    EXPECT_EQ(errorOf([&] { com::get(&rs, u"Small", small); }), 6);
    // The string converts to False by VB rules, and Flag returns its negation.
    QList<Variant> flag{Variant("False")};
    EXPECT_TRUE(com::get(&rs, u"Flag", flag).isIdenticalTo(Variant(true)));
    // 3e9 is beyond 32 bits but fits qint64; the doubled result is expected to be identical to a
    // Variant made from the double 6e9.
    QList<Variant> big{Variant(3e9)};
    EXPECT_TRUE(com::get(&rs, u"Big", big).isIdenticalTo(Variant(6e9)));
    QList<Variant> notANumber{Variant("abc")};
    EXPECT_EQ(errorOf([&] { com::get(&rs, u"Half", notANumber); }), 13);
    QList<Variant> null{Variant::null()};
    // Assigning Null to a QString property raises 94.
    EXPECT_EQ(errorOf([&] { com::put(&rs, u"Caption", Variant::null()); }), 94);
}

TEST_F(Dispatch, ObjectArgumentsAreTypeChecked)
{
    QList<Variant> aField{Variant(field("B"))};
    EXPECT_TRUE(com::get(&rs, u"NameOf", aField).isIdenticalTo(Variant("B")));
    QList<Variant> nothing{Variant::nothing()};
    EXPECT_TRUE(com::get(&rs, u"NameOf", nothing).isIdenticalTo(Variant("-")));
    // A Recordset where a Field is expected is a type mismatch (13), and so is a string.
    QList<Variant> wrongClass{Variant(&rs)};
    EXPECT_EQ(errorOf([&] { com::get(&rs, u"NameOf", wrongClass); }), 13);
    QList<Variant> notAnObject{Variant("B")};
    EXPECT_EQ(errorOf([&] { com::get(&rs, u"NameOf", notAnObject); }), 13);
}

TEST_F(Dispatch, MissingMembersAndWrongArgumentCounts)
{
    EXPECT_EQ(errorOf([&] { com::get(&rs, u"Nope"); }), 438);
    EXPECT_EQ(errorOf([&] { com::put(&rs, u"Nope", Variant(1.0)); }), 438);
    QList<Variant> three{Variant(1.0), Variant(2.0), Variant(3.0)};
    EXPECT_EQ(errorOf([&] { com::get(&rs, u"Half", three); }), 450);
    EXPECT_EQ(errorOf([&] { com::get(&rs, u"Half"); }), 450);
    // Field's Name is read-only, and writing it gives 450, the same number as a wrong argument
    // count.
    EXPECT_EQ(errorOf([&] { com::put(field("A"), u"Name", Variant("x")); }), 450) << "read-only";
    QList<Variant> extra{Variant(1.0)};
    EXPECT_EQ(errorOf([&] { com::get(&rs, u"Tag", extra); }), 450) << "a number has no default member";
    EXPECT_EQ(errorOf([&] { com::get(nullptr, u"Tag"); }), 91);
    Bag bag;
    // Bag declares no DefaultMember, so a default call finds nothing and raises 438.
    EXPECT_EQ(errorOf([&] { com::getDefault(&bag); }), 438);
}

TEST_F(Dispatch, ReadingThroughDefaultMembers)
{
    field("B")->setValue(Variant("bee"));
    // rs.Fields("B") — the property takes no arguments, so they go to Fields' Item.
    QList<Variant> b{Variant("B")};
    const Variant viaProperty = com::get(&rs, u"Fields", b);
    ASSERT_TRUE(viaProperty.isObject());
    EXPECT_EQ(viaProperty.objectValue(), field("B"));
    // rs("b") — the recordset's default member is Fields.
    QList<Variant> lower{Variant("b")};
    const Variant viaDefault = com::getDefault(&rs, lower);
    EXPECT_EQ(viaDefault.objectValue(), field("B"));
    // In a value context the chain goes on to Value.
    EXPECT_TRUE(com::valueOf(viaDefault).isIdenticalTo(Variant("bee")));
    EXPECT_EQ(vb::CStr(viaDefault), QStringLiteral("bee"));
    EXPECT_EQ(errorOf([&] { com::valueOf(Variant(&rs)); }), 450)
        << "Fields' default member Item needs an argument";
    // Errors of the member pass through unchanged.
    QList<Variant> unknown{Variant("Z")};
    EXPECT_EQ(errorOf([&] { com::getDefault(&rs, unknown); }), 3265);
}

TEST_F(Dispatch, AssigningThroughDefaultMembers)
{
    // Destination.Fields("A") = x
    QList<Variant> a{Variant("A")};
    // Arguments wraps the pointer and count; the argument selects the field through Fields' Item,
    // and the assigned value ends up in that field's value.
    com::put(&rs, u"Fields", com::Arguments(a.data(), a.size()), Variant(qint32(42)));
    EXPECT_TRUE(field("A")->value().isIdenticalTo(Variant(qint32(42))));
    // Destination("C") = x
    QList<Variant> c{Variant("C")};
    com::putDefault(&rs, com::Arguments(c.data(), c.size()), Variant("see"));
    EXPECT_TRUE(field("C")->value().isIdenticalTo(Variant("see")));
    // Destination.Fields(2).Value = Source.Fields("A") — an object on the right gives its value.
    QList<Variant> two{Variant(qint32(2))};
    com::put(&rs, u"Fields", com::Arguments(two.data(), two.size()), Variant(field("A")));
    EXPECT_TRUE(field("B")->value().isIdenticalTo(Variant(qint32(42))));
    // Without Set, an object on the right is reduced to its value before a plain property receives
    // it.
    com::put(&rs, u"Caption", Variant(field("C")));
    EXPECT_EQ(rs.caption(), QStringLiteral("see"));
}

TEST(ParameterisedProperty, AssignmentGoesToItsSetterWithTheValueLast)
{
    ButtonBar bar;
    QList<Variant> three{Variant(qint32(3))};
    // The put reaches setButtonVisible with index 3 first and the converted value last; other
    // indexes keep the default true.
    com::put(&bar, u"buttonvisible", com::Arguments(three.data(), three.size()), Variant("False"));
    EXPECT_FALSE(bar.ButtonVisible(3));
    EXPECT_TRUE(bar.ButtonVisible(2));
    EXPECT_FALSE(com::get(&bar, u"ButtonVisible", three).boolValue());
    // Two arguments and no setter taking three: nothing to assign to.
    QList<Variant> two{Variant(qint32(1)), Variant(qint32(2))};
    EXPECT_EQ(errorOf([&] { com::put(&bar, u"ButtonVisible", com::Arguments(two.data(), two.size()), Variant(true)); }), 450);
}

TEST_F(Dispatch, SetAssignsObjectReferences)
{
    // PutKind::Set stores the reference itself instead of the object's value; Nothing clears it, a
    // number raises 424 and a non-object property raises 13.
    com::put(&rs, u"Parent", Variant(field("A")), com::PutKind::Set);
    EXPECT_EQ(rs.parentObject(), field("A"));
    com::put(&rs, u"Parent", Variant::nothing(), com::PutKind::Set);
    EXPECT_EQ(rs.parentObject(), nullptr);
    EXPECT_EQ(errorOf([&] { com::put(&rs, u"Parent", Variant(1.0), com::PutKind::Set); }), 424);
    EXPECT_EQ(errorOf([&] { com::put(&rs, u"Tag", Variant(field("A")), com::PutKind::Set); }), 13);
}

TEST_F(Dispatch, ByReferenceArgumentsAreWrittenBack)
{
    QList<Variant> args{Variant("left"), Variant(qint32(5))};
    // Swap writes both reference parameters, so afterwards the list holds the swapped values, with
    // 5 turned into text by CStr.
    com::get(&rs, u"Swap", args);
    EXPECT_TRUE(args.at(0).isIdenticalTo(Variant("5")));
    EXPECT_TRUE(args.at(1).isIdenticalTo(Variant("left")));
}

TEST_F(Dispatch, ErrorsOfTheMemberPropagate)
{
    try {
        com::get(&rs, u"Fail");
        FAIL();
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.number(), 5);
        EXPECT_EQ(e.description(), QStringLiteral("kaputt"));
        EXPECT_EQ(e.source(), QStringLiteral("Recordset"));
    }
}

TEST_F(Dispatch, DatesAndMissingArguments)
{
    // Dates travel as day serials whose fraction is the time of day, so .5 is noon, and reading
    // the property back gives the same serial.
    com::put(&rs, u"Stamp", Variant::fromDate(37621.5));
    EXPECT_EQ(rs.stamp(), QDateTime(QDate(2002, 12, 31), QTime(12, 0)));
    EXPECT_TRUE(com::get(&rs, u"Stamp").isIdenticalTo(Variant::fromDate(37621.5)));
    QList<Variant> missing{Variant::missing()};
    // A missing argument for a parameter that has no default raises 449.
    EXPECT_EQ(errorOf([&] { com::get(&rs, u"Half", missing); }), 449);
}

TEST_F(Dispatch, MemberHandlesResolveOnce)
{
    // Member::find resolves a name once, ignoring case, and reports the declared spelling;
    // different spellings give equal handles.
    const com::Member add = com::Member::find(rs.metaObject(), u"ADD");
    ASSERT_TRUE(add.isValid());
    EXPECT_EQ(add.name(), QStringLiteral("Add"));
    EXPECT_EQ(add, com::Member::find(rs.metaObject(), u"add"));
    EXPECT_FALSE(com::Member::find(rs.metaObject(), u"nothing here").isValid());
    EXPECT_EQ(com::Member::defaultMember(rs.fields()->metaObject()).name(), QStringLiteral("Item"));
    Variant args[] = {Variant(qint32(1)), Variant(qint32(1))};
    qint64 sum = 0;
    // The loop reuses the resolved handle on each call and passes a plain array as arguments.
    for (int i = 0; i < 1000; ++i)
        sum += add.get(&rs, args).longValue();
    EXPECT_EQ(sum, 2000);
    EXPECT_TRUE(com::Member::find(rs.metaObject(), u"Tag").isWritable());

    // A handle used on an object of another class finds that class's member of the name.
    const com::Member name = com::Member::find(field("A")->metaObject(), u"Name");
    Field other(QStringLiteral("other"));
    EXPECT_TRUE(name.get(&other).isIdenticalTo(Variant("other")));
    // Recordset has no Name and Field has no Add, so both calls raise 438.
    EXPECT_EQ(errorOf([&] { name.get(&rs); }), 438);
    EXPECT_EQ(errorOf([&] { add.get(field("A")); }), 438);
}

TEST(Inheritance, SubclassesSeeBaseMembersAndHideBaseMethods)
{
    NamedRecordset rs;
    com::put(&rs, u"tag", Variant(qint32(3)));
    EXPECT_TRUE(com::get(&rs, u"Tag").isIdenticalTo(Variant(qint32(3))));
    EXPECT_TRUE(com::get(&rs, u"title").isIdenticalTo(Variant("named")));
    QList<Variant> two{Variant(qint32(3)), Variant(qint32(4))};
    EXPECT_TRUE(com::get(&rs, u"Add", two).isIdenticalTo(Variant(qint32(12))));
    QList<Variant> one{Variant(qint32(3))};
    EXPECT_TRUE(com::get(&rs, u"Add", one).isIdenticalTo(Variant(qint32(13)))) << "the base's one-argument form stays";
    QList<Variant> key{Variant("A")};
    // The default-member chain inherited from Recordset still works on the subclass.
    EXPECT_EQ(com::getDefault(&rs, key).objectValue(), rs.fields()->Item(Variant("A")));
}

TEST(Enumeration, CountAndItemOrNewEnum)
{
    Fields fields;
    // Fields has Count and Item but no _NewEnum, so the enumerator yields the fields in position
    // order.
    com::Enumerator byItem(&fields);
    QStringList names;
    Variant element;
    while (byItem.next(element))
        names.append(qobject_cast<Field *>(element.objectValue())->name());
    EXPECT_EQ(names, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));

    Bag bag;
    com::Enumerator byList(&bag);
    QList<Variant> elements;
    while (byList.next(element))
        elements.append(element);
    ASSERT_EQ(elements.size(), 2);
    EXPECT_TRUE(elements.at(0).isIdenticalTo(Variant("x")));

    QObject plain;
    // An object with neither Count and Item nor _NewEnum gives 451; a null object gives 91.
    EXPECT_EQ(errorOf([&] { com::Enumerator e(&plain); }), 451);
    EXPECT_EQ(errorOf([&] { com::Enumerator e(nullptr); }), 91);
}

} // namespace

#include "DispatchTest.moc"

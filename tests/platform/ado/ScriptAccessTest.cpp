#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Enumerator.h"
#include "platform/com/Member.h"
#include "platform/com/StableLookup.h"
#include "platform/script/ScriptControl.h"
#include "platform/vb/Conversions.h"
#include "TestStores.h"

using namespace adotest;

// What a conversion script does through calls by name:
//   Destination.Fields("Ziel") = Left(Source.Fields("Quelle"), 3)
TEST(ScriptAccess, FieldsAreReadAndAssignedThroughTheirDefaultMembers)
{
    QTemporaryDir dir;
    auto connection = open(sqliteStore(dir));
    connection->Execute(QStringLiteral("CREATE TABLE quelle (Quelle VARCHAR(20))"));
    connection->Execute(QStringLiteral("INSERT INTO quelle VALUES ('Hallo Welt')"));
    connection->Execute(QStringLiteral("CREATE TABLE ziel (Ziel VARCHAR(3), Nr INTEGER)"));

    ado::Recordset source, destination;
    source.Open(vb::Variant("quelle"), vb::Variant(connection.get()), ado::adOpenKeyset, ado::adLockOptimistic);
    destination.Open(vb::Variant("ziel"), vb::Variant(connection.get()), ado::adOpenKeyset, ado::adLockOptimistic);

    EXPECT_FALSE(vb::CBool(com::get(&source, u"eof")));
    com::get(&destination, u"AddNew");

    vb::Variant quelle[] = {vb::Variant("quelle")};
    const vb::Variant field = com::get(&source, u"Fields", quelle);
    ASSERT_TRUE(field.isObject());
    const QString text = vb::CStr(com::valueOf(field)).left(3);
    vb::Variant ziel[] = {vb::Variant("Ziel")};
    com::put(&destination, u"Fields", ziel, vb::Variant(text));
    // Source("Quelle"): the recordset's default member is Fields, whose default is Item.
    vb::Variant nr[] = {vb::Variant("Nr")};
    com::putDefault(&destination, nr, vb::Variant(qint32(7)));
    com::get(&destination, u"Update");
    EXPECT_EQ(vb::CLng(com::get(&destination, u"EditMode")), ado::adEditNone);
    destination.Close();

    std::unique_ptr<ado::Recordset> check(connection->Execute(QStringLiteral("SELECT Ziel, Nr FROM ziel")));
    EXPECT_EQ(vb::CStr(check->value(0)), QStringLiteral("Hal"));
    EXPECT_EQ(vb::CLng(check->value(1)), 7);

    // For Each fld In Source.Fields
    com::Enumerator walk(source.fields());
    vb::Variant element;
    QStringList names;
    while (walk.next(element))
        names.append(vb::CStr(com::get(element.objectValue(), u"Name")));
    EXPECT_EQ(names, QStringList{QStringLiteral("Quelle")});

    vb::Variant none[] = {vb::Variant("Fehlt")};
    EXPECT_THROW(com::get(&source, u"Fields", none), vb::Error);
}

namespace {

// Two tables that hold the same column names at other positions: a field kept from the
// one is the wrong column of the other.
struct SwappedColumns
{
    QTemporaryDir dir;
    std::unique_ptr<ado::Connection> connection = open(sqliteStore(dir));

    SwappedColumns()
    {
        connection->Execute(QStringLiteral("CREATE TABLE eins (x VARCHAR(10), y VARCHAR(10))"));
        connection->Execute(QStringLiteral("INSERT INTO eins VALUES ('x1', 'y1')"));
        connection->Execute(QStringLiteral("CREATE TABLE zwei (y VARCHAR(10), x VARCHAR(10))"));
        connection->Execute(QStringLiteral("INSERT INTO zwei VALUES ('y2', 'x2')"));
    }

    void openOn(ado::Recordset &rs, const char *table)
    {
        rs.Open(vb::Variant(table), vb::Variant(connection.get()), ado::adOpenKeyset, ado::adLockOptimistic);
    }

    QString column(const char *table, const char *name)
    {
        std::unique_ptr<ado::Recordset> rs(
            connection->Execute(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(QLatin1String(name), QLatin1String(table))));
        QStringList values;
        for (; !rs->isEof(); rs->MoveNext()) {
            const vb::Variant value = rs->value(0);
            values.append(value.isNull() ? QString() : vb::CStr(value));
        }
        return values.join(u',');
    }
};

} // namespace

// rs.Fields("x") may be kept while the recordset's columns stay: moving through the rows
// keeps it, closing ends it, reopening with the same columns brings it back, other
// columns end it, and so does the recordset's end.
TEST(ScriptAccess, AFieldLookedUpByNameHoldsWhileTheColumnsStay)
{
    SwappedColumns store;
    auto rs = std::make_unique<ado::Recordset>();
    store.openOn(*rs, "eins");
    const com::Member fields = com::Member::find(rs->metaObject(), u"Fields");
    ASSERT_TRUE(fields.isStableLookup());

    vb::Variant x[] = {vb::Variant("x")};
    com::LookupValidity validity;
    const vb::Variant field = fields.get(rs.get(), x, validity);
    ASSERT_TRUE(validity.isKnown());
    EXPECT_EQ(vb::CStr(com::valueOf(field)), QStringLiteral("x1"));

    rs->MoveNext();
    EXPECT_TRUE(validity.holds());
    rs->Close();
    EXPECT_FALSE(validity.holds()) << "a closed recordset has no field x";
    store.openOn(*rs, "eins");
    EXPECT_TRUE(validity.holds()) << "the same columns again";
    rs->Close();
    store.openOn(*rs, "zwei");
    EXPECT_FALSE(validity.holds()) << "x is another column now";

    com::LookupValidity again;
    const vb::Variant moved = fields.get(rs.get(), x, again);
    EXPECT_TRUE(again.holds());
    EXPECT_EQ(vb::CStr(com::valueOf(moved)), QStringLiteral("x2"));
    rs.reset();
    EXPECT_FALSE(again.holds()) << "the recordset is gone";

    // Members that are no lookups, and lookups by a computed argument, tell nothing.
    ado::Recordset other;
    store.openOn(other, "eins");
    com::LookupValidity none;
    com::Member::find(other.metaObject(), u"EOF").get(&other, {}, none);
    EXPECT_FALSE(none.isKnown());
    com::Member::find(other.metaObject(), u"Fields").get(&other, {}, none);
    EXPECT_TRUE(none.isKnown()) << "the recordset's one Fields object";
}

class KeptFieldsInScripts : public ::testing::TestWithParam<const char *>
{
};

// A script asks for the same field at one place again and again; what it got must follow
// the recordset when the script itself closes it and opens it on other columns, and an
// assignment must reach the column of the current opening.
TEST_P(KeptFieldsInScripts, FollowTheColumnsOfTheCurrentOpening)
{
    SwappedColumns store;
    ado::Recordset rs;
    store.openOn(rs, "eins");
    script::ScriptControl control;
    control.setLanguage(QLatin1String(GetParam()));
    control.AddObject(QStringLiteral("rs"), &rs);
    control.AddObject(QStringLiteral("cn"), store.connection.get());
    if (QLatin1String(GetParam()) == QLatin1String("VBScript")) {
        control.AddCode(QStringLiteral(
            "Function ReadX()\n  ReadX = rs.Fields(\"x\")\nEnd Function\n"
            "Function Walk()\n  Dim i, s\n  For i = 1 To 3\n    s = s & rs.Fields(\"x\") & \";\"\n"
            "    rs.Close\n    If i Mod 2 = 1 Then rs.Open \"zwei\", cn, 1, 3 Else rs.Open \"eins\", cn, 1, 3\n  Next\n"
            "  Walk = s\nEnd Function\n"
            "Sub AddX(v)\n  rs.AddNew\n  rs.Fields(\"x\") = v\n  rs.Update\nEnd Sub\n"));
    } else {
        control.AddCode(QStringLiteral(
            "function ReadX() { return rs.Fields(\"x\").Value; }\n"
            "function Walk() { var s = \"\"; for (var i = 1; i <= 3; i++) { s += rs.Fields(\"x\").Value + \";\";\n"
            "  rs.Close(); rs.Open(i % 2 == 1 ? \"zwei\" : \"eins\", cn, 1, 3); } return s; }\n"
            "function AddX(v) { rs.AddNew(); rs.Fields(\"x\").Value = v; rs.Update(); }\n"));
    }

    EXPECT_EQ(vb::CStr(control.Run(QStringLiteral("Walk"))), QStringLiteral("x1;x2;x1;"));
    // The loop left the recordset on "zwei".
    EXPECT_EQ(vb::CStr(control.Run(QStringLiteral("ReadX"))), QStringLiteral("x2"));
    control.Run(QStringLiteral("AddX"), vb::Variant("neu2"));
    rs.Close();
    try {
        control.Run(QStringLiteral("ReadX"));
        ADD_FAILURE() << "a closed recordset has no fields";
    } catch (const vb::Error &error) {
        EXPECT_EQ(error.number(), 3265) << "the field is looked up anew, not read from the closed recordset";
    }
    store.openOn(rs, "eins");
    EXPECT_EQ(vb::CStr(control.Run(QStringLiteral("ReadX"))), QStringLiteral("x1"));
    control.Run(QStringLiteral("AddX"), vb::Variant("neu1"));
    rs.Close();

    EXPECT_EQ(store.column("zwei", "x"), QStringLiteral("neu2,x2"));
    EXPECT_EQ(store.column("zwei", "y"), QStringLiteral(",y2"));
    EXPECT_EQ(store.column("eins", "x"), QStringLiteral("neu1,x1"));
}

INSTANTIATE_TEST_SUITE_P(Languages, KeptFieldsInScripts, ::testing::Values("VBScript", "JScript"));

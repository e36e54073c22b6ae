#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Enumerator.h"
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

/*
 * Checks the schema model, in which a CConverter's source database holds a CDatabaseObjects list
 * and each object holds a list of fields. gtest builds a fresh fixture, and so a fresh converter,
 * for each test; objects() reaches the list and addObject fills it. The tests cover how Add
 * numbers, keys and binds new items, the VB collection errors, AddObject, Clear, lookup by name
 * and Clone. They also cover how a store's rules shape the columns it lists, MySQL type parsing,
 * and creating the classes by ProgID and calling them by member name.
 */
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CDatabaseObjects.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "support/VbErrorOf.h"

#include <functional>
#include <memory>

#include "converter/QtTestPrinters.h"

#include <gtest/gtest.h>

namespace {

class SchemaModelTest : public ::testing::Test
{
protected:
    // Goes through the converter's source database on each call, so it returns that store's
    // current object list.
    CDatabaseObjects &objects() { return *converter.SourceDataBase()->Objects(); }

    // Fields are added in list order, so the first name sits at position 1.
    CDatabaseObject *addObject(const QString &name, const QStringList &fields)
    {
        CDatabaseObject *object = objects().Add();
        object->Name = name;
        for (const QString &fieldName : fields)
            object->Fields()->Add()->Name = fieldName;
        return object;
    }

    CConverter converter;
};

// Add numbers each item by a running count, sets its Key to that number as text, and binds the
// item to the converter and database. Item accepts either the key as text or a 1-based position.
TEST_F(SchemaModelTest, AddBindsNumbersAndKeysEachNewItem)
{
    CDatabase *store = converter.SourceDataBase();
    CDatabaseObject *first = objects().Add();
    CDatabaseObject *second = objects().Add();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(objects().Database(), store);
    EXPECT_EQ(second->Index, 2);
    EXPECT_EQ(second->Key, QStringLiteral("2"));
    EXPECT_EQ(second->Converter(), &converter);
    EXPECT_EQ(second->Database(), store);
    EXPECT_EQ(second->Fields()->Converter(), &converter);
    EXPECT_EQ(objects().Item(vb::Variant(QStringLiteral("2"))), second);
    EXPECT_EQ(objects().Item(vb::Variant(1)), first);

    CDatabaseObjectField *field = second->Fields()->Add();
    EXPECT_EQ(field->Index, 1);
    EXPECT_EQ(field->Converter(), &converter);

    // Removing renumbers nothing, and the next object does not collide with a kept key.
    objects().Remove(vb::Variant(1));
    EXPECT_EQ(objects().Count(), 1);
    EXPECT_EQ(objects().Item(vb::Variant(1)), second);
    EXPECT_EQ(second->Index, 2);
    CDatabaseObject *third = objects().Add();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->Key, QStringLiteral("3"));
    EXPECT_EQ(objects().Count(), 2);

    // A store takes the converter it is given down to its schema.
    CDatabase own;
    // setConverter also hands the store itself down as the list's database.
    own.setConverter(&converter);
    EXPECT_EQ(own.Objects()->Converter(), &converter);
    EXPECT_EQ(own.Objects()->Database(), &own);
}

TEST_F(SchemaModelTest, LookupsAndRemovalsRaiseTheCollectionErrors)
{
    // Kunden gets one field so the field cases have something to look up and remove; the two
    // objects sit at positions 1 and 2.
    CDatabaseObject *object = addObject(QStringLiteral("Kunden"), {QStringLiteral("Nr")});
    addObject(QStringLiteral("Artikel"), {});
    struct Case
    {
        const char *what;
        std::function<void()> call;
        int error;
    };
    // Unknown keys, a removed key and Empty give InvalidProcedureCall, while position 0 or a
    // position past the count gives SubscriptOutOfRange. The double removal fails on its second
    // call because key "1" went with the first.
    const Case cases[] = {
        {"unknown key", [&] { objects().Item(vb::Variant(QStringLiteral("7"))); }, vb::InvalidProcedureCall},
        {"position 0", [&] { objects().Item(vb::Variant(0)); }, vb::SubscriptOutOfRange},
        {"position past the end", [&] { objects().Item(vb::Variant(3)); }, vb::SubscriptOutOfRange},
        {"Empty", [&] { objects().Item(vb::Variant()); }, vb::InvalidProcedureCall},
        {"remove unknown key", [&] { objects().Remove(vb::Variant(QStringLiteral("x"))); }, vb::InvalidProcedureCall},
        {"field past the end", [&] { object->Fields()->Item(vb::Variant(2)); }, vb::SubscriptOutOfRange},
        {"remove field twice",
         [&] {
             object->Fields()->Remove(vb::Variant(1));
             object->Fields()->Remove(vb::Variant(QStringLiteral("1")));
         },
         vb::InvalidProcedureCall},
    };
    // Each call must raise a vb::Error; returning normally counts as a failure.
    for (const Case &c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const vb::Error &error) {
            EXPECT_EQ(error.number(), c.error) << c.what;
        }
    }
    // None of the failing calls changed the object list.
    EXPECT_EQ(objects().Count(), 2);
}

TEST_F(SchemaModelTest, AddObjectKeepsTheFieldsKeyAndRefusesATakenOne)
{
    CDatabaseObject *object = addObject(QStringLiteral("Kunden"), {QStringLiteral("Nr"), QStringLiteral("Name")});
    // Index 2 is already the key of the Name field, so AddObject, which keys by Index, refuses it
    // with KeyAlreadyInUse.
    auto *taken = new CDatabaseObjectField;
    taken->Index = 2;
    try {
        object->Fields()->AddObject(taken);
        ADD_FAILURE() << "a taken key was accepted";
    } catch (const vb::Error &error) {
        EXPECT_EQ(error.number(), vb::KeyAlreadyInUse);
    }
    // The refused field stays with the caller.
    EXPECT_EQ(taken->parent(), nullptr);
    delete taken;

    auto *free = new CDatabaseObjectField;
    free->Index = 9;
    free->Key = QStringLiteral("eigener");
    // Index 9 becomes the lookup key while the field's own Key text stays as set. Unlike Add,
    // AddObject does not bind the field to the converter.
    object->Fields()->AddObject(free);
    EXPECT_EQ(object->Fields()->Item(vb::Variant(QStringLiteral("9"))), free);
    EXPECT_EQ(free->Key, QStringLiteral("eigener"));
    EXPECT_EQ(free->Converter(), nullptr);
}

TEST_F(SchemaModelTest, ClearGivesTheValuesOfANewItem)
{
    CDatabaseObject *object = addObject(QStringLiteral("Kunden"), {QStringLiteral("Nr")});
    object->ObjectType = dboView;
    object->Visible = true;
    object->SQL = QStringLiteral("SELECT 1");
    CDatabaseObjectField *field = object->Fields()->Item(vb::Variant(1));
    field->ColumnWidth = QStringLiteral("7");
    field->FieldType = 3;
    field->Value = vb::Variant(5);
    // A cleared field gets the values a new one has: width "50", type 13 and an empty value.
    field->Clear();
    EXPECT_EQ(field->ColumnWidth, QStringLiteral("50"));
    EXPECT_EQ(field->FieldType, 13);
    EXPECT_EQ(field->Value.stringValue(), QString());

    // Clearing the object resets its values and empties its field list but keeps the converter
    // binding.
    object->Clear();
    EXPECT_EQ(object->Index, 0);
    EXPECT_EQ(object->Name, QString());
    EXPECT_EQ(object->ObjectType, dboTable);
    EXPECT_FALSE(object->Visible);
    EXPECT_EQ(object->SQL, QString());
    EXPECT_EQ(object->Fields()->Count(), 0);
    EXPECT_EQ(object->Converter(), &converter);

    // Clearing the store empties its object list too.
    converter.SourceDataBase()->Clear();
    EXPECT_EQ(objects().Count(), 0);
}

TEST_F(SchemaModelTest, ColumnByNameComparesTrimmedInAnyCase)
{
    CDatabaseObject *object =
        addObject(QStringLiteral("Kunden"), {QStringLiteral("Straße"), QStringLiteral("Kunden Nr"), QStringLiteral("Ort")});
    // Surrounding spaces are trimmed and case is ignored. However, "STRASSE" does not match
    // "Straße" and an underscore does not match a space, so only plain case folding applies.
    EXPECT_EQ(object->ColumnByName(QStringLiteral("  kunden nr ")), object->Fields()->Item(vb::Variant(2)));
    EXPECT_EQ(object->ColumnByName(QStringLiteral("STRASSE")), nullptr);
    EXPECT_EQ(object->ColumnByName(QStringLiteral("Straße")), object->Fields()->Item(vb::Variant(1)));
    EXPECT_EQ(object->ColumnByName(QStringLiteral("Kunden_Nr")), nullptr);
    // The object keeps its field list: Nothing is refused.
    EXPECT_EQ(errorOf([&] { object->setFields(nullptr); }), vb::ObjectVariableNotSet);
    EXPECT_EQ(object->ColumnByName(QStringLiteral("Ort")), object->Fields()->Item(vb::Variant(3)));
}

TEST_F(SchemaModelTest, CloneCopiesValuesAndFieldsButNoReferences)
{
    CDatabaseObject *object = addObject(QStringLiteral("Kunden"), {QStringLiteral("Nr"), QStringLiteral("Name")});
    object->ObjectType = dboView;
    object->SQL = QStringLiteral("SELECT * FROM x");
    object->Visible = true;
    // Removing field 1 leaves the Name field with its key "2", which the copy must keep.
    object->Fields()->Remove(vb::Variant(1));
    CDatabaseObjectField *field = object->Fields()->Item(vb::Variant(1));
    field->FieldType = 202;
    field->DefinedSize = 40;
    field->Precision = 3;
    field->OriginalValue = vb::Variant(QStringLiteral("alt"));

    // The checks below show the clone is bound to no converter or database; unique_ptr frees it at
    // the end of the test.
    std::unique_ptr<CDatabaseObject> copy(object->Clone());
    EXPECT_EQ(copy->Name, object->Name);
    EXPECT_EQ(copy->Key, object->Key);
    EXPECT_EQ(copy->ObjectType, dboView);
    EXPECT_EQ(copy->SQL, object->SQL);
    EXPECT_TRUE(copy->Visible);
    EXPECT_EQ(copy->Converter(), nullptr);
    EXPECT_EQ(copy->Database(), nullptr);
    ASSERT_EQ(copy->Fields()->Count(), 1);
    CDatabaseObjectField *copied = copy->Fields()->Item(vb::Variant(QStringLiteral("2")));
    EXPECT_NE(copied, field);
    EXPECT_EQ(copied->Name, QStringLiteral("Name"));
    EXPECT_EQ(copied->FieldType, 202);
    EXPECT_EQ(copied->DefinedSize, 40);
    EXPECT_EQ(copied->Precision, 3);
    EXPECT_EQ(copied->OriginalValue.stringValue(), QStringLiteral("alt"));
    EXPECT_EQ(copied->Converter(), nullptr);

    // Without a converter there is no document to save into.
    try {
        // Saving into an empty node raises ObjectVariableNotSet while no converter is bound.
        copy->Save(pugi::xml_node());
        ADD_FAILURE() << "saved without a converter";
    } catch (const vb::Error &error) {
        EXPECT_EQ(error.number(), vb::ObjectVariableNotSet);
    }
}

// Holds the column a store reports, whether it should be listed, and the name, size and type it
// should be listed with.
struct StoreColumnCase
{
    const char *what;
    int storeType;
    int direction;
    const char *name;
    int definedSize;
    int type;
    bool listed;
    const char *listedName;
    int listedSize;
    int listedType;
};

// Traced from the rows: a target store turns "Kunden Nr." into "Kunden_Nr" while a source keeps
// the name. A size of -1 is listed as 255, and SQL Server lists code 13 as 8. MySQL leaves out
// codes 205 and 13, while Access keeps 205.
TEST_F(SchemaModelTest, ColumnsOfAStoreAreListedByTheStoresRules)
{
    const StoreColumnCase cases[] = {
        {"source keeps the name", dbtAccess, dbdSource, "Kunden Nr", 10, 3, true, "Kunden Nr", 10, 3},
        {"target cleans the name", dbtAccess, dbdTarget, "Kunden Nr.", 10, 3, true, "Kunden_Nr", 10, 3},
        {"unlimited size", dbtSQLServer, dbdSource, "Text", -1, 203, true, "Text", 255, 203},
        {"unknown type", dbtSQLServer, dbdSource, "X", 8, 13, true, "X", 8, 8},
        {"MySQL blob left out", dbtMySQL, dbdSource, "Bild", 0, 205, false, "", 0, 0},
        {"MySQL unknown left out", dbtMySQL, dbdSource, "X", 0, 13, false, "", 0, 0},
        {"MySQL text kept", dbtMySQL, dbdSource, "Name", 50, 200, true, "Name", 50, 200},
        {"blob elsewhere kept", dbtAccess, dbdSource, "Bild", 0, 205, true, "Bild", 0, 205},
    };
    for (const StoreColumnCase &c : cases) {
        CDatabase store;
        store.setDatabaseType(c.storeType);
        store.setDatabaseDirection(c.direction);
        store.ServerName = QStringLiteral("127.0.0.1");
        store.DatabaseName = QStringLiteral("lager");
        CDatabaseObject *object = store.Objects()->Add();
        CDatabaseObject::StoreColumn column;
        column.name = QString::fromUtf8(c.name);
        column.definedSize = c.definedSize;
        column.type = c.type;
        column.numericScale = 2;
        column.precision = 300;
        CDatabaseObjectField *field = object->addStoreColumn(column);
        ASSERT_EQ(field != nullptr, c.listed) << c.what;
        EXPECT_EQ(object->Fields()->Count(), c.listed ? 1 : 0) << c.what;
        if (!field)
            continue;
        EXPECT_EQ(field->Name, QString::fromUtf8(c.listedName)) << c.what;
        EXPECT_EQ(field->ColumnName, field->Name) << c.what;
        // Listed columns get a width of "20", not the "50" a new field starts with.
        EXPECT_EQ(field->ColumnWidth, QStringLiteral("20")) << c.what;
        EXPECT_EQ(field->DefinedSize, c.listedSize) << c.what;
        EXPECT_EQ(field->FieldType, c.listedType) << c.what;
        EXPECT_EQ(field->NumericScale, 2) << c.what;
        // A precision of 300 comes out as 255 in every row.
        EXPECT_EQ(field->Precision, 255) << c.what;
    }
}

// applyMySqlColumnType reads size and decimals from the parentheses after the type name and allows
// spaces: "double(16, 4)" gives 16 and 4, and "int(11) unsigned" gives 11. A type without numbers,
// such as text or enum('a','b'), gives 0 and 0.
TEST_F(SchemaModelTest, MySqlColumnTypeGivesSizeAndDecimals)
{
    const struct
    {
        const char *type;
        int size;
        int decimals;
    } cases[] = {
        {"decimal(10,2)", 10, 2}, {"varchar(50)", 50, 0}, {"int(11) unsigned", 11, 0}, {"text", 0, 0},
        {"datetime", 0, 0},       {" double(16, 4) ", 16, 4}, {"enum('a','b')", 0, 0},
    };
    for (const auto &c : cases) {
        CDatabaseObjectField field;
        // Starting at 99 shows whether the call overwrites the size.
        field.DefinedSize = 99;
        CDatabaseObject::applyMySqlColumnType(&field, QString::fromUtf8(c.type));
        EXPECT_EQ(field.DefinedSize, c.size) << c.type;
        EXPECT_EQ(field.Precision, c.decimals) << c.type;
    }
    CDatabaseObjectField untouched;
    untouched.DefinedSize = 99;
    // Empty type text leaves the field as it was.
    CDatabaseObject::applyMySqlColumnType(&untouched, QString());
    EXPECT_EQ(untouched.DefinedSize, 99);
}

TEST_F(SchemaModelTest, ClassesAreCreatableByProgIdAndCallableByName)
{
    // createObject builds the list from its ProgID; get with "Add" calls the method by name and
    // returns the new object in a variant.
    std::unique_ptr<QObject> list(com::createObject(QStringLiteral("drConverter.CDatabaseObjects")));
    ASSERT_TRUE(list);
    const vb::Variant added = com::get(list.get(), u"Add");
    ASSERT_TRUE(added.isObject());
    com::put(added.objectValue(), u"Name", vb::Variant(QStringLiteral("Kunden")));
    // Item is the default member: List(1).Name
    vb::Variant position[] = {vb::Variant(1)};
    const vb::Variant first = com::getDefault(list.get(), position);
    EXPECT_EQ(com::get(first.objectValue(), u"Name").stringValue(), QStringLiteral("Kunden"));
    EXPECT_EQ(vb::CLng(com::get(list.get(), u"Count")), 1);

    for (const char *progId : {"drConverter.CDatabaseObject", "drConverter.CDatabaseObjectFields",
                               "drConverter.CDatabaseObjectField"}) {
        std::unique_ptr<QObject> object(com::createObject(QString::fromLatin1(progId)));
        EXPECT_TRUE(object) << progId;
    }
    // A field made by ProgID starts with the same width "50" and type 13 that Clear gives.
    std::unique_ptr<QObject> field(com::createObject(QStringLiteral("drConverter.CDatabaseObjectField")));
    EXPECT_EQ(com::get(field.get(), u"ColumnWidth").stringValue(), QStringLiteral("50"));
    EXPECT_EQ(vb::CLng(com::get(field.get(), u"FieldType")), 13);
}

} // namespace

/*
 * Tests a Recordset with no connection: fields appended while it is closed define its columns,
 * Open starts an empty in-memory set, and AddNew, Update, the Move methods, Delete and
 * CancelUpdate work on rows held in memory. The fixture appends three columns in SetUp; add writes
 * one row through AddNew, two field values and Update, and name reads the current row's Name.
 */
#include <gtest/gtest.h>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"

using namespace ado;

namespace {

class Fabricated : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 50 is the defined size of the text column; add never sets Datum, so it stays Null.
        rs.fields()->Append(QStringLiteral("Name"), adVarWChar, 50);
        rs.fields()->Append(QStringLiteral("Anzahl"), adInteger);
        rs.fields()->Append(QStringLiteral("Datum"), adDate);
    }
    void add(const QString &name, int count)
    {
        rs.AddNew();
        rs.fields()->Item(vb::Variant("Name"))->setValue(vb::Variant(name));
        rs.fields()->Item(vb::Variant("Anzahl"))->setValue(vb::Variant(qint32(count)));
        rs.Update();
    }
    // The lower-case name means every use also checks that lookup ignores case.
    QString name() { return vb::CStr(rs.fields()->Item(vb::Variant("name"))->value()); }

    Recordset rs;
};

} // namespace

TEST_F(Fabricated, RowsAreAddedWalkedChangedAndDeletedInMemory)
{
    ASSERT_EQ(rs.state(), adStateClosed);
    EXPECT_EQ(rs.fields()->count(), 3);
    // Ordinal 1 is the second appended field, Anzahl, since ordinals start at 0.
    EXPECT_EQ(rs.fields()->Item(vb::Variant(qint32(1)))->type(), adInteger);
    rs.Open();
    EXPECT_TRUE(rs.isEof());
    EXPECT_TRUE(rs.isBof());
    add("Anna", 1);
    add("Bert", 2);
    add("Cora", 3);
    rs.UpdateBatch();
    EXPECT_EQ(rs.recordCount(), 3);
    // After the last add the current row is the one just added, Cora.
    EXPECT_EQ(name(), QStringLiteral("Cora"));

    rs.MoveFirst();
    QStringList names;
    for (; !rs.isEof(); rs.MoveNext())
        names.append(name());
    EXPECT_EQ(names, QStringList({"Anna", "Bert", "Cora"}));

    rs.MoveFirst();
    rs.MoveNext();
    // The text 20 is converted for the integer field; setting it starts an edit while
    // originalValue still gives 2.
    rs.fields()->Item(vb::Variant("Anzahl"))->setValue(vb::Variant(QStringLiteral("20")));
    EXPECT_EQ(rs.editMode(), adEditInProgress);
    EXPECT_EQ(vb::CLng(rs.fields()->Item(vb::Variant("Anzahl"))->originalValue()), 2);
    rs.MoveNext();   // moving on saves the change, as in ADO
    EXPECT_EQ(rs.editMode(), adEditNone);
    rs.MovePrevious();
    EXPECT_EQ(vb::CLng(rs.fields()->Item(vb::Variant("Anzahl"))->value()), 20);
    EXPECT_TRUE(rs.fields()->Item(vb::Variant("Datum"))->value().isNull());

    rs.Delete();
    // The deleted row stays current, but its values can no longer be read.
    EXPECT_THROW(name(), vb::Error);
    rs.MoveNext();
    EXPECT_EQ(name(), QStringLiteral("Cora"));
    EXPECT_EQ(rs.recordCount(), 2);

    // A value that does not fit its field is refused at once.
    try {
        rs.fields()->Item(vb::Variant("Anzahl"))->setValue(vb::Variant("viele"));
        FAIL();
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.number(), errors::MultipleStepFailed);
        EXPECT_TRUE(e.description().contains(QStringLiteral("Anzahl")));
    }
    rs.CancelUpdate();
}

TEST_F(Fabricated, AddNewTakesListsOfFieldsAndValues)
{
    rs.Open();
    // An array built with bound 1 holds indices 0 and 1; a field may be given by name or by
    // ordinal.
    vb::Array fields({1}), values({1});
    fields.at({0}) = vb::Variant("Name");
    fields.at({1}) = vb::Variant(qint32(1));
    values.at({0}) = vb::Variant("Dora");
    values.at({1}) = vb::Variant(qint32(4));
    // AddNew with lists of fields and values saves the row at once, so no edit stays open.
    rs.AddNew(vb::Variant(fields), vb::Variant(values));
    EXPECT_EQ(rs.editMode(), adEditNone);
    EXPECT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(name(), QStringLiteral("Dora"));
    rs.AddNew();
    // Cancelling a blank AddNew drops it and returns to Dora, leaving one row.
    rs.CancelUpdate();
    EXPECT_EQ(name(), QStringLiteral("Dora"));
    EXPECT_EQ(rs.recordCount(), 1);
}

TEST_F(Fabricated, ColumnsChangeOnlyWhileClosedAndOutliveClose)
{
    rs.Open();
    add("Emil", 5);
    // While the set is open, columns can be neither appended nor deleted.
    EXPECT_THROW(rs.fields()->Append(QStringLiteral("Mehr"), adInteger), vb::Error);
    EXPECT_THROW(rs.fields()->Delete(vb::Variant("Name")), vb::Error);
    rs.Close();
    EXPECT_EQ(rs.fields()->count(), 3);
    // A name that differs from Name only in case counts as a duplicate.
    EXPECT_THROW(rs.fields()->Append(QStringLiteral("name"), adInteger), vb::Error);
    rs.fields()->Delete(vb::Variant("Datum"));
    EXPECT_EQ(rs.fields()->count(), 2);
    // Reopening keeps the two columns but starts with no rows.
    rs.Open();
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_THROW(rs.fields()->Item(vb::Variant("Datum")), vb::Error);

    Recordset empty;
    // A recordset without fields cannot be opened, and EOF cannot be read while it is closed;
    // maxRecords defaults to 0.
    EXPECT_THROW(empty.Open(), vb::Error);
    EXPECT_THROW(empty.isEof(), vb::Error);
    EXPECT_EQ(empty.maxRecords(), 0);
}

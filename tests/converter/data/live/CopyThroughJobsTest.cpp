// A source table taken the whole way into each kind of target: its schema read, jobs made
// from it, the target table made, every row copied through the jobs' column mappings with
// the store's record operations, and read back.

#include <cmath>

#include "LiveStores.h"
#include "converter/model/CDatabaseObjects.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/CJobs.h"
#include "converter/model/CLog.h"
#include "converter/model/CLogs.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"

using namespace livetest;

namespace {

// The space in the source name becomes an underscore in the job's target table name.
const QString SourceTable = QStringLiteral("Rundreise Kunden");
const QString TargetTable = QStringLiteral("Rundreise_Kunden");

QString shown(const vb::Variant &value)
{
    // Null and byte arrays get a fixed label in failure messages; every other value is shown as
    // its text.
    return value.isNull() ? QStringLiteral("Null") : value.isArray() ? QStringLiteral("(bytes)") : vb::CStr(value);
}

// Equal as a user sees a copied value: numbers by value, flags by truth, dates by
// instant, bytes by content; a text that a store keeps in a fixed width by its text.
::testing::AssertionResult sameValue(const vb::Variant &written, const vb::Variant &read)
{
    auto failure = [&] {
        return ::testing::AssertionFailure()
            << qPrintable(written.typeName()) << " " << qPrintable(shown(written)) << " came back as "
            << qPrintable(read.typeName()) << " " << qPrintable(shown(read));
    };
    // One Null and one value fail; two Nulls are equal.
    if (written.isNull() || read.isNull())
        return written.isNull() == read.isNull() ? ::testing::AssertionSuccess() : failure();
    // Bytes are compared one by one as numbers, after checking that both sides have the same
    // length.
    if (written.isArray()) {
        if (!read.isArray() || read.arrayValue().size() != written.arrayValue().size())
            return failure();
        for (int i = 0; i < written.arrayValue().size(); ++i) {
            if (vb::CLng(read.arrayValue().at({i})) != vb::CLng(written.arrayValue().at({i})))
                return failure();
        }
        return ::testing::AssertionSuccess();
    }
    if (written.type() == vb::vbBoolean)
        return vb::CBool(read) == written.boolValue() ? ::testing::AssertionSuccess() : failure();
    if (written.type() == vb::vbDate)
        return std::abs(vb::CDate(read).value - written.dateValue()) < 1e-6 ? ::testing::AssertionSuccess() : failure();
    // Numbers not held as text compare by value within 1e-9, so a DECIMAL may come back as a
    // double.
    if (written.type() != vb::vbString && vb::isNumeric(written))
        return std::abs(vb::CDbl(read) - vb::CDbl(written)) < 1e-9 ? ::testing::AssertionSuccess() : failure();
    // Only the read side is trimmed, so a value padded to a fixed width ("A" in a 10-wide column)
    // still matches.
    return vb::CStr(read).trimmed() == vb::CStr(written) ? ::testing::AssertionSuccess() : failure();
}

// Runs once for each target kind listed by allKinds.
class CopyThroughJobsTest : public ConverterTest, public ::testing::WithParamInterface<Kind>
{
protected:
    void TearDown() override
    {
        // The target table is dropped only where the target store ever opened.
        if (target().Active())
            dropTable(target(), TargetTable);
    }

    // Copies every row of the job's source object into its target object, column by
    // column as the job's mapping pairs them; the texts of failed saves.
    QStringList copyRows(CJob &job)
    {
        QStringList failures;
        CJobItemColumns *from = job.JobSource()->Columns();
        CJobItemColumns *to = job.JobDest()->Columns();
        // Column i of the source mapping is paired with column i of the target mapping, so both
        // need the same count.
        EXPECT_EQ(from->Count(), to->Count());
        ado::Recordset sourceRows;
        EXPECT_EQ(source().RecordSetOpen(&sourceRows,
                                         QStringLiteral("SELECT * FROM ") + source().QuoteName(job.JobSource()->ItemObjectName()),
                                         QString(), 0, ado::adOpenForwardOnly, ado::adLockReadOnly),
                  QString());
        ado::Recordset targetRows;
        // The source is read forward only; the target opens as a keyset so that rows can be added
        // to it.
        EXPECT_EQ(target().RecordSetOpen(&targetRows,
                                         QStringLiteral("SELECT * FROM ") + target().QuoteName(job.JobDest()->ItemObjectName()),
                                         QString(), 0, ado::adOpenKeyset, ado::adLockPessimistic),
                  QString());
        for (; !sourceRows.isEof(); sourceRows.MoveNext()) {
            // One new target record for each source row, filled through the mapping's pairs.
            targetRows.AddNew();
            for (int i = 1; i <= from->Count(); ++i) {
                const vb::Variant value =
                    sourceRows.fields()->Item(vb::Variant(from->Item(vb::Variant(i))->SourceColumn))->value();
                targetRows.fields()->Item(vb::Variant(to->Item(vb::Variant(i))->TargetColumn))->setValue(value);
            }
            QString error;
            // An empty lookup saves the added row; an error text is collected so the rest of the
            // rows are still tried.
            target().UpdateRecordset(&targetRows, QString(), error);
            if (!error.isEmpty())
                failures << error;
        }
        target().RecordSetClose(&targetRows);
        source().RecordSetClose(&sourceRows);
        return failures;
    }
};

TEST_P(CopyThroughJobsTest, EveryColumnOfEveryRowArrives)
{
    ASSERT_EQ(openStore(source(), Kind::Access, QStringLiteral("quelle.mdb")), QString());
    // The direction is set before opening so the store opens as a target.
    target().setDatabaseDirection(dbdTarget);
    const QString reason = openStore(target(), GetParam(), QStringLiteral("ziel.mdb"));
    if (!reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    // Drops any table left over from an earlier run before the new one is made.
    dropTable(target(), TargetTable);

    // One column of each kind of value the copy must carry, including a name with a space.
    exec(source(), QStringLiteral("CREATE TABLE \"Rundreise Kunden\" (nr INTEGER, \"Vor Name\" VARCHAR(40), "
                                  "betrag DECIMAL(10,2), anteil DOUBLE PRECISION, geburt DATE, zeit TIME, "
                                  "stempel TIMESTAMP, aktiv BOOLEAN, notiz TEXT, Typ VARCHAR(10), bild BLOB)"));
    // Row 1 fills every column: a doubled apostrophe, a 5000-character text, a leap-day timestamp
    // and a three-byte BLOB.
    exec(source(), QStringLiteral("INSERT INTO \"Rundreise Kunden\" VALUES (1, 'Jürgen O''Neill', 1234.5, 0.125, "
                                  "'2001-02-03', '13:45:10', '2024-02-29 13:45:10', 1, '%1', 'A', X'00C807')")
                       .arg(QString(5000, u'x')));
    // Row 2 sets only nr, so every other column carries Null.
    exec(source(), QStringLiteral("INSERT INTO \"Rundreise Kunden\" (nr) VALUES (2)"));
    ASSERT_EQ(source().Reload(false, false, nullptr, nullptr), QString());

    source().CopyDataBaseObjectsToJobs();
    ASSERT_EQ(m_converter.Jobs()->Count(), 1);
    CJob *job = m_converter.Jobs()->Item(vb::Variant(1));
    ASSERT_EQ(job->JobDest()->ItemObjectName(), TargetTable);
    // All 11 source columns must be in the mapping.
    ASSERT_EQ(job->JobSource()->Columns()->Count(), 11) << "every column is mapped";

    // The MariaDB driver lists the tables of the server's other databases as well, which
    // cannot be read here (ReloadListsOnlyTheStoresOwnTables); only this table matters.
    if (isMariaDb(GetParam()))
        m_prompts.expectMessage(ui::vbOK, QStringLiteral("Tabellen oder Views nicht analysiert"));
    // Making the target tables must log nothing about the copied table.
    EXPECT_EQ(target().VerifyTables(false, false, nullptr, nullptr), QString());
    for (int i = 1; i <= m_converter.Logs()->Count(); ++i) {
        const QString log = m_converter.Logs()->Item(vb::Variant(i))->Message;
        EXPECT_FALSE(log.contains(TargetTable) || log.contains(SourceTable)) << qPrintable(log);
    }

    const QStringList failures = copyRows(*job);
    EXPECT_TRUE(failures.isEmpty()) << qPrintable(failures.join(u'\n'));

    // Read back in the source's order, pair by pair of the mapping.
    const QString order = QStringLiteral(" ORDER BY ");
    ado::Recordset written;
    written.Open(vb::Variant(QStringLiteral("SELECT * FROM ") + source().QuoteName(SourceTable) + order
                             + source().QuoteName(QStringLiteral("nr"))),
                 vb::Variant(source().Connection()));
    ado::Recordset read;
    read.Open(vb::Variant(QStringLiteral("SELECT * FROM ") + target().QuoteName(TargetTable) + order
                          + target().QuoteName(QStringLiteral("nr"))),
              vb::Variant(target().Connection()));
    CJobItemColumns *from = job->JobSource()->Columns();
    CJobItemColumns *to = job->JobDest()->Columns();
    int rows = 0;
    // The loop stops at the shorter side; the row count and the target's EOF below catch a missing
    // or extra row.
    for (; !written.isEof() && !read.isEof(); written.MoveNext(), read.MoveNext(), ++rows) {
        for (int i = 1; i <= from->Count(); ++i) {
            const QString column = from->Item(vb::Variant(i))->SourceColumn;
            SCOPED_TRACE(qPrintable(QStringLiteral("row %1, column %2").arg(rows + 1).arg(column)));
            EXPECT_TRUE(sameValue(written.fields()->Item(vb::Variant(column))->value(),
                                  read.fields()->Item(vb::Variant(to->Item(vb::Variant(i))->TargetColumn))->value()));
        }
    }
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(read.isEof());
}

// Each instance is named after its target kind.
INSTANTIATE_TEST_SUITE_P(Targets, CopyThroughJobsTest, ::testing::ValuesIn(allKinds()),
                         [](const auto &info) { return std::string(kindName(info.param)); });

} // namespace

/*
 * Tests, run once for each store kind, that table, view and column names with blanks, quotes,
 * brackets, backticks, a percent sign or a leading blank can be created through the connection's
 * quoteIdentifier, are listed by OpenSchema, and can be opened, added to, changed and deleted
 * through a Recordset. The fixture helper turns schema rows into a map of name to TABLE_TYPE. A
 * second test checks that quoteIdentifier throws a vb::Error with a message for a name holding a
 * zero character.
 */
#include <gtest/gtest.h>

#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"
#include "StoreTest.h"

using namespace adotest;
using namespace ado;

namespace {

class Schema : public StoreTest
{
protected:
    // Table and view name → TABLE_TYPE, as the schema rows list them.
    QMap<QString, QString> schemaRows(int kind)
    {
        // The recordset that OpenSchema returns is owned here and deleted when the helper returns.
        std::unique_ptr<Recordset> rows(m_connection->OpenSchema(kind));
        // Keyed by TABLE_NAME, so if a name appears twice, the map keeps the type of the later
        // row.
        QMap<QString, QString> result;
        for (; !rows->isEof(); rows->MoveNext())
            result.insert(vb::CStr(rows->fields()->Item(vb::Variant("TABLE_NAME"))->value()),
                          vb::CStr(rows->fields()->Item(vb::Variant("TABLE_TYPE"))->value()));
        return result;
    }
};

} // namespace

TEST_P(Schema, NamesWithBlanksQuotesAndBracketsWorkEverywhere)
{
    // Names that look quoted in another system's way, begin with a blank or hold a "%" are
    // names like any other.
    const QStringList names = {QStringLiteral("Kunden Liste"), QStringLiteral("O'Brien"), QStringLiteral("x]y"),
                               QStringLiteral("back`tick"), QStringLiteral("Zitat\"e"), QStringLiteral("[brk]"),
                               QStringLiteral(" lead"), QStringLiteral("a%1b")};
    const QString column = QStringLiteral("Spalte mit 'Blank'");
    const QString quoteColumn = QStringLiteral("Zitat\"Spalte");
    // MariaDB reads a table in pages of its key, whose name goes into every page's statement.
    const QString key = QStringLiteral("id%1");
    for (const QString &name : names) {
        // Drops any table left from an earlier run, so that CREATE TABLE does not fail on an
        // existing name.
        dropTable(*m_connection, name);
        m_connection->Execute(QStringLiteral("CREATE TABLE ") + m_connection->quoteIdentifier(name)
                              + QStringLiteral(" (") + m_connection->quoteIdentifier(key)
                              + QStringLiteral(" INTEGER NOT NULL PRIMARY KEY, ") + m_connection->quoteIdentifier(column)
                              + QStringLiteral(" VARCHAR(20), ") + m_connection->quoteIdentifier(quoteColumn)
                              + QStringLiteral(" INTEGER)"));
    }
    const QString view = QStringLiteral("Sicht O'Brien");
    // DROP VIEW throws when there is no such view, as on a first run, so that error is ignored
    // here.
    try {
        m_connection->Execute(QStringLiteral("DROP VIEW ") + m_connection->quoteIdentifier(view));
    } catch (const vb::Error &) {
    }
    // The view selects only the key column of the first table, which lets the test check that this
    // table is listed as a table and not as a view.
    m_connection->Execute(QStringLiteral("CREATE VIEW %1 AS SELECT %2 FROM %3")
                              .arg(m_connection->quoteIdentifier(view), m_connection->quoteIdentifier(key),
                                   m_connection->quoteIdentifier(names.first())));

    const QMap<QString, QString> tables = schemaRows(adSchemaTables);
    for (const QString &name : names)
        EXPECT_EQ(tables.value(name), QStringLiteral("TABLE")) << qPrintable(name);
    EXPECT_EQ(tables.value(view), QStringLiteral("VIEW"));
    const QMap<QString, QString> views = schemaRows(adSchemaViews);
    EXPECT_TRUE(views.contains(view));
    EXPECT_FALSE(views.contains(names.first()));

    for (const QString &name : names) {
        Recordset rs;
        // adCmdTable passes the bare name as a table rather than as SQL, so the recordset must
        // quote it itself when it builds its statements.
        rs.Open(vb::Variant(name), vb::Variant(m_connection.get()), adOpenKeyset, adLockOptimistic, adCmdTable);
        rs.AddNew();
        rs.fields()->Item(vb::Variant(key))->setValue(vb::Variant(qint32(1)));
        rs.fields()->Item(vb::Variant(column))->setValue(vb::Variant(name));
        rs.fields()->Item(vb::Variant(quoteColumn))->setValue(vb::Variant(qint32(7)));
        rs.Update();
        rs.Close();
        // Opening again reads the row back through the same name, which checks that the insert
        // quoted every column correctly.
        rs.Open(vb::Variant(name), vb::Variant(m_connection.get()), adOpenKeyset, adLockOptimistic, adCmdTable);
        ASSERT_FALSE(rs.isEof()) << qPrintable(name);
        EXPECT_EQ(vb::CStr(rs.fields()->Item(vb::Variant(column))->value()), name);
        EXPECT_EQ(vb::CLng(rs.fields()->Item(vb::Variant(quoteColumn))->value()), 7) << qPrintable(name);
        rs.fields()->Item(vb::Variant(column))->setValue(vb::Variant("neu"));
        rs.Update();
        rs.Delete();
        rs.Close();
    }
    // The view is dropped before the tables, since it selects from the first of them.
    m_connection->Execute(QStringLiteral("DROP VIEW ") + m_connection->quoteIdentifier(view));
    for (const QString &name : names)
        dropTable(*m_connection, name);
}

TEST_P(Schema, ANameWithAZeroCharacterIsRefusedWithAMessage)
{
    try {
        m_connection->quoteIdentifier(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
        // FAIL is reached only if quoteIdentifier returned normally.
        FAIL();
    } catch (const vb::Error &e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("nicht zulässig")));
    }
}

ADO_INSTANTIATE_FOR_ALL_STORES(Schema);

// Statements with bound values, as a run searches and writes row after row: the values
// never become SQL, and a statement opened again runs prepared with its columns as
// they are now.

#include <gtest/gtest.h>

#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"
#include "StoreTest.h"

using namespace adotest;
using namespace ado;

namespace {

class BoundStatement : public StoreTest
{
protected:
    // The names of the rows that the search finds for the value.
    QStringList search(Recordset &rows, const QString &statement, const vb::Variant &value)
    {
        if (rows.state() != adStateClosed)
            rows.Close();
        rows.Open(statement, {{value, adVarWChar}}, m_connection.get(), adOpenKeyset, adLockBatchOptimistic);
        QStringList names;
        for (; !rows.isEof(); rows.MoveNext())
            names << vb::CStr(rows.fields()->Item(vb::Variant(QStringLiteral("name")))->value());
        return names;
    }
};

} // namespace

TEST_P(BoundStatement, ValuesAreBoundAndTheStatementIsReopenedWithItsCurrentColumns)
{
    createTable("bound_rows", "id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(40)");
    const QString insert = QStringLiteral("INSERT INTO bound_rows (id, name) VALUES (?, ?)");
    // A U+FEFF (or U+FFFE) at the start of a text is no byte-order mark to any store.
    const QStringList names = {QStringLiteral("O'Neil"), QStringLiteral("a\\"), QStringLiteral("x' OR '1'='1"),
                               QStringLiteral("\uFEFFAnfang"), QStringLiteral("\uFEFF"), QStringLiteral("\uFFFEverkehrt"),
                               QStringLiteral("Jürgen")};
    for (int i = 0; i < names.size(); ++i) {
        vb::Variant affected;
        EXPECT_EQ(m_connection->Execute(insert, {{vb::Variant(i + 1), adInteger}, {vb::Variant(names.at(i)), adVarWChar}},
                                        affected),
                  nullptr);
        EXPECT_EQ(vb::CLng(affected), 1);
    }

    Recordset rows;
    const QString byName = QStringLiteral("SELECT * FROM bound_rows WHERE name = ?");
    // Firebird's Qt driver drops a U+FEFF at the start of a CHAR or VARCHAR text it reads (the
    // README says so): the row is found and counted all the same.
    const auto readBack = [&](const QString &name) {
        return m_store.kind == Kind::Firebird && name.startsWith(QChar(0xFEFF)) ? name.mid(1) : name;
    };
    for (const QString &name : names) {
        EXPECT_EQ(search(rows, byName, vb::Variant(name)), QStringList{readBack(name)}) << qPrintable(name);
        EXPECT_EQ(rows.recordCount(), 1) << qPrintable(name);
    }
    EXPECT_EQ(search(rows, byName, vb::Variant::null()), QStringList());
    EXPECT_EQ(rows.recordCount(), 0);
    search(rows, byName, vb::Variant(names.first()));
    EXPECT_EQ(rows.recordCount(), 1);

    // A row found again can be changed through the reopened statement.
    rows.Close();
    rows.Open(byName, {{vb::Variant(names.first()), adVarWChar}}, m_connection.get(), adOpenKeyset, adLockBatchOptimistic);
    rows.fields()->Item(vb::Variant(QStringLiteral("name")))->setValue(vb::Variant(QStringLiteral("geändert")));
    rows.UpdateBatch();
    EXPECT_EQ(count("bound_rows", "name = 'geändert'"), 1);

    // A column added meanwhile is there when the statement is opened again.
    rows.Close();
    m_connection->Execute(QStringLiteral("ALTER TABLE bound_rows ADD extra INTEGER"));
    EXPECT_EQ(search(rows, byName, vb::Variant(names.last())), QStringList{names.last()});
    EXPECT_EQ(rows.fields()->count(), 3);

    // A connection opened anew prepares anew.
    rows.Close();
    m_connection->Close();
    m_connection->Open(m_store.connectionText);
    EXPECT_EQ(search(rows, byName, vb::Variant(names.at(1))), QStringList{names.at(1)});
}

ADO_INSTANTIATE_FOR_ALL_STORES(BoundStatement);

#include "platform/ado/JetProvider.h"

#include <sql.h>
#include <sqlext.h>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/OdbcReadStatement.h"

namespace ado {

JetProvider::JetProvider(const QString &odbcText, const QString &displayName)
    : OdbcProvider(odbcText, displayName, true, SqlDialect::Access)
{
}

std::unique_ptr<ReadStatement> JetProvider::reader(const QString &statement)
{
    return OdbcReadStatement::create(
        *this, odbc::connectionHandle(database()), statement,
        [this](const QString &table, const QString &column, qint64 row) {
            const QString where = table.isEmpty() ? QString() : QStringLiteral("Tabelle „%1“, ").arg(table);
            hint(QStringLiteral("Warnung: %1Datensatz %2, Spalte „%3“: den Wert kann der MDBTools-Treiber aus %4 "
                                "nicht lesen (etwa ein Datum vor dem Jahr 1900 oder im Jahr 9999); er kommt als Null "
                                "an, wie jeder weitere solche Wert dieser Spalte.")
                     .arg(where, QString::number(row), column, displayName()));
        });
}

std::unique_ptr<ReadStatement> JetProvider::prepareRead(const QString &statement)
{
    return reader(statement);
}

std::unique_ptr<ReadStatement> JetProvider::readOnce(const QString &statement)
{
    std::unique_ptr<ReadStatement> rows = reader(statement);
    if (!rows) {
        errors::raise(errors::ProviderFailure, QStringLiteral("Der ODBC-Treiber stellt keine Anweisung bereit."),
                      QStringLiteral("ADODB.Connection"));
    }
    if (!rows->run({}))
        rows->raiseError();
    return rows;
}

FieldInfo JetProvider::fieldInfo(const odbc::ColumnDescription &column) const
{
    FieldInfo info = OdbcProvider::fieldInfo(column);
    switch (column.sqlType) {
    case SQL_DECIMAL:
        // A Currency: the driver tells the 8 bytes it takes, and no scale.
        info.type = adCurrency;
        break;
    case SQL_FLOAT: case SQL_REAL:
        // A Single (4 bytes); the driver's Double is SQL_DOUBLE.
        info.type = adSingle;
        break;
    case SQL_TINYINT:
        // A Byte: 0 to 255.
        info.type = adUnsignedTinyInt;
        break;
    default:
        break;
    }
    // The driver tells NOT NULL of columns that allow Null.
    info.nullable = true;
    applyTypeDefaults(info);
    return info;
}

QList<SchemaTable> JetProvider::tables()
{
    QList<SchemaTable> listed;
    const odbc::Handle dbc = odbc::connectionHandle(database());
    runCall([&] {
        odbc::catalogRows(
            dbc, odbc::Catalog::Tables, QString(),
            [&](const auto &column) {
                listed.append(SchemaTable{column(1), column(2), column(3), column(4).trimmed().toUpper()});
            },
            odbc::Calls::Narrow);
    });
    // The driver lists the saved queries as views, and reads tables only.
    QList<SchemaTable> result;
    QStringList closed;
    for (const SchemaTable &table : std::as_const(listed)) {
        if (table.type == u"VIEW")
            closed.append(QStringLiteral("„%1“").arg(table.name));
        else
            result.append(table);
    }
    if (!closed.isEmpty() && !m_queriesNamed) {
        m_queriesNamed = true;
        hint(QStringLiteral("Die %1 gespeicherten Abfragen in %2 kann der MDBTools-Treiber nicht öffnen; sie werden "
                            "nicht als Views gelesen: %3.")
                 .arg(QString::number(closed.size()), displayName(), closed.join(QStringLiteral(", "))));
    }
    return result;
}

QStringList JetProvider::primaryKey(const QString &)
{
    return {};
}

QList<IndexDefinition> JetProvider::indexes(const QString &)
{
    return {};
}

QList<ColumnDefinition> JetProvider::columns(const QString &table)
{
    std::unique_ptr<ReadStatement> rows = readOnce(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(quoteIdentifier(table)));
    return columnsOf(rows->describe());
}

} // namespace ado

#include "platform/ado/JetProvider.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <sql.h>
#include <sqlext.h>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/JetFileCatalogue.h"
#include "platform/ado/OdbcAnswers.h"
#include "platform/ado/OdbcReadStatement.h"
#include "platform/ado/SqlDialect.h"
#include "platform/ado/files/TableFormat.h"

namespace ado {

namespace {

// The number of rows of a statement as the one value of the one row of a count.
class RowCount : public ReadStatement
{
public:
    explicit RowCount(std::unique_ptr<OdbcReadStatement> rows) : m_rows(std::move(rows)) {}

    bool run(const QVariantList &values) override
    {
        m_count = 0;
        m_onRow = m_done = false;
        if (!m_rows->run(values))
            return false;
        while (m_rows->skip())
            ++m_count;
        return !m_rows->readFailed();
    }
    bool returnsRows() const override { return true; }
    int columnCount() const override { return 1; }
    bool next() override
    {
        m_onRow = !m_done;
        m_done = true;
        return m_onRow;
    }
    bool readFailed() const override { return false; }
    QVariant value(int column) const override { return m_onRow && column == 0 ? QVariant(m_count) : QVariant(); }
    void finish() override { m_onRow = false; }
    QList<FieldInfo> describe() override
    {
        FieldInfo count;
        count.name = QStringLiteral("count");
        count.type = adInteger;
        applyTypeDefaults(count);
        return {count};
    }
    [[noreturn]] void raiseError() const override { m_rows->OdbcReadStatement::raiseError(); }

private:
    std::unique_ptr<OdbcReadStatement> m_rows;
    qint64 m_count = 0;
    bool m_onRow = false;
    bool m_done = false;
};

// The statement whose rows a "SELECT COUNT(*) FROM ... WHERE ..." counts; "" for any other.
QString countedStatement(const QString &statement)
{
    static const QRegularExpression count(
        QStringLiteral("^\\s*SELECT\\s+COUNT\\s*\\(\\s*\\*\\s*\\)\\s+FROM\\s+(.*\\bWHERE\\b.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = count.match(statement);
    return m.hasMatch() ? QStringLiteral("SELECT * FROM ") + m.captured(1) : QString();
}

// The columns of the statement's table as the file declares them, where the driver tells
// otherwise: those that it cannot read, which arrive as Null, and Binary columns, which
// arrive as their bytes where the driver gives them whole.
QList<OdbcReadStatement::DeclaredColumn> declaredColumns(JetFileCatalogue *file, JetProvider::TextSizes textSizes,
                                                         const QString &statement)
{
    using Loss = OdbcReadStatement::Loss;
    QList<OdbcReadStatement::DeclaredColumn> result;
    const QString table = file ? SqlDialect::tableOfSelect(statement) : QString();
    if (table.isEmpty())
        return result;
    const QStringList cutShort = file->binaryCutShort(table);
    for (const JetFileCatalogue::Column &column : file->columns(table)) {
        OdbcReadStatement::DeclaredColumn declared{column.name};
        switch (column.kind) {
        case JetFileCatalogue::Kind::Calculated:
            declared.why = Loss::Calculated;
            // A calculated text may declare no size: it is then a text of the largest size, as
            // the file's schema shows it (Text (255)), not the long text that the driver makes of it.
            if (column.text)
                declared.size = column.size > 0 ? column.size : 255 * (textSizes == JetProvider::TextInUcs2 ? 2 : 1);
            break;
        case JetFileCatalogue::Kind::UnknownType:
            declared.why = Loss::UnknownType;
            break;
        case JetFileCatalogue::Kind::Binary:
            declared.bytes = true;
            declared.size = column.size;
            if (cutShort.contains(column.name))
                declared.why = Loss::CutShort;
            break;
        }
        result.append(declared);
    }
    return result;
}

} // namespace

JetProvider::JetProvider(const QString &odbcText, const QString &displayName, TextSizes textSizes,
                         const QString &file)
    : OdbcProvider(odbcText, displayName, true, SqlDialect::Access), m_textSizes(textSizes), m_file(file)
{
}

JetProvider::~JetProvider() = default;

void JetProvider::open()
{
    // A file that cannot be read would be refused as damaged.
    if (const QString why = m_file.isEmpty() ? QString() : files::unreadableReason(m_file); !why.isEmpty()) {
        errors::raise(errors::ProviderFailure,
                      files::fileFaultText(QStringLiteral("Access-Datei"), m_file, QStringLiteral("gelesen"), why),
                      QStringLiteral("ADODB.Connection"));
    }
    // A file that is not there is the driver's to refuse, in its own words.
    if (QFileInfo::exists(m_file))
        m_catalogue = std::make_unique<JetFileCatalogue>(m_file, displayName());
    OdbcProvider::open();
    // Every Jet file lists its system tables, MSysObjects first, which is its catalogue.
    if (catalogTables(odbc::Calls::Narrow).isEmpty())
        JetFileCatalogue::refuseUnreadable(displayName());
}

std::unique_ptr<ReadStatement> JetProvider::reader(const QString &statement)
{
    if (const QString counted = countedStatement(statement); !counted.isEmpty()) {
        std::unique_ptr<OdbcReadStatement> rows = rowReader(counted);
        return rows ? std::make_unique<RowCount>(std::move(rows)) : nullptr;
    }
    return rowReader(statement);
}

std::unique_ptr<OdbcReadStatement> JetProvider::rowReader(const QString &statement)
{
    return OdbcReadStatement::create(
        *this, odbc::connectionHandle(database()), statement,
        [this](const QString &table, const QString &column, qint64 row, OdbcReadStatement::Loss why) {
            const QString where = QStringLiteral("Warnung: %1Datensatz %2, Spalte „%3“: ")
                                      .arg(table.isEmpty() ? QString() : QStringLiteral("Tabelle „%1“, ").arg(table),
                                           QString::number(row), column);
            if (why == OdbcReadStatement::Loss::Calculated) {
                hint(where
                     + QStringLiteral("die Werte dieser Spalte kann der MDBTools-Treiber aus %1 nicht lesen (eine "
                                      "berechnete Spalte, deren Werte die Datei nicht enthält); sie kommen leer (als "
                                      "Null) an.")
                           .arg(displayName()));
                return;
            }
            if (why == OdbcReadStatement::Loss::UnknownType) {
                hint(where
                     + QStringLiteral("die Werte dieser Spalte kann der MDBTools-Treiber aus %1 nicht lesen (ein Typ, "
                                      "den er nicht kennt, etwa Datum/Uhrzeit erweitert); sie kommen leer (als Null) an.")
                           .arg(displayName()));
                return;
            }
            if (why == OdbcReadStatement::Loss::CutShort) {
                hint(where
                     + QStringLiteral("die Werte dieser Spalte kann der MDBTools-Treiber aus %1 nicht lesen (Binärwerte, "
                                      "die er nur bis zu einem Nullbyte gibt, und die Spalte enthält solche); sie kommen "
                                      "leer (als Null) an.")
                           .arg(displayName()));
                return;
            }
            hint(where
                 + QStringLiteral("den Wert kann der MDBTools-Treiber aus %1 nicht lesen (etwa ein Datum vor dem Jahr "
                                  "1900 oder im Jahr 9999); er kommt als Null an, wie jeder weitere solche Wert dieser "
                                  "Spalte.")
                       .arg(displayName()));
        },
        declaredColumns(m_catalogue.get(), m_textSizes, statement));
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
    case SQL_TYPE_DATE: case SQL_DATE:
        // Jet has one date/time type; the driver calls a column formatted "Short Date" a date,
        // but it holds times of day as any other.
        info.type = adDBTimeStamp;
        break;
    default:
        break;
    }
    // The driver tells the bytes of a Jet 4 text, not its characters; a memo has no size.
    if (m_textSizes == TextInUcs2 && odbc::isTextSqlType(column.sqlType) && info.definedSize > 0)
        info.definedSize = qMax(1, info.definedSize / 2);
    // The driver tells NOT NULL of columns that allow Null.
    info.nullable = true;
    applyTypeDefaults(info);
    return info;
}

QList<SchemaTable> JetProvider::tables()
{
    const QList<SchemaTable> listed = catalogTables(odbc::Calls::Narrow);
    // The driver lists the saved queries as views, and reads tables only.
    QList<SchemaTable> result;
    QStringList closed;
    for (const SchemaTable &table : listed) {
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

// Existing Access files read as a user reads them: "Neu", the source on the store dialog's
// "MS Access" page with the file, the target on the SQLite ("MS Access" with a new file) or
// the ODBC page (PostgreSQL), the jobs made from the file's schema and a run from the run
// dialog. Every value of every table arrives as mdbtools' own mdb-export reads the file.
// The files are public test files that stay outside the tree: the folder that
// DRC_JET_FILES names (.ci/run sets it when ../shared/jet is there).

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "EngineFixture.h"
#include "NewProjectFlow.h"
#include "converter/JobFixture.h"
#include "common/TokenCoding.h"
#include "converter/dialogs/DialogTestSupport.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CDatabaseObject.h"
#include "converter/model/CDatabaseObjectField.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/CJobItemFilter.h"
#include "converter/model/CJobItemFilters.h"
#include "platform/ado/AdoEnums.h"
#include "platform/ado/Field.h"
#include "platform/ado/FieldInfo.h"

using namespace enginetest;

namespace {

const QString Null = QStringLiteral("<Null>");
const QString DateTimeFormat = QStringLiteral("%Y-%m-%d %H:%M:%S");

// One field of mdb-export's CSV: a NULL is an empty field without quotes.
struct ExportedField
{
    QString text;
    bool quoted = false;
};
using ExportedRow = QList<ExportedField>;

// The separator of mdb-export's fields: a comma would be taken for one inside a column's name,
// which mdb-export writes without quotes in its first line.
const QChar FieldSeparator = u'\x1f';

// The records of mdb-export's CSV: fields separated by FieldSeparator, texts in double quotes
// with quotes doubled inside, line breaks of a text kept as they are. Only a quote that opens a
// field opens a text: one inside a column's name is part of the name.
QList<ExportedRow> parseCsv(const QString &csv)
{
    QList<ExportedRow> rows;
    ExportedRow row;
    ExportedField field;
    bool inQuotes = false;
    bool any = false;
    for (qsizetype i = 0; i < csv.size(); ++i) {
        const QChar c = csv.at(i);
        if (inQuotes) {
            if (c == u'"' && i + 1 < csv.size() && csv.at(i + 1) == u'"') {
                field.text += c;
                ++i;
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                field.text += c;
            }
            continue;
        }
        any = true;
        if (c == u'"' && field.text.isEmpty() && !field.quoted) {
            inQuotes = field.quoted = true;
        } else if (c == FieldSeparator) {
            row.append(std::exchange(field, ExportedField()));
        } else if (c == u'\n') {
            row.append(std::exchange(field, ExportedField()));
            rows.append(std::exchange(row, ExportedRow()));
            any = false;
        } else if (c != u'\r') {
            field.text += c;
        }
    }
    if (any) {
        row.append(field);
        rows.append(row);
    }
    return rows;
}

QString mdbTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << qPrintable(tool);
    EXPECT_EQ(process.exitCode(), 0) << qPrintable(tool + u' ' + arguments.join(u' '));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A date mdb-export writes for one that mdbtools cannot decode: day or month 0.
bool undecodableDate(const ExportedField &field)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-(\\d\\d)-(\\d\\d) \\d\\d:\\d\\d:\\d\\d$"));
    const QRegularExpressionMatch m = shape.match(field.text);
    return m.hasMatch() && (m.captured(1) == u"00" || m.captured(2) == u"00");
}

// mdb-export's text of a field, Null for a NULL and for a date it cannot decode (which the
// run brings as Null).
QString expectedText(const ExportedField &field)
{
    if ((!field.quoted && field.text.isEmpty()) || undecodableDate(field))
        return Null;
    return field.text;
}

// A value of the target as mdb-export writes the source's value of that type.
QString exportedForm(const vb::Variant &value, int sourceType)
{
    if (value.isNull() || value.isEmpty())
        return Null;
    if (value.isArray())
        return QString::fromLatin1(ado::values::toSql(value, ado::adLongVarBinary, ado::values::DateBinding::Native)
                                       .toByteArray()
                                       .toHex()
                                       .toUpper());
    switch (sourceType) {
    case ado::adBoolean:
        return vb::CBool(value) ? QStringLiteral("1") : QStringLiteral("0");
    case ado::adSingle:
        return QString::number(double(float(vb::CDbl(value))), 'g', 8);
    case ado::adCurrency:
        return QString::number(vb::CDbl(value), 'f', 4);
    case ado::adDate: case ado::adDBDate: case ado::adDBTimeStamp: {
        QDate date;
        int second = 0;
        vb::splitOleDate(vb::CDate(value).value, date, second);
        return date.toString(QStringLiteral("yyyy-MM-dd")) + u' '
               + QTime(0, 0).addSecs(second).toString(QStringLiteral("HH:mm:ss"));
    }
    default:
        break;
    }
    if (ado::isIntegerType(sourceType))
        return QString::number(vb::CDbl(value), 'f', 0);
    return vb::CStr(value);
}

// The values of a row that mdb-export read, by column (Null as such).
using ExportedValues = QHash<QString, QString>;
// Whether a filter takes a row, as SQL means it: a Null passes no comparison.
using RowFilter = std::function<bool(const ExportedValues &)>;

class JetFileRunTest : public EngineTest, public ::testing::WithParamInterface<Kind>
{
protected:
    void SetUp() override
    {
        dialogtest::failOnUnexpectedPrompts(m_prompts);
        const QString folder = qEnvironmentVariable("DRC_JET_FILES");
        if (folder.isEmpty())
            GTEST_SKIP() << "DRC_JET_FILES names no folder of Jet files (.ci/run sets it to ../shared/jet)";
        for (const QFileInfo &file : QDir(folder).entryInfoList({QStringLiteral("*.mdb"), QStringLiteral("*.accdb")},
                                                                QDir::Files, QDir::Name))
            m_files << file.absoluteFilePath();
        if (m_files.isEmpty())
            GTEST_SKIP() << "no Jet file in " << qPrintable(folder);
        m_mdbExport = QStandardPaths::findExecutable(QStringLiteral("mdb-export"));
        m_mdbTables = QStandardPaths::findExecutable(QStringLiteral("mdb-tables"));
        m_mdbQueries = QStandardPaths::findExecutable(QStringLiteral("mdb-queries"));
        m_mdbProp = QStandardPaths::findExecutable(QStringLiteral("mdb-prop"));
        if (m_mdbExport.isEmpty() || m_mdbTables.isEmpty() || m_mdbQueries.isEmpty() || m_mdbProp.isEmpty())
            DRC_SKIP_WITHOUT_SERVER(
                QStringLiteral("mdb-export, mdb-tables, mdb-queries or mdb-prop (Debian package mdbtools) is missing"));
        m_project.setProjectDirectory(m_dir.path());
    }

    void TearDown() override { dropTargetTables(); }

    // A server's tables stay from run to run; a target file is made anew for each file.
    void dropTargetTables()
    {
        if (GetParam() == Kind::Access || m_dropped.isEmpty())
            return;
        CDatabase target;
        target.setDatabaseDirection(dbdTarget);
        QTemporaryDir unused;
        if (configure(target, GetParam(), unused, QString()).isEmpty()) {
            QStringList drops;
            for (const QString &table : std::as_const(m_dropped))
                drops << QStringLiteral("DROP TABLE ") + quoted(target, table);
            tryExecAll(target, drops);
        }
    }

    // "Neu": the options, the source page with the Jet file, the target page.
    void newProject(const QString &jetFile, CDatabase &target)
    {
        CDatabase source;
        source.setDatabaseType(dbtAccess);
        source.DatabaseFileName = jetFile;
        const QString name = QFileInfo(jetFile).completeBaseName();
        newprojectflow::makeNewProject(m_project, m_prompts, m_dir.filePath(name + QStringLiteral(".CPF")), name, -1,
                                       source, target);
    }

    // The job that reads the table.
    CJob *jobOf(const QString &table)
    {
        for (int i = 1; i <= m_project.Jobs()->Count(); ++i) {
            if (job(i)->JobSource()->ItemObjectName() == table)
                return job(i);
        }
        return nullptr;
    }

    // The rows of the job's target table in mdb-export's form, sorted.
    QStringList arrivedRows(CJob &made)
    {
        QList<int> types;
        for (const CJobItemColumn *column : made.JobSource()->Columns()->Columns())
            types << column->FieldType;
        CDatabase &target = *m_project.DestDataBase();
        QStringList lines = whileOpen(target, [&] {
            QStringList result;
            std::unique_ptr<ado::Recordset> found(target.Connection()->Execute(
                QStringLiteral("SELECT * FROM ") + target.QuoteName(made.JobDest()->ItemObjectName())));
            for (; found && !found->isEof(); found->MoveNext()) {
                QStringList values;
                for (int i = 0; i < found->fields()->count(); ++i)
                    values << exportedForm(found->value(i), types.value(i));
                result << values.join(u'\x1f');
            }
            return result;
        });
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    // The calculated columns of the table, as mdb-prop shows them: those with an expression.
    QSet<QString> calculatedColumns(const QString &file, const QString &table)
    {
        QSet<QString> columns;
        QString column;
        for (const QString &line : mdbTool(m_mdbProp, {file, table}).split(u'\n')) {
            if (line.startsWith(QLatin1String("name: ")))
                column = line.mid(6);
            else if (line.startsWith(QLatin1String("\tExpression: ")))
                columns.insert(column);
        }
        return columns;
    }

    // The table as mdb-export reads it, sorted, and the columns in which it finds dates
    // that mdbtools cannot decode; only the rows that a filter takes, when one is given.
    // A calculated column is Null: mdb-export writes what the driver makes up for it; so is
    // a column named in arriveNull.
    QStringList exportedRows(const QString &file, const QString &table, QSet<QString> &undecodable,
                             const RowFilter &takes = nullptr, const QSet<QString> &arriveNull = {})
    {
        const QSet<QString> calculated = calculatedColumns(file, table) + arriveNull;
        const QList<ExportedRow> csv =
            parseCsv(mdbTool(m_mdbExport, {QStringLiteral("-D"), DateTimeFormat, QStringLiteral("-T"), DateTimeFormat,
                                           QStringLiteral("-b"), QStringLiteral("hex"), QStringLiteral("-d"),
                                           QString(FieldSeparator), file, table}));
        EXPECT_FALSE(csv.isEmpty());
        QStringList lines;
        for (qsizetype r = 1; r < csv.size(); ++r) {
            QStringList values;
            ExportedValues byName;
            for (qsizetype c = 0; c < csv.at(r).size(); ++c) {
                const QString column = csv.at(0).value(c).text;
                if (undecodableDate(csv.at(r).at(c)))
                    undecodable.insert(column);
                values << (calculated.contains(column) ? Null : expectedText(csv.at(r).at(c)));
                byName.insert(csv.at(0).value(c).text, values.constLast());
            }
            if (!takes || takes(byName))
                lines << values.join(u'\x1f');
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    QStringList m_files;
    QString m_mdbExport;
    QString m_mdbTables;
    QString m_mdbQueries;
    QString m_mdbProp;
    QStringList m_dropped;
};

TEST_P(JetFileRunTest, EveryValueOfEveryTableArrivesAsMdbExportReadsIt)
{
    for (const QString &file : std::as_const(m_files)) {
        SCOPED_TRACE(qPrintable(file));
        const QStringList tables =
            mdbTool(m_mdbTables, {QStringLiteral("-1"), file}).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(tables.isEmpty());
        for (const QString &table : tables)
            m_dropped << common::SafeName(table);
        dropTargetTables();

        m_project.Clear();
        CDatabase target;
        target.setDatabaseDirection(dbdTarget);
        QTemporaryDir targetDir;
        const QString reason = configure(target, GetParam(), targetDir, QStringLiteral("ziel.db"));
        if (!reason.isEmpty())
            DRC_SKIP_WITHOUT_SERVER(reason);
        newProject(file, target);

        // A job per table; the saved queries, which the driver cannot open, named once in the
        // event log, and nothing named as a table that could not be read.
        ASSERT_EQ(m_project.Jobs()->Count(), tables.size());
        QStringList events;
        for (int i = 1; i <= m_project.Logs()->Count(); ++i)
            events << m_project.Logs()->Item(vb::Variant(i))->Message;
        EXPECT_TRUE(events.filter(QStringLiteral("Objekt [")).isEmpty()) << qPrintable(events.join(u'\n'));
        const QStringList queries =
            mdbTool(m_mdbQueries, {QStringLiteral("-L"), QStringLiteral("-1"), file}).split(u'\n', Qt::SkipEmptyParts);
        const QStringList named = events.filter(QStringLiteral("gespeicherten Abfragen"));
        ASSERT_EQ(named.size(), queries.isEmpty() ? 0 : 1) << qPrintable(events.join(u'\n'));
        for (const QString &query : queries)
            EXPECT_TRUE(named.constFirst().contains(QStringLiteral("„%1“").arg(query))) << qPrintable(query);

        newprojectflow::runFromTheRunDialog(m_project, m_prompts, 240000);
        const QString log = common::ReadTextFile(m_project.LogfileName);
        for (const QString &table : tables) {
            SCOPED_TRACE(qPrintable(table));
            CJob *made = jobOf(table);
            ASSERT_NE(made, nullptr);
            EXPECT_TRUE(made->Validate) << qPrintable(made->ValidateError);
            QSet<QString> undecodable;
            const QStringList expected = exportedRows(file, table, undecodable);
            EXPECT_EQ(arrivedRows(*made), expected) << qPrintable(log);
            // A date that cannot arrive is named once per column, and so is a calculated column.
            const QStringList lines = log.split(QRegularExpression(QStringLiteral("[\r\n]+")))
                                          .filter(QStringLiteral("Tabelle „%1“, Datensatz").arg(table));
            for (const QString &column : std::as_const(undecodable))
                EXPECT_EQ(lines.filter(QStringLiteral("Spalte „%1“: den Wert kann").arg(column)).size(), 1) << qPrintable(log);
            const QSet<QString> calculated = calculatedColumns(file, table);
            if (!expected.isEmpty()) {
                for (const QString &column : calculated) {
                    EXPECT_EQ(lines.filter(QStringLiteral("Spalte „%1“: die Werte dieser Spalte").arg(column))
                                  .filter(QStringLiteral("berechnete Spalte"))
                                  .size(),
                              1)
                        << qPrintable(log);
                }
            }
            // Only a column whose values cannot be read is named: a Null value (the Null memo of
            // testAccess2.accdb, which the driver answers with "no data") arrives without a word.
            for (const QString &line : lines.filter(QStringLiteral(": die Werte dieser Spalte"))) {
                EXPECT_TRUE(std::any_of(calculated.begin(), calculated.end(),
                                        [&](const QString &column) {
                                            return line.contains(QStringLiteral("Spalte „%1“:").arg(column));
                                        }))
                    << qPrintable(line);
            }
        }
        dropTargetTables();
        m_dropped.clear();
    }
}

// Filters of jobs on a Jet file: the driver's parser reads no brackets, and it compares by
// rules of its own. One target is enough to see which rows a filter reads.
class JetFilterRunTest : public JetFileRunTest
{
protected:
    QString jetFile(const QString &name)
    {
        const QString file = QDir(qEnvironmentVariable("DRC_JET_FILES")).filePath(name);
        if (!QFile::exists(file))
            ADD_FAILURE() << "missing " << qPrintable(file);
        return file;
    }

    void newProjectOn(const QString &file)
    {
        m_project.Clear();
        // A new target file for each project, as the project's dialogs make it.
        m_targetDir = std::make_unique<QTemporaryDir>();
        m_target = std::make_unique<CDatabase>();
        m_target->setDatabaseDirection(dbdTarget);
        ASSERT_EQ(configure(*m_target, Kind::Access, *m_targetDir, QStringLiteral("ziel.db")), QString());
        newProject(file, *m_target);
    }

    // Runs the table's job alone, which must end without an error and bring every value as
    // mdb-export reads the file, but Null in the columns named in arriveNull.
    RunOutcome runAloneAsMdbExportReads(const QString &file, const QString &table, const QSet<QString> &arriveNull = {})
    {
        CJob *made = jobOf(table);
        EXPECT_NE(made, nullptr) << qPrintable(table);
        if (!made)
            return {};
        for (int i = 1; i <= m_project.Jobs()->Count(); ++i)
            job(i)->Enabled = job(i) == made;
        const RunOutcome outcome = runLoaded(m_project);
        EXPECT_EQ(outcome.result, QString()) << qPrintable(outcome.log);
        QSet<QString> undecodable;
        EXPECT_EQ(arrivedRows(*made), exportedRows(file, table, undecodable, nullptr, arriveNull))
            << qPrintable(outcome.log);
        return outcome;
    }

    std::unique_ptr<QTemporaryDir> m_targetDir;
    std::unique_ptr<CDatabase> m_target;
};

bool isNull(const QString &value)
{
    return value == Null;
}

// LIKE '%part%' as Jet means it: without regard to case.
bool contains(const QString &value, const char *part)
{
    return !isNull(value) && value.contains(QLatin1String(part), Qt::CaseInsensitive);
}

double number(const QString &value)
{
    return value.toDouble();
}

TEST_P(JetFilterRunTest, AFilteredJobReadsTheRowsThatItsFilterMeans)
{
    struct Condition
    {
        const char *andOr;
        const char *column;
        int comparison;
        const char *value;
    };
    struct Case
    {
        const char *name;
        const char *table;
        QList<Condition> conditions;
        RowFilter means;
    };
    const auto text = [](const ExportedValues &row, const char *column) { return row.value(QLatin1String(column)); };
    const QList<std::pair<const char *, QList<Case>>> files = {
        {"nwind.mdb",
         {
             {"a Null does not pass <>, which the driver reads as the empty text", "Customers",
              {{"", "Region", jftNotEqual, "SP"}},
              [&](const ExportedValues &r) { return !isNull(text(r, "Region")) && text(r, "Region") != u"SP"; }},
             {"AND before OR, and LIKE without regard to case", "Customers",
              {{"", "CompanyName", jftLike, "THE"}, {"OR", "Country", jftEqual, "Germany"}, {"AND", "City", jftEqual, "Berlin"}},
              [&](const ExportedValues &r) {
                  return contains(text(r, "CompanyName"), "the")
                         || (text(r, "Country") == u"Germany" && text(r, "City") == u"Berlin");
              }},
             {"NOT LIKE and < leave out Nulls", "Customers",
              {{"", "Fax", jftNotLike, "(5)"}, {"AND", "ContactTitle", jftLess, "Owner"}},
              [&](const ExportedValues &r) {
                  return !isNull(text(r, "Fax")) && !contains(text(r, "Fax"), "(5)") && !isNull(text(r, "ContactTitle"))
                         && text(r, "ContactTitle") < u"Owner";
              }},
             {"whole numbers against a fraction, a Yes/No, and AND before OR", "Products",
              {{"", "UnitsInStock", jftLessEqual, "10.5"},
               {"AND", "Discontinued", jftEqual, "True"},
               {"OR", "ProductID", jftGreater, "75.5"}},
              [&](const ExportedValues &r) {
                  return (number(text(r, "UnitsInStock")) <= 10.5 && text(r, "Discontinued") == u"1")
                         || number(text(r, "ProductID")) > 75.5;
              }},
             {"a Single equal to a decimal", "Order Details",
              {{"", "Discount", jftEqual, "0.15"}, {"OR", "Quantity", jftGreaterEqual, "120"}},
              [&](const ExportedValues &r) {
                  return float(number(text(r, "Discount"))) == 0.15f || number(text(r, "Quantity")) >= 120;
              }},
             {"dates in Jet's literal and in ISO form", "Orders",
              {{"", "OrderDate", jftGreaterEqual, "#5/1/1996#"}, {"AND", "OrderDate", jftLess, "1996-05-02 12:00"}},
              [&](const ExportedValues &r) {
                  return text(r, "OrderDate") >= u"1996-05-01 00:00:00" && text(r, "OrderDate") < u"1996-05-02 12:00:00";
              }},
         }},
        {"DateTest.mdb",
         {
             {"a text of a Jet 4 file", "DateTest",
              {{"", "ShortTextCol", jftLike, "new line"}, {"AND", "IDCol", jftNotEqual, "5"}},
              [&](const ExportedValues &r) {
                  return contains(text(r, "ShortTextCol"), "new line") && text(r, "IDCol") != u"5";
              }},
         }},
    };
    for (const auto &[fileName, cases] : files) {
        const QString file = jetFile(QLatin1String(fileName));
        newProjectOn(file);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            CJob *made = jobOf(QLatin1String(c.table));
            ASSERT_NE(made, nullptr);
            for (int i = 1; i <= m_project.Jobs()->Count(); ++i)
                job(i)->Enabled = job(i) == made;
            CJobItem *source = made->JobSource();
            source->Filters()->Clear();
            source->Filtered = true;
            for (const Condition &condition : c.conditions) {
                // The type comes with the column, as the job editor takes it.
                const QString column = QLatin1String(condition.column);
                ASSERT_NE(source->ColumnByName(column), nullptr) << condition.column;
                addFilter(source, QLatin1String(condition.andOr), column, source->ColumnByName(column)->FieldType,
                          condition.comparison, QLatin1String(condition.value));
            }
            made->JobDest()->DeleteBeforeInsert = true;

            const RunOutcome outcome = runLoaded(m_project);
            EXPECT_EQ(outcome.result, QString()) << qPrintable(outcome.log);
            QSet<QString> undecodable;
            const QStringList expected = exportedRows(file, QLatin1String(c.table), undecodable, c.means);
            EXPECT_FALSE(expected.isEmpty()) << "the case should find rows";
            EXPECT_EQ(arrivedRows(*made), expected) << qPrintable(outcome.log);
            // The count before the run is the filter's, too.
            const QString counted = QStringLiteral("Datensätze -> %1 / %1").arg(expected.size());
            EXPECT_TRUE(outcome.log.contains(counted)) << qPrintable(counted + u'\n' + outcome.log);
        }
    }
}

// A condition that the driver would let every row pass is refused at the start of the job,
// which then reads nothing and names the condition in the run log.
TEST_P(JetFilterRunTest, AConditionTheDriverCannotAskEndsTheJobBeforeItReads)
{
    newProjectOn(jetFile(QStringLiteral("nwind.mdb")));
    CJob *made = jobOf(QStringLiteral("Orders"));
    ASSERT_NE(made, nullptr);
    for (int i = 1; i <= m_project.Jobs()->Count(); ++i)
        job(i)->Enabled = job(i) == made;
    made->JobSource()->Filtered = true;
    addFilter(made->JobSource(), QString(), QStringLiteral("Freight"), ado::adCurrency, jftGreater, QStringLiteral("100"));

    const RunOutcome outcome = runLoaded(m_project);
    const QString named = QStringLiteral("Die Filterbedingung „Freight > 100“ kann der MDBTools-Treiber");
    EXPECT_TRUE(outcome.result.contains(named)) << qPrintable(outcome.result);
    EXPECT_EQ(outcome.log.split(u'\n').filter(named).size(), 1) << qPrintable(outcome.log);
    EXPECT_FALSE(outcome.log.contains(QStringLiteral("Couldn"))) << qPrintable(outcome.log);
    EXPECT_FALSE(hasTable(*m_target, made->JobDest()->ItemObjectName()));
}

// The driver tells a Jet 4 text column's size in bytes, two a character: a column has the
// size that mdb-schema reads in the file, in a Jet 3 file as in a Jet 4 one, and the
// generated script cuts a text there.
TEST_P(JetFilterRunTest, TextColumnsHaveTheSizeTheFileDeclares)
{
    const QString mdbSchema = QStandardPaths::findExecutable(QStringLiteral("mdb-schema"));
    if (mdbSchema.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(QStringLiteral("mdb-schema (Debian package mdbtools) is missing"));
    static const QRegularExpression tableLine(QStringLiteral("^CREATE TABLE \\[(.+)\\]"));
    static const QRegularExpression textLine(QStringLiteral("^\\s*\\[(.+)\\]\\s+Text \\((\\d+)\\)"));
    for (const QString &file : std::as_const(m_files)) {
        SCOPED_TRACE(qPrintable(file));
        newProjectOn(file);
        CDatabase &source = *m_project.SourceDataBase();
        QString table;
        int checked = 0;
        for (const QString &line : mdbTool(mdbSchema, {file}).split(u'\n')) {
            if (const QRegularExpressionMatch m = tableLine.match(line); m.hasMatch())
                table = m.captured(1);
            const QRegularExpressionMatch m = textLine.match(line);
            if (!m.hasMatch())
                continue;
            QString error;
            CDatabaseObject *object = source.ObjectByName(table, error, false);
            ASSERT_NE(object, nullptr) << qPrintable(table + u' ' + error);
            const CDatabaseObjectField *field = object->ColumnByName(m.captured(1));
            ASSERT_NE(field, nullptr) << qPrintable(table + u'.' + m.captured(1));
            EXPECT_EQ(field->DefinedSize, m.captured(2).toInt()) << qPrintable(table + u'.' + m.captured(1));
            ++checked;
            // The script cuts a text where its column ends.
            const QString cut = QStringLiteral("Left(Source.Fields(\"%1\"),").arg(m.captured(1));
            if (CJob *made = jobOf(table); made && made->Script.contains(cut)) {
                EXPECT_TRUE(made->Script.contains(cut + m.captured(2) + u')')) << qPrintable(made->Script);
            }
        }
        EXPECT_GT(checked, 0);
    }
}

// Calculated columns (Access 2010 and later): the file holds only their expressions, and the
// driver answers them with values that it makes up (0, numbers, stray characters) or with "no
// data". The table gets its job, every calculated column arrives empty, every other value as
// mdb-export reads it, and the run log names each calculated column once, with why.
TEST_P(JetFilterRunTest, CalculatedColumnsArriveEmptyAndAreNamedOnce)
{
    struct Case
    {
        const char *file;
        const char *table;
        int calculated;
    };
    const Case cases[] = {
        {"badDb.accdb", "Tabella1", 1},                  // answered with "no data"
        {"calcFieldTestV2010.accdb", "Table1", 11},      // answered with made-up values, but one
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = jetFile(QLatin1String(c.file));
        newProjectOn(file);
        QStringList events;
        for (int i = 1; i <= m_project.Logs()->Count(); ++i)
            events << m_project.Logs()->Item(vb::Variant(i))->Message;
        EXPECT_TRUE(events.filter(QStringLiteral("Objekt [")).isEmpty()) << qPrintable(events.join(u'\n'));
        const QString table = QLatin1String(c.table);
        const RunOutcome outcome = runAloneAsMdbExportReads(file, table);
        const QSet<QString> calculated = calculatedColumns(file, table);
        EXPECT_EQ(calculated.size(), c.calculated);
        const QStringList lines = outcome.log.split(QRegularExpression(QStringLiteral("[\r\n]+")))
                                      .filter(QStringLiteral("Tabelle „%1“, Datensatz").arg(table));
        for (const QString &column : calculated) {
            SCOPED_TRACE(qPrintable(column));
            const QStringList named =
                lines.filter(QStringLiteral("Spalte „%1“: die Werte dieser Spalte kann der MDBTools-Treiber").arg(column));
            ASSERT_EQ(named.size(), 1) << qPrintable(outcome.log);
            EXPECT_TRUE(named.constFirst().contains(QStringLiteral("berechnete Spalte"))) << qPrintable(named.constFirst());
            EXPECT_TRUE(named.constFirst().contains(QStringLiteral("als Null"))) << qPrintable(named.constFirst());
        }
    }
}

// Columns that the driver reads otherwise than the file declares them, in copies of
// testAccess2.accdb in which a byte or two are changed. A column of a type that libmdb does
// not know, as the extended date/time type of Access 2019, whose values the driver answers
// with "no data": unlike a Null, it is named once as one the driver cannot read, and it
// arrives empty. A column of the Binary type, which the driver calls a long text: its values
// arrive as their bytes (not as a text with U+FFFD for each byte that is no UTF-8), in a
// column of bytes, as mdb-export -b hex reads them; where a value holds a zero byte, which
// the driver gives a value only up to, the column is named once and arrives empty. The
// file's other values arrive in every copy.
TEST_P(JetFilterRunTest, ColumnsTheDriverTellsOtherwiseArriveAsTheFileHoldsThemOrEmptyAndNamed)
{
    const QString mdbSchema = QStandardPaths::findExecutable(QStringLiteral("mdb-schema"));
    if (mdbSchema.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(QStringLiteral("mdb-schema (Debian package mdbtools) is missing"));
    QFile whole(jetFile(QStringLiteral("testAccess2.accdb")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray original = whole.readAll();
    // The types of Table1's columns, in their descriptors in the table's definition (page 90,
    // after the header and two index entries, 25 bytes each): ShortTextField the second, a
    // text (0x0A); PlainTextMemo the seventh, a memo (0x0C).
    constexpr qsizetype DescriptorsAt = 90 * 4096 + 63 + 2 * 12;
    constexpr qsizetype ShortTextTypeAt = DescriptorsAt + 1 * 25;
    constexpr qsizetype PlainTextMemoTypeAt = DescriptorsAt + 6 * 25;
    static_assert(ShortTextTypeAt == 368752);
    // The bytes of ShortTextField in row 2, a text that mdb-export reads as these bytes.
    const qsizetype row2Value = original.indexOf(QByteArray::fromHex("6E669767AF657F982759665B"));
    ASSERT_GT(row2Value, 0);
    ASSERT_EQ(original.indexOf(QByteArray::fromHex("6E669767AF657F982759665B"), row2Value + 1), -1);

    struct Change
    {
        qsizetype at;
        char from;
        char to;
    };
    struct Case
    {
        const char *name;
        QList<Change> changes;
        const char *schemaLine;   // the column as mdb-schema then shows it
        const char *column;
        const char *named;        // why the run log's one line on the column says it arrives empty; nullptr: none
        QStringList arrived;      // the column's values in the target, as hex, sorted; empty: Null in every row
    };
    const Case cases[] = {
        {"a type that libmdb does not know", {{PlainTextMemoTypeAt, 0x0C, 0x14}}, "[PlainTextMemo]\t\t\tUnknown_0014",
         "PlainTextMemo", "ein Typ, den er nicht kennt", {}},
        {"Binary", {{ShortTextTypeAt, 0x0A, 0x09}}, "[ShortTextField]\t\t\tBinary", "ShortTextField", nullptr,
         {QStringLiteral("6E669767AF657F982759665B"), QStringLiteral("FFFE74686520717569636B")}},
        {"Binary with a zero byte in a value",
         {{ShortTextTypeAt, 0x0A, 0x09}, {row2Value + 2, char(0x97), 0x00}},
         "[ShortTextField]\t\t\tBinary", "ShortTextField", "nur bis zu einem Nullbyte", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = original;
        for (const Change &change : c.changes) {
            ASSERT_EQ(bytes.at(change.at), change.from) << change.at;
            bytes[change.at] = change.to;
        }
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("geaendert.accdb"));
        QFile copy(file);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(bytes);
        copy.close();
        const QString schemaLine = QString::fromUtf8(c.schemaLine);
        ASSERT_TRUE(mdbTool(mdbSchema, {file}).contains(schemaLine)) << qPrintable(schemaLine);

        newProjectOn(file);
        const QString column = QLatin1String(c.column);
        const RunOutcome outcome = runAloneAsMdbExportReads(
            file, QStringLiteral("Table1"), c.arrived.isEmpty() ? QSet<QString>{column} : QSet<QString>{});
        const QStringList named = outcome.log.split(QRegularExpression(QStringLiteral("[\r\n]+")))
                                      .filter(QStringLiteral(": die Werte dieser Spalte"));
        if (c.named) {
            ASSERT_EQ(named.size(), 1) << qPrintable(outcome.log);
            EXPECT_TRUE(named.constFirst().contains(QStringLiteral("Spalte „%1“:").arg(column))) << qPrintable(named.constFirst());
            EXPECT_TRUE(named.constFirst().contains(QString::fromUtf8(c.named))) << qPrintable(named.constFirst());
        } else {
            EXPECT_TRUE(named.isEmpty()) << qPrintable(outcome.log);
        }
        CJob *made = jobOf(QStringLiteral("Table1"));
        ASSERT_NE(made, nullptr);
        // The column's values as they arrived, and the type of the column that holds them.
        CDatabase &target = *m_project.DestDataBase();
        int type = 0;
        QStringList values = whileOpen(target, [&] {
            QStringList result;
            std::unique_ptr<ado::Recordset> found(target.Connection()->Execute(
                QStringLiteral("SELECT %1 FROM %2")
                    .arg(target.QuoteName(column), target.QuoteName(made->JobDest()->ItemObjectName()))));
            type = found ? found->fields()->Item(vb::Variant(0))->type() : 0;
            for (; found && !found->isEof(); found->MoveNext()) {
                if (!found->value(0).isNull())
                    result << exportedForm(found->value(0), ado::adVarBinary);
            }
            return result;
        });
        std::sort(values.begin(), values.end());
        EXPECT_EQ(values, c.arrived);
        if (!c.arrived.isEmpty()) {
            EXPECT_TRUE(ado::isBinaryType(type)) << type;
        }
    }
}

// A copy of a file cut short: its catalogue still reads, but a table's rows end early, in one
// copy before the first of them. The table is named with both numbers in the event log, where
// the end of the run sends the user, and in the run log; what it gave arrives.
TEST_P(JetFilterRunTest, ATableCutShortIsNamedWithBothNumbers)
{
    struct Case
    {
        qint64 size;   // of the copy
        int given;     // rows of the table that the copy gives
    };
    const Case cases[] = {{1512 << 10, 0}, {1536 << 10, 182}};
    const QString table = QStringLiteral("Umsätze");
    const QString counted = mdbTool(QStandardPaths::findExecutable(QStringLiteral("mdb-count")),
                                    {jetFile(QStringLiteral("nwind.mdb")), table})
                                .trimmed();
    ASSERT_EQ(counted, QStringLiteral("830"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        QFile whole(jetFile(QStringLiteral("nwind.mdb")));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        QTemporaryDir dir;
        const QString cut = dir.filePath(QStringLiteral("abgebrochen.mdb"));
        QFile copy(cut);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(whole.read(c.size));
        copy.close();
        newProjectOn(cut);
        CJob *made = jobOf(table);
        ASSERT_NE(made, nullptr);
        for (int i = 1; i <= m_project.Jobs()->Count(); ++i)
            job(i)->Enabled = job(i) == made;

        const RunOutcome outcome = runLoaded(m_project);
        const QString named = QStringLiteral("Warnung: Die Quelle lieferte für „%1“ nur %2 der %3 Datensätze, die zu "
                                             "Beginn gezählt wurden.")
                                  .arg(table, QString::number(c.given), counted);
        EXPECT_EQ(outcome.events.filter(named).size(), 1) << qPrintable(outcome.events.join(u'\n'));
        EXPECT_EQ(outcome.log.split(u'\n').filter(named).size(), 1) << qPrintable(outcome.log);
        if (c.given > 0) {
            EXPECT_EQ(arrivedRows(*made).size(), c.given);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, JetFilterRunTest, ::testing::Values(Kind::Access),
                         [](const auto &info) { return std::string(livetest::kindName(info.param)); });

INSTANTIATE_TEST_SUITE_P(Targets, JetFileRunTest, ::testing::Values(Kind::Access, Kind::PostgresDriver),
                         [](const auto &info) { return std::string(livetest::kindName(info.param)); });

} // namespace

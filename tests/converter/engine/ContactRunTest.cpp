// Projects between a SQLite table and a contact folder, run from start to end: a table into
// contacts and back, an update that finds its contacts by key, and a filtered, limited
// reading of a folder.

#include <QDir>

#include "EngineFixture.h"
#include "ValueFidelity.h"
#include "converter/ContactFolders.h"
#include "converter/JobFixture.h"
#include "converter/model/CJobItemFilter.h"
#include "converter/model/CJobItemFilters.h"
#include "platform/ado/Field.h"
#include "platform/vb/RegionalSettings.h"

using namespace enginetest;
using contacttest::writtenColumns;

namespace {

// A value of the table as the comparison reads it: dates by their day, Null as "-".
QString comparable(const vb::Variant &value)
{
    if (value.isNull() || value.isEmpty())
        return QStringLiteral("-");
    if (value.type() == vb::vbDate) {
        QDate day;
        int second = 0;
        vb::splitOleDate(value.dateValue(), day, second);
        return day.toString(QStringLiteral("yyyy-MM-dd"));
    }
    return vb::CStr(value).trimmed();
}

class ContactRunTest : public EngineTest
{
protected:
    void SetUp() override
    {
        contacttest::useContactsRoot(m_dir.filePath(QStringLiteral("registry")), contactsRoot());
        sqliteProject(tableStatements());
        m_project.DestDataBase()->setDatabaseType(dbtOutlook);
    }
    void TearDown() override { common::CRegistry::setStorageFolder(QString()); }

    QString contactsRoot() const { return m_dir.filePath(QStringLiteral("contacts")); }
    QStringList contactFiles() const
    {
        return QDir(contactsRoot() + QStringLiteral("/Kontakte/Kunden")).entryList(QDir::Files);
    }

    // A value of row r for a column: texts with what vCard and the filter syntax escape.
    static QString value(const QString &name, int r, int n)
    {
        if (name == QLatin1String("Birthday"))
            return QStringLiteral("19%1-%2-0%3").arg(60 + r).arg(10 + n % 3).arg(1 + r);
        if (name == QLatin1String("Gender") || name == QLatin1String("Importance"))
            return QString::number((r + n) % 3);
        if (name == QLatin1String("FileAs"))
            return QStringLiteral("Kunde %1").arg(r);
        return QStringLiteral("%1 %2; Müller, \"O'Neil\" \\ [%3]").arg(name).arg(r).arg(n);
    }

    QStringList tableStatements() const
    {
        QStringList definitions;
        for (const QString &name : writtenColumns())
            definitions << u'[' + name + (name == QLatin1String("Birthday") ? QStringLiteral("] DATE")
                                                                            : QStringLiteral("] VARCHAR(250)"));
        QStringList statements{QStringLiteral("CREATE TABLE Kunden (") + definitions.join(u',') + u')'};
        for (int r = 0; r < 3; ++r) {
            QStringList values;
            int n = 0;
            for (const QString &name : writtenColumns())
                values << u'\'' + value(name, r, ++n).replace(u'\'', QStringLiteral("''")) + u'\'';
            statements << QStringLiteral("INSERT INTO Kunden VALUES (") + values.join(u',') + u')';
        }
        return statements;
    }

    // The written columns of a table, one line per row ordered by the customer number.
    static QStringList tableRows(CDatabase &store, const QString &table)
    {
        return whileOpen(store, [&] {
            QStringList lines;
            std::unique_ptr<ado::Recordset> found(store.Connection()->Execute(
                QStringLiteral("SELECT * FROM ") + store.QuoteName(table) + QStringLiteral(" ORDER BY CustomerID")));
            for (; !found->isEof(); found->MoveNext()) {
                QStringList values;
                for (const QString &name : writtenColumns())
                    values << name + u'=' + comparable(found->fields()->Item(vb::Variant(name))->value());
                lines << values.join(u'|');
            }
            return lines;
        });
    }

    // Turns the project around: the contact folder becomes the source of a new table.
    void readBackInto(const QString &fileName)
    {
        m_project.Jobs()->Clear();
        m_project.SourceDataBase()->setDatabaseType(dbtOutlook);
        m_project.SourceDataBase()->Objects()->Clear();
        CDatabase &target = *m_project.DestDataBase();
        ASSERT_EQ(configure(target, Kind::Access, m_dir, fileName), QString());
        makeJobs(QStringLiteral("Kunden"));
    }

    void keyedByCustomer()
    {
        job()->DestinationUpdate = true;
        job()->JobSource()->KeyField = QStringLiteral("CustomerID");
        job()->JobDest()->KeyField = QStringLiteral("CustomerID");
    }

    vb::ScopedRegionalSettings m_german{vb::RegionalSettings::german()};
};

} // namespace

TEST_F(ContactRunTest, ATableGoesIntoContactsAndBackWithEveryWrittenColumn)
{
    makeJobs();
    const RunOutcome in = run();
    ASSERT_EQ(in.result, QString()) << qPrintable(in.log);
    EXPECT_EQ(in.errorCount, 0) << qPrintable(in.log);
    EXPECT_EQ(contactFiles().size(), 3);

    const QStringList original = tableRows(*m_project.SourceDataBase(), QStringLiteral("Kunden"));
    readBackInto(QStringLiteral("zurueck.mdb"));
    const RunOutcome back = run();
    ASSERT_EQ(back.result, QString()) << qPrintable(back.log);
    EXPECT_EQ(back.errorCount, 0) << qPrintable(back.log);
    const QStringList readBack = tableRows(*m_project.DestDataBase(), QStringLiteral("Kunden"));
    ASSERT_EQ(readBack.size(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(readBack.at(r), original.at(r)) << "row " << r;
}

TEST_F(ContactRunTest, AnUpdateFindsEachContactByItsKey)
{
    // Keys with a blank at their end or start, as the contacts keep them.
    execAll(*m_project.SourceDataBase(),
            {QStringLiteral("UPDATE Kunden SET CustomerID = CustomerID || ' ' WHERE FileAs = 'Kunde 0'"),
             QStringLiteral("UPDATE Kunden SET CustomerID = ' ' || CustomerID WHERE FileAs = 'Kunde 1'")});
    makeJobs();
    ASSERT_EQ(run().result, QString());
    const QStringList before = contactFiles();
    ASSERT_EQ(before.size(), 3);

    // Every key holds an apostrophe and brackets, two of them blanks at an end: each must
    // find its own contact only.
    execAll(*m_project.SourceDataBase(), {QStringLiteral("UPDATE Kunden SET LastName = 'Neu ' || FileAs")});
    keyedByCustomer();
    const RunOutcome r = run();
    ASSERT_EQ(r.result, QString()) << qPrintable(r.log);
    EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
    EXPECT_EQ(contactFiles(), before) << "no contact added, none replaced by a new file";

    readBackInto(QStringLiteral("zurueck.mdb"));
    ASSERT_EQ(run().result, QString());
    const QStringList lastNames =
        firstValues(*m_project.DestDataBase(), QStringLiteral("SELECT LastName FROM Kunden ORDER BY FileAs"));
    EXPECT_EQ(lastNames, (QStringList{"Neu Kunde 0", "Neu Kunde 1", "Neu Kunde 2"}));
}

TEST_F(ContactRunTest, AFolderIsReadFilteredSortedAndLimited)
{
    makeJobs();
    ASSERT_EQ(run().result, QString());

    readBackInto(QStringLiteral("auswahl.mdb"));
    // Sorted by FileAs, without the first customer, at most one record: the second one.
    CJobItem *source = job()->JobSource();
    source->Filtered = true;
    addFilter(source, QString(), QStringLiteral("CustomerID"), ado::adWChar, jftNotEqual,
              value(QStringLiteral("CustomerID"), 0, writtenColumns().indexOf(QStringLiteral("CustomerID")) + 1));
    job()->MaxRecords = 1;
    const RunOutcome r = run();
    ASSERT_EQ(r.result, QString()) << qPrintable(r.log);
    EXPECT_TRUE(r.log.contains(QStringLiteral("Datensätze -> 1 / 2\r\n"))) << qPrintable(r.log);
    const QStringList written = firstValues(*m_project.DestDataBase(), QStringLiteral("SELECT FileAs FROM Kunden"));
    EXPECT_EQ(written, QStringList{QStringLiteral("Kunde 1")});
}

namespace {

// The texts and dates of the shared table of values in the contact columns that hold
// them: each comes back from its contact as it left or as the record's script made it, in
// insert and in update mode, by a conversion in VBScript and in JScript.
class ContactFidelityTest : public ContactRunTest
{
protected:
    // The cases a contact can hold: texts in "Hobby", dates in "Birthday".
    static QString contactColumn(const fidelity::Case &c)
    {
        if (!c.column)
            return QStringLiteral("-");
        if (fidelity::isText(fidelity::columnNamed(c.column).valueClass))
            return QStringLiteral("Hobby");
        return qstrcmp(c.column, "datum") == 0 ? QStringLiteral("Birthday") : QString();
    }

    // The source table "Werte": each case a row, keyed by its number; placeholder
    // replaces every text and date by one of its own.
    QStringList valueStatements(bool placeholder) const
    {
        QStringList statements{QStringLiteral("DROP TABLE IF EXISTS Werte"),
                               QStringLiteral("CREATE TABLE Werte (CustomerID VARCHAR(10), FileAs VARCHAR(250), "
                                              "Hobby TEXT, Birthday DATE)")};
        for (qsizetype i = 0; i < fidelity::cases().size(); ++i) {
            const fidelity::Case &c = fidelity::cases().at(i);
            const QString column = contactColumn(c);
            if (column.isEmpty())
                continue;
            const QString hobby = placeholder         ? QStringLiteral("'alt'")
                                  : column == u"Hobby" ? c.sqliteLiteral
                                                       : QStringLiteral("NULL");
            // A Null birthday leaves the contact's as it is: only rows with a date get another.
            const QString birthday = column != u"Birthday" ? QStringLiteral("NULL")
                                     : placeholder         ? QStringLiteral("'1970-01-01'")
                                                           : c.sqliteLiteral;
            statements << QStringLiteral("INSERT INTO Werte VALUES ('%1', 'Wert %1', %2, %3)").arg(fidelity::number(i)).arg(hobby, birthday);
        }
        return statements;
    }

    // The folder read back into a new SQLite file: per case number, Hobby and Birthday.
    QMap<int, QStringList> readBack(const QString &fileName)
    {
        CConverter back;
        back.SourceDataBase()->setDatabaseType(dbtOutlook);
        back.DestDataBase()->setDatabaseDirection(dbdTarget);
        EXPECT_EQ(configure(*back.DestDataBase(), Kind::Access, m_dir, fileName), QString());
        back.SourceDataBase()->setActive(true);
        EXPECT_EQ(back.SourceDataBase()->Reload(false, false, nullptr, nullptr), QString());
        CDatabaseObjects *objects = back.SourceDataBase()->Objects();
        for (int i = objects->Count(); i >= 1; --i) {
            if (objects->Item(vb::Variant(i))->Name != u"Werte")
                objects->Remove(vb::Variant(i));
        }
        back.DestDataBase()->OpenForWriting();
        back.SourceDataBase()->CopyDataBaseObjectsToJobs();
        back.SourceDataBase()->setActive(false);
        back.DestDataBase()->setActive(false);
        EXPECT_EQ(back.Jobs()->Count(), 1);
        // Run as saved and loaded, as every project runs.
        const QString projectFile = m_dir.filePath(fileName + QStringLiteral(".CPF"));
        EXPECT_EQ(back.SaveProject(projectFile), QString());
        CConverter loaded;
        EXPECT_EQ(loaded.LoadProject(projectFile), QString());
        const RunOutcome r = runLoaded(loaded);
        EXPECT_EQ(r.result, QString()) << qPrintable(r.events.join(u'\n'));
        return whileOpen(*loaded.DestDataBase(), [&] {
            QMap<int, QStringList> result;
            std::unique_ptr<ado::Recordset> rows(loaded.DestDataBase()->Connection()->Execute(
                QStringLiteral("SELECT CustomerID, Hobby, Birthday FROM Werte")));
            for (; !rows->isEof(); rows->MoveNext()) {
                result.insert(vb::CLng(rows->value(0)),
                              {fidelity::canonical(rows->value(1), fidelity::ValueClass::Text),
                               fidelity::canonical(rows->value(2), fidelity::ValueClass::Date)});
            }
            return result;
        });
    }

    // A text, in the canonical form of the table of values, as a contact keeps it: a contact
    // field has no empty text (the empty field is Null), keeps a line break as vCard's line
    // feed, and the conversion script takes 250 characters into it, its column's size.
    static QString contactText(const QString &expected)
    {
        const QString text = expected.mid(1, expected.size() - 2);
        if (expected == fidelity::NullText || text.isEmpty())
            return fidelity::NullText;
        return fidelity::quotedText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).left(250));
    }

    // updated: the contacts were there before the run, with other values.
    void expectValuesAsTheyLeft(const QString &fileName, bool updated)
    {
        const QMap<int, QStringList> found = readBack(fileName);
        QStringList wrong;
        for (qsizetype i = 0; i < fidelity::cases().size(); ++i) {
            const fidelity::Case &c = fidelity::cases().at(i);
            const QString column = contactColumn(c);
            if (column.isEmpty())
                continue;
            const int nr = fidelity::number(i);
            // A failed record writes no contact; in an update it leaves the one it found as it was.
            const bool failed = c.expected == fidelity::NoRow;
            if (failed && !updated) {
                if (found.contains(nr))
                    wrong << QStringLiteral("%1 (%2): geschrieben, obwohl sein Script fehlschlug").arg(nr).arg(c.label);
                continue;
            }
            const QString hobby = failed              ? fidelity::quotedText(QStringLiteral("alt"))
                                  : column == u"Hobby" ? contactText(c.expected)
                                                       : fidelity::NullText;
            const QString birthday = column == u"Birthday" ? c.expected : fidelity::NullText;
            const QStringList expected{hobby, birthday};
            if (found.value(nr) != expected) {
                const QStringList got = found.value(nr);
                wrong << QStringLiteral("%1 (%2): „%3“, expected „%4“")
                             .arg(nr)
                             .arg(c.label, got.join(u'|').left(80), expected.join(u'|').left(80));
            }
        }
        EXPECT_EQ(wrong, QStringList()) << qPrintable(wrong.join(u'\n'));
    }
};

TEST_F(ContactFidelityTest, TextsAndDatesArriveAsTheyLeft)
{
    for (const int language : {int(sclVBScript), int(sclJavaScript)}) {
        const QString name = language == sclVBScript ? QStringLiteral("vbscript") : QStringLiteral("jscript");
        SCOPED_TRACE(qPrintable(name));
        const QString lines = fidelity::scriptLines(language != sclVBScript, QStringLiteral("CustomerID"),
                                                    [](const fidelity::Case &c) { return contactColumn(c); });
        QDir(contactsRoot()).removeRecursively();
        m_project.Jobs()->Clear();
        m_project.SourceDataBase()->Objects()->Clear();
        execAll(*m_project.SourceDataBase(), valueStatements(false));
        makeJobs(QStringLiteral("Werte"));
        convertIn(language, lines);
        const RunOutcome inserted = run();
        ASSERT_EQ(inserted.result, QString()) << qPrintable(inserted.log);
        {
            SCOPED_TRACE("insert");
            expectValuesAsTheyLeft(name + QStringLiteral("-eingefuegt.mdb"), false);
        }

        // Other values in every contact, which an update by key replaces with the table's.
        QDir(contactsRoot()).removeRecursively();
        execAll(*m_project.SourceDataBase(), valueStatements(true));
        convertIn(language, QString());
        ASSERT_EQ(run().result, QString());
        execAll(*m_project.SourceDataBase(), valueStatements(false));
        convertIn(language, lines);
        keyedByCustomer();
        const RunOutcome updated = run();
        ASSERT_EQ(updated.result, QString()) << qPrintable(updated.log);
        SCOPED_TRACE("update");
        expectValuesAsTheyLeft(name + QStringLiteral("-aktualisiert.mdb"), true);
    }
}

} // namespace

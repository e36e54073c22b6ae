// Contact folders as a store of the converter: opened, listed, read, filtered, written
// and emptied through the store's operations, as the jobs and the run use them.

#include <QDir>
#include <QDirIterator>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "LiveStores.h"
#include "converter/ContactFolders.h"
#include "converter/model/CDatabaseObject.h"
#include "converter/model/CDatabaseObjectField.h"
#include "converter/model/CDatabaseObjectFields.h"
#include "converter/model/CDatabaseObjects.h"
#include "converter/model/QuietAdoCalls.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/CJobs.h"
#include "converter/model/CLog.h"
#include "converter/model/CLogs.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/outlook/ContactProperties.h"
#include "platform/outlook/ItemFilter.h"
#include "platform/script/ScriptControl.h"
#include "platform/vb/RegionalSettings.h"

using namespace livetest;
using contacttest::writtenColumns;

namespace {

// Lookup filter for writeRow calls that must add a new contact: the tests rely on it matching none
// of their contacts, so RecordsetEOF is true and AddNew runs, as the three files in Rundreise and
// the one file in Neu show.
const QString NoContact = QStringLiteral(" [User1] = 'xxxxxxxx'");

// Builds vCard 3.0 text with N as "last;first;;;" and FN as "first last"; card("Adler", "Ina")
// gives N:Adler;Ina;;; and FN:Ina Adler. Lines in extra go before END:VCARD and must carry their
// own CRLF.
QByteArray card(const QString &last, const QString &first, const QByteArray &extra = {})
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + last.toUtf8() + ";" + first.toUtf8() + ";;;\r\nFN:" + first.toUtf8() + " "
           + last.toUtf8() + "\r\n" + extra + "END:VCARD\r\n";
}

class ContactFoldersTest : public ConverterTest
{
protected:
    void SetUp() override
    {
        // Points the contact stores at root(), with settings kept under a registry folder beside
        // it; TearDown clears the storage folder again so the next test does not inherit this
        // one's root.
        contacttest::useContactsRoot(m_dir.filePath(QStringLiteral("registry")), root());
        // Every ErrorEvent message is kept, so tests can count the reports (exactly one for a root
        // that cannot be made) and check what they name.
        QObject::connect(&m_converter, &CConverter::ErrorEvent, [this](const QString &m) { m_errors.append(m); });
    }
    void TearDown() override { common::CRegistry::setStorageFolder(QString()); }

    QString root() const { return m_dir.filePath(QStringLiteral("contacts")); }

    // Parent folders are made first so nested paths can be written; the ASSERT only ends this
    // helper, not the calling test.
    void write(const QString &relative, const QByteArray &bytes)
    {
        const QString path = root() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The tree of the tests: nested folders, a deleted-items folder, a distribution list,
    // a user-defined property and a broken file.
    void writeTree()
    {
        // The X-DRCONVERT-USER line with X-NAME=Kunden-Nr. is the user-defined property; it
        // becomes the extra column after the standard ones and reads back as K-1.
        write("Privat/Freunde/a.vcf", card("Zander", "Ute", "X-DRCONVERT-USER;X-NAME=Kunden-Nr.:K-1\r\n"));
        // Under the fixture's German settings this birthday reads back as 24.12.1970.
        write("Privat/Freunde/b.vcf", card(QString::fromUtf8("Ärger"), "Max", "BDAY:1970-12-24\r\n"));
        // Version 4.0 with KIND:group is the distribution list: RecordsetRecordCount counts it,
        // but it yields no row in the listed columns.
        write("Privat/Freunde/c.vcf", "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:Alle\r\nEND:VCARD\r\n");
        // The escaped comma must come back unescaped as "Bauer & Co, KG" in CompanyName.
        write("Privat/Freunde/d.vcf", card("Bauer", "Eva", "ORG:Bauer & Co\\, KG\r\n"));
        // No END:VCARD: the file is reported through the error event when the folders are read,
        // and deleting ALL leaves it in place.
        write("Privat/Freunde/kaputt.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ohne Ende\r\n");
        write("Privat/Freunde/Schule/e.vcf", card("Adler", "Ina"));
        // The eight files written here are the count that the empty-folder test expects to find
        // unchanged afterwards.
        write("Privat/Gelöschte Objekte/Freunde/f.vcf", card("Alt", "Otto"));
        write("Privat/Gelöschte Objekte/x.vcf", card("Weg", "Wolf"));
        // Kontakte exists as a name but is not among the listed tables; folders that a target
        // makes on write appear below it.
        QDir().mkpath(root() + "/Kontakte");
        // Empty folder, used to show that its columns can be made with no contact in it.
        QDir().mkpath(root() + "/Privat/Leer");
    }

    // Type and direction are set before activation; a failed open ends only this helper, with the
    // store's last error in the message.
    void open(CDatabase &store, int direction)
    {
        store.setDatabaseType(dbtOutlook);
        store.setDatabaseDirection(direction);
        store.setActive(true);
        ASSERT_TRUE(store.Active()) << qPrintable(store.LastErrorMessage());
    }

    QStringList tableNames(CDatabase &store)
    {
        QStringList names;
        for (const CDatabaseObject *object : store.Objects()->Objects())
            names.append(object->Name);
        return names;
    }

    // Returns nothing for a recordset that is not open. MoveFirst lets the same rows be read again
    // for each column, and Null comes back as an empty string, so "" in the expectations means
    // Null.
    static QStringList column(ado::Recordset &rows, const QString &name)
    {
        QStringList values;
        if (rows.state() != ado::adStateOpen)
            return values;
        for (rows.MoveFirst(); !rows.isEof(); rows.MoveNext()) {
            const vb::Variant value = rows.fields()->Item(vb::Variant(name))->value();
            values.append(value.isNull() ? QString() : vb::CStr(value));
        }
        return values;
    }

    // Walks an opened source folder as the run does: one record at a time.
    QStringList stream(CDatabase &store, const QString &folder, const QString &filter = {})
    {
        // With 1 as the fourth argument the recordset holds one record at a time:
        // store.RecordsetMoveNext puts the next contact into it, and RecordsetEOF marks the end of
        // the folder.
        ado::Recordset rows;
        store.RecordSetOpen(&rows, filter, folder, 1, ado::adOpenKeyset, ado::adLockPessimistic);
        QStringList names;
        while (!store.RecordsetEOF()) {
            names.append(vb::CStr(rows.fields()->Item(vb::Variant(QStringLiteral("FileAs")))->value()));
            EXPECT_LE(rows.recordCount(), 1) << "one record at a time";
            store.RecordsetMoveNext();
        }
        return names;
    }

    // Writes one row into a target folder as the run does: the lookup opens the folder,
    // a new record is added when it finds nothing, the columns are set and saved.
    QString writeRow(const QString &folder, const QString &lookup, const QHash<QString, vb::Variant> &values)
    {
        // Closing through the store and then at the recordset itself means each call starts from a
        // closed m_targetRows, whatever the previous call left open.
        target().RecordSetClose(&m_targetRows);
        CloseRecordsetQuiet(&m_targetRows);
        const QString opened = target().RecordSetOpen(&m_targetRows, lookup, folder, 1, ado::adOpenKeyset,
                                                      ado::adLockBatchOptimistic);
        // A non-empty result of the open is an error text, handed back without writing anything.
        if (!opened.isEmpty())
            return opened;
        // A new record is added only when the lookup found nothing; otherwise the contact it found
        // is overwritten, which the key-update test relies on.
        if (target().RecordsetEOF())
            m_targetRows.AddNew();
        for (auto it = values.begin(); it != values.end(); ++it)
            m_targetRows.fields()->Item(vb::Variant(it.key()))->setValue(it.value());
        QString error;
        // The lookup goes to the save as well; an empty error text means the contact was saved.
        target().UpdateRecordset(&m_targetRows, lookup, error);
        return error;
    }

    QStringList m_errors;
    ado::Recordset m_targetRows;
    // Keeps German regional settings for the fixture's whole life, which fixes how dates read
    // back.
    vb::ScopedRegionalSettings m_german{vb::RegionalSettings::german()};
};

} // namespace

TEST_F(ContactFoldersTest, AStoreWhoseRootCannotBeMadeStaysClosed)
{
    // A plain file at the root's path keeps the store from making its folder there.
    QFile blocker(root());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    source().setDatabaseType(dbtOutlook);
    source().setActive(true);
    EXPECT_FALSE(source().Active());
    EXPECT_NE(source().ErrorNumber(), 0);
    EXPECT_TRUE(source().LastErrorMessage().contains(root())) << "the message names the folder";
    EXPECT_EQ(m_errors.size(), 1);
    // A store left closed refuses to reload and returns an error text.
    EXPECT_NE(source().Reload(false, false, nullptr, nullptr), QString());
}

TEST_F(ContactFoldersTest, TablesAreTheFoldersBelowTheMessageStores)
{
    writeTree();
    open(source(), dbdSource);
    EXPECT_TRUE(QFileInfo(root()).isDir());
    ASSERT_EQ(source().Reload(false, false, nullptr, nullptr), QString());
    // Tables come depth first, with nested folders after their parent; Privat and Kontakte are not
    // listed, and "Freunde" appears twice.
    EXPECT_EQ(tableNames(source()), (QStringList{"Freunde", "Schule", "Gelöschte Objekte", "Freunde", "Leer"}));
    // Lookup by name ignores case and surrounding spaces.
    EXPECT_TRUE(source().ObjectExists(QStringLiteral("  schule ")));
    EXPECT_TRUE(source().ObjectExists(QStringLiteral("Kontakte")));
    EXPECT_FALSE(source().ObjectExists(QStringLiteral("Gelöschte Objekte")));
    EXPECT_FALSE(source().ObjectExists(QStringLiteral("Fehlt")));

    // Every folder has the standard columns; a folder's user-defined fields follow them.
    ASSERT_GT(source().Objects()->Count(), 0);
    // The first table is Privat/Freunde, whose a.vcf brings the one user-defined field.
    const CDatabaseObject *friends = source().Objects()->Item(vb::Variant(1));
    const QStringList &standard = outlook::standardContactProperties();
    // The extra one is Kunden-Nr. from a.vcf.
    ASSERT_EQ(friends->Fields()->Count(), standard.size() + 1);
    for (int i = 0; i < standard.size(); ++i) {
        const CDatabaseObjectField *field = friends->Fields()->Item(vb::Variant(i + 1));
        EXPECT_EQ(field->Name, standard.at(i));
        // Birthday is the only adDBDate and LastModificationTime the only adDate; every other
        // standard column is adWChar.
        const int type = standard.at(i) == "Birthday" ? ado::adDBDate
                         : standard.at(i) == "LastModificationTime" ? ado::adDate : ado::adWChar;
        EXPECT_EQ(field->FieldType, type) << qPrintable(field->Name);
    }
    EXPECT_EQ(friends->Fields()->Item(vb::Variant(qint32(standard.size() + 1)))->Name, "Kunden-Nr.");
    EXPECT_TRUE(m_errors.join('\n').contains("kaputt.vcf")) << "the broken file is reported";
}

TEST_F(ContactFoldersTest, AJobIntoContactsGetsTheColumnsOfTheFirstFolder)
{
    writeTree();
    open(target(), dbdTarget);
    ASSERT_EQ(target().Reload(false, false, nullptr, nullptr), QString());
    CJob *job = m_converter.Jobs()->Add();
    // The target job takes its columns from the first folder, Privat/Freunde, including its
    // user-defined field.
    target().CopyOutlookObjectsToTargetJobs(job, false, nullptr);
    CJobItemColumns *columns = job->JobDest()->Columns();
    ASSERT_EQ(columns->Count(), outlook::standardContactProperties().size() + 1);
    EXPECT_EQ(columns->Item(vb::Variant(1))->Name, "AssistantName");
    // Column 4 is adDBDate, which among the standard columns is Birthday alone.
    EXPECT_EQ(columns->Item(vb::Variant(4))->FieldType, ado::adDBDate);
    // The user field's hyphen and period do not survive into the job's column name.
    EXPECT_EQ(columns->Item(vb::Variant(columns->Count()))->Name, "Kunden_Nr") << "as the schema names it";
}

TEST_F(ContactFoldersTest, TheColumnsOfAnEmptyFolderAreMadeWithoutAContact)
{
    writeTree();
    open(source(), dbdSource);
    ado::Recordset rows;
    // 0 as the fourth argument sets no limit. The columns are only the standard ones, since the
    // folder holds no contact with user fields.
    EXPECT_EQ(source().RecordSetOpen(&rows, QString(), QStringLiteral("Leer"), 0, 1, 3), QString());
    EXPECT_EQ(rows.fields()->count(), outlook::standardContactProperties().size());
    EXPECT_EQ(rows.state(), ado::adStateOpen);
    EXPECT_TRUE(rows.isEof());
    EXPECT_TRUE(source().RecordsetEOF());
    QDirIterator files(root(), QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    for (; files.hasNext(); files.next())
        ++count;
    // 8 is the number of files writeTree wrote, so making the columns left no contact behind.
    EXPECT_EQ(count, 8) << "no contact was written anywhere";
}

TEST_F(ContactFoldersTest, AMissingSourceFolderIsReportedAndOnlyATargetMakesIt)
{
    writeTree();
    open(source(), dbdSource);
    ado::Recordset rows;
    // A source open of a missing folder names it in the returned text and leaves the file system
    // alone.
    const QString missing = source().RecordSetOpen(&rows, QString(), QStringLiteral("Neu"), 0, 1, 3);
    EXPECT_TRUE(missing.contains("Neu")) << qPrintable(missing);
    EXPECT_TRUE(source().RecordsetEOF());
    EXPECT_FALSE(QFileInfo::exists(root() + "/Kontakte/Neu"));

    open(target(), dbdTarget);
    // Writing to the same name through a target creates Kontakte/Neu with the one new contact.
    EXPECT_EQ(writeRow(QStringLiteral("Neu"), NoContact, {{"LastName", QStringLiteral("Erster")}}), QString());
    EXPECT_TRUE(QFileInfo(root() + "/Kontakte/Neu").isDir());
    EXPECT_EQ(QDir(root() + "/Kontakte/Neu").entryList(QDir::Files).size(), 1);
    // A name containing a slash is refused with an error text.
    EXPECT_EQ(target().CreateObject(QStringLiteral("a/b"), QString()).isEmpty(), false);
}

TEST_F(ContactFoldersTest, SourcesSortFilterLimitAndStream)
{
    writeTree();
    open(source(), dbdSource);
    ado::Recordset rows;
    // Rows are in FileAs order; Ärger sorts before Bauer, so the order is not by code point. The
    // group and the broken file give no rows, and Schule's contact is not included.
    EXPECT_EQ(source().RecordSetOpen(&rows, QString(), QStringLiteral("Freunde"), 0, 1, 3), QString());
    EXPECT_EQ(column(rows, "FileAs"), (QStringList{QString::fromUtf8("Ärger, Max"), "Bauer, Eva", "Zander, Ute"}));
    EXPECT_EQ(column(rows, "Kunden-Nr."), (QStringList{"", "", "K-1"}));
    EXPECT_EQ(column(rows, "Birthday"), (QStringList{"24.12.1970", "", ""}));
    EXPECT_EQ(column(rows, "CompanyName"), (QStringList{"", "Bauer & Co, KG", ""}));
    // Four items: the three contacts plus the distribution list.
    EXPECT_EQ(source().RecordsetRecordCount(), 4) << "the distribution list is an item too";
    EXPECT_TRUE(source().RecordsetEOF());

    // As the job items do, each opening follows a closing.
    source().RecordSetClose(&rows);
    // The trailing CRLF is accepted; Ärger falls below 'B' in the same collation and is left out.
    EXPECT_EQ(source().RecordSetOpen(&rows, QStringLiteral("[LastName] > 'B'\r\n"), QStringLiteral("Freunde"), 0, 1, 3),
              QString());
    EXPECT_EQ(column(rows, "LastName"), (QStringList{"Bauer", "Zander"}));

    source().RecordSetClose(&rows);
    // With a limit of 1 only the first row is held, and RecordsetEOF stays false because more
    // contacts follow.
    EXPECT_EQ(source().RecordSetOpen(&rows, QString(), QStringLiteral("Freunde"), 1, 1, 3), QString());
    EXPECT_EQ(column(rows, "LastName"), QStringList{QString::fromUtf8("Ärger")});
    EXPECT_FALSE(source().RecordsetEOF());

    EXPECT_EQ(stream(source(), QStringLiteral("Freunde")), (QStringList{QString::fromUtf8("Ärger, Max"), "Bauer, Eva", "Zander, Ute"}));
    // Ute has no "a", so only Max and Eva pass the filter.
    EXPECT_EQ(stream(source(), QStringLiteral("Freunde"), QStringLiteral("[FirstName] LIKE '%a%'")),
              (QStringList{QString::fromUtf8("Ärger, Max"), "Bauer, Eva"}));

    // A filter that is not understood is shown once and returned.
    m_prompts.expectMessage(ui::vbOK, QStringLiteral("Der Filter"));
    // The unquoted value makes this filter one that is not understood.
    const QString rejected = source().RecordSetOpen(&rows, QStringLiteral("LastName = Bauer"), QStringLiteral("Freunde"), 0, 1, 3);
    EXPECT_TRUE(rejected.contains("Der Filter")) << qPrintable(rejected);
    EXPECT_EQ(m_prompts.pendingCount(), 0);
}

TEST_F(ContactFoldersTest, DeletingEmptiesOnlyTheNamedFolderAndOnlyWhatTheFilterSelects)
{
    writeTree();
    open(target(), dbdTarget);
    // "Freunde" is found depth first: the one in "Privat", not the one among the deleted items.
    EXPECT_EQ(target().DeleteRecords(QStringLiteral("Freunde"), QStringLiteral("[LastName] = 'Zander'")), QString());
    EXPECT_FALSE(QFileInfo::exists(root() + "/Privat/Freunde/a.vcf"));
    EXPECT_TRUE(QFileInfo::exists(root() + "/Privat/Freunde/d.vcf"));
    // ALL empties Privat/Freunde of every readable contact; the broken file, the Schule subfolder
    // and the Freunde below the deleted items stay.
    EXPECT_EQ(target().DeleteRecords(QStringLiteral("Freunde"), QStringLiteral("ALL")), QString());
    EXPECT_EQ(QDir(root() + "/Privat/Freunde").entryList(QDir::Files), QStringList{"kaputt.vcf"});
    EXPECT_TRUE(QFileInfo::exists(root() + "/Privat/Freunde/Schule/e.vcf"));
    EXPECT_TRUE(QFileInfo::exists(root() + "/Privat/Gelöschte Objekte/Freunde/f.vcf"));
    // A filter that is not understood deletes nothing.
    write("Privat/Leer/g.vcf", card("Gut", "Gerd"));
    // Lowercase "all" is not understood: the call still returns no error, yet g.vcf stays.
    EXPECT_EQ(target().DeleteRecords(QStringLiteral("Leer"), QStringLiteral("all")), QString());
    EXPECT_TRUE(QFileInfo::exists(root() + "/Privat/Leer/g.vcf"));
}

TEST_F(ContactFoldersTest, UpdatesFindTheirContactByItsKeyEvenWithApostrophesAndBrackets)
{
    open(target(), dbdTarget);
    // Keys with an apostrophe, brackets, and one whose text would change the filter's meaning if
    // it were put in unquoted.
    const QStringList keys{QStringLiteral("O'Brien [1]"), QStringLiteral("O'Brien"), QStringLiteral("]' OR [LastName] LIKE '%")};
    for (const QString &key : keys)
        ASSERT_EQ(writeRow("Kunden", NoContact, {{"CustomerID", key}, {"LastName", QStringLiteral("alt")}}), QString());
    for (const QString &key : keys) {
        const QString lookup = QStringLiteral("[CustomerID] = ") + outlook::ItemFilter::quoteText(key);
        // Each key is quoted with ItemFilter::quoteText, so each lookup must find exactly its own
        // contact.
        ASSERT_EQ(writeRow("Kunden", lookup, {{"LastName", QStringLiteral("neu ") + key}}), QString());
    }
    open(source(), dbdSource);
    ado::Recordset rows;
    source().RecordSetOpen(&rows, QString(), QStringLiteral("Kunden"), 0, 1, 3);
    QStringList pairs;
    for (rows.MoveFirst(); !rows.isEof(); rows.MoveNext())
        pairs.append(vb::CStr(rows.fields()->Item(vb::Variant(QStringLiteral("CustomerID")))->value()) + " -> "
                     + vb::CStr(rows.fields()->Item(vb::Variant(QStringLiteral("LastName")))->value()));
    // Both lists are sorted because the folder's own order is by FileAs, not by key; three pairs
    // each ending in "neu" plus their own key show that no update hit a wrong contact or added
    // one.
    pairs.sort();
    QStringList expected;
    for (const QString &key : keys)
        expected.append(key + " -> neu " + key);
    expected.sort();
    EXPECT_EQ(pairs, expected);
}

TEST_F(ContactFoldersTest, ATableGoesIntoAFolderAndBackWithEveryWrittenColumn)
{
    // A SQLite table whose columns are named as the contact properties.
    ASSERT_EQ(openStore(source(), Kind::Access, QStringLiteral("quelle.mdb")), QString());
    QStringList definitions;
    for (const QString &name : writtenColumns())
        definitions.append(source().QuoteName(name) + (name == "Birthday" ? " DATE" : " VARCHAR(250)"));
    exec(source(), "CREATE TABLE kontakte (" + definitions.join(", ") + ")");
    QList<QHash<QString, vb::Variant>> rows;
    for (int r = 0; r < 3; ++r) {
        QHash<QString, vb::Variant> row;
        int n = 0;
        for (const QString &name : writtenColumns()) {
            ++n;
            if (name == "Birthday")
                row.insert(name, vb::Variant(QDateTime(QDate(1960 + r, 1 + n % 12, 1 + r), QTime(0, 0))));
            else if (name == "Gender" || name == "Importance")
                row.insert(name, QString::number((r + n) % 3));
            else
                row.insert(name, QStringLiteral("%1 %2; Müller, \"O'Neil\" \\ [%3]").arg(name).arg(r).arg(n));
        }
        rows.append(row);
        QStringList values;
        for (const QString &name : writtenColumns())
            values.append(name == "Birthday" ? "'" + row.value(name).toDateTime().toString("yyyy-MM-dd") + "'"
                                             : "'" + vb::CStr(row.value(name)).replace("'", "''") + "'");
        exec(source(), "INSERT INTO kontakte VALUES (" + values.join(", ") + ")");
    }

    // Into the folder, row by row as the run writes a target.
    open(target(), dbdTarget);
    ado::Recordset sourceRows;
    // For this SQL store the statement goes in the filter argument and the object name stays
    // empty.
    ASSERT_EQ(source().RecordSetOpen(&sourceRows, "SELECT * FROM kontakte", QString(), 0, 0, 1), QString());
    for (; !sourceRows.isEof(); sourceRows.MoveNext()) {
        QHash<QString, vb::Variant> values;
        for (const QString &name : writtenColumns())
            values.insert(name, sourceRows.fields()->Item(vb::Variant(name))->value());
        // Every row is a new contact, giving three files in Kontakte/Rundreise.
        ASSERT_EQ(writeRow(QStringLiteral("Rundreise"), NoContact, values), QString());
    }
    source().RecordSetClose(&sourceRows);
    EXPECT_EQ(QDir(root() + "/Kontakte/Rundreise").entryList(QDir::Files).size(), 3);

    // Back out of the folder, one record at a time, in the order of the customer numbers.
    CDatabase contacts;
    contacts.setConverter(&m_converter);
    open(contacts, dbdSource);
    ado::Recordset read;
    contacts.RecordSetOpen(&read, QString(), QStringLiteral("Rundreise"), 1, 1, 3);
    QList<QHash<QString, vb::Variant>> back;
    while (!contacts.RecordsetEOF()) {
        QHash<QString, vb::Variant> row;
        for (const QString &name : writtenColumns())
            row.insert(name, read.fields()->Item(vb::Variant(name))->value());
        back.append(row);
        contacts.RecordsetMoveNext();
    }
    ASSERT_EQ(back.size(), rows.size());
    // Folder order is by FileAs; sorting by CustomerID, whose texts begin "CustomerID 0",
    // "CustomerID 1" and "CustomerID 2", restores the order of r.
    std::sort(back.begin(), back.end(), [](const auto &a, const auto &b) {
        return vb::CStr(a.value("CustomerID")) < vb::CStr(b.value("CustomerID"));
    });
    for (int r = 0; r < rows.size(); ++r) {
        for (const QString &name : writtenColumns()) {
            SCOPED_TRACE(qPrintable(QStringLiteral("row %1, %2").arg(r).arg(name)));
            if (name == "Birthday")
                EXPECT_EQ(back[r].value(name).toDateTime().date(), rows[r].value(name).toDateTime().date());
            else
                EXPECT_EQ(vb::CStr(back[r].value(name)), vb::CStr(rows[r].value(name)));
        }
    }
    // The round trip must raise no error events.
    EXPECT_TRUE(m_errors.isEmpty()) << qPrintable(m_errors.join('\n'));
}

namespace {

// Makes a file undeletable, even for root, while it lives; false where the file system or
// the process's rights do not allow it.
class UndeletableFile
{
public:
    // m_set records whether the flag was set, so the destructor clears only what this object set.
    explicit UndeletableFile(const QString &path) : m_path(path) { m_set = setImmutable(true); }
    ~UndeletableFile()
    {
        if (m_set)
            setImmutable(false);
    }
    bool isSet() const { return m_set; }

private:
    bool setImmutable(bool on)
    {
        // Read-only access is enough for the flag ioctls.
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY);
        if (fd < 0)
            return false;
        int flags = 0;
        // The current flags are read first, so only the immutable bit changes and the rest are
        // kept.
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QString m_path;
    bool m_set = false;
};

} // namespace

// A contact that cannot be deleted is reported through the error event, naming it, and
// the deletion goes on with the contacts after it.
TEST_F(ContactFoldersTest, DeletingGoesOnPastAContactThatCannotBeDeleted)
{
    // The undeletable contact sits between two deletable ones, so the test can see deletion carry
    // on after it.
    write("Privat/Kunden/a.vcf", card("Albers", "Anna"));
    write("Privat/Kunden/b.vcf", card("Berger", "Bernd"));
    write("Privat/Kunden/c.vcf", card("Conrad", "Clara"));
    UndeletableFile stuck(root() + "/Privat/Kunden/b.vcf");
    if (!stuck.isSet())
        GTEST_SKIP() << "files cannot be made undeletable here";
    open(target(), dbdTarget);
    EXPECT_EQ(target().DeleteRecords(QStringLiteral("Kunden"), QStringLiteral("ALL")), QString());
    // Only the undeletable file remains, and the call still returns no error.
    EXPECT_EQ(QDir(root() + "/Privat/Kunden").entryList(QDir::Files), QStringList{"b.vcf"});
    ASSERT_EQ(m_errors.size(), 1);
    EXPECT_TRUE(m_errors.first().contains("b.vcf")) << qPrintable(m_errors.first());
}

// What a script reaches of the contact folders: a folder found by name (the same object
// when asked again, Nothing when there is none), and an adapter whose recordset a script
// took away, which raises instead of reading through nothing.
TEST_F(ContactFoldersTest, ScriptsFindFoldersAndGetErrorsWithoutARecordset)
{
    writeTree();
    script::ScriptControl control;
    // The script reaches the converter under the name Converter.
    control.AddObject(QStringLiteral("Converter"), &m_converter);
    control.AddCode(QStringLiteral(
        "Dim o\r\n"
        "Function Folders()\r\n"
        "  Dim f, g, found, R\r\n"
        "  Set o = CreateObject(\"drConverter.COutLook\")\r\n"
        "  Set o.Converter = Converter\r\n"
        "  o.OpenConnection\r\n"
        "  found = False\r\n"
        "  Set f = o.FindObject(Nothing, \" freunde \", 2, found)\r\n"
        "  R = f.Name & \"|\" & f.DefaultItemType & \"|\" & found\r\n"
        "  found = False\r\n"
        "  Set g = o.FindObject(f, \"Schule\", 2, found)\r\n"
        "  R = R & \"|\" & g.Name & \"|\" & found\r\n"
        "  found = False\r\n"
        "  R = R & \"|\" & (o.FindObject(Nothing, \"FREUNDE\", 2, found) Is f)\r\n"
        "  R = R & \"|\" & (o.FindObject(Nothing, \"Freunde\", 2, found) Is Nothing)\r\n"
        "  found = False\r\n"
        "  R = R & \"|\" & (o.FindObject(Nothing, \"Gibt es nicht\", 2, found) Is Nothing) & \"|\" & found\r\n"
        "  On Error Resume Next\r\n"
        "  o.FindObject Converter, \"Freunde\", 2, found\r\n"
        "  R = R & \"|\" & Err.Number\r\n"
        "  Folders = R\r\n"
        "End Function\r\n"
        "Function WithoutRecordset(statement)\r\n"
        "  Dim message\r\n"
        "  Set o.Recordset = Nothing\r\n"
        "  On Error Resume Next\r\n"
        "  Execute statement\r\n"
        "  WithoutRecordset = Err.Number & \"|\" & message\r\n"
        "End Function\r\n"));
    // Reads as: Freunde, item type 2, found; Schule found below it; FREUNDE returns the very same
    // object; "Freunde", asked with found still True from the lookup before, yields Nothing; a
    // missing name yields Nothing with found False; and a converter given as parent raises error
    // 13.
    EXPECT_EQ(vb::CStr(control.Run(QStringLiteral("Folders"))), QStringLiteral("Freunde|2|True|Schule|True|True|True|True|False|13"));

    // Without a recordset, moving and opening raise 91; closing does not raise; the update does
    // not raise but reports error 91 in its message; and the recordset stays Nothing.
    const struct
    {
        const char *statement;
        const char *answer;
    } cases[] = {
        {"o.MoveFirst", "91|"},
        {"o.MoveNext", "91|"},
        {"o.RecordSetOpen \"Freunde\", 0, Nothing, 2, \"\", \"\", True", "91|"},
        {"o.RecordSetClose", "0|"},
        {"o.RecordSetUpdate Nothing, message, \"\"", "0|*Fehler Nr.: 91"},
        {"message = TypeName(o.Recordset)", "0|Nothing"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.statement);
        const QString answer = vb::CStr(control.Run(QStringLiteral("WithoutRecordset"), vb::Variant(QString::fromLatin1(c.statement))));
        // "*" stands for anything before the rest.
        const QStringList parts = QString::fromLatin1(c.answer).split(u'*');
        EXPECT_TRUE(answer.startsWith(parts.first()) && answer.contains(parts.last())) << qPrintable(answer);
    }
}

/*
 * Exercises the folder store of vCard files: opening a root, nesting folders, listing, sorting and
 * restricting items, adding and removing contacts, and rereading files only after they change.
 * SetUp opens a store under a temporary folder and routes its problem reports into a list. Tests
 * therefore count how often a broken file is reported instead of failing on it. Folders are
 * reached through the store's top level and then by name, and item lists are walked with first and
 * next.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

#include "ContactFixtures.h"
#include "platform/outlook/ContactFolder.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/ContactItems.h"
#include "platform/outlook/VCardStore.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

using namespace outlook;
using namespace contacttest;

namespace {

class ContactStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test body relies on the root already existing, so the store is opened here first.
        store = VCardStore::open(dir.filePath("contacts"));
        store->setProblemHandler([this](const QString &m) { problems.append(m); });
    }

    // Searches only two levels: a top folder named storeName, then one of its direct subfolders.
    // Anything deeper or missing yields null.
    std::shared_ptr<ContactFolder> folder(const QString &storeName, const QString &name)
    {
        for (const auto &s : store->folders()) {
            if (s->name() == storeName) {
                for (const auto &f : s->folders()) {
                    if (f->name() == name)
                        return f;
                }
            }
        }
        return nullptr;
    }

    // Contacts are listed by FileAs and other item kinds by type name, so a group card appears as
    // "DistListItem" in the expected order.
    static QStringList walk(ContactItems &items)
    {
        QStringList names;
        for (auto item = items.first(); item; item = items.next())
            names.append(item->typeName() == "ContactItem" ? vb::CStr(item->property("FileAs")) : item->typeName());
        return names;
    }

    QString root() const { return dir.filePath("contacts"); }

    QTemporaryDir dir;
    std::unique_ptr<VCardStore> store;
    QStringList problems;
};

} // namespace

TEST_F(ContactStoreTest, OpeningCreatesTheRootAndFailsWhereItCannot)
{
    EXPECT_TRUE(QFileInfo(root()).isDir());
    writeFile(dir.filePath("a-file"), "x");
    // Both a path that is a file and a path below a file must throw rather than open.
    EXPECT_THROW(VCardStore::open(dir.filePath("a-file")), vb::Error);
    EXPECT_THROW(VCardStore::open(dir.filePath("a-file/below")), vb::Error);
}

TEST_F(ContactStoreTest, FoldersNestAndTheDefaultFolderIsMadeOnFirstUse)
{
    QDir().mkpath(root() + "/Privat/Freunde/Schule");
    QDir().mkpath(root() + "/Privat/.sync-state");
    // The default folder does not exist until the first call below, so opening the store alone
    // does not create it.
    EXPECT_FALSE(QFileInfo(root() + "/Kontakte").exists());
    auto contacts = store->defaultContactsFolder();
    EXPECT_EQ(contacts->name(), "Kontakte");
    EXPECT_TRUE(QFileInfo(root() + "/Kontakte").isDir());
    QStringList top;
    for (const auto &f : store->folders())
        top.append(f->name());
    // The top level lists the new default folder next to the one made on disk, in name order.
    EXPECT_EQ(top, (QStringList{"Kontakte", "Privat"}));
    auto friends = folder("Privat", "Freunde");
    ASSERT_TRUE(friends);
    EXPECT_EQ(friends->defaultItemType(), ContactItemType);
    EXPECT_EQ(friends->folders().value(0)->name(), "Schule");
    auto made = friends->addFolder("Verein");
    EXPECT_TRUE(QFileInfo(root() + "/Privat/Freunde/Verein").isDir());
    EXPECT_EQ(made->name(), "Verein");
    // Empty names, dot names, names with a slash, and a name already taken are all refused.
    for (const char *bad : {"", "..", "a/b", ".versteckt", "Verein"})
        EXPECT_THROW(friends->addFolder(QString::fromLatin1(bad)), vb::Error) << bad;
}

TEST_F(ContactStoreTest, SortsRestrictsAndPassesOverBrokenFiles)
{
    const QString path = root() + "/Privat/Freunde/";
    writeFile(path + "1.vcf", contact("Zander", "Ute"));
    writeFile(path + "2.vcf", contact(QString::fromUtf8("Äbel"), "Max"));
    writeFile(path + "3.vcf", distributionList());
    writeFile(path + "4.vcf", "das ist keine vCard");
    // The upper-case extension still counts as a contact file, while notes.txt is ignored.
    writeFile(path + "5.VCF", contact("Bauer", "Eva"));
    writeFile(path + "notes.txt", "kein Kontakt");
    auto items = folder("Privat", "Freunde")->items();
    // All five vCard-named files count before sorting, including the one that is not a vCard.
    EXPECT_EQ(items->count(), 5);
    items->sort("[FileAs]", false);
    // Sorting reads the contents. The broken file is reported once and drops out, leaving four
    // items.
    EXPECT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.value(0).contains("4.vcf")) << problems.value(0).toStdString();
    EXPECT_EQ(items->count(), 4);   // the distribution list stays an item
    // In ascending order the group card comes first, and "Äbel" sorts before "Bauer", so umlauts
    // are not ordered by code point.
    EXPECT_EQ(walk(*items), (QStringList{"DistListItem", QString::fromUtf8("Äbel, Max"), "Bauer, Eva", "Zander, Ute"}));
    // true sorts descending, and the property name works with or without brackets.
    items->sort("FileAs", true);
    EXPECT_EQ(walk(*items), (QStringList{"Zander, Ute", "Bauer, Eva", QString::fromUtf8("Äbel, Max"), "DistListItem"}));

    // The result keeps the descending order. Only two contacts pass: "Äbel" compares below 'B',
    // and the group card is left out.
    auto some = items->restrict("[LastName] > 'B'");
    EXPECT_EQ(some->count(), 2);
    EXPECT_EQ(walk(*some), (QStringList{"Zander, Ute", "Bauer, Eva"}));
    EXPECT_THROW(items->restrict("LastName > B"), vb::Error);
}

TEST_F(ContactStoreTest, NewContactsGetAFileOfTheirOwnAndRemovalDeletesIt)
{
    auto contacts = store->defaultContactsFolder();
    auto items = contacts->items();
    EXPECT_EQ(items->count(), 0);
    // An empty folder has no first item, which is not an error.
    EXPECT_EQ(items->first(), nullptr);
    for (const char *name : {"Berg", "Adler"}) {
        auto item = items->add();
        item->setProperty("LastName", QString::fromLatin1(name));
        item->save();
    }
    // Written atomically: nothing but the two contacts is left in the folder.
    const QStringList files = QDir(root() + "/Kontakte").entryList(QDir::Files | QDir::Hidden);
    // Hidden files are listed too, so a leftover temporary file from writing would raise the
    // count.
    ASSERT_EQ(files.size(), 2) << files.join(',').toStdString();
    for (const QString &f : files)
        EXPECT_TRUE(QUuid::fromString(QFileInfo(f).completeBaseName()).isNull() == false) << f.toStdString();

    auto all = contacts->items();
    all->sort("[FileAs]", false);
    EXPECT_EQ(walk(*all), (QStringList{"Adler", "Berg"}));
    // remove takes a 1-based position in the sorted list. Position 1 is the first entry by FileAs,
    // and its file is deleted, as a fresh items list shows.
    all->remove(1);
    EXPECT_EQ(all->count(), 1);
    EXPECT_EQ(walk(*contacts->items()), QStringList{"Berg"});
    // After one removal only position 1 is left, so 2 is out of range.
    EXPECT_THROW(all->remove(2), vb::Error);
}

TEST_F(ContactStoreTest, AFolderHasTheUserPropertiesOfItsContacts)
{
    const QString path = root() + "/Privat/Kunden/";
    writeFile(path + "a.vcf", contact("A", "a", "X-DRCONVERT-USER;X-NAME=Kunden-Nr.:1\r\n"));
    writeFile(path + "b.vcf", contact("B", "b", "X-DRCONVERT-USER;X-NAME=Rabatt:5\r\nX-DRCONVERT-USER;X-NAME=kunden-nr.:2\r\n"));
    // The second file's "kunden-nr." adds no entry, because names are merged without regard to
    // case and the list keeps "Kunden-Nr.".
    EXPECT_EQ(folder("Privat", "Kunden")->userPropertyNames(), (QStringList{"Kunden-Nr.", "Rabatt"}));
}

TEST_F(ContactStoreTest, FilesAreReadAgainOnlyWhenTheyChanged)
{
    const QString path = root() + "/Privat/Kunden/";
    writeFile(path + "a.vcf", contact("Alt", "a"));
    writeFile(path + "kaputt.vcf", "kein vCard");
    auto friends = folder("Privat", "Kunden");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(walk(*friends->items()->restrict("[LastName] = 'Alt'")), QStringList{"Alt, a"});
    EXPECT_EQ(problems.size(), 1) << "a broken file is reported once while it stays as it is";

    auto items = friends->items();
    auto item = items->first();
    item->setProperty("LastName", QStringLiteral("Neu"));   // same size as before
    item->save();
    // The rewritten file has the same size as before but must still be read again, so change
    // detection cannot rest on size alone.
    EXPECT_TRUE(friends->items()->restrict("[LastName] = 'Alt'")->first() == nullptr);
    EXPECT_EQ(walk(*friends->items()->restrict("[LastName] = 'Neu'")), QStringList{"Neu, a"});
    // Rewriting the broken file counts as a change, so it is parsed and reported a second time.
    writeFile(path + "kaputt.vcf", "immer noch kein vCard");
    friends->items()->restrict("[LastName] = 'Neu'");
    EXPECT_EQ(problems.size(), 2) << "a changed file is read again";
}

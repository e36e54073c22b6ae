/*
 * Exercises CConverter's project files: save and load round trips, the XML layout of a saved file,
 * older hand-written files, refusal of damaged, hostile or oversized input, password protection
 * and its key, declared and guessed encodings, and operations that overlap through the message
 * loop. Each test gets its own ConfigHome, so the password key lives in a fresh configuration
 * folder, plus a temporary folder for files. SaveProject and LoadProject return an empty string on
 * success and a message otherwise. Failure tests compare dumpProject output before and after to
 * prove that the open project was left untouched.
 */
#include "ModelTestSupport.h"

#include "common/FileHelpers.h"
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/CJobItemFilters.h"
#include "converter/model/CJobs.h"
#include "converter/model/CLog.h"
#include "converter/model/CLogs.h"
#include "converter/model/CScriptModules.h"
#include "converter/model/DefaultScripts.h"
#include "converter/model/PasswordProtection.h"
#include "converter/dialogs/frmWork.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTimer>
#include "converter/QtTestPrinters.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace testsupport;

namespace {

// Collects only element children, in document order; text, comments, CDATA and processing
// instructions are skipped. Called on the document itself, it therefore ignores the prolog.
QStringList childNames(const pugi::xml_node &node)
{
    QStringList names;
    for (const pugi::xml_node &child : node.children()) {
        if (child.type() == pugi::node_element)
            names << QString::fromUtf8(child.name());
    }
    return names;
}

// Attribute names in document order, so a joined list checks both presence and order.
QStringList attributeNames(const pugi::xml_node &node)
{
    QStringList names;
    for (const pugi::xml_attribute &attribute : node.attributes())
        names << QString::fromUtf8(attribute.name());
    return names;
}

// m_home is declared before m_dir, so the configuration redirect is in place before the folder
// exists and is undone only after the folder is removed.
class ProjectFileTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    ConfigHome m_home;
    QTemporaryDir m_dir;
};

// Save, load, compare every dumped line, then save the loaded copy again. The byte comparison also
// covers what the dump leaves out, and it shows that saving the same model twice yields the same
// bytes.
TEST_F(ProjectFileTest, SavedProjectLoadsEqualAndSavesByteIdentical)
{
    const QString first = path(QStringLiteral("Projekt.CPF"));
    CConverter original;
    buildSampleProject(original, m_dir.path());
    // Loading makes the file's folder the project folder; start from there.
    original.setProjectDirectory(common::ParentFolder(first));
    // An empty string means success; anything else is the error text, which ASSERT_EQ prints on
    // failure.
    ASSERT_EQ(original.SaveProject(first), QString());
    EXPECT_EQ(original.EditMode, edEdit);

    CConverter loaded;
    ASSERT_EQ(loaded.LoadProject(first), QString());
    EXPECT_EQ(loaded.FileName, first);
    EXPECT_EQ(loaded.EditMode, edEdit);
    EXPECT_EQ(loaded.ProjectDirectory(), original.ProjectDirectory());

    const QStringList expected = dumpProject(original);
    const QStringList actual = dumpProject(loaded);
    ASSERT_EQ(actual.size(), expected.size());
    // Compared one line at a time with the index attached, so a failure points at the first line
    // that differs instead of printing two whole lists.
    for (qsizetype i = 0; i < actual.size(); ++i)
        EXPECT_EQ(actual.at(i), expected.at(i)) << "line " << i;

    const QString second = path(QStringLiteral("Projekt2.CPF"));
    ASSERT_EQ(loaded.SaveProject(second), QString());
    const QByteArray a = readFile(first);
    const QByteArray b = readFile(second);
    // Without this, two empty reads would pass the equality check.
    ASSERT_FALSE(a.isEmpty());
    EXPECT_EQ(a, b);
}

TEST_F(ProjectFileTest, FileFollowsTheElementAndAttributeOrder)
{
    CConverter c;
    buildSampleProject(c, m_dir.path());
    const QString file = path(QStringLiteral("Ordnung.CPF"));
    ASSERT_EQ(c.SaveProject(file), QString());

    pugi::xml_document doc;
    // parse_default drops the declaration and processing instructions; parse_declaration and
    // parse_pi keep them, so the prolog can be checked.
    ASSERT_TRUE(doc.load_file(file.toUtf8().constData(), pugi::parse_default | pugi::parse_declaration | pugi::parse_pi));
    pugi::xml_node first = doc.first_child();
    ASSERT_EQ(first.type(), pugi::node_declaration);
    EXPECT_STREQ(first.attribute("version").value(), "1.0");
    // The declaration carries no encoding attribute. The encoding is written as a separate
    // processing instruction named encoding that follows it.
    EXPECT_TRUE(first.attribute("encoding").empty());
    pugi::xml_node pi = first.next_sibling();
    ASSERT_EQ(pi.type(), pugi::node_pi);
    EXPECT_STREQ(pi.name(), "encoding");
    EXPECT_STREQ(pi.value(), "iso-8859-1");
    const pugi::xml_node project = doc.child("PROJECT");
    ASSERT_TRUE(project);
    // Because childNames skips the prolog nodes, this checks that PROJECT is the only root
    // element.
    EXPECT_EQ(childNames(doc), QStringList{QStringLiteral("PROJECT")});

    // Joining with commas turns the order of elements into part of the expected value.
    EXPECT_EQ(childNames(project).join(u','),
              QStringLiteral("PROJECTNAME,DIRWORKING,DIRPROJECTS,DIRERRORS,ERRORFILENAME,LOGFILENAME,MAXRECORDS,"
                             "MAXDEMODATA,SCRIPTONSTART,SCRIPTONEND,SCRIPTLANGUAGE,DATABASESOURCE,DATABASEDEST,JOBS,"
                             "SCRIPTMODULES"));
    EXPECT_EQ(attributeNames(project.child("DATABASESOURCE")).join(u','),
              QStringLiteral("DATABASETYPE,DATABASEDIRECTION,CONNECTIONSTRING,DATASOURCENAME,USERNAME,PASSWORD,"
                             "DATABASENAME,DRIVERNAME,SERVERNAME,PORTADRESS,FILENAME"));
    EXPECT_EQ(childNames(project.child("DATABASESOURCE")), QStringList{QStringLiteral("OBJECTS")});

    const pugi::xml_node jobs = project.child("JOBS");
    // COUNT must agree with the three JOB children that follow.
    EXPECT_STREQ(jobs.attribute("COUNT").value(), "3");
    EXPECT_EQ(childNames(jobs), (QStringList{QStringLiteral("JOB"), QStringLiteral("JOB"), QStringLiteral("JOB")}));
    const pugi::xml_node job = jobs.child("JOB");
    EXPECT_EQ(attributeNames(job).join(u','),
              QStringLiteral("INDEX,CAPTION,KEY,OBJECTNAME,ENABLED,DESTINATIONUPDATE,CANCELONERROR,SCRIPTUSERDEFINED,"
                             "MAXRECORDS,VALIDATE,VALIDATEERROR,SCRIPTLANGUAGE,SCRIPTFILE,LOGFILE,JOBTYPE,TRIGGERTYPE"));
    EXPECT_EQ(childNames(job).join(u','), QStringLiteral("SCRIPT,ITEMSOURCE,ITEMDEST"));

    const pugi::xml_node item = job.child("ITEMSOURCE");
    EXPECT_EQ(attributeNames(item).join(u','),
              QStringLiteral("INDEX,NAME,KEY,SORTFIELDS,GROUPFIELDS,FILTERFIELDS,FILTERED,DESTINATIONFILTERUSERDEFINED,"
                             "ITEMOBJECTNAME,DELETEBEFOREINSERT,CREATETABLE,FIELDDELIMITER,FIELDSEPARATER,KEYFIELD,"
                             "FILENAME,JOBTYPE,DIFFERENTDATABASE"));
    EXPECT_EQ(childNames(item).join(u','),
              QStringLiteral("SQL,DESTINATIONFILTERUSERDEFINEDSCRIPT,JOBITEMCOLUMNS,JOBITEMFILTERS"));
    EXPECT_EQ(attributeNames(item.child("JOBITEMCOLUMNS").child("JOBITEMCOLUMN")).join(u','),
              QStringLiteral("INDEX,KEY,NAME,DISPLAYNAME,VISIBLE,COLUMNWIDTH,SOURCECOLUMN,TARGETCOLUMN,FIELDTYPE"));
    EXPECT_EQ(attributeNames(item.child("JOBITEMFILTERS").child("FILTER")).join(u','),
              QStringLiteral("INDEX,KEY,ANDOR,COLUMN,FILTERTYPE,VALUE,BRACKET,FIELDTYPE"));

    // The second job's target item has a store of its own, written before its columns.
    const pugi::xml_node ownDest = job.next_sibling("JOB").child("ITEMDEST");
    // DIFFERENTDATABASE is written as the text TRUE, and only this item has a DATABASE child,
    // placed between the script and the columns.
    EXPECT_STREQ(ownDest.attribute("DIFFERENTDATABASE").value(), "TRUE");
    EXPECT_EQ(childNames(ownDest).join(u','),
              QStringLiteral("SQL,DESTINATIONFILTERUSERDEFINEDSCRIPT,DATABASE,JOBITEMCOLUMNS,JOBITEMFILTERS"));

    const pugi::xml_node modules = project.child("SCRIPTMODULES");
    EXPECT_STREQ(modules.attribute("COUNT").value(), "2");
    EXPECT_EQ(attributeNames(modules.child("MODULE")).join(u','), QStringLiteral("INDEX,KEY,NAME"));
    EXPECT_EQ(childNames(modules.child("MODULE")), QStringList{QStringLiteral("SCRIPTTEXT")});

    // Values: umlaut tokens, no clear password anywhere in the file.
    EXPECT_TRUE(QString::fromUtf8(project.child("PROJECTNAME").text().get()).startsWith(QStringLiteral("B@ue@cher")));
    const QByteArray bytes = readFile(file);
    // Written as UTF-8: the sharp s, which no token codes, is two bytes.
    EXPECT_TRUE(bytes.contains("\xc3\x9f"));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(bytes);
    EXPECT_FALSE(utf8.hasError());
    // Neither the target password nor its XML-escaped form may appear; the same goes for the own
    // store's password and the source password's tail.
    EXPECT_FALSE(bytes.contains("Ziel\"Pass"));
    EXPECT_FALSE(bytes.contains("Ziel&quot;Pass"));
    EXPECT_FALSE(bytes.contains("eigenes Kennwort"));
    EXPECT_FALSE(bytes.contains("{x}=1"));
    // The stored source password begins with the protection marker.
    EXPECT_TRUE(QString::fromUtf8(project.child("DATABASESOURCE").attribute("PASSWORD").value())
                    .startsWith(converter::PasswordProtection::marker()));
}

// Reads the fixture Legacy.CPF and checks the defaults that fill in for absent values, clear-text
// passwords, keys and indexes derived from position, and warnings for non-numeric values.
TEST_F(ProjectFileTest, HandWrittenFileUsesDefaultsAndReadsClearPasswords)
{
    const QString file = path(QStringLiteral("Alt.CPF"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DRC_TEST_SOURCE_DIR "/fixtures/Legacy.CPF"), file));

    CConverter c;
    ASSERT_EQ(c.LoadProject(file), QString());
    EXPECT_EQ(c.ProjectName, QStringLiteral("Altes Projekt Größe"));
    EXPECT_EQ(c.MaxRecords, 0);
    EXPECT_EQ(c.MaxDemoData(), 20);
    EXPECT_EQ(c.ScriptLanguage, sclVBScript);
    // A loaded start script is followed by CR LF and the default drOnStart block for the language
    // (compare the JScript test), so an empty script becomes just that.
    EXPECT_EQ(c.ScriptOnStart, QStringLiteral("\r\n") + converter::defaultScriptBlock(QStringLiteral("drOnStart"), 1, true));
    EXPECT_TRUE(c.ScriptOnEnd.startsWith(QStringLiteral("Function drOnEnd()\r\n")));

    EXPECT_EQ(c.SourceDataBase()->DatabaseType(), dbtAccess);
    EXPECT_EQ(c.SourceDataBase()->Password(), QStringLiteral("AltesKennwort"));
    EXPECT_EQ(c.DestDataBase()->DatabaseType(), dbtUndefined);
    EXPECT_EQ(c.DestDataBase()->DatabaseDirection(), dbdSource);

    ASSERT_EQ(c.Jobs()->Count(), 2);
    CJob *job = c.Jobs()->Item(1);
    EXPECT_EQ(job->Index, 1);
    EXPECT_EQ(job->Key, QStringLiteral("1"));
    EXPECT_EQ(job->Caption, QStringLiteral("Kunden übernehmen"));
    EXPECT_TRUE(job->Enabled);
    EXPECT_EQ(job->TriggerType, ttOnConvert);
    EXPECT_EQ(job->JobType, jtDBOperation);
    EXPECT_EQ(job->MaxRecords, 13);
    EXPECT_EQ(job->Script, QStringLiteral("Sub drConvertMain()\r\nEnd Sub"));
    // The statement is the item's first element even behind a comment and blanks.
    EXPECT_EQ(job->JobSource()->SQL, QStringLiteral("SELECT * FROM \"Kunden\""));
    EXPECT_EQ(job->JobSource()->JobType(), jitTableView);
    ASSERT_EQ(job->JobSource()->Columns()->Count(), 2);
    // Collections are indexed from 1, so this is the second column.
    CJobItemColumn *column = job->JobSource()->Columns()->Item(2);
    EXPECT_EQ(column->Key, QStringLiteral("2"));
    EXPECT_EQ(column->Index, 2);
    EXPECT_EQ(column->FieldType, 13);
    EXPECT_EQ(column->ColumnWidth, QStringLiteral("20"));
    EXPECT_TRUE(column->Visible);
    ASSERT_EQ(job->JobSource()->Filters()->Count(), 1);
    EXPECT_EQ(job->JobSource()->Filters()->Item(1)->FilterType, jftNone);
    EXPECT_EQ(job->JobSource()->Filters()->Item(1)->Key, QStringLiteral("1"));

    // A job element without attributes: an enabled job of the defaults, validated.
    CJob *bare = c.Jobs()->Item(2);
    EXPECT_TRUE(bare->Enabled);
    EXPECT_EQ(bare->ScriptLanguage, sclVBScript);
    EXPECT_FALSE(bare->Validate);
    EXPECT_EQ(bare->ValidateError, QStringLiteral("Quelle: Objektname fehlt"));

    // Non-numeric attribute values: defaults and one warning each.
    EXPECT_EQ(job->JobDest()->Columns()->Item(1)->FieldType, 13);
    EXPECT_EQ(job->JobDest()->JobType(), jitTableView);
    // (Stores that cannot be opened add entries of their own.)
    QStringList warnings;
    // Only log messages with the invalid-number prefix are counted, so entries from failed store
    // opens do not change the result.
    for (int i = 1; i <= c.Logs()->Count(); ++i) {
        if (c.Logs()->Item(i)->Message.startsWith(QStringLiteral("Ungültiger Zahlenwert")))
            warnings << c.Logs()->Item(i)->Message;
    }
    // Exactly two warnings, in file order: JOBTYPE "abc" on ITEMDEST first, then FIELDTYPE.
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings.at(0).contains(QStringLiteral("\"abc\" im Attribut JOBTYPE des Elements ITEMDEST")));
    EXPECT_TRUE(warnings.at(1).contains(QStringLiteral("FIELDTYPE")));

    ASSERT_EQ(c.ScriptModules()->Count(), 1);
    EXPECT_EQ(c.ScriptModules()->Item(1)->Name, QStringLiteral("Module1"));
    EXPECT_EQ(c.ScriptModules()->Item(1)->ScriptText, QStringLiteral("Dim x = \"ä\""));
}

TEST_F(ProjectFileTest, ClearPasswordOfAnOlderFileIsEncryptedOnTheNextSave)
{
    const QString file = path(QStringLiteral("Alt.CPF"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DRC_TEST_SOURCE_DIR "/fixtures/Legacy.CPF"), file));
    // Gives the owner read and write on the copy, so the save in place can replace the file
    // whatever permissions the fixture has.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    CConverter c;
    ASSERT_EQ(c.LoadProject(file), QString());
    // An empty name saves to the file the project was loaded from.
    ASSERT_EQ(c.SaveProject(QString()), QString());
    EXPECT_FALSE(readFile(file).contains("AltesKennwort"));

    CConverter again;
    ASSERT_EQ(again.LoadProject(file), QString());
    EXPECT_EQ(again.SourceDataBase()->Password(), QStringLiteral("AltesKennwort"));
}

// A save that fails because no key can be obtained must leave the earlier file byte for byte and
// leave no temporary file behind.
TEST_F(ProjectFileTest, FailedSaveLeavesTheOldFileByteForByte)
{
    CConverter c;
    buildSampleProject(c, m_dir.path());
    const QString file = path(QStringLiteral("Sicher.CPF"));
    ASSERT_EQ(c.SaveProject(file), QString());
    const QByteArray before = readFile(file);

    // No key can be had: the passwords cannot be protected, so the save must fail.
    const QString blocker = path(QStringLiteral("keinOrdner"));
    writeFile(blocker, "x");
    // XDG_CONFIG_HOME now names a regular file, so no configuration folder, and no key inside one,
    // can exist beneath it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker));
    c.ProjectName = QStringLiteral("geändert");
    c.SourceDataBase()->setPassword(QStringLiteral("neues Kennwort"));
    const QString result = c.SaveProject(QString());
    // Restored right after the save and before any assertion, so the checks that follow run with
    // the fixture's own configuration folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path()));

    EXPECT_TRUE(result.contains(QStringLiteral("Ein Fehler ist aufgetreten!")));
    EXPECT_EQ(readFile(file), before);
    // No temporary file stays behind.
    QStringList files = QDir(m_dir.path()).entryList({QStringLiteral("*.CPF*"), QStringLiteral("Sicher*")}, QDir::Files);
    EXPECT_EQ(files, QStringList{QStringLiteral("Sicher.CPF")});
}

// A new converter has no file name, so an empty name cannot be resolved: the message carries error
// number 75 and EditMode stays edNew.
TEST_F(ProjectFileTest, SaveWithoutFileNameReportsAndKeepsTheEditMode)
{
    CConverter c;
    const QString result = c.SaveProject(QString());
    EXPECT_TRUE(result.contains(QStringLiteral("Fehler Nr.: 75")));
    EXPECT_EQ(c.EditMode, edNew);
}

// Neither a missing file nor a file with a mismatched closing tag may replace the project that is
// already open.
TEST_F(ProjectFileTest, UnreadableOrBrokenFileLeavesTheOpenProject)
{
    CConverter c;
    buildSampleProject(c, m_dir.path());
    const QString good = path(QStringLiteral("Gut.CPF"));
    ASSERT_EQ(c.SaveProject(good), QString());
    const QStringList before = dumpProject(c);

    const QString missing = path(QStringLiteral("Fehlt.CPF"));
    QString result = c.LoadProject(missing);
    EXPECT_TRUE(result.startsWith(QStringLiteral("Das Dokument konnte nicht gelesen werden. Fehlertext : ")));
    EXPECT_TRUE(result.contains(QStringLiteral("Dateiname  : Fehlt.CPF")));
    EXPECT_EQ(dumpProject(c), before);

    const QString broken = path(QStringLiteral("Kaputt.CPF"));
    writeFile(broken, "<?xml version=\"1.0\"?>\n<PROJECT>\n<PROJECTNAME>x</PROJEKTNAME>\n</PROJECT>\n");
    result = c.LoadProject(broken);
    // The message quotes the line that failed to parse.
    EXPECT_TRUE(result.contains(QStringLiteral("<PROJECTNAME>x</PROJEKTNAME>")));
    EXPECT_TRUE(result.contains(QStringLiteral("Dateiname  : Kaputt.CPF")));
    EXPECT_EQ(dumpProject(c), before);
    // FileName still names the last file that loaded or saved successfully.
    EXPECT_EQ(c.FileName, good);
}

// Files a hostile user hands over: each is refused with a reason, quickly and without
// touching the open project.
TEST_F(ProjectFileTest, MalformedOrAbsurdDocumentsAreRefusedAndLeaveTheOpenProject)
{
    // Each case is refused with a reason. The long-line case needs a mismatched closing tag too,
    // so the parse fails and the message must show only an excerpt of the one-megabyte line.
    CConverter c;
    buildSampleProject(c, m_dir.path());
    const QString good = path(QStringLiteral("Gut.CPF"));
    ASSERT_EQ(c.SaveProject(good), QString());
    const QStringList before = dumpProject(c);

    // 60,000 nested levels against a limit of 256 levels.
    const QByteArray deep = QByteArray("<PROJECT><PROJECTNAME>") + QByteArray("<a>").repeated(60000) + "x"
        + QByteArray("</a>").repeated(60000) + "</PROJECTNAME></PROJECT>";
    // 1 << 20 is 1,048,576 characters of y on a single line.
    const QByteArray longLine = "<PROJECT><PROJECTNAME>" + QByteArray(1 << 20, 'y') + "</PROJEKTNAME></PROJECT>";
    const struct { const char *name; QByteArray bytes; const char *reason; } cases[] = {
        {"60,000 nested elements", deep, "tiefer als 256 Ebenen"},
        {"an attribute given twice", "<PROJECT><JOBS COUNT=\"1\" COUNT=\"2\"/></PROJECT>", "Attribut COUNT"},
        {"a second root element", "<PROJECT/>\n<PROJECT><PROJECTNAME>b</PROJECTNAME></PROJECT>", "Wurzelelement"},
        {"NUL in a text", "<PROJECT><PROJECTNAME>a&#0;b</PROJECTNAME></PROJECT>", "Zeichen 0"},
        {"NUL in an attribute, hex", "<PROJECT><JOBS COUNT=\"1&#x000;\"/></PROJECT>", "Zeichen 0"},
        {"a megabyte line", longLine, "yyyy"},
    };
    // Runs every case against the same open project, so a case that wrongly altered it would make
    // the following comparisons fail as well.
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        // One file name serves every case; writeFile truncates it each time.
        const QString file = path(QStringLiteral("Feindlich.CPF"));
        writeFile(file, k.bytes);
        const QString result = c.LoadProject(file);
        EXPECT_TRUE(result.startsWith(QStringLiteral("Das Dokument konnte nicht gelesen werden. Fehlertext : ")))
            << qPrintable(result.left(300));
        EXPECT_TRUE(result.contains(QString::fromUtf8(k.reason))) << qPrintable(result.left(300));
        // The message quotes a short piece of the line, never the whole of it.
        EXPECT_LT(result.size(), 600);
        EXPECT_EQ(dumpProject(c), before);
        EXPECT_EQ(c.FileName, good);
    }
}

// Inside CDATA, &#0; is plain text and not a character reference, so the NUL rule does not apply.
// startsWith is used because the default block is appended after the script.
TEST_F(ProjectFileTest, ReferenceToNulInsideCDataIsScriptText)
{
    const QString file = path(QStringLiteral("Null.CPF"));
    writeFile(file, "<PROJECT><SCRIPTONSTART><![CDATA[x = \"&#0;\"]]></SCRIPTONSTART></PROJECT>");
    CConverter c;
    ASSERT_EQ(c.LoadProject(file), QString());
    EXPECT_TRUE(c.ScriptOnStart.startsWith(QStringLiteral("x = \"&#0;\"")));
}

TEST_F(ProjectFileTest, OversizedFileIsRefusedBeforeItIsRead)
{
    const QString file = path(QStringLiteral("Riesig.CPF"));
    {
        // Sparse: the size is there without the bytes being written.
        QFile big(file);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write("<PROJECT>");
        // 64 × 1024 × 1024 + 1 = 67,108,865 bytes, one byte over the limit that the message names.
        ASSERT_TRUE(big.resize(qint64(64) * 1024 * 1024 + 1));
    }
    CConverter c;
    c.ProjectName = QStringLiteral("offen");
    const QString result = c.LoadProject(file);
    EXPECT_TRUE(result.contains(QStringLiteral("zu groß für eine Projektdatei (höchstens 64 MB)"))) << qPrintable(result);
    // The name set before the load shows that the open project was not replaced.
    EXPECT_EQ(c.ProjectName, QStringLiteral("offen"));
}

// Loading opens the stores a file names and makes nothing: the missing file of an
// Access-kind target, and its folder, are made only when the store is opened for writing.
TEST_F(ProjectFileTest, LoadMakesNoFileOrFolder)
{
    // The target names an Access-kind file inside a folder that does not exist.
    const QString file = path(QStringLiteral("Neu.CPF"));
    const QString folder = path(QStringLiteral("neu"));
    {
        CConverter c;
        c.DestDataBase()->setDatabaseType(dbtAccess);
        c.DestDataBase()->DatabaseFileName = folder + QStringLiteral("/ziel.mdb");
        // The inner scope destroys the converter that saved the file before the load starts.
        ASSERT_EQ(c.SaveProject(file), QString());
    }
    CConverter c;
    ASSERT_EQ(c.LoadProject(file), QString());
    EXPECT_FALSE(QFileInfo::exists(folder));
    // Only the source, which names no store, is reported: a target file that the first
    // run makes is no fault.
    ASSERT_EQ(c.Logs()->Count(), 1);
    EXPECT_TRUE(c.Logs()->Item(1)->Message.startsWith(QStringLiteral("Quelldatenbank öffnen : ")));

    // Opening for writing creates both the folder and the file, and reports no error.
    c.DestDataBase()->OpenForWriting();
    EXPECT_EQ(c.DestDataBase()->ErrorNumber(), 0) << qPrintable(c.DestDataBase()->LastErrorMessage());
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/ziel.mdb")));
}

// A server out of reach (its host swallows the connection attempt) holds the load up only
// for the login time-out, once, not again for every job; without one the load waited for
// minutes. A port whose queue of
// connections is full drops further attempts as such a host does. The bound below is many
// times the time-out.
TEST_F(ProjectFileTest, ServerOutOfReachHoldsTheLoadUpOnlyBriefly)
{
    // Creates a server on a free local port whose queue stays full. The address has port 0, so the
    // kernel picks one, and getsockname reads it back. listen is called with a backlog of 0 and
    // nothing is ever accepted, so three non-blocking connects take up the queue and later
    // connection attempts go unanswered. Their results are ignored, since a non-blocking connect
    // may return before it completes. The scope guard closes every descriptor, even when an ASSERT
    // returns early.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    std::vector<int> fillers;
    auto closeAll = qScopeGuard([&] {
        for (int fd : fillers)
            ::close(fd);
        ::close(listener);
    });
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), length), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length), 0);
    for (int i = 0; i < 3; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ASSERT_GE(fd, 0);
        fillers.push_back(fd);
        ::connect(fd, reinterpret_cast<sockaddr *>(&address), length);
    }
    const QString port = QString::number(ntohs(address.sin_port));

    const QString file = path(QStringLiteral("Stumm.CPF"));
    {
        CConverter c;
        CDatabase *mySql = c.SourceDataBase();
        mySql->setDatabaseType(dbtMySQL);
        mySql->ServerName = QStringLiteral("127.0.0.1");
        mySql->PortAdress = port;
        mySql->DatabaseName = QStringLiteral("kunden");
        mySql->UserName = QStringLiteral("u");
        CDatabase *postgres = c.DestDataBase();
        postgres->setDatabaseType(dbtODBC);
        postgres->DriverName = QStringLiteral("PostgreSQL Unicode");
        // Here the server field holds the host and the port joined by a comma.
        postgres->ServerName = QStringLiteral("127.0.0.1,") + port;
        postgres->DatabaseName = QStringLiteral("kunden");
        postgres->UserName = QStringLiteral("u");
        // Jobs without columns, which a load would read from the stores.
        for (const char *caption : {"erste", "zweite"})
            c.Jobs()->Add()->Caption = QString::fromLatin1(caption);
        ASSERT_EQ(c.SaveProject(file), QString());
    }
    CConverter c;
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(c.LoadProject(file), QString());
    // One minute, far above one login time-out, yet below the repeated waits this guards against.
    EXPECT_LT(timer.elapsed(), 60 * 1000);
    EXPECT_EQ(c.Jobs()->Count(), 2);
    // One entry per store, not one per job.
    ASSERT_EQ(c.Logs()->Count(), 2);
    EXPECT_TRUE(c.Logs()->Item(1)->Message.startsWith(QStringLiteral("Quelldatenbank öffnen : ")));
    EXPECT_TRUE(c.Logs()->Item(2)->Message.startsWith(QStringLiteral("Zieldatenbank öffnen : ")));
}

TEST_F(ProjectFileTest, SecondOperationWhileOneRunsIsRefused)
{
    CConverter c;
    buildSampleProject(c, m_dir.path());
    const QString file = path(QStringLiteral("Lauf.CPF"));
    QString nested;
    // The job list yields to the message loop while it saves; a click arriving then
    // must not start a load into the half-written project.
    QTimer::singleShot(0, &c, [&] { nested = c.LoadProject(file); });
    ASSERT_EQ(c.SaveProject(file), QString());
    // The nested load is refused with a message, and the three jobs are still there.
    EXPECT_TRUE(nested.contains(QStringLiteral("bereits ein Projekt")));
    EXPECT_EQ(c.Jobs()->Count(), 3);
    // Once the save has ended, the next operation runs.
    EXPECT_EQ(c.LoadProject(file), QString());
}

TEST_F(ProjectFileTest, LoadAndSaveShowTheirStepsInTheProgressWindow)
{
    CConverter c;
    buildSampleProject(c, m_dir.path());
    const QString file = path(QStringLiteral("Fortschritt.CPF"));
    QStringList seen;
    // Records the title and label of the progress window, if one is open when the timer fires.
    auto look = [&] {
        if (frmWork *form = currentWorkForm())
            seen << form->windowTitle() + QLatin1Char('|') + form->Label1->text();
    };
    // Each single-shot timer fires once, during the operation that follows it, so seen gets
    // exactly one entry per operation.
    QTimer::singleShot(0, &c, look);
    ASSERT_EQ(c.SaveProject(file), QString());
    // The progress window is gone once each operation returns.
    EXPECT_EQ(currentWorkForm(), nullptr);
    QTimer::singleShot(0, &c, look);
    ASSERT_EQ(c.LoadProject(file), QString());
    EXPECT_EQ(currentWorkForm(), nullptr);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Projekt wird gesichert|Aufgaben werden gesichert"),
                                 QStringLiteral("Projekt wird geöffnet|Aufgaben werden geladen")}));
}

TEST_F(ProjectFileTest, JobRemovedWhileTheListIsSavedIsPassedOver)
{
    CConverter c;
    buildSampleProject(c, m_dir.path());
    const QString file = path(QStringLiteral("Weniger.CPF"));
    // The caption is captured before the removal; after it, this job is the second one.
    const QString third = c.Jobs()->Item(vb::Variant(3))->Caption;
    // A click on the job panel while the save yields to the message loop.
    QTimer::singleShot(0, &c, [&] { c.Jobs()->Remove(vb::Variant(2)); });
    ASSERT_EQ(c.SaveProject(file), QString());

    CConverter loaded;
    ASSERT_EQ(loaded.LoadProject(file), QString());
    ASSERT_EQ(loaded.Jobs()->Count(), 2);
    EXPECT_EQ(loaded.Jobs()->Item(vb::Variant(2))->Caption, third);
}

TEST_F(ProjectFileTest, LoadedJScriptProjectGetsTheJScriptDefaultFunctions)
{
    const QString file = path(QStringLiteral("JS.CPF"));
    // SCRIPTLANGUAGE 2 loads as sclJavaScript. The start script gets CR LF and the JScript default
    // block. The absent end script becomes CR LF plus its own default block, and a missing module
    // list yields one module named Module1.
    writeFile(file, "<?xml version=\"1.0\"?>\n<?encoding iso-8859-1?>\n<PROJECT><SCRIPTLANGUAGE>2</SCRIPTLANGUAGE>"
                    "<SCRIPTONSTART><![CDATA[var a = 1;]]></SCRIPTONSTART></PROJECT>\n");
    CConverter c;
    ASSERT_EQ(c.LoadProject(file), QString());
    EXPECT_EQ(c.ScriptLanguage, sclJavaScript);
    EXPECT_EQ(c.ScriptOnStart, QStringLiteral("var a = 1;\r\n")
                                   + converter::defaultScriptBlock(QStringLiteral("drOnStart"), 2, true));
    EXPECT_EQ(c.ScriptOnEnd, QStringLiteral("\r\n") + converter::defaultScriptBlock(QStringLiteral("drOnEnd"), 2, false));
    ASSERT_EQ(c.ScriptModules()->Count(), 1);
    EXPECT_EQ(c.ScriptModules()->Item(1)->Name, QStringLiteral("Module1"));
    // Neither store has connection data: each failure to open is a note, not an error.
    ASSERT_EQ(c.Logs()->Count(), 2);
    EXPECT_TRUE(c.Logs()->Item(1)->Message.startsWith(QStringLiteral("Quelldatenbank öffnen : ")));
    EXPECT_TRUE(c.Logs()->Item(2)->Message.startsWith(QStringLiteral("Zieldatenbank öffnen : ")));
}

TEST_F(ProjectFileTest, DeclaredOrGuessedEncodingIsHonoured)
{
    struct Case { const char *name; QByteArray bytes; const char *expected; };
    // Each case pairs raw file bytes with the text the project name must read as: a declared
    // encoding, UTF-8 detected without a declaration, a guessed Windows code page, Latin-9, and
    // UTF-16 with a byte-order mark.
    const Case cases[] = {
        {"latin-1 declared", QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><PROJECT><PROJECTNAME>Gr\xf6\xdf" "e"
                                        "</PROJECTNAME></PROJECT>"), "Größe"},
        {"utf-8 without declaration", QByteArray("<PROJECT><PROJECTNAME>Gr\xc3\xb6\xc3\x9f" "e</PROJECTNAME></PROJECT>"),
         "Größe"},
        {"windows-1252 guessed", QByteArray("<PROJECT><PROJECTNAME>\x80 5</PROJECTNAME></PROJECT>"), "€ 5"},
        {"latin-9 declared", QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><PROJECT><PROJECTNAME>\xa4 "
                                        "\xf6</PROJECTNAME></PROJECT>"), "€ ö"},
        {"utf-16 with byte-order mark",
         QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)(
             QStringLiteral("<PROJECT><PROJECTNAME>Größe</PROJECTNAME></PROJECT>")),
         "Größe"},
    };
    for (const Case &c : cases) {
        const QString file = path(QStringLiteral("Kodierung.CPF"));
        writeFile(file, c.bytes);
        // A new converter for every case, so no earlier name can carry over.
        CConverter converter;
        EXPECT_EQ(converter.LoadProject(file), QString()) << c.name;
        EXPECT_EQ(converter.ProjectName, QString::fromUtf8(c.expected)) << c.name;
    }
}

// A damaged number or flag costs only that value: it takes its default, and the event log
// names where it stood.
TEST_F(ProjectFileTest, BadNumbersAndFlagsTakeTheirDefaultsWithAWarning)
{
    const QString file = path(QStringLiteral("Zahl.CPF"));
    // 1e400 is not an integer, the 20-digit value overflows and NaN is not a number, so they fall
    // back to 0, 20 and 1. The flags "maybe" and "%1" fall back to TRUE and FALSE, while the valid
    // MAXRECORDS of 7 on the job is kept.
    writeFile(file, "<?xml version=\"1.0\"?>\n<PROJECT><PROJECTNAME>Neu</PROJECTNAME>"
                    "<MAXRECORDS>1e400</MAXRECORDS><MAXDEMODATA>99999999999999999999</MAXDEMODATA>"
                    "<SCRIPTLANGUAGE>NaN</SCRIPTLANGUAGE>"
                    "<JOBS COUNT=\"1\"><JOB ENABLED=\"maybe\" CANCELONERROR=\"%1\" MAXRECORDS=\"7\"/></JOBS>"
                    "</PROJECT>\n");
    CConverter c;
    ASSERT_EQ(c.LoadProject(file), QString());
    EXPECT_EQ(c.ProjectName, QStringLiteral("Neu"));
    EXPECT_EQ(c.MaxRecords, 0);
    EXPECT_EQ(c.MaxDemoData(), 20);
    EXPECT_EQ(c.ScriptLanguage, sclVBScript);
    ASSERT_EQ(c.Jobs()->Count(), 1);
    EXPECT_TRUE(c.Jobs()->Item(1)->Enabled);
    EXPECT_FALSE(c.Jobs()->Item(1)->CancelOnError);
    EXPECT_EQ(c.Jobs()->Item(1)->MaxRecords, 7);
    QStringList warnings;
    for (int i = 1; i <= c.Logs()->Count(); ++i) {
        if (c.Logs()->Item(i)->Message.startsWith(QStringLiteral("Ungültiger")))
            warnings << c.Logs()->Item(i)->Message;
    }
    // Warnings come in document order and quote the bad value unchanged; the literal %1 must
    // survive into the text.
    EXPECT_EQ(warnings,
              (QStringList{
                  QStringLiteral("Ungültiger Zahlenwert \"1e400\" im Element MAXRECORDS; der Vorgabewert 0 wird verwendet."),
                  QStringLiteral("Ungültiger Zahlenwert \"99999999999999999999\" im Element MAXDEMODATA; der Vorgabewert "
                                 "20 wird verwendet."),
                  QStringLiteral("Ungültiger Zahlenwert \"NaN\" im Element SCRIPTLANGUAGE; der Vorgabewert 1 wird "
                                 "verwendet."),
                  QStringLiteral("Ungültiger Wahrheitswert \"maybe\" im Attribut ENABLED des Elements JOB; der "
                                 "Vorgabewert TRUE wird verwendet."),
                  QStringLiteral("Ungültiger Wahrheitswert \"%1\" im Attribut CANCELONERROR des Elements JOB; der "
                                 "Vorgabewert FALSE wird verwendet.")}));
}

// A file that fails on its way in is no half-loaded project: the open one stays whole.
TEST_F(ProjectFileTest, LoadThatFailsHalfwayLeavesTheOpenProjectWhole)
{
    // The extra log entry and the stored counts show that a failed load adds no log entries
    // either.
    CConverter c;
    buildSampleProject(c, m_dir.path());
    const QString good = path(QStringLiteral("Gut.CPF"));
    ASSERT_EQ(c.SaveProject(good), QString());
    c.Logs()->AddLog(QStringLiteral("vorher"));
    const QStringList before = dumpProject(c);
    const int logs = c.Logs()->Count();

    const QString file = path(QStringLiteral("Halb.CPF"));
    // A job item without its statement element cannot be read.
    writeFile(file, "<PROJECT><PROJECTNAME>Halb</PROJECTNAME><JOBS COUNT=\"1\"><JOB CAPTION=\"a\">"
                    "<ITEMSOURCE/></JOB></JOBS></PROJECT>");
    const QString result = c.LoadProject(file);
    EXPECT_TRUE(result.contains(QStringLiteral("SQL-Element"))) << qPrintable(result);
    EXPECT_EQ(dumpProject(c), before);
    EXPECT_EQ(c.FileName, good);
    EXPECT_EQ(c.Logs()->Count(), logs);

    // The project that loads afterwards answers its own converter everywhere.
    ASSERT_EQ(c.LoadProject(good), QString());
    ASSERT_EQ(c.SaveProject(QString()), QString());
    EXPECT_EQ(c.Jobs()->Item(1)->Converter(), &c);
    EXPECT_EQ(c.SourceDataBase()->Converter(), &c);
}

// Whatever form a password has in a store's connection text, the file holds none of it,
// and a file with a protected password is readable by its owner only.
TEST_F(ProjectFileTest, NoPasswordFormReachesTheFileInClear)
{
    // Passwords in double quotes, single quotes, after a key written with spaces, nested inside a
    // quoted property with doubled quotes, and followed by a semicolon and braces. Each contains
    // "Secret", which the saved file must not contain.
    const char *const texts[] = {
        "Provider=MSDASQL.1;Data Source=x;User ID=u;PWD=\"dq;Secret\"",
        "Provider=MSDASQL.1;Data Source=x;User ID=u;PWD='sq;Secret'",
        "Provider=MSDASQL.1;Data Source=x;User ID=u;Password = \"sp;Secret\"",
        "Provider=MSDASQL;Extended Properties=\"DRIVER={X};PWD=\"\"in;Secret\"\";OPTION=3\"",
        "Provider=SQLOLEDB.1;Data Source=x;User ID=u;PWD=;Secret{h}eim;Database=d",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        CConverter c;
        c.SourceDataBase()->setConnectionString(QString::fromUtf8(text));
        const QString file = path(QStringLiteral("Kennwort.CPF"));
        ASSERT_EQ(c.SaveProject(file), QString());
        EXPECT_FALSE(readFile(file).contains("Secret"));
        // When a password was found, the file may grant only owner read and write. The user bits
        // are masked out first, because Qt reports them alongside the owner bits.
        if (!c.SourceDataBase()->Password().isEmpty()) {
            EXPECT_EQ(QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        // Removed so that every connection text starts from no file.
        QFile::remove(file);
    }
}

// After the key was lost, a load says once which stores' passwords are gone and why; a
// project whose passwords all turn back says nothing.
TEST_F(ProjectFileTest, PasswordsThatCannotBeDecryptedAreReportedOncePerLoad)
{
    CConverter c;
    buildSampleProject(c, m_dir.path());
    const QString file = path(QStringLiteral("Schluessel.CPF"));
    ASSERT_EQ(c.SaveProject(file), QString());
    // Collects the log messages that report passwords which could not be recovered.
    auto reports = [](CConverter &project) {
        QStringList found;
        for (int i = 1; i <= project.Logs()->Count(); ++i) {
            if (project.Logs()->Item(i)->Message.startsWith(QStringLiteral("Die gespeicherten Kennwörter")))
                found << project.Logs()->Item(i)->Message;
        }
        return found;
    };
    {
        // With the key still present, every password comes back and nothing is reported.
        CConverter loaded;
        ASSERT_EQ(loaded.LoadProject(file), QString());
        EXPECT_EQ(reports(loaded), QStringList());
    }

    // Deleting the key file makes every protected password unreadable.
    ASSERT_TRUE(QFile::remove(converter::PasswordProtection::keyFilePath()));
    CConverter loaded;
    ASSERT_EQ(loaded.LoadProject(file), QString());
    const QStringList found = reports(loaded);
    // One message names the source, the target, and the one job whose target has its own store
    // (job 2), quoting its caption, and says that the key file is missing.
    ASSERT_EQ(found.size(), 1);
    EXPECT_TRUE(found.first().contains(QStringLiteral(": Quelldatenbank, Zieldatenbank, Aufgabe „")))
        << qPrintable(found.first());
    EXPECT_TRUE(found.first().contains(QStringLiteral("“ (Ziel). Die Schlüsseldatei "))) << qPrintable(found.first());
    EXPECT_TRUE(found.first().contains(QStringLiteral(" fehlt."))) << qPrintable(found.first());
}

TEST_F(ProjectFileTest, UndecryptablePasswordIsWrittenBackUnchanged)
{
    CConverter c;
    buildSampleProject(c, m_dir.path());
    const QString file = path(QStringLiteral("Fremd.CPF"));
    ASSERT_EQ(c.SaveProject(file), QString());
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(file.toUtf8().constData()));
    // The protected source password exactly as it was written.
    const std::string stored = doc.child("PROJECT").child("DATABASESOURCE").attribute("PASSWORD").value();

    // Another user's machine: another key.
    ConfigHome otherUser;
    CConverter elsewhere;
    ASSERT_EQ(elsewhere.LoadProject(file), QString());
    // The password cannot be recovered, so it loads as empty.
    EXPECT_EQ(elsewhere.SourceDataBase()->Password(), QString());
    ASSERT_EQ(elsewhere.SaveProject(QString()), QString());
    pugi::xml_document again;
    ASSERT_TRUE(again.load_file(file.toUtf8().constData()));
    // Saving writes the unrecoverable value back unchanged, so the rightful owner can still read
    // it.
    EXPECT_EQ(std::string(again.child("PROJECT").child("DATABASESOURCE").attribute("PASSWORD").value()), stored);
}

} // namespace

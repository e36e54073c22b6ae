/*
 * Tests the top-level converter object: its defaults, Clear, the default drOnStart and drOnEnd
 * script blocks in VBScript and JScript, folder properties, the new-project prompt, and signals
 * with several receivers. Further tests reach the model through COM-style creation by ProgID and
 * property lookup by name, and from VBScript code run through a ScriptControl. The last test
 * checks that JobEdit turns every kind of exception from the job editor into a German error report
 * and leaves the job list unchanged.
 */
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/CJobs.h"
#include "converter/model/CLogs.h"
#include "converter/model/CScriptModules.h"
#include "converter/model/DefaultScripts.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"
#include "platform/script/ScriptControl.h"
#include "platform/ui/ScriptedPromptService.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "support/ScriptedConverterWindows.h"

#include <QDir>
#include <QTemporaryDir>
#include "converter/QtTestPrinters.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>

namespace {

// Sixty-seven asterisks make the top and bottom border lines of the comment box in each default
// script block.
const QString star67 = QString(67, QLatin1Char('*'));

TEST(ConverterTest, NewConverterDefaults)
{
    CConverter c;
    EXPECT_EQ(c.Version(), QStringLiteral("Version 2.5"));
    EXPECT_EQ(c.ProductName(), QStringLiteral("drConvert"));
    EXPECT_EQ(c.ScriptOnStart, QString());
    EXPECT_EQ(c.ScriptOnEnd, QString());
    EXPECT_EQ(c.EditMode, edNew);
    EXPECT_EQ(c.SourceDataBase()->DatabaseDirection(), dbdSource);
    EXPECT_EQ(c.DestDataBase()->DatabaseDirection(), dbdTarget);
    EXPECT_EQ(c.SourceDataBase()->Converter(), &c);
    EXPECT_EQ(c.ScriptModules()->Converter(), &c);
    EXPECT_NE(c.XMLLib(), nullptr);
    EXPECT_EQ(c.MaxDemoData(), 20);
    // Zero is not taken as a limit; the value stays 20.
    c.setMaxDemoData(0);
    EXPECT_EQ(c.MaxDemoData(), 20);
    // Language 0 is JScript and 1 is VBScript.
    c.ScriptLanguage = 0;
    EXPECT_EQ(c.ScriptLanguageAsString(), QStringLiteral("JScript"));
    c.ScriptLanguage = 1;
    EXPECT_EQ(c.ScriptLanguageAsString(), QStringLiteral("VBScript"));
}

TEST(ConverterTest, ClearGivesTheVBScriptDefaultFunctions)
{
    CConverter c;
    c.ScriptLanguage = sclJavaScript;
    c.ProjectName = QStringLiteral("x");
    c.WorkingDirectory = QStringLiteral("/bleibt");
    c.Logs()->AddLog(QStringLiteral("alt"));
    c.Jobs()->Add();
    c.Clear();
    EXPECT_EQ(c.ScriptLanguage, sclVBScript);
    EXPECT_EQ(c.ProjectName, QString());
    // Clear keeps the working directory but resets the project name, logs, jobs, source type and
    // script language.
    EXPECT_EQ(c.WorkingDirectory, QStringLiteral("/bleibt"));
    EXPECT_EQ(c.Logs()->Count(), 0);
    EXPECT_EQ(c.Jobs()->Count(), 0);
    EXPECT_EQ(c.SourceDataBase()->DatabaseType(), dbtUndefined);
    const QString crlf = QStringLiteral("\r\n");
    // Expected VBScript block: CRLF, a border of a quote and 67 stars, four lines holding only a
    // quote, the border again, a blank line, then a function that returns True. The end block is
    // the same text with drOnEnd.
    const QString expected = crlf + QLatin1Char('\'') + star67 + crlf + QStringLiteral("'\r\n'\r\n'\r\n'\r\n")
        + QLatin1Char('\'') + star67 + crlf + crlf + QStringLiteral("Function drOnStart()") + crlf
        + QStringLiteral("\tdrOnStart = True") + crlf + QStringLiteral("End Function") + crlf + crlf;
    EXPECT_EQ(c.ScriptOnStart, expected);
    QString end = expected;
    end.replace(QStringLiteral("drOnStart"), QStringLiteral("drOnEnd"));
    EXPECT_EQ(c.ScriptOnEnd, end);
}

TEST(ConverterTest, DefaultBlocksOfBothLanguages)
{
    const QString crlf = QStringLiteral("\r\n");
    // The JScript box uses // in place of the VBScript quote character.
    const QString box = QStringLiteral("//") + star67 + crlf + QStringLiteral("//\r\n//\r\n//\r\n//\r\n")
        + QStringLiteral("//") + star67 + crlf;
    CConverter c;
    c.ScriptLanguage = sclJavaScript;
    c.CheckMainScriptOnEnd();
    EXPECT_EQ(c.ScriptOnEnd, crlf + box + QStringLiteral("function drOnEnd()\r\n{\r\n\treturn true\r\n}\r\n"));
    c.CheckMainScriptOnStart();
    EXPECT_EQ(c.ScriptOnStart, crlf + box + crlf + QStringLiteral("function drOnStart()\r\n{\r\n\treturn true\r\n}\r\n"));

    // The name anywhere, in any case, counts as present.
    c.ScriptOnStart = QStringLiteral("' ruft dronstart nicht auf");
    c.CheckMainScriptOnStart();
    // The check only adds the block when the name is missing, so the text stays as it was set.
    EXPECT_EQ(c.ScriptOnStart, QStringLiteral("' ruft dronstart nicht auf"));
}

TEST(ConverterTest, FolderPropertiesCreateMissingFolders)
{
    QTemporaryDir dir;
    CConverter c;
    const QString folder = dir.filePath(QStringLiteral("Projekte"));
    c.setProjectDirectory(folder);
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(c.ProjectDirectory(), folder);
    const QString errors = dir.filePath(QStringLiteral("Fehler"));
    c.setErrorDirectory(errors);
    EXPECT_TRUE(QDir(errors).exists());
    // Setting the same existing folder again keeps the value unchanged.
    c.setProjectDirectory(folder);
    EXPECT_EQ(c.ProjectDirectory(), folder);
}

TEST(ConverterTest, HasProjectOffersANewProjectWhileThereIsNone)
{
    ui::ScriptedPromptService prompts;
    // The scripted service answers the expected message with No, so HasProject returns false; a
    // pending count of 0 afterwards shows the prompt was actually shown.
    prompts.expectMessage(ui::vbNo, QStringLiteral("zuerst ein Projekt Neu anlegen"));
    CConverter c;
    EXPECT_FALSE(c.HasProject());
    EXPECT_EQ(prompts.pendingCount(), 0);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown().first().title, QStringLiteral("drConvert"));
    EXPECT_EQ(prompts.shown().first().style, ui::vbYesNo | ui::vbExclamation);

    c.EditMode = edEdit;
    // In edit mode there is a project, so no second prompt appears.
    EXPECT_TRUE(c.HasProject());
    EXPECT_EQ(prompts.shown().size(), 1);
}

TEST(ConverterTest, EventsReachEverySink)
{
    CConverter c;
    QStringList seen;
    QObject::connect(&c, &CConverter::DebugEvent, [&](const QString &m) { seen << QStringLiteral("d1:") + m; });
    QObject::connect(&c, &CConverter::DebugEvent, [&](const QString &m) { seen << QStringLiteral("d2:") + m; });
    QObject::connect(&c, &CConverter::ErrorEvent, [&](const QString &m) { seen << QStringLiteral("e:") + m; });
    c.FireDebugEvent(QStringLiteral("a"));
    c.FireErrorEvent(QStringLiteral("b"));
    // Both debug receivers get the message, in the order they were connected.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("d1:a"), QStringLiteral("d2:a"), QStringLiteral("e:b")}));
}

TEST(ConverterTest, ClassesAreCreatableByProgIdAndReachableByName)
{
    // Classes are created by "drConverter." plus the class name; property names are matched
    // regardless of case, as "version" shows.
    std::unique_ptr<QObject> object(com::createObject(QStringLiteral("drConverter.CConverter")));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(vb::CStr(com::get(object.get(), u"ProductName")), QStringLiteral("drConvert"));
    EXPECT_EQ(vb::CStr(com::get(object.get(), u"version")), QStringLiteral("Version 2.5"));

    // Default members: Jobs(1) is Jobs.Item(1).
    auto *c = static_cast<CConverter *>(object.get());
    c->Jobs()->Add()->Caption = QStringLiteral("Erste");
    const vb::Variant jobs = com::get(object.get(), u"Jobs");
    QList<vb::Variant> arguments{vb::Variant(1)};
    // Calling the list object with argument 1 and no member name goes to its default member Item.
    const vb::Variant job = com::getDefault(jobs.objectValue(), arguments);
    EXPECT_EQ(vb::CStr(com::get(job.objectValue(), u"Caption")), QStringLiteral("Erste"));

    for (const char *name : {"CJobs", "CJob", "CJobItem", "CJobItemColumns", "CJobItemColumn", "CJobItemFilters",
                             "CJobItemFilter", "CScriptModules", "CScriptModule", "CLogs", "CLog", "CXMLADO",
                             "CDatabase", "CSession"}) {
        std::unique_ptr<QObject> made(com::createObject(QStringLiteral("drConverter.") + QLatin1String(name)));
        EXPECT_NE(made, nullptr) << name;
    }
}

TEST(ConverterTest, VBScriptReachesTheModelByName)
{
    CConverter c;
    c.Jobs()->Add()->Caption = QStringLiteral("Erste");
    CJob *second = c.Jobs()->Add();
    second->Caption = QStringLiteral("Zweite");
    second->JobSource()->Columns()->Add()->Name = QStringLiteral("Nr");

    script::ScriptControl control;
    control.AddObject(QStringLiteral("Converter"), &c);
    // Item is the default member of the lists; names in any letter case.
    control.AddCode(QStringLiteral(
        "Function Probe()\r\n"
        "  Probe = converter.JOBS(2).caption & \"|\" & Converter.Jobs.Item(\"1\").Caption & \"|\" _\r\n"
        "    & Converter.Jobs(2).JobSource.Columns(1).Name & \"|\" & Converter.Jobs.Count\r\n"
        "End Function\r\n"
        "Sub Rename()\r\n"
        "  Converter.Jobs(1).Caption = \"Neu\"\r\n"
        "  Converter.Logs.AddLog \"aus dem Skript\"\r\n"
        "End Sub\r\n"
        "Function Made()\r\n"
        "  Dim logs\r\n"
        "  Set logs = CreateObject(\"drConverter.CLogs\")\r\n"
        "  logs.AddLog \"x\"\r\n"
        "  Made = TypeName(logs.Item(1)) & logs(1).Index\r\n"
        "End Function\r\n"));
    // Job 2's caption, job 1 found by key "1", job 2's first source column, and a count of 2,
    // joined with "|".
    EXPECT_EQ(vb::CStr(control.Run(QStringLiteral("Probe"))), QStringLiteral("Zweite|Erste|Nr|2"));
    control.Run(QStringLiteral("Rename"));
    EXPECT_EQ(c.Jobs()->Item(vb::Variant(1))->Caption, QStringLiteral("Neu"));
    ASSERT_EQ(c.Logs()->Count(), 1);
    EXPECT_EQ(c.Logs()->Item(vb::Variant(1))->Message, QStringLiteral("aus dem Skript"));
    // The script's own CreateObject makes a separate log list: TypeName gives "CLog" and Index
    // gives 1, so the result is "CLog1".
    EXPECT_EQ(vb::CStr(control.Run(QStringLiteral("Made"))), QStringLiteral("CLog1"));
}

} // namespace

namespace {

// Whatever the job editor fails with, JobEdit answers the German report of it (which the
// job list shows) and keeps the list as it was.
TEST(ConverterTest, JobEditReportsEveryFailureOfTheEditor)
{
    const struct
    {
        const char *name;
        std::function<bool(CJob &)> editor;
        const char *reportContains;
    } cases[] = {
        {"vb", [](CJob &) -> bool { throw vb::Error(5, QStringLiteral("Falscher Aufruf"), QStringLiteral("frmJob")); },
         "Fehler Nr.: 5"},
        {"std", [](CJob &) -> bool { throw std::runtime_error("Editor kaputt"); }, "Editor kaputt"},
        {"memory", [](CJob &) -> bool { throw std::bad_alloc(); }, "Fehler Nr.: 7"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CConverter converter;
        converter.DestDataBase()->setDatabaseType(dbtAccess);
        converter.Jobs()->Add()->Caption = QStringLiteral("A");
        ScriptedConverterWindows windows;
        // The scripted windows call this function in place of the real job editor.
        windows.job = c.editor;
        const QString edited = vb::CStr(converter.JobEdit(1, -1));
        EXPECT_TRUE(edited.contains(QStringLiteral("Ein Fehler ist aufgetreten!"))) << qPrintable(edited);
        EXPECT_TRUE(edited.contains(QLatin1String(c.reportContains))) << qPrintable(edited);
        // The second form of the call reports the same failure, and the list still holds only the
        // one job.
        const QString added = vb::CStr(converter.JobEdit(-1, 1));
        EXPECT_TRUE(added.contains(QLatin1String(c.reportContains))) << qPrintable(added);
        EXPECT_EQ(converter.Jobs()->Count(), 1);
        // Clears the pending error left by this case so it does not carry into the next one.
        vb::PendingError::clear();
    }
}

} // namespace

/*
 * Runs the scripts built by the generated namespace against a ScriptControl that is loaded the way
 * a job is, once in VBScript and once in JScript through the test parameter. The fixture adds the
 * default start and end blocks and the host built-ins to the control, then exposes two
 * MemoryRecordset objects as Source and Destination. Each test then adds a conversion script in a
 * module of its own, or a search condition, runs it, and checks the values it leaves in
 * Destination or returns.
 */
#include <gtest/gtest.h>

#include <QUuid>

#include "platform/script/HostBuiltins.h"
#include "platform/script/ScriptControl.h"
#include "platform/vb/Conversions.h"
#include "platform/script/GeneratedScripts.h"
#include "support/MemoryRecordset.h"

using generated::Language;

namespace {

// A job's loading as the engine does it: start and end scripts, the built-ins, the named
// objects with their members, the job's script in its own module.
class GeneratedScriptsTest : public ::testing::TestWithParam<Language>
{
protected:
    void SetUp() override
    {
        // The language is set first so that every AddCode below is taken in that language.
        control.setLanguage(generated::languageName(GetParam()));
        control.Reset();
        // With no timeout a run is not cut off, so each result depends only on the script.
        control.setTimeout(script::ScriptControl::NoTimeout);
        // The start and end blocks each begin with a CR LF, as they are when appended to an empty
        // script.
        control.AddCode(generated::defaultScript(GetParam(), true));
        control.AddCode(generated::defaultScript(GetParam(), false));
        for (const QString &text : script::hostBuiltinCode(generated::languageName(GetParam())))
            control.AddCode(text);

        // Source holds one record: an integer ID, a 26-letter Name that is long enough to show
        // truncation, and a null Born.
        source.fields()->append(QStringLiteral("ID"), vb::Variant(qint32(17)));
        source.fields()->append(QStringLiteral("Name"), vb::Variant(QStringLiteral("Abcdefghijklmnopqrstuvwxyz")));
        source.fields()->append(QStringLiteral("Born"), vb::Variant::null());
        destination.fields()->append(QStringLiteral("Nr"));
        destination.fields()->append(QStringLiteral("Kurzname"));
        // Geboren starts as "old", so the null copied from Born shows up as a change.
        destination.fields()->append(QStringLiteral("Geboren"), vb::Variant("old"));
        control.AddObject(QStringLiteral("Source"), &source, true);
        control.AddObject(QStringLiteral("Destination"), &destination, true);
    }

    bool isJScript() const { return GetParam() == Language::JScript; }

    script::ScriptControl control;
    MemoryRecordset source;
    MemoryRecordset destination;
};

TEST_P(GeneratedScriptsTest, DefaultStartAndEndScriptsReturnTrue)
{
    // CBool turns what the engine returns into a boolean; both default blocks yield true.
    EXPECT_TRUE(vb::CBool(control.Run(QStringLiteral("drOnStart"))));
    EXPECT_TRUE(vb::CBool(control.Run(QStringLiteral("drOnEnd"))));
}

TEST_P(GeneratedScriptsTest, ConversionScriptCopiesFieldsInItsModule)
{
    // Kurzname has a limit of 5, so the VBScript form wraps its source in Left(...,5), while the
    // JScript form ignores the limit.
    const QString script = generated::conversionScript(
        GetParam(), {{QStringLiteral("Nr"), QStringLiteral("ID")},
                     {QStringLiteral("Kurzname"), QStringLiteral("Name"), 5},
                     {QStringLiteral("Geboren"), QStringLiteral("Born")}});
    script::Module *module = control.modules()->Add(QStringLiteral("vkModuleConvertMain"));
    module->AddCode(script);
    // Running inside the module shows that the script reaches the Source and Destination objects
    // from there.
    const vb::Variant result = module->Run(QStringLiteral("drConvertMain"));

    EXPECT_TRUE(vb::CStr(result).isEmpty());   // the generated scripts return nothing
    EXPECT_EQ(vb::CLng(destination.field(QStringLiteral("Nr"))->value()), 17);
    // Only the VBScript form truncates.
    EXPECT_EQ(vb::CStr(destination.field(QStringLiteral("Kurzname"))->value()),
              isJScript() ? QStringLiteral("Abcdefghijklmnopqrstuvwxyz") : QStringLiteral("Abcde"));
    EXPECT_TRUE(destination.field(QStringLiteral("Geboren"))->value().isNull());
    // Only drConvertMain is defined in the module; the start, end and built-in code were added to
    // the control and are not counted here.
    EXPECT_EQ(module->procedures()->count(), 1);
}

TEST_P(GeneratedScriptsTest, SearchConditionReturnsItsText)
{
    // Each body uses its language's string joining, + in JScript and & in VBScript, so ID 17
    // becomes "ID = 17".
    const QString body = isJScript() ? QStringLiteral("   szSQL = \"ID = \" + Source.Fields(\"ID\").Value;")
                                     : QStringLiteral("   szSQL = \"ID = \" & Source.Fields(\"ID\")");
    control.AddCode(generated::searchConditionScript(GetParam(), body));
    EXPECT_EQ(vb::CStr(control.Run(QStringLiteral("drSQLSearchResult"))), QStringLiteral("ID = 17"));
}

TEST_P(GeneratedScriptsTest, BuiltinsSetIdentKeyAndRecordCountPerRecord)
{
    destination.fields()->append(QStringLiteral("Key"));
    destination.fields()->append(QStringLiteral("Pos"));
    script::Module *module = control.modules()->Add(QStringLiteral("vkModuleConvertMain"));
    module->AddCode(isJScript()
                        ? QStringLiteral("function drConvertMain()\r\n{\r\n\tDestination.Fields(\"Key\").Value = IdentKey;\r\n"
                                         "\tDestination.Fields(\"Pos\").Value = RecordCount;\r\n}\r\n")
                        : QStringLiteral("Function drConvertMain()\r\n\tDestination.Fields(\"Key\") = IdentKey\r\n"
                                         "\tDestination.Fields(\"Pos\") = RecordCount\r\nEnd Function\r\n"));
    // Three records, each with a fresh GUID, show that every pair of calls replaces both values
    // instead of keeping the first.
    for (qint32 record = 1; record <= 3; ++record) {
        const QString guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QList<vb::Variant> key{vb::Variant(guid)};
        // The built-ins are called on the control, yet the conversion module must read back
        // exactly what they stored.
        control.Run(QStringLiteral("SetIdentKey"), key);
        QList<vb::Variant> count{vb::Variant(record)};
        control.Run(QStringLiteral("SetRecordCount"), count);
        module->Run(QStringLiteral("drConvertMain"));
        EXPECT_EQ(vb::CStr(destination.field(QStringLiteral("Key"))->value()), guid);
        EXPECT_EQ(vb::CLng(destination.field(QStringLiteral("Pos"))->value()), record);
    }
    // The procedure list that the end of a job writes to the run log.
    const script::Procedure *setIdentKey = control.procedures()->Item(vb::Variant("SetIdentKey"));
    // The built-in setter is listed with exactly one argument.
    EXPECT_EQ(setIdentKey->numArgs(), 1);
}

// The name generator gives each instance the suffix VBScript or JScript.
INSTANTIATE_TEST_SUITE_P(BothLanguages, GeneratedScriptsTest, ::testing::Values(Language::VBScript, Language::JScript),
                         [](const auto &info) { return generated::languageName(info.param).toStdString(); });

} // namespace

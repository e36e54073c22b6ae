/*
 * Checks the script editor panel. When placed, it picks the converter's start script, end script
 * or first script module by the host window's name, compared whole and regardless of case, and
 * shows a matching caption. Every keystroke is written straight back to that model text, and an
 * unknown name gives a placeholder text. A failed write, as when no converter is published, is
 * reported through one prompt and the typed text stays.
 */
#include "PanelFixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include "converter/model/CScriptModule.h"
#include "converter/model/CScriptModules.h"
#include "panels/ucScriptEditor.h"

using panels::ucScriptEditor;
using ScriptEditorTest = PanelFixture;

TEST_F(ScriptEditorTest, ScriptEditorChoosesItsScriptByTheWindowName)
{
    converter.ScriptOnStart = QStringLiteral("Function drOnStart()\r\nEnd Function");
    converter.ScriptOnEnd = QStringLiteral("Function drOnEnd()\r\nEnd Function");
    converter.ScriptModules()->Add()->ScriptText = QStringLiteral("Dim x");
    struct Case { const char *tag; const char *caption; const char *text; };
    // The model keeps CR LF line ends while the editor shows LF, which is why each expected text
    // has "\n" where the script has "\r\n".
    const Case cases[] = {
        {"frmOnStartProjekt", "Scripting beim Beginn der Konvertierung", "Function drOnStart()\nEnd Function"},
        {"FRMONENDPROJEKT", "Scripting beim Ende der Konvertierung", "Function drOnEnd()\nEnd Function"},
        {"frmmodules", "Eingebettete Module und Funktionsbibliotheken", "Dim x"},
        // The name is compared whole: a prefix names no window.
        {"drConverterCTL.frmOnEndProjekt", "Script", "EditScript\n"},
        {"frmJobs", "Script", "EditScript\n"},
    };
    for (const Case &c : cases) {
        auto *editor = place<ucScriptEditor>(QString::fromLatin1(c.tag));
        EXPECT_EQ(editor->caption()->text(), QString::fromUtf8(c.caption)) << c.tag;
        EXPECT_EQ(editor->editor()->toPlainText(), QString::fromLatin1(c.text)) << c.tag;
        // Deleting each editor before the next placement leaves one control at a time in the
        // container.
        delete editor;
    }
}

TEST_F(ScriptEditorTest, TypedTextReachesTheModelAtOnce)
{
    auto *editor = place<ucScriptEditor>(QStringLiteral("frmOnEndProjekt"));
    EXPECT_EQ(editor->editor()->toPlainText(), QString());
    editor->editor()->setFocus();
    QTest::keyClicks(editor->editor(), QStringLiteral("Sub A"));
    EXPECT_EQ(converter.ScriptOnEnd, QStringLiteral("Sub A"));
    // Return in the editor reaches the model as CR LF, so the two typed lines become "Sub A\r\nEnd
    // Sub".
    QTest::keyClick(editor->editor(), Qt::Key_Return);
    QTest::keyClicks(editor->editor(), QStringLiteral("End Sub"));
    EXPECT_EQ(converter.ScriptOnEnd, QStringLiteral("Sub A\r\nEnd Sub"));
    EXPECT_EQ(converter.ScriptOnStart, QString());
    window.resize(600, 300);
    EXPECT_TRUE(support::saveScreenshot(&window, QStringLiteral("scripteditor")));
}

TEST_F(ScriptEditorTest, AProjectWithoutModulesGetsItsFirstModuleOnTheFirstEdit)
{
    ASSERT_EQ(converter.ScriptModules()->Count(), 0);
    auto *editor = place<ucScriptEditor>(QStringLiteral("frmModules"));
    EXPECT_EQ(editor->caption()->text(), QStringLiteral("Eingebettete Module und Funktionsbibliotheken"));
    EXPECT_EQ(editor->editor()->toPlainText(), QString());
    QTest::keyClicks(editor->editor(), QStringLiteral("Dim y"));
    // The first keystroke created the module, so the count goes from 0 to 1 and Item(1) holds the
    // whole typed text.
    ASSERT_EQ(converter.ScriptModules()->Count(), 1);
    EXPECT_EQ(converter.ScriptModules()->Item(vb::Variant(1))->ScriptText, QStringLiteral("Dim y"));
}

TEST_F(ScriptEditorTest, AFailedWriteIsShownOnceAndTheTextStays)
{
    application.RemoveGlobalObject(QStringLiteral("Converter"));
    auto *editor = place<ucScriptEditor>(QStringLiteral("frmOnStartProjekt"));
    // Exactly this message, answered with OK, is scripted; a pendingCount of 0 afterwards shows
    // that it was used.
    prompts.expectMessage(ui::vbOK, QStringLiteral("Fehler Nr.: 91"));
    QTest::keyClicks(editor->editor(), QStringLiteral("abc"));
    EXPECT_TRUE(editor->editor()->toPlainText().contains(QStringLiteral("abc")));
    EXPECT_EQ(prompts.pendingCount(), 0);
}

// How a run loads the project's scripts into its Script Control, the procedures it adds
// for every record, and the report of a script error.

#include "converter/engine/CEngine.h"

#include "common/StringHelpers.h"
#include "converter/engine/CRuntime.h"
#include "converter/model/CConverter.h"
#include "converter/model/CScriptModule.h"
#include "converter/model/CScriptModules.h"
#include "converter/model/ConverterTypes.h"
#include "converter/model/UiYield.h"
#include "platform/script/ScriptControl.h"
#include "platform/vb/Error.h"

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Each part ends in CR LF, so an empty last part leaves a blank line after the procedure it
// closes.
QString lines(std::initializer_list<QString> parts)
{
    QString text;
    for (const QString &part : parts)
        text += part + CrLf;
    return text;
}

// A report kept as text: apostrophes would end a quoted text where the report travels on.
QString keptReport(QString text)
{
    // The apostrophe becomes an acute accent, so it can no longer end a quoted text.
    text.replace(u'\'', u'\u00b4');
    // CR LF is folded to LF before lone CRs are, so that the pair becomes one line break and not
    // two. Every break then becomes " \r\n ": "a\r\nb" turns into "a \r\n b".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(u'\n', QStringLiteral(" \r\n "));
    return text;
}

} // namespace

void CEngine::InitScripting(const QString &caption)
{
    WriteLog(QString());
    WriteLog(common::StringRepeat(QStringLiteral("-"), 100));
    WriteLog(QStringLiteral("Initialisierung Scriptmodul Main für Aufgabe :") + caption);

    script::ScriptControl &control = *m_scriptControl;
    control.setLanguage(m_converter->ScriptLanguageAsString());
    // Resets the control before loading, so that code and objects from an earlier loading are
    // dropped before this project's scripts are added.
    control.Reset();
    control.setTimeout(script::ScriptControl::NoTimeout);

    try {
        // The start and end script first, then every module; the first that does not
        // compile ends the loading.
        QList<std::pair<QString, QString>> scripts{{QStringLiteral("OnStart"), m_converter->ScriptOnStart},
                                                   {QStringLiteral("OnEnd"), m_converter->ScriptOnEnd}};
        CScriptModules *modules = m_converter->ScriptModules();
        // A converter without a modules collection loads only the start and end scripts.
        const int count = modules ? modules->Count() : 0;
        // Modules are counted from 1, so i runs from 1 to count inclusive.
        for (int i = 1; i <= count; ++i) {
            const CScriptModule *module = modules->Item(vb::Variant(i));
            scripts.append({module->Name, module->ScriptText});
        }
        for (int i = 0; i < scripts.size(); ++i) {
            // The UI gets a turn only before each module, not before the start or end script.
            if (i >= 2)
                converter::yieldToUi();
            const QString text = QStringLiteral("Benutzerscripte übergeben : ") + scripts.at(i).first;
            ShowInfo(text);
            WriteLog(text);
            // A non-empty answer is the compile error's report; it is logged, and nothing after
            // this script is added, not even the Converter object.
            const QString report = AddScriptCode(text, scripts.at(i).second);
            if (!report.isEmpty()) {
                WriteLog(report);
                return;
            }
            // Only a script that compiled is checked for lines the control cannot watch.
            warnIfUnwatched(scripts.at(i).first);
        }
        WriteLog(QStringLiteral("Scripting Objekte übergeben"));
        WriteLog(QStringLiteral("Objekt übergeben : Converter"));
        // Scripts reach the run's runtime under the name Converter, and only after every script
        // has compiled.
        control.AddObject(QStringLiteral("Converter"), m_runtime.get(), true);
        WriteLog(common::StringRepeat(QStringLiteral("-"), 100));
    } catch (const vb::Error &) {
        // The loading ends here; the procedure that is missing then fails when it is called.
        vb::PendingError::clear();
    }
}

QString CEngine::AddScriptCode(const QString &action, const QString &code)
{
    try {
        // A script that does not compile throws. The pending error is cleared so that it does not
        // surface later, and the report is built from the control's own error object instead.
        m_scriptControl->AddCode(code);
        return QString();
    } catch (const vb::Error &) {
        vb::PendingError::clear();
        return GetScriptError(action, QString());
    }
}

void CEngine::warnIfUnwatched(const QString &script)
{
    const int line = m_scriptControl->unwatchedLine();
    // A line number of zero or less means the whole script can be watched, so there is nothing to
    // warn about.
    if (line > 0)
        WriteLog(QStringLiteral("Warnung: Script „%1“, Zeile %2: Das Script kann nicht vollständig überwacht werden; "
                                "Abbrechen und Zeitlimit erreichen es womöglich nicht.")
                     .arg(script)
                     .arg(line));
}

void CEngine::WriteScriptFunctions()
{
    // The built-ins speak the project's language: code of the other one would not compile.
    if (m_converter && m_converter->ScriptLanguage != sclVBScript) {
        // Any language other than VBScript gets the JScript form of the same two setters. These
        // keep the global IdentKey and RecordCount that the record scripts read.
        m_scriptControl->AddCode(lines({QStringLiteral("var IdentKey;"), QStringLiteral("function SetIdentKey(szGUID)"),
                                        QStringLiteral("{"), QStringLiteral("     IdentKey = szGUID; "),
                                        QStringLiteral("}"), QString()}));
        m_scriptControl->AddCode(lines({QStringLiteral("var RecordCount;"),
                                        QStringLiteral("function SetRecordCount(inValue)"), QStringLiteral("{"),
                                        QStringLiteral("     RecordCount = inValue; "), QStringLiteral("}"),
                                        QString()}));
        return;
    }
    // The VBScript form: two global variables, each set by a Sub.
    m_scriptControl->AddCode(lines({QStringLiteral("Dim IdentKey"), QStringLiteral("Sub SetIdentKey(szGUID)"),
                                    QStringLiteral("     IdentKey = szGUID "), QStringLiteral("end Sub"), QString()}));
    m_scriptControl->AddCode(lines({QStringLiteral("Dim RecordCount"), QStringLiteral("Sub SetRecordCount(inValue)"),
                                    QStringLiteral("     RecordCount = inValue "), QStringLiteral("end Sub"),
                                    QString()}));
}

QString CEngine::GetScriptError(const QString &szAction, const QString &szScript)
{
    script::Error *error = m_scriptControl->error();
    // The language is compared without regard to case; every language except JScript is reported
    // as VBScript.
    const bool jscript = m_scriptControl->language().compare(QStringLiteral("JScript"), Qt::CaseInsensitive) == 0;
    // The report lists the action, then the error's number, description, source, column and line,
    // then the script text, which may be empty.
    const QString report = (jscript ? QStringLiteral("Fehler in JScript: ") : QStringLiteral("Fehler in VBScript: "))
                           + CrLf + CrLf + QStringLiteral("Objekt.:") + szAction + CrLf
                           + QStringLiteral("Fehler Nr.:") + QString::number(error->number()) + CrLf
                           + QStringLiteral("Beschreibung: ") + error->description() + CrLf
                           + QStringLiteral("Quelle:") + error->source() + CrLf
                           + QStringLiteral("Spalte:") + QString::number(error->column()) + CrLf
                           + QStringLiteral("Zeile:") + QString::number(error->line()) + CrLf + CrLf
                           + QStringLiteral("Script:") + CrLf + szScript;
    // Clears the control's error, so that the next report does not show this one again.
    error->Clear();
    // The finished report goes through keptReport, so it may be carried on as a quoted text.
    return keptReport(report);
}

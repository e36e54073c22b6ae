#include "converter/model/ProjectLanguage.h"

#include "converter/model/CConverter.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobs.h"
#include "converter/model/ConverterTypes.h"
#include "converter/model/DefaultScripts.h"
#include "platform/vb/Variant.h"

namespace converter {

namespace {

// The names the dialogs give the languages.
QString languageName(int language)
{
    return language == sclVBScript ? QStringLiteral("VB-Script") : QStringLiteral("Java-Script");
}

QString withoutFrame(QString script)
{
    return script.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed();
}

// The start or end script of the previous language that holds only its default block
// gets the default block of the current one.
void followDefaultBlock(QString &script, const QString &functionName, int previous, int language, bool startScript)
{
    if (withoutFrame(script) != withoutFrame(defaultScriptBlock(functionName, previous, startScript)))
        return;
    script.clear();
    ensureScriptFunction(script, functionName, language, startScript);
}

// A search for the target rows that the user wrote is compiled with the job's script:
// the job stays in the language it is written in.
bool hasOwnSearchScript(const CJob &job)
{
    const CJobItem *target = job.JobDest();
    return target && target->DestinationFilterUserDefined
           && !target->DestinationFilterUserDefinedScript.trimmed().isEmpty();
}

} // namespace

bool sameScriptLanguage(int first, int second)
{
    return (first == sclVBScript) == (second == sclVBScript);
}

QString scriptLanguageConflict(const CJob &job)
{
    const CConverter *project = job.Converter();
    if (!project || sameScriptLanguage(job.ScriptLanguage, project->ScriptLanguage))
        return QString();
    return QStringLiteral("Script: %1 passt nicht zur Projektsprache %2")
        .arg(languageName(job.ScriptLanguage), languageName(project->ScriptLanguage));
}

void followScriptLanguage(CConverter &converter, int previous)
{
    const int language = converter.ScriptLanguage;
    if (!sameScriptLanguage(previous, language)) {
        followDefaultBlock(converter.ScriptOnStart, QStringLiteral("drOnStart"), previous, language, true);
        followDefaultBlock(converter.ScriptOnEnd, QStringLiteral("drOnEnd"), previous, language, false);
    }
    CJobs *jobs = converter.Jobs();
    for (int position = 1; position <= jobs->Count(); ++position) {
        CJob *job = jobs->Item(vb::Variant(position));
        const int own = job->ScriptLanguage;
        if (!sameScriptLanguage(own, language) && !job->ScriptUserDefined && !hasOwnSearchScript(*job)) {
            job->ScriptLanguage = language;
            QString error;
            // A script that cannot be generated now stays in its language, and so does the job.
            if (job->GenerateScript(error).isEmpty() && !job->Script.isEmpty())
                job->ScriptLanguage = own;
        }
        job->CheckValidate();
    }
}

} // namespace converter

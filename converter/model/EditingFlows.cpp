// The editing flows of the converter: a new project, the project options, one job and the
// choice of the source and target store, each around its modal dialog.

#include "converter/model/CConverter.h"

#include <QCoreApplication>
#include <memory>
#include <utility>

#include "common/ErrorText.h"
#include "common/TokenCoding.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CDatabaseObject.h"
#include "converter/model/CDatabaseObjects.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobs.h"
#include "converter/model/CLogs.h"
#include "converter/model/CScriptModules.h"
#include "converter/model/ConverterWindows.h"
#include "converter/model/ObjectSlots.h"
#include "converter/model/ProjectLanguage.h"
#include "converter/model/RunHold.h"
#include "converter/model/UnsavedChanges.h"
#include "platform/ui/PromptService.h"
#include "platform/vb/Error.h"
#include "platform/vb/Conversions.h"

namespace {

// Renumbers the list whatever way the flow ends.
struct RenumberOnExit
{
    CJobs *jobs;
    ~RenumberOnExit()
    {
        if (jobs)
            jobs->RenumberJobs();
    }
};

// Lets the windows repaint between two dialogs.
void passMessageLoop()
{
    QCoreApplication::processEvents();
}

// The other converter that a flow takes from or gives to: Nothing and this one are refused.
void requireOtherConverter(const CConverter *self, const CConverter *other, const char *member)
{
    converter::requireObject(other, "CConverter", member);
    if (other == self) {
        throw vb::Error(vb::InvalidProcedureCall,
                        QStringLiteral("CConverter.%1 braucht ein anderes Projekt als dieses.").arg(QLatin1String(member)),
                        QStringLiteral("CConverter"));
    }
}

int targetItemTypeOf(int storeType, int current)
{
    switch (storeType) {
    case dbtAccess: case dbtSQLServer: case dbtInterbase: case dbtOracle: case dbtParadox: case dbtMySQL:
    case dbtODBC:
        return jitTableView;
    case dbtExcel:
        return jitExcel;
    case dbtOutlook:
        return jitOutlook;
    case dbtText:
        return jitText;
    case dbtXML:
        return jitXML;
    default:
        return current;
    }
}

} // namespace

vb::Variant CConverter::AssignOnNew(CConverter *objConverter)
{
    requireOtherConverter(this, objConverter, "AssignOnNew");
    objConverter->WorkingDirectory = WorkingDirectory;
    objConverter->setProjectDirectory(m_projectDirectory);
    objConverter->setErrorDirectory(m_errorDirectory);
    objConverter->ErrorFileName = ErrorFileName;
    objConverter->LogfileName.clear();
    objConverter->MaxRecords = MaxRecords;
    objConverter->setMaxDemoData(MaxDemoData());
    objConverter->ScriptOnStart = ScriptOnStart;
    objConverter->ScriptOnEnd = ScriptOnEnd;
    CheckMainScriptOnStart();
    CheckMainScriptOnEnd();
    return {};
}

vb::Variant CConverter::Assign(CConverter *objConverter)
{
    converter::RunHold::refuse(this, "Converter.Assign");
    requireOtherConverter(this, objConverter, "Assign");
    Clear();
    ProjectName = objConverter->ProjectName;
    FileName = objConverter->FileName;
    WorkingDirectory = objConverter->WorkingDirectory;
    m_projectDirectory = objConverter->m_projectDirectory;
    m_errorDirectory = objConverter->m_errorDirectory;
    ErrorFileName = objConverter->ErrorFileName;
    LogfileName = objConverter->LogfileName;
    MaxRecords = objConverter->MaxRecords;
    m_maxDemoData = objConverter->MaxDemoData();
    ScriptOnStart = objConverter->ScriptOnStart;
    ScriptOnEnd = objConverter->ScriptOnEnd;
    CheckMainScriptOnStart();
    CheckMainScriptOnEnd();

    // The objects taken over stay valid when objConverter goes: they and everything they
    // hold name this converter from now on. objConverter gets empty ones in their place,
    // so that it stays a whole converter for whoever still holds it.
    auto take = [this](auto &mine, auto &theirs) {
        converter::replaceChild(this, mine, std::exchange(theirs, nullptr), converter::TakeOver::Always);
    };
    take(m_source, objConverter->m_source);
    take(m_dest, objConverter->m_dest);
    take(m_jobs, objConverter->m_jobs);
    take(m_logs, objConverter->m_logs);
    take(m_modules, objConverter->m_modules);
    m_source->setConverter(this);
    m_dest->setConverter(this);
    m_jobs->setConverter(this);
    m_modules->setConverter(this);
    objConverter->createProjectParts();
    return {};
}

vb::Variant CConverter::EditNew()
{
    converter::RunHold::refuse(this, "Converter.EditNew");
    if (!converter::askToSaveChanges(*this))
        return {};
    CConverter working;
    // The start and end scripts are seeded from this project, in its language.
    const bool seededInVBScript = ScriptLanguage == sclVBScript;
    AssignOnNew(&working);
    const bool confirmed = converter::requireConverterWindows().editProjekt(working);
    passMessageLoop();
    if (!confirmed)
        return {};
    // The new project keeps the language chosen in its dialog; seeded scripts of the other
    // language would not even compile in it, so it starts with its own default blocks.
    const int language = working.ScriptLanguage;
    if ((language == sclVBScript) != seededInVBScript) {
        working.ScriptOnStart.clear();
        working.ScriptOnEnd.clear();
    }
    working.CheckMainScriptOnStart();
    working.CheckMainScriptOnEnd();
    Assign(&working);
    ScriptLanguage = language;
    // The new project has no file of its own until its first save succeeds: until then the
    // project dialog offers to choose one.
    EditMode = edNew;
    m_newProjectHeld = true;
    setModified();

    auto storesAndFile = [this] {
        passMessageLoop();
        if (!vb::CBool(SelectDatabaseSource()))
            return false;
        passMessageLoop();
        if (!vb::CBool(SelectDatabaseDest()))
            return false;
        passMessageLoop();
        // A project that no file holds is not reported as created: the user learns why.
        const QString failure = SaveProject(QString());
        if (!failure.isEmpty()) {
            ui::prompts().msgBox(failure, ui::vbOKOnly | ui::vbCritical, ProductName());
            return false;
        }
        return true;
    };
    // The open project is gone: however the rest of the flow ends, the new one is the
    // project in memory, and whoever shows the project learns of it.
    bool created = false;
    try {
        created = storesAndFile();
    } catch (...) {
        emit projectCreated();
        throw;
    }
    emit projectCreated();
    if (!created)
        return {};
    return vb::Variant(true);
}

vb::Variant CConverter::EditProjekt()
{
    const int language = ScriptLanguage;
    const bool confirmed = converter::requireConverterWindows().editProjekt(*this);
    passMessageLoop();
    if (confirmed) {
        setModified();
        if (!converter::sameScriptLanguage(language, ScriptLanguage))
            converter::followScriptLanguage(*this, language);
    }
    return vb::Variant(confirmed);
}

vb::Variant CConverter::JobEdit(int Index, int IndexAfter)
{
    converter::RunHold::refuse(this, "Converter.JobEdit");
    RenumberOnExit renumber{Jobs()};
    QString result;
    try {
        if (!DestDataBase() || DestDataBase()->DatabaseType() <= dbtUndefined)
            return QStringLiteral("Bevor Sie eine Aufgabe bearbeiten können, müssen Sie eine Zieldatenbank wählen !");

        // A new job joins the list only once it is confirmed; so does the first job of an
        // empty list, which a cancelled editor would otherwise leave behind as a blank job.
        const bool isNew = IndexAfter > -1 || Jobs()->Count() == 0;
        const int insertAfter = IndexAfter > -1 ? IndexAfter : 0;
        std::unique_ptr<CJob> newJob;
        CJob *job = nullptr;
        if (isNew) {
            newJob.reset(Jobs()->NewJob());
            newJob->setParent(nullptr);
            job = newJob.get();
        } else {
            try {
                job = Jobs()->Item(vb::Variant(Index));
            } catch (const vb::Error &) {
                job = nullptr;
            }
        }
        if (!job)
            return QStringLiteral("Die Aufgabe (%1) konnte nicht ermittelt werden !").arg(Index);

        if (job->JobType != jtDBOperation) {
            throw vb::Error(vb::MemberNotSupported,
                            QStringLiteral("Für diesen Aufgabentyp gibt es keinen Editor."), QStringLiteral("CConverter"));
        }
        if (!converter::requireConverterWindows().editJob(*this, *job))
            return QStringLiteral("CANCEL");
        if (isNew) {
            Jobs()->Insert(job, vb::Variant(insertAfter));
            newJob.release();
        }
        job->CheckValidate();
        setModified();
        result = QStringLiteral("OK");
    } catch (...) {
        // Whatever failed, the job list shows the report: a failure of the editor or of
        // the model as well as a VB error.
        result = common::CaughtErrorText(QString());
    }
    return result;
}

vb::Variant CConverter::SelectDatabase(CDatabase *objDataBase)
{
    converter::RunHold::refuse(this, "Converter.SelectDatabase");
    converter::requireObject(objDataBase, "CConverter", "SelectDatabase");
    const int texts = objDataBase->DatabaseDirection() == dbdSource ? 0 : 1;
    const bool confirmed = converter::requireConverterWindows().selectDatabase(*this, texts, *objDataBase);
    passMessageLoop();
    return vb::Variant(confirmed);
}

vb::Variant CConverter::SelectDatabaseSource()
{
    converter::RunHold::refuse(this, "Converter.SelectDatabaseSource");
    const bool confirmed = converter::requireConverterWindows().selectDatabase(*this, 0, *m_source);
    if (confirmed) {
        setModified();
        passMessageLoop();
        m_jobs->Clear();
        m_logs->Clear();
        m_modules->Clear();
        if (m_source->Objects())
            m_source->Objects()->Clear();
        const QString failure = m_source->Reload(true, true, nullptr, nullptr);
        if (!failure.isEmpty())
            ui::prompts().msgBox(failure, ui::vbOKOnly, ProductName());
        else
            m_source->CopyDataBaseObjectsToJobs();
        passMessageLoop();
        CheckJobObjectNames(true);
    }
    return vb::Variant(confirmed);
}

vb::Variant CConverter::SelectDatabaseDest()
{
    converter::RunHold::refuse(this, "Converter.SelectDatabaseDest");
    const bool confirmed = converter::requireConverterWindows().selectDatabase(*this, 1, *m_dest);
    if (confirmed) {
        setModified();
        passMessageLoop();
        if (m_dest->Objects())
            m_dest->Objects()->Clear();
        const QString failure = m_dest->Reload(true, true, nullptr, nullptr);
        if (!failure.isEmpty()) {
            ui::prompts().msgBox(failure, ui::vbOKOnly, ProductName());
        } else {
            if (m_dest->DatabaseTypeNative(QString()) == dbtOutlook) {
                for (int position = 1; position <= m_jobs->Count(); ++position)
                    m_dest->CopyOutlookObjectsToTargetJobs(m_jobs->Item(vb::Variant(position)), true, nullptr);
            }
            CheckJobObjectNames(true);
        }
    }
    return vb::Variant(confirmed);
}

void CConverter::CheckJobObjectNames(bool flag)
{
    for (int position = 1; position <= m_jobs->Count(); ++position) {
        CJob *job = m_jobs->Item(vb::Variant(position));
        CJobItem *source = job->JobSource();
        CJobItem *target = job->JobDest();
        if (!source || !target)
            continue;
        QString name = source->ItemObjectName();
        if (!m_source->IsFileBased())
            name = common::SafeName(name);
        QString error;
        CDatabaseObject *found = m_dest->ObjectByName(name, error, false);
        target->CreateTable = found == nullptr;
        job->CheckValidate();
        if (flag) {
            target->setJobType(targetItemTypeOf(m_dest->DatabaseType(), target->JobType()));
            QString checked = target->ItemObjectName();
            m_dest->CheckTableName(checked, false);
            target->setItemObjectName(checked);
        }
    }
}

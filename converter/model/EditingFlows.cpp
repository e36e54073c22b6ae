// The editing flows of the converter: a new project, the project options, one job and the
// choice of the source and target store, each around its modal dialog.

#include "converter/model/CConverter.h"

#include <QCoreApplication>
#include <memory>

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
    Q_ASSERT(objConverter);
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
    Q_ASSERT(objConverter && objConverter != this);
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

    setSourceDataBase(objConverter->SourceDataBase());
    setDestDataBase(objConverter->DestDataBase());
    setJobs(objConverter->Jobs());
    setLogs(objConverter->Logs());
    setScriptModules(objConverter->ScriptModules());
    // The objects taken over stay valid when objConverter goes: they and everything they
    // hold name this converter from now on, and objConverter holds none of them.
    m_source->setConverter(this);
    m_dest->setConverter(this);
    m_jobs->setConverter(this);
    m_modules->setConverter(this);
    objConverter->m_source = nullptr;
    objConverter->m_dest = nullptr;
    objConverter->m_jobs = nullptr;
    objConverter->m_logs = nullptr;
    objConverter->m_modules = nullptr;
    return {};
}

vb::Variant CConverter::EditNew()
{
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
    setModified();
    passMessageLoop();
    if (!vb::CBool(SelectDatabaseSource()))
        return {};
    passMessageLoop();
    if (!vb::CBool(SelectDatabaseDest()))
        return {};
    passMessageLoop();
    // A project that no file holds is not reported as created: the user learns why.
    const QString failure = SaveProject(QString());
    if (!failure.isEmpty()) {
        ui::prompts().msgBox(failure, ui::vbOKOnly | ui::vbCritical, ProductName());
        return {};
    }
    EditMode = edEdit;
    emit projectCreated();
    return vb::Variant(true);
}

vb::Variant CConverter::EditProjekt()
{
    const bool confirmed = converter::requireConverterWindows().editProjekt(*this);
    passMessageLoop();
    if (confirmed)
        setModified();
    return vb::Variant(confirmed);
}

vb::Variant CConverter::JobEdit(int Index, int IndexAfter)
{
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
    } catch (const vb::Error &) {
        result = common::CaughtErrorText(QString());
    }
    return result;
}

vb::Variant CConverter::SelectDatabase(CDatabase *objDataBase)
{
    Q_ASSERT(objDataBase);
    const int texts = objDataBase->DatabaseDirection() == dbdSource ? 0 : 1;
    const bool confirmed = converter::requireConverterWindows().selectDatabase(*this, texts, *objDataBase);
    passMessageLoop();
    return vb::Variant(confirmed);
}

vb::Variant CConverter::SelectDatabaseSource()
{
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

/*
 * Implements the project root. The constructor builds the stores, job list, project document,
 * event log and script modules, and only then the session. Every setter of an owned part goes
 * through replaceOwnedChild. The setters of the jobs and both stores, and LoadProject, Clear and
 * Execute, first pass through RunHold::refuse with the script name of what is asked. takeProject
 * moves another converter's settings and parts over and points each moved object's Converter
 * property at this one. Loading, saving and running are handed to ProjectFile and the converter
 * windows. Clear resets the settings, empties each part and then checks the start and end scripts
 * again.
 */
#include "converter/model/CConverter.h"

#include "common/FileHelpers.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CJobs.h"
#include "converter/model/CLogs.h"
#include "converter/model/CScriptModules.h"
#include "converter/model/CSession.h"
#include "converter/model/ConverterWindows.h"
#include "converter/model/DefaultScripts.h"
#include "converter/model/ObjectSlots.h"
#include "converter/model/ProjectFile.h"
#include "converter/model/RunHold.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/PromptService.h"
#include "platform/vb/Error.h"

#include <QMetaProperty>
#include <utility>


CConverter::CConverter(QObject *parent) : QObject(parent)
{
    // The parts come first: m_logs is only created inside createProjectParts, and the Clear call
    // below dereferences it.
    createProjectParts();
    m_session = new CSession(this);
    EditMode = edNew;
    ScriptLanguage = sclVBScript;
    m_logs->Clear();
    Cancel = false;
}

CConverter::~CConverter() = default;

void CConverter::createProjectParts()
{
    m_source = new CDatabase(this);
    m_source->setDatabaseDirection(dbdSource);
    m_source->setConverter(this);
    m_dest = new CDatabase(this);
    m_dest->setDatabaseDirection(dbdTarget);
    m_dest->setConverter(this);
    m_jobs = new CJobs(this);
    m_jobs->setConverter(this);
    // The document is only created when there is no helper yet. After takeProject has left m_xml
    // null, a fresh empty document is built; otherwise the existing one stays.
    if (!m_xml)
        CreateDOM();
    m_logs = new CLogs(this);
    m_modules = new CScriptModules(this);
    m_modules->setConverter(this);
}

void CConverter::storeFolder(QString &slot, const QString &folder)
{
    // The slot takes the path before the folder is checked, so the path stays stored even when
    // creating the folder fails and the error is thrown. An empty path skips the check.
    slot = folder;
    if (!folder.isEmpty() && !common::FolderExists(folder) && !common::CreateFolder(folder))
        throw vb::Error(vb::PathNotFound, QStringLiteral("Der Ordner \"%1\" konnte nicht angelegt werden.").arg(folder),
                        QStringLiteral("CConverter"));
}

void CConverter::setProjectDirectory(const QString &folder)
{
    storeFolder(m_projectDirectory, folder);
}

void CConverter::setErrorDirectory(const QString &folder)
{
    storeFolder(m_errorDirectory, folder);
}

int CConverter::MaxDemoData()
{
    // Zero counts as unset. The first read turns it into 20 and keeps it, so a later
    // setMaxDemoData(0) also reads back as 20.
    if (m_maxDemoData == 0)
        m_maxDemoData = 20;
    return m_maxDemoData;
}

void CConverter::setJobs(CJobs *jobs)
{
    // The job list and both stores go through RunHold first; logs, session and script modules are
    // swapped without it.
    converter::RunHold::refuse(this, "Converter.Jobs");
    converter::replaceOwnedChild(this, m_jobs, jobs, "CConverter", "Jobs");
}

void CConverter::setSourceDataBase(CDatabase *store)
{
    converter::RunHold::refuse(this, "Converter.SourceDataBase");
    converter::replaceOwnedChild(this, m_source, store, "CConverter", "SourceDataBase");
}

void CConverter::setDestDataBase(CDatabase *store)
{
    converter::RunHold::refuse(this, "Converter.DestDataBase");
    converter::replaceOwnedChild(this, m_dest, store, "CConverter", "DestDataBase");
}

void CConverter::setLogs(CLogs *logs)
{
    converter::replaceOwnedChild(this, m_logs, logs, "CConverter", "Logs");
}

void CConverter::setSession(CSession *session)
{
    converter::replaceOwnedChild(this, m_session, session, "CConverter", "Session");
}

void CConverter::setScriptModules(CScriptModules *modules)
{
    converter::replaceOwnedChild(this, m_modules, modules, "CConverter", "ScriptModules");
}

QString CConverter::ScriptLanguageAsString() const
{
    // Any value other than sclVBScript reads as "JScript".
    return ScriptLanguage == sclVBScript ? QStringLiteral("VBScript") : QStringLiteral("JScript");
}

void CConverter::FireDebugEvent(const QString &szMessage)
{
    emit DebugEvent(szMessage);
}

void CConverter::FireErrorEvent(const QString &szMessage)
{
    emit ErrorEvent(szMessage);
}

void CConverter::CreateDOM()
{
    // The new document holds an XML declaration with version 1.0 and a processing instruction
    // named "encoding" with the character set. adoptDocument then gives it a CXMLADO helper.
    auto document = std::make_shared<pugi::xml_document>();
    pugi::xml_node declaration = document->append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    pugi::xml_node encoding = document->append_child(pugi::node_pi);
    encoding.set_name("encoding");
    encoding.set_value("iso-8859-1");
    adoptDocument(document);
}

void CConverter::adoptDocument(const XmlDocumentPtr &document)
{
    // The document is kept first. A new CXMLADO bound to it then replaces m_xml, whatever m_xml
    // held before (TakeOver::Always).
    m_document = document;
    auto *xml = new CXMLADO(this);
    xml->setXMLDoc(document);
    converter::replaceChild(this, m_xml, xml, converter::TakeOver::Always);
}

void CConverter::takeProject(CConverter &other)
{
    ProjectName = other.ProjectName;
    FileName = other.FileName;
    WorkingDirectory = other.WorkingDirectory;
    m_projectDirectory = other.m_projectDirectory;
    m_errorDirectory = other.m_errorDirectory;
    ErrorFileName = other.ErrorFileName;
    LogfileName = other.LogfileName;
    MaxRecords = other.MaxRecords;
    m_maxDemoData = other.m_maxDemoData;
    ScriptOnStart = other.ScriptOnStart;
    ScriptOnEnd = other.ScriptOnEnd;
    ScriptLanguage = other.ScriptLanguage;
    // The document pointer is shared, so both converters refer to the one document until the other
    // adopts a new one.
    m_document = other.m_document;

    // For each part, std::exchange leaves the other converter's slot null, so it no longer reaches
    // the moved object. The object becomes this converter's child. Then the object and all its
    // descendant QObjects that have a writable "Converter" property get this converter written
    // into it.
    auto take = [&](auto &mine, auto &theirs) {
        auto *object = std::exchange(theirs, nullptr);
        converter::replaceChild(this, mine, object, converter::TakeOver::Always);
        // Stores, jobs, items, columns and schema objects each keep their converter.
        QList<QObject *> objects = object->template findChildren<QObject *>();
        objects.prepend(object);
        for (QObject *each : std::as_const(objects)) {
            const QMetaObject *meta = each->metaObject();
            const int index = meta->indexOfProperty("Converter");
            if (index >= 0 && meta->property(index).isWritable())
                meta->property(index).write(each, QVariant::fromValue(this));
        }
    };
    take(m_source, other.m_source);
    take(m_dest, other.m_dest);
    take(m_jobs, other.m_jobs);
    take(m_logs, other.m_logs);
    take(m_modules, other.m_modules);
    // The XML helper moves last. The other converter is left with null parts.
    take(m_xml, other.m_xml);
}

QString CConverter::LoadProject(const QString &szFileName)
{
    converter::RunHold::refuse(this, "Converter.LoadProject");
    // A ProjectFile is built on this converter for each call; load and save keep no state between
    // calls.
    return converter::ProjectFile(*this).load(szFileName);
}

QString CConverter::SaveProject(const QString &szFileName)
{
    return converter::ProjectFile(*this).save(szFileName);
}

vb::Variant CConverter::Clear()
{
    converter::RunHold::refuse(this, "Converter.Clear");
    ProjectName.clear();
    FileName.clear();
    ErrorFileName.clear();
    LogfileName.clear();
    ScriptOnStart.clear();
    ScriptOnEnd.clear();
    MaxRecords = 0;
    // Clear writes 20 directly, where a new converter starts from 0 and only MaxDemoData turns it
    // into 20.
    m_maxDemoData = 20;
    ScriptLanguage = sclVBScript;
    m_source->Clear();
    m_dest->Clear();
    m_jobs->Clear();
    m_logs->Clear();
    m_modules->Clear();
    // This runs after ScriptLanguage is reset, so the start and end scripts are checked for
    // drOnStart and drOnEnd in VBScript.
    CheckMainScriptOnStart();
    CheckMainScriptOnEnd();
    return {};
}

bool CConverter::HasProject()
{
    // A new project that is not saved yet is held all the same: its console shows it.
    const bool hasProject = EditMode == edEdit || m_newProjectHeld;
    // The busy pointer is turned off so that the question is not shown under a wait cursor. The
    // answer is hasProject as computed before the question, so even after Yes and a new project
    // from EditNew the caller gets false.
    if (!hasProject) {
        ui::setBusyPointer(false);
        const int answer = ui::prompts().msgBox(
            QStringLiteral("Für diese Operation müssen Sie zuerst ein Projekt Neu anlegen, \r\n"
                           "oder ein bestehendes öffnen. \r\n\r\nMöchten Sie jetzt ein neues Projekt anlegen ?"),
            ui::vbYesNo | ui::vbExclamation, ProductName());
        if (answer == ui::vbYes)
            EditNew();
    }
    return hasProject;
}

QString CConverter::Execute()
{
    converter::RunHold::refuse(this, "Converter.Execute");
    // The run is given the converter and its FileName; the method always answers "".
    converter::requireConverterWindows().runProject(*this, FileName);
    return QString();
}

QString CConverter::CheckMainScriptOnStart()
{
    // Both checks pass the current ScriptLanguage; they differ in the function name and the last
    // argument.
    converter::ensureScriptFunction(ScriptOnStart, QStringLiteral("drOnStart"), ScriptLanguage, true);
    return QString();
}

QString CConverter::CheckMainScriptOnEnd()
{
    converter::ensureScriptFunction(ScriptOnEnd, QStringLiteral("drOnEnd"), ScriptLanguage, false);
    return QString();
}

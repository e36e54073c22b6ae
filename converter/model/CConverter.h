#pragma once

#include <QObject>
#include <QString>

#include "converter/ConverterGlobal.h"
#include "converter/model/CXMLADO.h"
#include "converter/model/ConverterTypes.h"
#include "platform/vb/Variant.h"

class CDatabase;
class CJobs;
class CLogs;
class CScriptModules;
class CSession;
Q_MOC_INCLUDE("converter/model/CDatabase.h")
Q_MOC_INCLUDE("converter/model/CJobs.h")
Q_MOC_INCLUDE("converter/model/CLogs.h")
Q_MOC_INCLUDE("converter/model/CScriptModules.h")
Q_MOC_INCLUDE("converter/model/CSession.h")

namespace converter {
class ProjectFile;
class RunHold;
}

// The root of the converter's project model: one project with its settings, its source
// and target store, its jobs, event log, script modules and start and end scripts, and
// the XML document through which it is saved and loaded.
class DRC_CONVERTER_EXPORT CConverter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Version READ Version)
    Q_PROPERTY(QString ProductName READ ProductName)
    Q_PROPERTY(QString ProjectName MEMBER ProjectName)
    Q_PROPERTY(QString FileName MEMBER FileName)
    Q_PROPERTY(QString WorkingDirectory MEMBER WorkingDirectory)
    Q_PROPERTY(QString ProjectDirectory READ ProjectDirectory WRITE setProjectDirectory)
    Q_PROPERTY(QString ErrorDirectory READ ErrorDirectory WRITE setErrorDirectory)
    Q_PROPERTY(QString ErrorFileName MEMBER ErrorFileName)
    Q_PROPERTY(QString LogfileName MEMBER LogfileName)
    Q_PROPERTY(int EditMode MEMBER EditMode)
    Q_PROPERTY(int MaxRecords MEMBER MaxRecords)
    Q_PROPERTY(int MaxDemoData READ MaxDemoData WRITE setMaxDemoData)
    Q_PROPERTY(CJobs *Jobs READ Jobs WRITE setJobs)
    Q_PROPERTY(CDatabase *SourceDataBase READ SourceDataBase WRITE setSourceDataBase)
    Q_PROPERTY(CDatabase *DestDataBase READ DestDataBase WRITE setDestDataBase)
    Q_PROPERTY(CXMLADO *XMLLib READ XMLLib)
    Q_PROPERTY(CLogs *Logs READ Logs WRITE setLogs)
    Q_PROPERTY(CSession *Session READ Session WRITE setSession)
    Q_PROPERTY(bool Cancel MEMBER Cancel)
    Q_PROPERTY(QString ScriptOnStart MEMBER ScriptOnStart)
    Q_PROPERTY(QString ScriptOnEnd MEMBER ScriptOnEnd)
    Q_PROPERTY(int ScriptLanguage MEMBER ScriptLanguage)
    Q_PROPERTY(QString ScriptLanguageAsString READ ScriptLanguageAsString)
    Q_PROPERTY(CScriptModules *ScriptModules READ ScriptModules WRITE setScriptModules)

public:
    Q_INVOKABLE explicit CConverter(QObject *parent = nullptr);
    ~CConverter() override;

    QString Version() const { return QStringLiteral("Version 2.5"); }
    QString ProductName() const { return QStringLiteral("drConvert"); }

    QString ProjectName;
    QString FileName;
    QString WorkingDirectory;
    QString ErrorFileName;
    QString LogfileName;
    int EditMode = edNew;
    int MaxRecords = 0;
    bool Cancel = false; // kept for callers; nothing in the library reads it
    QString ScriptOnStart;
    QString ScriptOnEnd;
    int ScriptLanguage = sclVBScript;

    QString ProjectDirectory() const { return m_projectDirectory; }
    // Stores the folder and creates it when it does not exist.
    void setProjectDirectory(const QString &folder);
    QString ErrorDirectory() const { return m_errorDirectory; }
    void setErrorDirectory(const QString &folder);
    // A stored 0 reads (and is kept) as 20.
    int MaxDemoData();
    void setMaxDemoData(int value) { m_maxDemoData = value; }

    // The converter always holds its stores, lists and session: each set takes the object
    // as the converter's own and refuses Nothing and an object that another one holds.
    CJobs *Jobs() const { return m_jobs; }
    void setJobs(CJobs *jobs);
    CDatabase *SourceDataBase() const { return m_source; }
    void setSourceDataBase(CDatabase *store);
    CDatabase *DestDataBase() const { return m_dest; }
    void setDestDataBase(CDatabase *store);
    CXMLADO *XMLLib() const { return m_xml; }
    CLogs *Logs() const { return m_logs; }
    void setLogs(CLogs *logs);
    CSession *Session() const { return m_session; }
    void setSession(CSession *session);
    QString ScriptLanguageAsString() const;
    CScriptModules *ScriptModules() const { return m_modules; }
    void setScriptModules(CScriptModules *modules);

    Q_INVOKABLE void FireDebugEvent(const QString &szMessage);
    Q_INVOKABLE void FireErrorEvent(const QString &szMessage);
    Q_INVOKABLE QString LoadProject(const QString &szFileName);
    Q_INVOKABLE QString SaveProject(const QString &szFileName);
    Q_INVOKABLE vb::Variant Clear();
    Q_INVOKABLE bool HasProject();
    // Runs the project in memory in the run dialog; always answers "".
    Q_INVOKABLE QString Execute();
    // Edits the job at position Index, or, with IndexAfter above -1, a new job that is
    // inserted after position IndexAfter once confirmed. "OK", "CANCEL" or a German message.
    Q_INVOKABLE vb::Variant JobEdit(int Index, int IndexAfter);
    Q_INVOKABLE QString CheckMainScriptOnStart();
    Q_INVOKABLE QString CheckMainScriptOnEnd();

    // The editing flows around the converter's dialogs (EditingFlows.cpp).
    // Both refuse Nothing and this converter itself.
    // Seeds objConverter with this converter's folders, limits and scripts.
    Q_INVOKABLE vb::Variant AssignOnNew(CConverter *objConverter);
    // Makes objConverter's project this converter's own: its stores, jobs, event log and
    // script modules move over, and objConverter is left with empty ones.
    Q_INVOKABLE vb::Variant Assign(CConverter *objConverter);
    // A new project: its options, then its source and target store; True when all were
    // confirmed and the project was saved, else Empty. The open project is replaced as
    // soon as the options are confirmed; the new one stays edNew until its first save.
    Q_INVOKABLE vb::Variant EditNew();
    // The options of this project; True when confirmed. A new script language takes the
    // generated scripts of the project along.
    Q_INVOKABLE vb::Variant EditProjekt();
    // The data-store dialog for one store, in source or target texts by its direction.
    Q_INVOKABLE vb::Variant SelectDatabase(CDatabase *objDataBase);
    // The source store; when confirmed, the jobs are rebuilt from its schema and the
    // event log and script modules emptied.
    Q_INVOKABLE vb::Variant SelectDatabaseSource();
    // The target store; when confirmed, the jobs are brought in line with its schema.
    Q_INVOKABLE vb::Variant SelectDatabaseDest();

    // The project document and its helper; the project file replaces both on save and load.
    XmlDocumentPtr document() const { return m_document; }

    // Whether the project holds changes that its file does not: every edit through the
    // dialogs, panels and flows sets it, a save and a load clear it.
    bool isModified() const { return m_modified; }
    void setModified(bool modified = true) { m_modified = modified; }

signals:
    void DebugEvent(const QString &szMessage);
    void ErrorEvent(const QString &szMessage);
    // EditNew put a new project in place of the open one, whoever asked for it (the
    // console's "Neu" or the question of HasProject): raised when the flow ends, whether
    // or not the project got its stores and its file.
    void projectCreated();

private:
    friend class converter::ProjectFile;
    friend class converter::RunHold;

    void CreateDOM();
    // New, empty stores, job list, event log and script modules, and the project document
    // when there is none yet: at creation, and for a converter whose parts Assign took.
    void createProjectParts();
    // Marks the target tables that must be created and, with flag, gives every job's
    // target item the item type and table name form of the target store.
    void CheckJobObjectNames(bool flag);
    // Keeps the folder in slot and creates it when it does not exist.
    static void storeFolder(QString &slot, const QString &folder);
    // Takes a parsed project document as the converter's own.
    void adoptDocument(const XmlDocumentPtr &document);
    // Takes over other's whole project (settings, stores, jobs, event log, modules and
    // document); every object of it then answers this converter as its own.
    void takeProject(CConverter &other);

    QString m_projectDirectory;
    QString m_errorDirectory;
    int m_maxDemoData = 0;
    CDatabase *m_source = nullptr;
    CDatabase *m_dest = nullptr;
    CJobs *m_jobs = nullptr;
    XmlDocumentPtr m_document;
    CXMLADO *m_xml = nullptr;
    CLogs *m_logs = nullptr;
    CSession *m_session = nullptr;
    CScriptModules *m_modules = nullptr;
    bool m_fileOperationRunning = false;
    bool m_modified = false;
    // EditNew made the project in memory: HasProject answers for it while it is still
    // edNew, before its first save.
    bool m_newProjectHeld = false;
    int m_runHolds = 0;
};

#include "converter/model/ProjectFile.h"

#include "common/ErrorText.h"
#include "common/FileHelpers.h"
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CDatabaseObjects.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobs.h"
#include "converter/model/CLogs.h"
#include "converter/model/CScriptModules.h"
#include "converter/model/ModelXml.h"
#include "converter/model/PasswordProtection.h"
#include "converter/model/ProjectDocument.h"
#include "converter/model/UiYield.h"
#include "converter/model/WorkProgress.h"
#include "platform/ado/Connection.h"
#include "platform/ui/BusyCursor.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

#include <QFile>
#include <QSaveFile>

#include <optional>
#include <sstream>
#include <string_view>

namespace converter {

namespace {

const QString crlf = QStringLiteral("\r\n");

// The frame of one load or save: it refuses to start while another one of the same
// converter runs (a click handled while the job list yields to the message loop), and
// shows the busy pointer and the progress window for as long as it lasts.
class OperationFrame
{
public:
    OperationFrame(bool &running, const QString &caption) : m_running(running), m_acquired(!running)
    {
        if (!m_acquired)
            return;
        m_running = true;
        vb::PendingError::clear();
        restartUiYield();
        m_busy.emplace();
        int maximum = 0;
        ShowWorkForm(caption, QStringLiteral("Bitte einen Moment Geduld"), QString(), 0, maximum, 0);
    }
    ~OperationFrame()
    {
        if (!m_acquired)
            return;
        CloseWorkForm();
        m_running = false;
    }
    OperationFrame(const OperationFrame &) = delete;
    OperationFrame &operator=(const OperationFrame &) = delete;

    bool acquired() const { return m_acquired; }

private:
    bool &m_running;
    bool m_acquired;
    std::optional<ui::BusyCursor> m_busy;
};

QString busyText()
{
    return QStringLiteral("Es wird bereits ein Projekt geladen oder gesichert. "
                          "Bitte warten Sie, bis der Vorgang beendet ist.");
}

} // namespace

XmlDocumentPtr ProjectFile::parse(const QByteArray &bytes, QString &errorText)
{
    return ProjectDocument::read(bytes, errorText);
}

void ProjectFile::setStep(const QString &step)
{
    m_step = step;
    SetWorkText(QString(), step, QString());
}

void ProjectFile::setLowerStep(const QString &step)
{
    m_step = step;
    SetWorkLabels(QString(), step);
}

QString ProjectFile::finish(QString result, bool runtimeError)
{
    if (!runtimeError && !m_step.isEmpty())
        result += QStringLiteral("\\nAusgeführte Aktion : ") + m_step;
    common::GetErrorText(1, result, QString());
    vb::PendingError::clear();
    return result;
}

void ProjectFile::writeFile(const QString &fileName)
{
    if (fileName.isEmpty())
        throw vb::Error(75, QStringLiteral("Für das Projekt ist kein Dateiname angegeben."),
                        QStringLiteral("drConverter"));
    m_converter.XMLLib()->DiscardDetached();
    std::ostringstream out;
    m_converter.document()->save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    const std::string bytes = out.str();

    // The old file stays untouched until the new one is completely on disk. A file that
    // holds a protected password is the owner's alone, as the key is.
    QSaveFile file(common::LocalPath(fileName));
    const bool holdsPassword =
        std::string_view(bytes).find(PasswordProtection::marker().toStdString()) != std::string_view::npos;
    if (!file.open(QIODevice::WriteOnly)
        || (holdsPassword && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !file.commit()) {
        throw vb::Error(75, QStringLiteral("Die Projektdatei \"%1\" konnte nicht geschrieben werden: %2")
                                .arg(fileName, file.errorString()),
                        QStringLiteral("drConverter"));
    }
}

QString ProjectFile::save(const QString &fileName)
{
    OperationFrame frame(m_converter.m_fileOperationRunning, QStringLiteral("Projekt wird gesichert"));
    if (!frame.acquired())
        return busyText();
    QString result;
    try {
        CConverter &c = m_converter;
        setStep(QStringLiteral("Create DOM"));
        c.CreateDOM();
        CXMLADO *xml = c.XMLLib();
        pugi::xml_node project = CXMLADO::AppendChild(*c.document(), xml->CreateElement(QStringLiteral("Project")));
        if (!fileName.isEmpty())
            c.FileName = fileName;

        auto text = [&](const char *name, const QString &value) {
            CXMLADO::AppendChild(project, xml->CreateElement(QString::fromLatin1(name), QString(), value));
        };
        text("ProjectName", c.ProjectName);
        text("DirWorking", c.WorkingDirectory);
        text("DirProjects", c.ProjectDirectory());
        text("DirErrors", c.ErrorDirectory());
        text("ErrorFileName", c.ErrorFileName);
        text("LogFileName", c.LogfileName);
        text("MaxRecords", QString::number(c.MaxRecords));
        text("MaxDemoData", QString::number(c.m_maxDemoData));
        CXMLADO::AppendChild(project, xml->CreateCData(QStringLiteral("ScriptOnStart"), escapedText(c.ScriptOnStart)));
        CXMLADO::AppendChild(project, xml->CreateCData(QStringLiteral("ScriptOnEnd"), escapedText(c.ScriptOnEnd)));
        text("ScriptLanguage", QString::number(c.ScriptLanguage));
        pugi::xml_node source = CXMLADO::AppendChild(project, xml->CreateElement(QStringLiteral("DatabaseSource")));
        pugi::xml_node dest = CXMLADO::AppendChild(project, xml->CreateElement(QStringLiteral("DatabaseDest")));
        pugi::xml_node jobs = CXMLADO::AppendChild(project, xml->CreateElement(QStringLiteral("Jobs")));

        setStep(QStringLiteral("Quelldatenbank wird gesichert"));
        result = c.SourceDataBase()->Save(source);
        if (result.isEmpty()) {
            setStep(QStringLiteral("Zieldatenbank wird gesichert"));
            result = c.DestDataBase()->Save(dest);
        }
        if (result.isEmpty()) {
            setStep(QStringLiteral("Aufgaben werden gesichert"));
            result = c.Jobs()->Save(jobs, true);
        }
        pugi::xml_node modules = CXMLADO::AppendChild(project, xml->CreateElement(QStringLiteral("ScriptModules")));
        if (result.isEmpty()) {
            setStep(QStringLiteral("Module werden gesichert"));
            SetWorkProgress(0, 1, 0);
            result = c.ScriptModules()->Save(modules);
        }
        // A project that could not be written completely never replaces the file.
        if (result.isEmpty()) {
            writeFile(c.FileName);
            c.EditMode = edEdit;
            c.setModified(false);
        } else {
            result = finish(result, false);
        }
    } catch (const std::exception &error) {
        vb::PendingError::set(error);
        result = finish(result, true);
    }
    return result;
}

void ProjectFile::openStore(CConverter &c, CDatabase *store, const QString &openStep, const QString &schemaStep)
{
    // A store that cannot be opened, or whose schema cannot be read, is only logged: the
    // project loads all the same. A server named in the file may be out of reach, so the
    // load waits for its login only briefly; loading opens and never makes a file.
    setStep(openStep);
    // A target file that does not exist yet is made by the first run: there is nothing to
    // open, and nothing to report.
    if (store->DatabaseDirection() == dbdTarget && store->DatabaseType() == dbtAccess
        && !common::FileExists(store->DatabaseFileName))
        return;
    ado::Connection *connection = store->Connection();
    const int timeout = connection->connectionTimeout();
    connection->setConnectionTimeout(LoadLoginTimeout);
    store->setActive(true);
    connection->setConnectionTimeout(timeout);
    if (store->ErrorNumber() != 0) {
        c.Logs()->AddLog(openStep + QStringLiteral(" : ") + store->LastErrorMessage());
        return;
    }
    setLowerStep(schemaStep);
    if (store->Objects() && store->Objects()->Count() == 0) {
        store->Reload(false, false, nullptr, nullptr);
        if (store->ErrorNumber() != 0)
            c.Logs()->AddLog(schemaStep + QStringLiteral(" : ") + store->LastErrorMessage());
    }
}

void ProjectFile::reportUndecryptablePasswords(CConverter &c)
{
    QStringList stores;
    auto note = [&](const CDatabase *store, const QString &name) {
        if (store && store->HasUndecryptablePassword())
            stores << name;
    };
    note(c.SourceDataBase(), QStringLiteral("Quelldatenbank"));
    note(c.DestDataBase(), QStringLiteral("Zieldatenbank"));
    for (int i = 1; i <= c.Jobs()->Count(); ++i) {
        const CJob *job = c.Jobs()->Item(vb::Variant(i));
        for (const CJobItem *item : {job->JobSource(), job->JobDest()}) {
            const CDatabase *own = item ? item->Database() : nullptr;
            if (own == c.SourceDataBase() || own == c.DestDataBase())
                continue;
            note(own, QStringLiteral("Aufgabe „%1“ (%2)")
                          .arg(job->Caption, item == job->JobSource() ? QStringLiteral("Quelle") : QStringLiteral("Ziel")));
        }
    }
    if (stores.isEmpty())
        return;
    QString why = PasswordProtection::keyProblem();
    if (why.isEmpty())
        why = QStringLiteral("Sie wurden von einem anderen Benutzer oder auf einem anderen Rechner gespeichert.");
    c.Logs()->AddLog(QStringLiteral("Die gespeicherten Kennwörter folgender Verbindungen konnten nicht entschlüsselt "
                                    "werden: %1. %2 Bitte die Kennwörter neu eingeben; bis dahin bleiben sie in der "
                                    "Projektdatei, wie sie sind.")
                         .arg(stores.join(QStringLiteral(", ")), why));
}

QString ProjectFile::load(const QString &fileName)
{
    OperationFrame frame(m_converter.m_fileOperationRunning, QStringLiteral("Projekt wird geöffnet"));
    if (!frame.acquired())
        return busyText();
    QString result;
    try {
        // Read and parse first: a file that cannot be read leaves the open project alone.
        QFile file(common::LocalPath(fileName));
        QString parserText;
        XmlDocumentPtr document;
        if (file.size() > ProjectDocument::MaxFileSize)
            parserText = ProjectDocument::tooLargeText(file.size());
        else if (file.open(QIODevice::ReadOnly))
            document = parse(file.readAll(), parserText);
        if (!document) {
            result = QStringLiteral("Das Dokument konnte nicht gelesen werden. ") + QStringLiteral("Fehlertext : ")
                + parserText + crlf + QStringLiteral("Dateiname  : ") + common::GetFileName(fileName) + crlf;
            return finish(result, false);
        }

        // The file is read into a model of its own, which takes the open project's place
        // only once the whole file was read: a file that fails on its way leaves the open
        // project as it was.
        CConverter fresh;
        CConverter &c = fresh;
        c.Clear();
        c.adoptDocument(document);
        CXMLADO *xml = c.XMLLib();
        auto text = [&](const char *name) {
            return xml->ReadNode(QStringLiteral("/Project/") + QLatin1String(name), pugi::xml_node(),
                                 vb::Variant(QString()));
        };

        c.ProjectName = text("ProjectName");
        c.FileName = fileName;
        c.WorkingDirectory = text("DirWorking");
        c.m_projectDirectory = text("DirProjects");
        c.m_errorDirectory = text("DirErrors");
        c.ErrorFileName = text("ErrorFileName");
        c.LogfileName = text("LogFileName");
        c.MaxRecords = readNumberElement(&c, QStringLiteral("/Project/MaxRecords"), 0);
        c.m_maxDemoData = readNumberElement(&c, QStringLiteral("/Project/MaxDemoData"), 20);
        // The language first, so that a missing start or end function comes in the
        // project's own language.
        c.ScriptLanguage = readNumberElement(&c, QStringLiteral("/Project/ScriptLanguage"), sclVBScript);
        // Decoded once, as every other script of the file: a second decoding would turn a
        // token that the script holds literally ("@ue@") into the character it stands for.
        auto script = [&](const char *name) {
            const pugi::xml_node node = xml->FindNode(QStringLiteral("/Project/") + QLatin1String(name));
            return node ? decodeScriptText(CXMLADO::nodeText(node)) : QString();
        };
        c.ScriptOnStart = script("ScriptOnStart");
        c.CheckMainScriptOnStart();
        c.ScriptOnEnd = script("ScriptOnEnd");
        c.CheckMainScriptOnEnd();

        pugi::xml_node project = xml->FindNode(QStringLiteral("/Project"));
        setStep(QStringLiteral("Quelldatenbank wird geöffnet"));
        result = c.SourceDataBase()->Load(QStringLiteral("/Project/DatabaseSource"), project);
        if (result.isEmpty())
            openStore(c, c.SourceDataBase(), QStringLiteral("Quelldatenbank öffnen"),
                      QStringLiteral("Quell-Objekte werden geladen"));
        if (result.isEmpty()) {
            setStep(QStringLiteral("Zieldatenbank wird geöffnet"));
            result = c.DestDataBase()->Load(QStringLiteral("/Project/DatabaseDest"), project);
            if (result.isEmpty())
                openStore(c, c.DestDataBase(), QStringLiteral("Zieldatenbank öffnen"),
                          QStringLiteral("Ziel-Objekte werden geladen"));
        }
        if (result.isEmpty()) {
            setStep(QStringLiteral("Aufgaben werden geladen"));
            result = c.Jobs()->Load(QStringLiteral("/Project/Jobs"), project, true);
        }
        if (result.isEmpty()) {
            setStep(QStringLiteral("Module werden geladen"));
            SetWorkProgress(0, 1, 0);
            result = c.ScriptModules()->Load(QStringLiteral("/Project/ScriptModules"));
        }
        if (!result.isEmpty())
            return finish(result, false);
        reportUndecryptablePasswords(c);
        // Everything was read out of the file's document: it is not kept beside the model,
        // which a large file would double.
        c.CreateDOM();
        m_converter.takeProject(fresh);
        m_converter.setProjectDirectory(common::ParentFolder(fileName));
        m_converter.EditMode = edEdit;
        m_converter.setModified(false);
    } catch (const std::exception &error) {
        vb::PendingError::set(error);
        result = finish(result, true);
    }
    return result;
}

} // namespace converter

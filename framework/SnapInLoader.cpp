/*
 * Finds, starts and ends the snap-ins of a folder and routes the loader's log text to the hosting
 * application. load lists the folder, skipping the framework's own file and files that fail the
 * trust check. loadSnapIn then creates each '<base>.Connector', keeps it in m_snapIns and calls
 * ApplicationStart, and shutdown calls ApplicationEnd in the same order and deletes each object.
 * Every log call needs the logging application that load sets for the thread; loaderLog raises
 * error 91 without a host, and find raises it before the first load.
 */
#include "framework/SnapInLoader_p.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "common/StringHelpers.h"
#include "framework/Application.h"
#include "framework/ErrorInfo_p.h"
#include "framework/IHostingApplication.h"
#include "framework/IPlugin.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ComponentFiles.h"
#include "platform/vb/Error.h"

namespace OvelInterface {

namespace {

// Per thread, as every application of a thread logs through the one that loaded last.
thread_local QPointer<Application> t_loggingApplication;

// Its address lies inside the framework library, so libraryPathOf can name the framework's own
// file.
const char FrameworkAnchor = 0;

// The text in front of the first dot of a file name: the ProgID prefix of its classes.
QString baseName(const QString &fileName)
{
    // indexOf answers -1 when there is no dot, and left(-1) keeps the whole name: 'Sales.so' gives
    // 'Sales', 'a.b.so' gives 'a', 'README' stays 'README'.
    return fileName.left(fileName.indexOf(u'.'));
}

QString ownBaseName()
{
    // Computed once per process; scan compares every candidate with it, ignoring case, so the
    // framework never loads itself as a snap-in.
    static const QString base = baseName(QFileInfo(com::libraryPathOf(&FrameworkAnchor)).fileName());
    return base;
}

QString failureText(const vb::ErrorInfo &error)
{
    return QStringLiteral("%1 / %2").arg(error.number).arg(error.description);
}

// A failure report during the shutdown must not keep the other snap-ins from ending.
void tryLog(const QString &text)
{
    try {
        loaderLog(text, {});
    } catch (const std::exception &) {
    }
}

} // namespace

void loaderLog(const QString &text, const QString &snapInName)
{
    IHostingApplication *host = t_loggingApplication ? t_loggingApplication->hostingApplication() : nullptr;
    if (!host)
        throw vb::Error(vb::ObjectVariableNotSet);
    host->DebugMessage(text, snapInName);
}

SnapInLoader::SnapInLoader(Application *application)
    : m_application(application)
{
}

SnapInLoader::~SnapInLoader()
{
    // Ends nothing: the objects still listed are deleted without ApplicationEnd.
    for (Entry &entry : m_snapIns)
        release(entry);
}

void SnapInLoader::load(const QString &folder)
{
    // A second load first ends and releases the snap-ins of the first one.
    if (m_loaded)
        shutdown();
    m_loaded = true;
    t_loggingApplication = m_application;
    loaderLog(QStringLiteral("SnapIn-Initialisierung ..."), {});
    scan(common::AddBackslash(folder));
    loaderLog(QStringLiteral("SnapIn-Initialisierung abgeschlossen"), {});
    // Counts only the snap-ins that started, since failed ones leave the list.
    loaderLog(QStringLiteral("Es wurden %1 SnapIn erfolgreich geladen").arg(m_snapIns.size()), {});
}

void SnapInLoader::scan(const QString &folder)
{
    loaderLog(QStringLiteral("Prüfe ") + folder, {});
    // The whole folder is listed before the first snap-in runs.
    const QStringList candidates = com::componentFiles(folder);
    for (const QString &name : candidates) {
        const QString base = baseName(name);
        if (base.compare(ownBaseName(), Qt::CaseInsensitive) == 0)
            continue;
        loaderLog(QStringLiteral("Versuche das SnapIn %1%2 [%3] zu laden").arg(folder, name, base), {});
        QString reason;
        if (!com::isTrustedFile(folder + name, &reason)) {
            loaderLog(QStringLiteral("FEHLER: SnapIn [%1] wird nicht geladen: %2").arg(base, reason), {});
            continue;
        }
        loadSnapIn(base);
    }
}

void SnapInLoader::loadSnapIn(const QString &base)
{
    Entry entry;
    entry.base = base;
    try {
        entry.object = com::createObject(base + QStringLiteral(".Connector"));
        entry.plugin = qobject_cast<IPlugin *>(entry.object);
        // The TypeMismatch thrown here lands in the catch below, so a class without the contract
        // is reported like one that could not be created.
        if (!entry.plugin) {
            release(entry);
            throw vb::Error(vb::TypeMismatch);
        }
    } catch (const std::exception &e) {
        const vb::ErrorInfo error = errorInfoOf(e);
        loaderLog(QStringLiteral("FEHLER: SnapIn [%1] nicht korrekt registriert oder kein gültiges Plugin ").arg(base), {});
        loaderLog(QStringLiteral("Beschreibung: [%1]%2").arg(error.number).arg(error.description), {});
        return;
    }

    // Listed before ApplicationStart, so snapIns and find already see the snap-in while it starts.
    m_snapIns.push_back(entry);
    loaderLog(QStringLiteral("Initialisiere [%1] ").arg(base), {});
    QString name;
    QString version;
    bool started = false;
    try {
        entry.plugin->ApplicationStart(m_application);
        // Set only after ApplicationStart returned, so a failing PlugInName or PlugInVersion leads
        // to ApplicationEnd, while a failing start does not.
        started = true;
        name = entry.plugin->PlugInName();
        version = entry.plugin->PlugInVersion();
    } catch (const std::exception &e) {
        loaderLog(QStringLiteral("FEHLER: SnapIn [%1] konnte nicht geladen werden. --> %2").arg(base, failureText(errorInfoOf(e))), {});
        // Out of the list and released: it gets no events and counts for nothing. One that
        // started is ended first.
        m_snapIns.pop_back();
        if (started)
            end(entry);
        release(entry);
        return;
    }
    loaderLog(QStringLiteral("SnapIn [%1] wurde erfolgreich geladen").arg(base), {});
    loaderLog(QStringLiteral("[%1] ist '%2' Version %3").arg(base, name, version), {});
}

void SnapInLoader::shutdown()
{
    // First loaded, first ended; each stays listed until it has ended, and the snap-ins
    // after a failing one still end.
    for (std::size_t count = m_snapIns.size(); count > 0 && !m_snapIns.empty(); --count) {
        // A copy, so the pointers survive the erase below; the loop bound, set from the starting
        // size, keeps entries added during the loop from being ended here.
        Entry entry = m_snapIns.front();
        end(entry);
        // Lets events queued by ApplicationEnd run while the snap-in object still exists.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        release(entry);
        m_snapIns.erase(m_snapIns.begin());
    }
}

void SnapInLoader::end(Entry &entry)
{
    if (!entry.object)
        return;
    try {
        entry.plugin->ApplicationEnd(m_application);
    } catch (const std::exception &e) {
        tryLog(QStringLiteral("FEHLER: SnapIn [%1] konnte nicht beendet werden. --> %2").arg(entry.base, failureText(errorInfoOf(e))));
    }
}

void SnapInLoader::release(Entry &entry)
{
    // Deleting a null pointer does nothing, so a second release of the same entry only clears the
    // pointers again.
    delete entry.object.data();
    entry.object = nullptr;
    entry.plugin = nullptr;
}

QList<QObject *> SnapInLoader::snapIns() const
{
    QList<QObject *> objects;
    for (const Entry &entry : m_snapIns) {
        if (entry.object)
            objects.append(entry.object);
    }
    return objects;
}

QObject *SnapInLoader::find(const QString &name) const
{
    if (!m_loaded)
        throw vb::Error(vb::ObjectVariableNotSet);
    // PlugInName is asked again on each search and compared in upper case, so names match without
    // regard to case; the first match wins.
    const QString wanted = name.toUpper();
    for (const Entry &entry : m_snapIns) {
        if (entry.object && entry.plugin->PlugInName().toUpper() == wanted)
            return entry.object;
    }
    return nullptr;
}

} // namespace OvelInterface

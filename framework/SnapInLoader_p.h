#pragma once

// Private to the framework: finding, starting and ending the snap-ins of a folder, and
// the framework's one logging channel.

#include <QList>
#include <QPointer>
#include <QString>
#include <vector>

class QObject;

namespace OvelInterface {

class Application;
class IPlugin;

// Passes a text to the host's debug log (IHostingApplication::DebugMessage) through the
// application that loaded snap-ins last on this thread; error 91 before any load.
void loaderLog(const QString &text, const QString &snapInName);

// The snap-ins of one application. Every component file of the folder (by name, without
// the framework's own file and without files that are not trusted) is created by the
// ProgID "<base>.Connector" as an IPlugin and started. Only snap-ins that started and
// answered their name and version stay in the list; one that fails is logged and released
// at once, so it gets no events. Every step is logged in German.
class SnapInLoader
{
public:
    explicit SnapInLoader(Application *application);
    ~SnapInLoader();
    SnapInLoader(const SnapInLoader &) = delete;
    SnapInLoader &operator=(const SnapInLoader &) = delete;

    // Ends the snap-ins of an earlier load first.
    void load(const QString &folder);
    void shutdown();

    bool hasLoaded() const { return m_loaded; }
    QList<QObject *> snapIns() const;
    // The first snap-in whose name equals name ignoring case; the name queries may throw.
    QObject *find(const QString &name) const;

private:
    struct Entry
    {
        QString base;
        QPointer<QObject> object;
        IPlugin *plugin = nullptr;
    };

    void scan(const QString &folder);
    void loadSnapIn(const QString &base);
    void end(Entry &entry);
    static void release(Entry &entry);

    Application *m_application;
    bool m_loaded = false;
    std::vector<Entry> m_snapIns;
};

} // namespace OvelInterface

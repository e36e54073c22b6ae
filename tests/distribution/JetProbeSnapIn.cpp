// A snap-in that the real host loads from a working folder of the test's: as it starts, it
// opens an existing Access file as a source through the converter library of the
// distribution tree (DRC_PROBE_CONVERTER), reached by ProgID and by name as the host reaches
// it, and writes to the host's debug log which library's SQLDriverConnectW the process offers
// a plug-in such as QODBC first, and what the store found in the file (DRC_PROBE_JET_FILE).
#include <QFileInfo>
#include <QObject>
#include <QPointer>
#include <dlfcn.h>
#include <memory>

#include "framework/Application.h"
#include "framework/IHostingApplication.h"
#include "framework/IPlugin.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ComponentExports.h"
#include "platform/com/Dispatch.h"
#include "platform/com/ServerRegistration.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace {

QString boundConnect()
{
    Dl_info info{};
    void *connect = ::dlsym(RTLD_DEFAULT, "SQLDriverConnectW");
    if (!connect || !::dladdr(connect, &info) || !info.dli_fname)
        return QStringLiteral("keine");
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
}

// What the store found in the file: "Tabellen n" or its error.
QString openJetFile()
{
    QString error;
    if (!com::registerServer(qEnvironmentVariable("DRC_PROBE_CONVERTER"), error))
        return QStringLiteral("Registrierung: ") + error;
    const std::unique_ptr<QObject> owned(com::createObject(QStringLiteral("drConverter.CDatabase")));
    QObject *store = owned.get();
    com::put(store, u"DatabaseDirection", vb::Variant(1));   // source
    com::put(store, u"DatabaseType", vb::Variant(2));        // Access
    com::put(store, u"DatabaseFileName", vb::Variant(qEnvironmentVariable("DRC_PROBE_JET_FILE")));
    QObject *none = nullptr;
    error = vb::CStr(com::call(store, u"Reload", {vb::Variant(false), vb::Variant(false), vb::Variant(none),
                                                   vb::Variant(none)}));
    if (!error.isEmpty())
        return QStringLiteral("Fehler: ") + error;
    QObject *objects = com::get(store, u"Objects").objectValue();
    return QStringLiteral("Tabellen %1").arg(vb::CLng(com::get(objects, u"Count")));
}

class Connector : public QObject, public OvelInterface::IPlugin
{
    Q_OBJECT
    Q_INTERFACES(OvelInterface::IPlugin)

public:
    Q_INVOKABLE explicit Connector(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE void ApplicationStart(OvelInterface::Application *thisApp) override
    {
        m_application = thisApp;
        QString found;
        try {
            found = openJetFile();
        } catch (const vb::Error &error) {
            found = QStringLiteral("Fehler: ") + error.description();
        }
        report(QStringLiteral("Probe SQLDriverConnectW aus %1, %2.").arg(boundConnect(), found));
    }

    Q_INVOKABLE void ApplicationEnd(OvelInterface::Application *) override {}
    Q_INVOKABLE OvelInterface::Application *Application() override { return m_application; }
    Q_INVOKABLE QString PlugInName() override { return QStringLiteral("fxJetProbe"); }
    Q_INVOKABLE QString PlugInVersion() override { return QStringLiteral("1.0"); }

private:
    void report(const QString &text)
    {
        if (m_application && m_application->hostingApplication())
            m_application->hostingApplication()->DebugMessage(text, QStringLiteral("fxJetProbe"));
    }

    QPointer<OvelInterface::Application> m_application;
};

const bool registered = [] {
    com::registerClass<Connector>(QStringLiteral("fxJetProbe.Connector"));
    return true;
}();

} // namespace

DRC_COMPONENT_LIBRARY("fxJetProbe")

#include "JetProbeSnapIn.moc"

/*
 * Sets up the converter's snap-in when the host starts it and relays the converter's debug and
 * error text to the host's log. ApplicationStart must run first, and its order matters. The
 * application pointer is stored before WindowEvents is built, because that constructor subscribes
 * only when it is already set. ClickDispatch exists before the converter so its projectCreated
 * slot can be connected. The session folder variables are written before they are read back for
 * the images, project and error paths. After ApplicationEnd the relays are cut, but the converter
 * stays alive until this object is destroyed.
 */
#include "converter/adapter/Connector.h"

#include <QCoreApplication>

#include "common/FileHelpers.h"
#include "common/WindowControls.h"
#include "converter/adapter/ClickDispatch.h"
#include "converter/adapter/WindowEvents.h"
#include "converter/model/CConverter.h"
#include "framework/IHostingApplication.h"
#include "framework/OvelSession.h"
#include "platform/ado/ConnectionText.h"
#include "platform/com/Dispatch.h"
#include "platform/ui/ImageList.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace converter::adapter {

using namespace OvelInterface;

namespace {

// The converter's messages may quote a connection text; the host's log file never gets
// its password.
QString withoutPasswords(const QString &message)
{
    // Only a text naming PWD or PASSWORD, in any letter case, goes through the masking; every
    // other message reaches the log unchanged.
    if (!message.contains(QStringLiteral("PWD"), Qt::CaseInsensitive)
        && !message.contains(QStringLiteral("PASSWORD"), Qt::CaseInsensitive))
        return message;
    return ado::ConnectionText::masked(message);
}

QString sessionText(Application &application, const QString &key)
{
    return vb::CStr(application.Session()->GetVariable(key));
}

} // namespace

Connector::Connector(QObject *parent)
    : QObject(parent)
{
}

Connector::~Connector() = default;

void Connector::ApplicationStart(OvelInterface::Application *thisApp)
{
    // A null application throws before any state is touched, so no half-built state remains.
    if (!thisApp)
        throw vb::Error(vb::ObjectVariableNotSet);
    // This must precede building WindowEvents, whose constructor connects to the event source only
    // when state.application is already set.
    m_state.application = thisApp;
    // Built before the converter so that the projectCreated connection further down has a
    // receiver.
    m_clicks = std::make_unique<ClickDispatch>(m_state, this);
    m_windowEvents = std::make_unique<WindowEvents>(m_state, this);
    m_state.forms = thisApp->Forms();

    com::call(thisApp->hostingApplication()->SplashForm(), u"SetInfo", {vb::Variant(QStringLiteral("Bilder werden gelesen ..."))});

    // The host publishes its working folder with a trailing separator; a session without
    // it has no value, which has no text (error 13 from CStr of Nothing).
    m_state.applicationPath = vb::CStr(thisApp->Session()->Value(vb::Variant(QStringLiteral("gszDIR_ApplicationPath"))));
    // For each of the four names, the folder under the application path is ensured and published
    // as "gszDIR_<name>", e.g. "gszDIR_Images"; later reads of these variables get exactly what
    // EnsureFolder returned.
    for (const QString &folder : {QStringLiteral("Images"), QStringLiteral("HTMRoot"), QStringLiteral("Errors"),
                                  QStringLiteral("Projects")}) {
        thisApp->Session()->PutVariable(QStringLiteral("gszDIR_") + folder,
                                        vb::Variant(common::EnsureFolder(m_state.applicationPath + folder)));
    }
    // The three colour texts are kept in the state and published in the session: LoadNavigator
    // reads the gradient from the session and the font colour from the state.
    m_state.backColorStart = QStringLiteral("&HEFEBE7");
    m_state.backColorEnd = QStringLiteral("14270901");
    m_state.fontColor = QStringLiteral("11428688");
    m_state.imagesPath = sessionText(*thisApp, QStringLiteral("gszDIR_Images"));
    thisApp->Session()->PutVariable(QStringLiteral("BackColorStart"), vb::Variant(m_state.backColorStart));
    thisApp->Session()->PutVariable(QStringLiteral("BackColorEnd"), vb::Variant(m_state.backColorEnd));
    thisApp->Session()->PutVariable(QStringLiteral("FontColor"), vb::Variant(m_state.fontColor));

    // A tool-bar image list of another type is left alone and the pictures are not loaded.
    if (auto *images = qobject_cast<ui::ImageList *>(thisApp->ToolBarImages()))
        common::LoadImageListFromDir(m_state.imagesPath, *images, snapInName());

    m_converter = std::make_unique<CConverter>();
    // The state only borrows the converter; this object owns it through m_converter.
    m_state.converter = m_converter.get();
    connect(m_converter.get(), &CConverter::DebugEvent, this, &Connector::relayDebug);
    connect(m_converter.get(), &CConverter::ErrorEvent, this, &Connector::relayError);
    connect(m_converter.get(), &CConverter::projectCreated, m_clicks.get(), &ClickDispatch::onProjectCreated);
    m_converter->WorkingDirectory = m_state.applicationPath;
    m_converter->setProjectDirectory(sessionText(*thisApp, QStringLiteral("gszDIR_Projects")));
    m_converter->setErrorDirectory(sessionText(*thisApp, QStringLiteral("gszDIR_Errors")));

    // Other snap-ins reach the converter under this name, so it must outlive ApplicationEnd.
    thisApp->AddGlobalObject(QStringLiteral("Converter"), m_converter.get());
    thisApp->SetInfoPanelBackground(m_state.imagesPath + QStringLiteral("Background_ToolBar.jpg"), true);
}

// disconnect(this) removes only the connections whose receiver is this object, the debug and error
// relays; the projectCreated link to ClickDispatch stays.
void Connector::ApplicationEnd(OvelInterface::Application *)
{
    // The converter stays with this object: the global-object table and the panels may
    // still ask for it while the host closes.
    if (m_converter)
        m_converter->disconnect(this);
}

OvelInterface::Application *Connector::Application()
{
    return m_state.application;
}

QString Connector::PlugInName()
{
    return snapInName();
}

QString Connector::PlugInVersion()
{
    // Three version macros joined with dots; for example 2, 1 and 0 give "2.1.0".
    return QStringLiteral("%1.%2.%3").arg(DRC_VERSION_MAJOR).arg(DRC_VERSION_MINOR).arg(DRC_VERSION_PATCH);
}

void Connector::relayDebug(const QString &message)
{
    // Without an application or host the message is dropped rather than raising.
    if (m_state.application && m_state.application->hostingApplication())
        m_state.application->hostingApplication()->DebugMessage(withoutPasswords(message), snapInName());
}

void Connector::relayError(const QString &message)
{
    if (m_state.application && m_state.application->hostingApplication())
        m_state.application->hostingApplication()->ErrorMessage(withoutPasswords(message), snapInName());
}

} // namespace converter::adapter

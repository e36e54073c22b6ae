/*
 * Registers the framework's classes with the component class factory as soon as the library is
 * loaded, so each can be created by its ProgID. The work runs once, as the initializer of a
 * constant in an anonymous namespace. The two meta types are registered before any class. The
 * three interface ProgIDs at the end are bound to the NullPlugin, NullHostingApplication and
 * NullFormExtension classes of NullContracts_p.h rather than to the interfaces themselves.
 */
#include "framework/Application.h"
#include "framework/CUserData.h"
#include "framework/EventSource.h"
#include "framework/ExtendableForm.h"
#include "framework/NullContracts_p.h"
#include "framework/OvelForm.h"
#include "framework/OvelForms.h"
#include "framework/OvelSession.h"
#include "framework/OvelToolbars.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ComponentExports.h"

DRC_COMPONENT_LIBRARY("OvelInterface")

namespace {

using namespace OvelInterface;

// The framework's classes are creatable by ProgID as soon as the library is loaded. The
// descriptor and extension point also travel by reference in calls by name, which find
// their types by name.
const bool registered = [] {
    qRegisterMetaType<OvelForm *>();
    qRegisterMetaType<ExtendableForm *>();
    com::registerClass<Application>(QStringLiteral("OvelInterface.Application"));
    com::registerClass<EventSource>(QStringLiteral("OvelInterface.EventSource"));
    com::registerClass<ExtendableForm>(QStringLiteral("OvelInterface.ExtendableForm"));
    com::registerClass<OvelForms>(QStringLiteral("OvelInterface.OvelForms"));
    com::registerClass<OvelForm>(QStringLiteral("OvelInterface.OvelForm"));
    com::registerClass<OvelSession>(QStringLiteral("OvelInterface.OvelSession"));
    com::registerClass<CUserData>(QStringLiteral("OvelInterface.CUserData"));
    com::registerClass<OvelToolbars>(QStringLiteral("OvelInterface.OvelToolbars"));
    com::registerClass<OvelToolbar>(QStringLiteral("OvelInterface.OvelToolbar"));
    com::registerClass<OvelToolbarButtons>(QStringLiteral("OvelInterface.OvelToolbarButtons"));
    com::registerClass<OvelToolbarButton>(QStringLiteral("OvelInterface.OvelToolbarButton"));
    com::registerClass<NullPlugin>(QStringLiteral("OvelInterface.IPlugin"));
    com::registerClass<NullHostingApplication>(QStringLiteral("OvelInterface.IHostingApplication"));
    com::registerClass<NullFormExtension>(QStringLiteral("OvelInterface.IFormExtension"));
    // The value only forces the lambda to run during static initialization; nothing reads it.
    return true;
}();

} // namespace

/*
 * Registers each panel class with the component class factory under its ProgID, so the host can
 * create these controls by name. The lambda runs once, when the library's static objects are
 * initialized, and its result is kept only to force that run.
 */
#include "panels/Connector.h"
#include "panels/ucFirstSteps.h"
#include "panels/ucJobs.h"
#include "panels/ucLogs.h"
#include "panels/ucModules.h"
#include "panels/ucScriptEditor.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ComponentExports.h"

namespace {

// The snap-in and the controls that the host places in the panel windows by ProgID.
const bool registered = [] {
    // Each name must match the ProgID the host asks for; a control whose name is missing here
    // cannot be created by the host.
    com::registerClass<panels::Connector>(QStringLiteral("drConverterCTL.Connector"));
    com::registerClass<panels::ucJobs>(QStringLiteral("drConverterCTL.ucJobs"));
    com::registerClass<panels::ucLogs>(QStringLiteral("drConverterCTL.ucLogs"));
    com::registerClass<panels::ucScriptEditor>(QStringLiteral("drConverterCTL.ucScriptEditor"));
    com::registerClass<panels::ucModules>(QStringLiteral("drConverterCTL.ucModules"));
    com::registerClass<panels::ucFirstSteps>(QStringLiteral("drConverterCTL.ucFirstSteps"));
    return true;
}();

} // namespace

DRC_COMPONENT_LIBRARY("drConverterCTL")

/*
 * Registers each model class under a ProgID and names the component library. The registration runs
 * in the initializer of a namespace-scope constant, so it happens during static initialization of
 * this library rather than on any explicit call. Each class is then creatable by the name given
 * here.
 */
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CDatabaseObjects.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/CJobItemFilters.h"
#include "converter/model/CJobs.h"
#include "converter/model/CLogs.h"
#include "converter/model/CScriptModules.h"
#include "converter/model/CSession.h"
#include "converter/model/CXMLADO.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ComponentExports.h"

namespace {

// The model's classes are creatable by ProgID as soon as the library is loaded, so that
// scripts, the panels and the starter reach them by name.
const bool registered = [] {
    // Each ProgID is the library name, a dot and the class name.
    com::registerClass<CConverter>(QStringLiteral("drConverter.CConverter"));
    com::registerClass<CJobs>(QStringLiteral("drConverter.CJobs"));
    com::registerClass<CJob>(QStringLiteral("drConverter.CJob"));
    com::registerClass<CJobItem>(QStringLiteral("drConverter.CJobItem"));
    com::registerClass<CJobItemColumns>(QStringLiteral("drConverter.CJobItemColumns"));
    com::registerClass<CJobItemColumn>(QStringLiteral("drConverter.CJobItemColumn"));
    com::registerClass<CJobItemFilters>(QStringLiteral("drConverter.CJobItemFilters"));
    com::registerClass<CJobItemFilter>(QStringLiteral("drConverter.CJobItemFilter"));
    com::registerClass<CScriptModules>(QStringLiteral("drConverter.CScriptModules"));
    com::registerClass<CScriptModule>(QStringLiteral("drConverter.CScriptModule"));
    com::registerClass<CLogs>(QStringLiteral("drConverter.CLogs"));
    com::registerClass<CLog>(QStringLiteral("drConverter.CLog"));
    com::registerClass<CXMLADO>(QStringLiteral("drConverter.CXMLADO"));
    com::registerClass<CDatabase>(QStringLiteral("drConverter.CDatabase"));
    com::registerClass<CDatabaseObjects>(QStringLiteral("drConverter.CDatabaseObjects"));
    com::registerClass<CDatabaseObject>(QStringLiteral("drConverter.CDatabaseObject"));
    com::registerClass<CDatabaseObjectFields>(QStringLiteral("drConverter.CDatabaseObjectFields"));
    com::registerClass<CDatabaseObjectField>(QStringLiteral("drConverter.CDatabaseObjectField"));
    com::registerClass<CSession>(QStringLiteral("drConverter.CSession"));
    // The value itself is not used anywhere; it only gives the constant something to hold, so that
    // the lambda runs.
    return true;
}();

} // namespace

// Matches the prefix of every ProgID above.
DRC_COMPONENT_LIBRARY("drConverter")

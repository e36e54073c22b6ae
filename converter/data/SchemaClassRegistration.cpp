#include "converter/data/CDatabaseObjects.h"
#include "platform/com/ClassFactory.h"

namespace {

// The schema classes are creatable by ProgID as soon as the library is loaded.
const bool registered = [] {
    com::registerClass<CDatabaseObjects>(QStringLiteral("drConverter.CDatabaseObjects"));
    com::registerClass<CDatabaseObject>(QStringLiteral("drConverter.CDatabaseObject"));
    com::registerClass<CDatabaseObjectFields>(QStringLiteral("drConverter.CDatabaseObjectFields"));
    com::registerClass<CDatabaseObjectField>(QStringLiteral("drConverter.CDatabaseObjectField"));
    return true;
}();

} // namespace

#include "converter/adapter/Connector.h"
#include "platform/com/ClassFactory.h"

namespace {

// The snap-in loader creates the converter's snap-in by this ProgID.
const bool registered = [] {
    com::registerClass<converter::adapter::Connector>(QStringLiteral("drConverter.Connector"));
    return true;
}();

} // namespace

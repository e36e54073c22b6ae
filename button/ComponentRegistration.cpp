#include "button/vkButton.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/ComponentExports.h"

// Loading the library makes the control creatable by its ProgID.
namespace {

const bool registered = [] {
    com::registerClass<vkButton>(QStringLiteral("vkToolbarButton.vkButton"));
    return true;
}();

} // namespace

DRC_COMPONENT_LIBRARY("vkToolbarButton")

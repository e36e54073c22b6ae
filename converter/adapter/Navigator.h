#pragma once

#include "converter/ConverterGlobal.h"
#include "converter/adapter/AdapterState.h"

namespace converter::adapter {

// The converter's controls in the host console.

// Adds the hidden group-bar button "Property" and the five project buttons of the tool
// bar; Edit, Save and Run start disabled until a project exists.
DRC_CONVERTER_EXPORT void CreateToolbar(AdapterState &state);

// Fills the host's navigator with the bars "Projekt" and "Scripting" and their eight
// entries, and registers a window descriptor for each entry that has none yet. A failure
// on the way ends it quietly; what was built so far stays.
DRC_CONVERTER_EXPORT void LoadNavigator(AdapterState &state);

} // namespace converter::adapter

#pragma once

#include "converter/ConverterGlobal.h"

class CConverter;

namespace converter {

// Before the open project is dropped ("Neu", "Öffnen", closing the console): when it holds
// changes that its file does not, asks whether to save them. "Ja" saves (asking for a file
// when the project has none), "Nein" drops them, "Abbrechen" keeps the project. True when
// the caller may go on: nothing was changed, the changes were saved, or the user let them
// go. A save that fails is shown and answers false, as does a cancelled question or chooser.
DRC_CONVERTER_EXPORT bool askToSaveChanges(CConverter &converter);

} // namespace converter

#pragma once

#include "platform/ui/UiGlobal.h"

namespace ui {

// Makes Qt's own texts German for the running application: the standard dialogs (file
// chooser, folder chooser, the buttons Qt adds) and the default locale of Qt's widgets
// (dates and sizes in the file chooser). Qt's German catalogue comes from Debian's
// qt6-translations-l10n; without it Qt's texts stay as they are and the answer is false.
// Call once, after the QApplication is made; a second call adds nothing.
DRC_UI_EXPORT bool installGermanTranslations();

} // namespace ui

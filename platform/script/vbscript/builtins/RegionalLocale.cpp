/*
 * Maps the current regional settings to a QLocale by comparing them with the German and English
 * presets; any other settings get the default QLocale.
 */
#include "platform/script/vbscript/builtins/RegionalLocale.h"

#include "platform/vb/RegionalSettings.h"

namespace script::vbs::builtins {

QLocale regionalLocale()
{
    const vb::RegionalSettings &settings = vb::RegionalSettings::current();
    if (settings == vb::RegionalSettings::german())
        return QLocale(QLocale::German, QLocale::Germany);
    if (settings == vb::RegionalSettings::english())
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return QLocale();
}

} // namespace script::vbs::builtins

/*
 * Holds one process-wide pointer to the installed windows: setConverterWindows stores it,
 * converterWindows reads it, and requireConverterWindows turns its absence into a VB error.
 */
#include "converter/model/ConverterWindows.h"

#include "platform/vb/Error.h"

namespace converter {

namespace {

ConverterWindows *installedWindows = nullptr;

} // namespace

ConverterWindows::~ConverterWindows() = default;

void setConverterWindows(ConverterWindows *windows)
{
    installedWindows = windows;
}

ConverterWindows *converterWindows()
{
    return installedWindows;
}

ConverterWindows &requireConverterWindows()
{
    // When nothing was installed, or the pointer was set back to nullptr, the flow ends in this
    // error rather than with a null reference.
    if (!installedWindows) {
        throw vb::Error(vb::MemberNotSupported, QStringLiteral("Die Fenster des Konverters sind nicht geladen."),
                        QStringLiteral("CConverter"));
    }
    return *installedWindows;
}

} // namespace converter

/*
 * Resolves the numbered system colours to QPalette roles and groups and reads them from a palette.
 * A palette fixed by fix() wins until release(). After that comes the application palette, and a
 * default QPalette when no QGuiApplication exists. The palette is read on every call, so a changed
 * palette takes effect at the next lookup.
 */
#include "button/SystemColors.h"

#include <QGuiApplication>
#include <QPalette>

#include <optional>

namespace vk {
namespace {

std::optional<QPalette> &fixedPalette()
{
    // One function-local optional per process, shared by fix, release and every lookup.
    static std::optional<QPalette> palette;
    return palette;
}

QPalette currentPalette()
{
    if (fixedPalette())
        return *fixedPalette();
    // qGuiApp is null before the application object exists and after it is destroyed, so the
    // default palette covers those times.
    if (qGuiApp)
        return QGuiApplication::palette();
    return QPalette();
}

QPalette::ColorRole roleOf(int index, QPalette::ColorGroup &group)
{
    // Most entries read the Active group; the inactive caption entries use Inactive, and GrayText
    // uses the Disabled text.
    group = QPalette::Active;
    switch (index) {
    case SystemColors::ScrollBar: return QPalette::Mid;
    case SystemColors::Desktop: return QPalette::Dark;
    case SystemColors::ActiveCaption: return QPalette::Highlight;
    case SystemColors::InactiveCaption: group = QPalette::Inactive; return QPalette::Highlight;
    case SystemColors::Menu: return QPalette::Window;
    case SystemColors::Window: return QPalette::Base;
    case SystemColors::WindowFrame: return QPalette::Shadow;
    case SystemColors::MenuText: return QPalette::WindowText;
    case SystemColors::WindowText: return QPalette::Text;
    case SystemColors::CaptionText: return QPalette::HighlightedText;
    case SystemColors::ActiveBorder: return QPalette::Window;
    case SystemColors::InactiveBorder: return QPalette::Window;
    case SystemColors::AppWorkspace: return QPalette::Mid;
    case SystemColors::Highlight: return QPalette::Highlight;
    case SystemColors::HighlightText: return QPalette::HighlightedText;
    case SystemColors::ButtonFace: return QPalette::Button;
    case SystemColors::ButtonShadow: return QPalette::Dark;
    case SystemColors::GrayText: group = QPalette::Disabled; return QPalette::Text;
    case SystemColors::ButtonText: return QPalette::ButtonText;
    case SystemColors::InactiveCaptionText: group = QPalette::Inactive; return QPalette::HighlightedText;
    case SystemColors::ButtonHighlight: return QPalette::Light;
    case SystemColors::DarkShadow3D: return QPalette::Shadow;
    case SystemColors::Light3D: return QPalette::Midlight;
    case SystemColors::InfoText: return QPalette::ToolTipText;
    case SystemColors::InfoBackground: return QPalette::ToolTipBase;
    case SystemColors::HotLight: return QPalette::Link;
    case SystemColors::GradientActiveCaption: return QPalette::Highlight;
    case SystemColors::GradientInactiveCaption: group = QPalette::Inactive; return QPalette::Highlight;
    case SystemColors::MenuHighlight: return QPalette::Highlight;
    case SystemColors::MenuBar: return QPalette::Window;
    // Indices missing from the switch, such as 25, a negative number or anything above 30, fall to
    // NoRole.
    default: return QPalette::NoRole;
    }
}

} // namespace

bool SystemColors::isValid(int index)
{
    QPalette::ColorGroup group;
    return roleOf(index, group) != QPalette::NoRole;
}

Rgb SystemColors::color(int index)
{
    QPalette::ColorGroup group;
    const QPalette::ColorRole role = roleOf(index, group);
    // An unknown index yields 0 rather than a palette colour; isValid lets callers tell the two
    // apart.
    if (role == QPalette::NoRole)
        return 0;
    return fromQColor(currentPalette().color(group, role));
}

void SystemColors::fix(const QPalette &palette)
{
    fixedPalette() = palette;
}

void SystemColors::release()
{
    fixedPalette().reset();
}

} // namespace vk

#pragma once

#include <QCursor>
#include <QPixmap>

#include "button/ButtonGlobal.h"

namespace vk {

// The pointer shapes that stored forms select by number: 0 the default, 1 the
// arrow ... 15 size all, 99 the custom pointer (icon, or the hand pointer).
enum MousePointerCode { PointerDefault = 0, PointerArrow = 1, PointerCustom = 99 };

// The cursor for a pointer code; false when the widget should use its default.
DRC_BUTTON_EXPORT bool cursorFor(int code, const QPixmap &icon, bool hand, QCursor &cursor);

} // namespace vk

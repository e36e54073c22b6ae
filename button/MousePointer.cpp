/*
 * Maps a stored pointer code to a QCursor. Codes 1 to 15 pick a standard Qt shape, and the custom
 * code picks the hand pointer or the icon. Any other code, 0 included, returns false so that the
 * caller falls back to the widget's default cursor.
 */
#include "button/MousePointer.h"

namespace vk {

bool cursorFor(int code, const QPixmap &icon, bool hand, QCursor &cursor)
{
    Qt::CursorShape shape;
    switch (code) {
    case 1: shape = Qt::ArrowCursor; break;
    case 2: shape = Qt::CrossCursor; break;
    case 3: shape = Qt::IBeamCursor; break;
    case 4: shape = Qt::ArrowCursor; break;
    case 5: shape = Qt::SizeAllCursor; break;
    case 6: shape = Qt::SizeBDiagCursor; break;
    case 7: shape = Qt::SizeVerCursor; break;
    case 8: shape = Qt::SizeFDiagCursor; break;
    case 9: shape = Qt::SizeHorCursor; break;
    case 10: shape = Qt::UpArrowCursor; break;
    case 11: shape = Qt::WaitCursor; break;
    case 12: shape = Qt::ForbiddenCursor; break;
    case 13: shape = Qt::BusyCursor; break;
    case 14: shape = Qt::WhatsThisCursor; break;
    case 15: shape = Qt::SizeAllCursor; break;
    case PointerCustom:
        // The hand flag wins over any icon; without it, a null icon leaves the default.
        if (hand) {
            cursor = QCursor(Qt::PointingHandCursor);
            return true;
        }
        if (icon.isNull())
            return false;
        cursor = QCursor(icon);
        return true;
    default:
        return false;
    }
    cursor = QCursor(shape);
    return true;
}

} // namespace vk

/*
 * Places a button's caption and picture. layoutCaption reserves room for the picture on one side,
 * measures the wrapped caption and centres it in the button, then derives a pressed rectangle one
 * pixel lower right. After that, placePicture sets the picture beside the caption or centres it.
 * Because it starts from the previous layout, fields that the inputs do not decide keep their old
 * values.
 */
#include "button/CaptionLayout.h"

#include "button/ButtonEnums.h"

#include <QFontMetrics>

namespace vk {
namespace {

// Right and bottom are exclusive, so fromEdges(1, 1, 99, 49) spans 98 by 48 pixels.
QRect fromEdges(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

void placePicture(const CaptionLayoutInputs &in, CaptionLayout &out)
{
    if (!in.hasPicture)
        return;
    const int w = in.width, h = in.height;
    const int pw = in.pictureSize.width(), ph = in.pictureSize.height();
    const QRect &caption = out.captionRect;
    // A blank caption (only spaces) or a background picture centres the picture instead; an
    // unknown position leaves the previous coordinates.
    if (!in.caption.trimmed().isEmpty() && in.picturePosition != cbBackground) {
        switch (in.picturePosition) {
        case cbLeft:
            out.pictureLeft = caption.x() - pw - 4;
            out.pictureTop = (h - ph) / 2;
            break;
        case cbRight:
            out.pictureLeft = caption.x() + caption.width() + 4;
            out.pictureTop = (h - ph) / 2;
            break;
        case cbTop:
            out.pictureLeft = (w - pw) / 2;
            out.pictureTop = caption.y() - ph - 2;
            break;
        case cbBottom:
            out.pictureLeft = (w - pw) / 2;
            out.pictureTop = caption.y() + caption.height() + 2;
            break;
        default:
            break;
        }
        return;
    }
    out.pictureLeft = (w - pw) / 2;
    out.pictureTop = (h - ph) / 2;
}

} // namespace

int captionTextFlags()
{
    return Qt::TextWordWrap | Qt::TextShowMnemonic;
}

CaptionLayout layoutCaption(const CaptionLayoutInputs &in, const CaptionLayout &previous)
{
    CaptionLayout out = previous;
    const int w = in.width, h = in.height;
    const int pw = in.pictureSize.width(), ph = in.pictureSize.height();

    QRect start;
    switch (in.picturePosition) {
    case cbLeft: start = fromEdges(pw + 1, 1, w - 2, h - 2); break;
    case cbRight: start = fromEdges(1, 1, w - 2 - pw, h - 2); break;
    case cbTop: start = fromEdges(1, ph + 1, w - 2, h - 2); break;
    case cbBottom: start = fromEdges(1, 1, w - 2, h - 2 - ph); break;
    case cbBackground: start = fromEdges(1, 1, w - 2, h - 2); break;
    // An unknown position reuses the previous pressed rectangle as the measuring origin.
    default: start = previous.pressedCaptionRect; break;
    }

    const QFontMetrics metrics = in.device ? QFontMetrics(in.font, in.device) : QFontMetrics(in.font);
    // The wrapping width is clamped at zero; the height is effectively unbounded, so the whole
    // wrapped text is measured.
    const QRect text = metrics.boundingRect(QRect(start.x(), start.y(), std::max(start.width(), 0), 0xFFFF),
                                            Qt::AlignLeft | Qt::AlignTop | captionTextFlags(), in.caption);
    QRect measured(start.topLeft(), QSize(text.width(), text.height()));
    if (in.caption.isEmpty())
        measured.setSize(QSize(0, 0));
    out.captionWidth = measured.width();
    out.captionHeight = measured.height();

    const int right = measured.x() + measured.width();
    const int bottom = measured.y() + measured.height();
    int dx = 0, dy = 0;
    switch (in.picturePosition) {
    case cbRight:
        // Centres caption, gap and picture together: w = 100, pw = 20 and text 40 wide from x = 1
        // give right = 41 and dx = (100 - 41 - 20 - 4) / 2 = 17. The caption spans 18..58 and the
        // picture 62..82, 18 pixels from either edge.
        dx = (w - right - pw - 4) / 2;
        dy = (h - bottom) / 2;
        break;
    case cbBottom:
        dx = (w - right) / 2;
        dy = (h - bottom - ph - 4) / 2;
        break;
    case cbLeft:
    case cbTop:
    case cbBackground:
        dx = (w - right) / 2;
        dy = (h - bottom) / 2;
        break;
    // Unknown positions leave the measured box uncentred.
    default:
        break;
    }
    out.captionRect = measured.translated(dx, dy);
    out.pressedCaptionRect = out.captionRect.translated(1, 1);
    placePicture(in, out);
    return out;
}

} // namespace vk

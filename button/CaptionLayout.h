#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

#include "button/ButtonGlobal.h"

class QPaintDevice;

namespace vk {

// Where caption and picture go. Rectangles are the caption's measured text box.
struct DRC_BUTTON_EXPORT CaptionLayout
{
    QRect captionRect;
    QRect pressedCaptionRect;
    int captionWidth = 0;
    int captionHeight = 0;
    int pictureLeft = 0;
    int pictureTop = 0;
};

struct DRC_BUTTON_EXPORT CaptionLayoutInputs
{
    int width = 0;
    int height = 0;
    QString caption;
    QFont font;
    int picturePosition = 0;
    QSize pictureSize;           // of the normal picture; empty without one
    bool hasPicture = false;     // normal or hover picture set
    const QPaintDevice *device = nullptr; // the surface the caption is drawn on
};

// Text flags with which the caption is measured and drawn: word breaks, "&"
// underlines the next character, "&&" shows one ampersand.
DRC_BUTTON_EXPORT int captionTextFlags();

// Measures and centres the caption, then places the picture. Positions that
// the inputs leave open (an unknown picture position, no picture) keep the
// values of the previous layout.
DRC_BUTTON_EXPORT CaptionLayout layoutCaption(const CaptionLayoutInputs &inputs, const CaptionLayout &previous);

} // namespace vk

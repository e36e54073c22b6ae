/*
 * Declares LookPainter, which draws one button look onto a caller's QImage from a ButtonDrawInput.
 * The constructor keeps references to both the image and the input, and the PixelSurface member
 * writes to the same image, so all three must outlive the painter. The paint* methods, one per
 * look, each take a Mode and share the helpers for caption, pictures, focus frame, gradients and
 * corner pixels. captionState() returns m_captionState for the caller to keep.
 */
#pragma once

#include "button/ButtonRenderer.h"
#include "button/PictureBlit.h"
#include "button/PixelSurface.h"

namespace vk {

// One drawing of one button: the face, the look's edges, caption and pictures.
// Looks with bevels live in BevelLooks.cpp, the gradient, highlight and
// transparent looks in GradientLooks.cpp.
class LookPainter
{
public:
    LookPainter(QImage &surface, const ButtonDrawInput &input);

    void paint();
    int captionState() const { return m_captionState; }

private:
    // A look is drawn raised, pressed or disabled, and each paint* method takes one of these.
    enum class Mode { Up, Pressed, Disabled };

    Rgb shift(Rgb color, int amount) const;
    Rgb shiftXP(Rgb color, int amount) const;
    int hoverCode() const { return m_in.isOver ? 1 : 0; }
    bool isLook(int type) const { return m_in.buttonType == type; }

    void drawText(const QRect &rect, Rgb color);
    void drawCaption(int code);
    void drawCaptionEffect(const QRect &rect);
    void drawFocus();
    void drawPictures(int code);
    void drawPictureEffect(int offset, const QImage &picture);
    void blit(const QImage &picture, int x, int y, BlitMode mode);
    BlitMode plain() const;
    BlitMode silhouette(Rgb color, bool skipLight) const;
    void gradient(float constant, Rgb base, bool bottomUp, bool blueScaling);
    void cornerPixels(Rgb color);

    void paintWindows16(Mode mode);
    void paintWindows32(Mode mode);
    void paintMac(Mode mode);
    void paintJavaMetal(Mode mode);
    void paintNetscape(Mode mode);
    void paintFlat(Mode mode);
    void paintOval(Mode mode);
    void paintWindowsXP(Mode mode);
    void paintOfficeXP(Mode mode);
    void paintTransparent(Mode mode);
    void paintKDE2(Mode mode);
    void javaCaptionFrame();
    void xpFrame(const Rgb (&colors)[6]);

    QImage &m_image;
    PixelSurface m_s;
    const ButtonDrawInput &m_in;
    ColorSet m_c;
    QFont m_font;
    CaptionLayout m_layout;
    int m_captionState;
    // W and H are const, so they are fixed once the painter is built.
    const int W;
    const int H;
};

} // namespace vk

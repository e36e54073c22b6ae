// Drawing cost of the button: full drawings per second of each look at the
// size the dialogs use, and the cost of mouse moves inside a hovered button,
// which must not draw again.
//
// Usage: button_benchmark [DRAWINGS]   (default 20000)

#include "button/ButtonEnums.h"
#include "button/ButtonRenderer.h"
#include "button/vkButton.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <cstdio>
#include <cstdlib>

namespace {

// Alternates every drawing between the up and pressed states on a 75x23 RGB32 image, and returns
// drawings per second.
double drawingsPerSecond(int type, int drawings)
{
    vk::ButtonDrawInput in;
    in.buttonType = type;
    in.caption = QStringLiteral("&Übernehmen");
    in.colorInputs.buttonType = type;
    in.colors = vk::ColorSet::derive(in.colorInputs);
    QImage surface(75, 23, QImage::Format_RGB32);
    vk::CaptionLayoutInputs layout;
    layout.width = 75;
    layout.height = 23;
    layout.caption = in.caption;
    layout.font = in.font;
    layout.device = &surface;
    // The caption is laid out once, before the timer starts, so the timed loop measures only
    // renderButton.
    in.layout = vk::layoutCaption(layout, vk::CaptionLayout());
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < drawings; ++i) {
        // i & 1 alternates the states, so half the drawings are pressed and half are up.
        in.state = (i & 1) ? vk::StatePressed : vk::StateUp;
        vk::renderButton(surface, in);
    }
    // For example, 20000 drawings in 0.5 s gives 40000 drawings per second.
    return drawings / (timer.nsecsElapsed() / 1e9);
}

double movesPerSecond(int moves)
{
    vkButton button;
    button.setButtonType(vk::WindowsXP);
    button.setCaption(QStringLiteral("OK"));
    button.resize(75, 23);
    button.show();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < moves; ++i) {
        // x cycles from 10 to 59 at y 11, always inside the 75x23 button, so the pointer never
        // leaves it.
        const QPointF pos(10 + i % 50, 11);
        QMouseEvent move(QEvent::MouseMove, pos, button.mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // sendEvent delivers the event at once, so the timer includes the handling of each move.
        QApplication::sendEvent(&button, &move);
    }
    return moves / (timer.nsecsElapsed() / 1e9);
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen is the default so the benchmark runs without a display; a platform the user has
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int drawings = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int looks[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14};
    for (int type : looks)
        std::printf("look %2d: %10.0f drawings/s\n", type, drawingsPerSecond(type, drawings));
    // Ten moves per drawing, which is 200000 by default.
    std::printf("mouse moves inside a hovered button: %10.0f moves/s\n", movesPerSecond(drawings * 10));
    return 0;
}

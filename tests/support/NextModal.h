#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>

namespace support {

// Hands the next modal widget of type W that opens to act, polling every 10 ms from the
// event loop that the widget's own modal loop runs. Gives up after about three seconds, so
// that a test whose widget never comes fails instead of hanging.
template<typename W>
void onNextModal(std::function<void(W *)> act)
{
    auto *timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act = std::move(act)] {
        auto *widget = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!widget) {
            if (++*tries > 300)
                timer->deleteLater();
            return;
        }
        timer->stop();
        timer->deleteLater();
        act(widget);
    });
    timer->start(10);
}

} // namespace support

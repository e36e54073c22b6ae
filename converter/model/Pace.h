#pragma once

#include <QElapsedTimer>

namespace converter {

// What a long operation does only now and then, however often it asks: letting the message
// loop through, showing its progress. due() answers true the first time, and then once the
// interval has passed since the pace last started.
class Pace
{
public:
    explicit Pace(qint64 milliseconds) : m_interval(milliseconds) {}

    // True when the interval is over; the next interval starts then.
    bool due();
    // The interval starts now, as after a due() that answered true.
    void start() { m_started.start(); }
    // The next due() answers true.
    void reset() { m_started.invalidate(); }

private:
    qint64 m_interval;
    QElapsedTimer m_started;
};

} // namespace converter

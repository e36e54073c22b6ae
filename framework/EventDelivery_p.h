#pragma once

// Private to the framework: raising an event signal so that no exception crosses it.

#include <exception>

namespace OvelInterface {

// Emits the signal with args. A sink connected without connectEvent may still throw: its
// exception ends the delivery at that sink and is kept like the others.
template<typename Sender, typename Args>
void deliverEvent(Sender *sender, void (Sender::*signal)(Args &), Args &args)
{
    try {
        (sender->*signal)(args);
    } catch (...) {
        if (!args.sinkError)
            args.sinkError = std::current_exception();
    }
}

template<typename Args>
void rethrowSinkError(const Args &args)
{
    if (args.sinkError)
        std::rethrow_exception(args.sinkError);
}

} // namespace OvelInterface

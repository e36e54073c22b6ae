#pragma once

#include <QHash>
#include <functional>
#include <optional>
#include <vector>

#include "platform/vb/Decimal.h"

class QObject;

namespace script::js {

// The exact numbers (Decimals) that reached a script during one call of it. A script's
// numbers are Doubles: it gets every exact number as the Double nearest it, so that it
// computes with each as with any other number. That Double, come back unchanged, is the
// exact number again, so that a value that a script only passes on keeps every digit and its
// places.
class ExactNumbers
{
public:
    // For an object that a script writes a value into, the object whose value the host means
    // it to carry (ScriptControl::setValueSourceHook); nullptr where it has none.
    using ValueSource = std::function<QObject *(QObject *written)>;

    // What the script gets for the number, which is noted with the object whose member gave
    // it (nullptr where none did).
    double handOut(const vb::Decimal &value, const QObject *origin);
    // The exact number that a Double of the script stands for, none where no exact number was
    // handed out as it. Where different exact numbers were handed out as the same Double, the
    // one that the object the Double is written into carries by the value source decides; where
    // that does not (no such object, or it gave none of them or several), the Double raises an
    // error that names two of them, rather than pass on either.
    std::optional<vb::Decimal> takeBack(double value, QObject *written, const ValueSource &source) const;
    void forget();

private:
    struct Handed
    {
        quint64 bits;   // of the Double
        vb::Decimal value;
        const QObject *origin;
        qsizetype next;   // the next number handed out as the same Double, -1 for none
    };
    // Where the first number handed out as the Double stands in m_handed, -1 where none was.
    qsizetype indexOf(quint64 bits) const;
    [[noreturn]] void raiseAmbiguity(qsizetype first) const;

    // A call gets a few, looked up in turn; where it gets many, they are found by the index.
    std::vector<Handed> m_handed;
    QHash<quint64, qsizetype> m_index;
};

} // namespace script::js

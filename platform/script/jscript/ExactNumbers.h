#pragma once

#include <QHash>
#include <optional>
#include <vector>

#include "platform/vb/Decimal.h"

namespace script::js {

// The exact numbers (Decimals) that reached a script during one call of it. A script's
// numbers are Doubles: it gets every exact number as the Double nearest it, so that it
// computes with each as with any other number. That Double, come back unchanged, is the
// exact number again, so that a value that a script only passes on keeps every digit and its
// places.
class ExactNumbers
{
public:
    // What the script gets for the number, which is noted.
    double handOut(const vb::Decimal &value);
    // The exact number that a Double of the script stands for, none where no exact number was
    // handed out as it. Two different exact numbers handed out as the same Double cannot be
    // told apart: that Double raises an error that names them, rather than pass on either.
    std::optional<vb::Decimal> takeBack(double value) const;
    void forget();

private:
    struct Handed
    {
        quint64 bits;   // of the Double
        vb::Decimal value;
        std::optional<vb::Decimal> other;   // a different number handed out as the same Double
    };
    // Where the Double stands in m_handed, -1 where it does not.
    qsizetype indexOf(quint64 bits) const;

    // A call gets a few, looked up in turn; where it gets many, they are found by the index.
    std::vector<Handed> m_handed;
    QHash<quint64, qsizetype> m_index;
};

} // namespace script::js

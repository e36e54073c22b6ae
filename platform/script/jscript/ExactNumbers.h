#pragma once

#include <QHash>
#include <QJSValue>
#include <QString>
#include <optional>

#include "platform/vb/Decimal.h"

namespace script::js {

// The exact numbers (Decimals) that reached a script during one call of it. A script's
// numbers are Doubles: it gets a JS number where the Double shows the number exactly (its
// fewest digits are the number's), else the text of its digits, as a whole number of 64 bits
// beyond 2^53 always reached it. Either comes back unchanged as the exact number again, so
// that a value that a script only passes on keeps every digit and its places.
class ExactNumbers
{
public:
    // What the script gets for the number, which is noted.
    QJSValue handOut(const vb::Decimal &value);
    // What a number or a text of the script stands for: the exact number it was handed out
    // for, none where it was not.
    std::optional<vb::Decimal> takeBack(double value) const;
    std::optional<vb::Decimal> takeBack(const QString &text) const;
    void forget();

private:
    QHash<quint64, vb::Decimal> m_numbers;   // by the Double's bits
    QHash<QString, vb::Decimal> m_texts;
};

} // namespace script::js

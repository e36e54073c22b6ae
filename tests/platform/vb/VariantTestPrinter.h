/*
 * Google Test printers for Variant, and an Outcome that holds either the value an operation
 * returns or the number of the vb::Error it raises. With these, a test can compare operations with
 * EXPECT_EQ, and a failure shows a subtype with its text or the error number.
 */
#pragma once

#include <ostream>

#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

namespace vb {

// Readable failure messages: subtype and value.
inline void PrintTo(const Variant &value, std::ostream *out)
{
    *out << value.typeName().toStdString();
    // Empty, Null, arrays and objects print only their type name; a date prints its dateValue, and
    // any other value prints its CStr text in quotes.
    switch (value.type()) {
    case vbEmpty:
    case vbNull:
    case vbArray:
    case vbObject:
        return;
    case vbDate:
        *out << ' ' << value.dateValue();
        return;
    default:
        *out << " \"" << CStr(value).toStdString() << '"';
    }
}

} // namespace vb

// The outcome of an operation: a value, or the number of the error it raised.
struct Outcome
{
    vb::Variant value;
    int error = 0;

    static Outcome of(vb::Variant v) { return Outcome{std::move(v), 0}; }
    static Outcome raises(int number) { return Outcome{vb::Variant(), number}; }

    // Calls f and turns a vb::Error into its number; exceptions of any other type pass through.
    template<typename F>
    static Outcome run(F &&f)
    {
        try {
            return of(f());
        } catch (const vb::Error &e) {
            return raises(e.number());
        }
    }

    friend bool operator==(const Outcome &a, const Outcome &b)
    {
        // When either side raised, only the error numbers count; otherwise the values must be
        // identical.
        if (a.error || b.error)
            return a.error == b.error;
        return a.value.isIdenticalTo(b.value);
    }
    friend void PrintTo(const Outcome &o, std::ostream *out)
    {
        if (o.error)
            *out << "error " << o.error;
        else
            PrintTo(o.value, out);
    }
};

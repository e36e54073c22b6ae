#pragma once

#include <QList>
#include <QSharedDataPointer>
#include <initializer_list>
#include <span>

#include "platform/vb/VbGlobal.h"

namespace vb {

class Variant;
class ArrayData;

// A VB array of Variants with one or more dimensions. Copies share their elements until
// one of them changes (VB copies an array on assignment; this makes that cheap).
// Elements are stored with the first index running fastest, so ReDim Preserve of the
// last dimension keeps every element where it is.
class DRC_VB_EXPORT Array
{
public:
    struct Bound
    {
        int lower = 0;
        int count = 0;
        int upper() const { return lower + count - 1; }
        friend bool operator==(const Bound &, const Bound &) = default;
    };

    // A dynamic array not yet dimensioned: no dimensions, no elements.
    Array();
    // Upper bounds per dimension, lower bounds 0: Array({4}) holds 5 elements.
    // A negative upper bound of -1 gives an empty dimension; below that raises error 9.
    explicit Array(std::span<const int> upperBounds);
    Array(std::initializer_list<int> upperBounds);
    explicit Array(const QList<Bound> &bounds);
    static Array fromList(const QList<Variant> &elements);
    Array(const Array &other);
    Array(Array &&other) noexcept;
    Array &operator=(const Array &other);
    Array &operator=(Array &&other) noexcept;
    ~Array();

    int dimensions() const;
    // dimension counts from 1 as in LBound and UBound; a bad dimension raises error 9.
    int lowerBound(int dimension = 1) const;
    int upperBound(int dimension = 1) const;
    const QList<Bound> &bounds() const;
    qsizetype size() const;

    // The element at one index per dimension; wrong count or range raises error 9.
    const Variant &at(std::span<const int> indices) const;
    Variant &at(std::span<const int> indices);
    const Variant &at(std::initializer_list<int> indices) const;
    Variant &at(std::initializer_list<int> indices);

    // Elements in storage order (For Each walks them in this order).
    const Variant *constData() const;
    Variant *data();
    const Variant *begin() const;
    const Variant *end() const;
    QList<Variant> toList() const;

    // ReDim: new upper bounds, lower bounds 0. With preserve only the last dimension may
    // change and the number of dimensions must stay (error 9 otherwise); without preserve
    // every element becomes Empty. A fixed array raises error 10.
    void redim(std::span<const int> upperBounds, bool preserve);
    void redim(std::initializer_list<int> upperBounds, bool preserve);
    void erase();  // Erase of a dynamic array: no dimensions left; of a fixed one: Empty elements

    // A fixed-size array (Dim a(5)) cannot be redimensioned.
    bool isFixed() const;
    void setFixed(bool fixed);

    // The VarType of the elements as VarType reports it: vbVariant (12) unless the array
    // came from typed data such as a byte array (vbByte).
    int elementType() const;
    void setElementType(int varType);

    bool sharesDataWith(const Array &other) const;

private:
    QSharedDataPointer<ArrayData> d;
};

} // namespace vb

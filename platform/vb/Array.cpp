/*
 * Holds a VB-style multi-dimensional array as shared ArrayData: bounds per dimension and one flat
 * element list in which the first dimension varies fastest. The constructors turn upper bounds
 * into zero-based Bound records, offsetOf turns a full index tuple into a flat position, and redim
 * either rebuilds the array or, with preserve, resizes only the last dimension. The fixed flag
 * blocks redim and makes erase reset values instead of dropping the shape; elementType is only
 * stored here.
 */
#include "platform/vb/Array.h"

#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

namespace vb {

class ArrayData : public QSharedData
{
public:
    QList<Array::Bound> bounds;
    QList<Variant> elements;
    bool fixed = false;
    int elementType = vbVariant;
};

namespace {

// Each upper bound u becomes lower 0 and count u + 1, so -1 gives an empty dimension and anything
// lower is a subscript error: {2, 3} yields counts 3 and 4.
QList<Array::Bound> boundsFromUpper(std::span<const int> upperBounds)
{
    QList<Array::Bound> bounds;
    bounds.reserve(qsizetype(upperBounds.size()));
    for (const int upper : upperBounds) {
        if (upper < -1)
            throw Error(SubscriptOutOfRange);
        bounds.append(Array::Bound{0, upper + 1});
    }
    return bounds;
}

// No dimensions means no elements, not the empty product 1. The product is checked after each
// factor, so a total above the int range is reported as OutOfMemory before it can grow further.
qsizetype elementCount(const QList<Array::Bound> &bounds)
{
    if (bounds.isEmpty())
        return 0;
    qint64 total = 1;
    for (const auto &bound : bounds) {
        total *= bound.count;
        if (total > std::numeric_limits<int>::max())
            throw Error(OutOfMemory);
    }
    return qsizetype(total);
}

// Every dimension must get an index inside its bounds. With counts 3 and 4 and lower bounds 0,
// indices (1, 2) give 1*1 + 2*3 = 7.
qsizetype offsetOf(const QList<Array::Bound> &bounds, std::span<const int> indices)
{
    if (qsizetype(indices.size()) != bounds.size())
        throw Error(SubscriptOutOfRange);
    qsizetype offset = 0;
    qsizetype stride = 1;
    for (qsizetype i = 0; i < bounds.size(); ++i) {
        const auto &bound = bounds.at(i);
        const qint64 position = qint64(indices[size_t(i)]) - bound.lower;
        if (position < 0 || position >= bound.count)
            throw Error(SubscriptOutOfRange);
        offset += qsizetype(position) * stride;
        stride *= bound.count;
    }
    return offset;
}

} // namespace

Array::Array()
    : d(new ArrayData)
{
}

Array::Array(std::span<const int> upperBounds)
    : Array(boundsFromUpper(upperBounds))
{
}

Array::Array(std::initializer_list<int> upperBounds)
    : Array(std::span<const int>(upperBounds.begin(), upperBounds.size()))
{
}

Array::Array(const QList<Bound> &bounds)
    : d(new ArrayData)
{
    // Negative counts are refused before any storage is sized.
    for (const auto &bound : bounds) {
        if (bound.count < 0)
            throw Error(SubscriptOutOfRange);
    }
    d->bounds = bounds;
    d->elements.resize(elementCount(bounds));
}

// The list becomes a single dimension from 0 to its size minus one, with the elements taken as
// they are.
Array Array::fromList(const QList<Variant> &elements)
{
    Array array;
    array.d->bounds = {Bound{0, int(elements.size())}};
    array.d->elements = elements;
    return array;
}

Array::Array(const Array &other) = default;
Array::Array(Array &&other) noexcept = default;
Array &Array::operator=(const Array &other) = default;
Array &Array::operator=(Array &&other) noexcept = default;
Array::~Array() = default;

int Array::dimensions() const
{
    return int(d->bounds.size());
}

// Dimensions are numbered from 1, as LBound and UBound number them.
int Array::lowerBound(int dimension) const
{
    if (dimension < 1 || dimension > d->bounds.size())
        throw Error(SubscriptOutOfRange);
    return d->bounds.at(dimension - 1).lower;
}

int Array::upperBound(int dimension) const
{
    if (dimension < 1 || dimension > d->bounds.size())
        throw Error(SubscriptOutOfRange);
    return d->bounds.at(dimension - 1).upper();
}

const QList<Array::Bound> &Array::bounds() const
{
    return d->bounds;
}

qsizetype Array::size() const
{
    return d->elements.size();
}

const Variant &Array::at(std::span<const int> indices) const
{
    return d->elements.at(offsetOf(d->bounds, indices));
}

Variant &Array::at(std::span<const int> indices)
{
    const qsizetype offset = offsetOf(d->bounds, indices);
    return d->elements[offset];
}

const Variant &Array::at(std::initializer_list<int> indices) const
{
    return at(std::span<const int>(indices.begin(), indices.size()));
}

Variant &Array::at(std::initializer_list<int> indices)
{
    return at(std::span<const int>(indices.begin(), indices.size()));
}

const Variant *Array::constData() const
{
    return d->elements.constData();
}

Variant *Array::data()
{
    return d->elements.data();
}

const Variant *Array::begin() const
{
    return d->elements.constData();
}

const Variant *Array::end() const
{
    return d->elements.constData() + d->elements.size();
}

QList<Variant> Array::toList() const
{
    return d->elements;
}

void Array::redim(std::span<const int> upperBounds, bool preserve)
{
    if (d->fixed)
        throw Error(ArrayFixedOrLocked);
    QList<Bound> bounds = boundsFromUpper(upperBounds);
    // Without preserve, or with no earlier shape to keep, the array is rebuilt from default
    // elements.
    if (!preserve || d->bounds.isEmpty()) {
        const qsizetype count = elementCount(bounds);
        d->bounds = bounds;
        d->elements = QList<Variant>(count);
        return;
    }
    // With preserve, the number of dimensions and the count of every dimension but the last must
    // stay the same.
    if (bounds.size() != d->bounds.size())
        throw Error(SubscriptOutOfRange);
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i) {
        if (bounds.at(i).count != d->bounds.at(i).count)
            throw Error(SubscriptOutOfRange);
    }
    // Keep the old lower bounds of the unchanged dimensions; the last keeps its own too.
    for (qsizetype i = 0; i < bounds.size(); ++i)
        bounds[i].lower = d->bounds.at(i).lower;
    // The last dimension has the largest stride, so changing only its count adds or cuts elements
    // at the end of the flat list and every kept element stays at its offset: counts 3x4 grown to
    // 3x5 keep offsets 0-11 and add 12-14.
    const qsizetype count = elementCount(bounds);
    d->bounds = bounds;
    d->elements.resize(count);
}

void Array::redim(std::initializer_list<int> upperBounds, bool preserve)
{
    redim(std::span<const int>(upperBounds.begin(), upperBounds.size()), preserve);
}

void Array::erase()
{
    // A fixed array keeps its bounds and only has every element reset to a default Variant; any
    // other array loses its dimensions entirely.
    if (d->fixed) {
        d->elements = QList<Variant>(d->elements.size());
    } else {
        d->bounds.clear();
        d->elements.clear();
    }
}

bool Array::isFixed() const
{
    return d->fixed;
}

void Array::setFixed(bool fixed)
{
    if (d->fixed != fixed)
        d->fixed = fixed;
}

int Array::elementType() const
{
    return d->elementType;
}

void Array::setElementType(int varType)
{
    if (d->elementType != varType)
        d->elementType = varType;
}

// True when both arrays point to the same ArrayData object.
bool Array::sharesDataWith(const Array &other) const
{
    return d.constData() == other.d.constData();
}

} // namespace vb

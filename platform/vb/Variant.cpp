/*
 * Implements the parts of Variant that own a payload: strings, QPointers and arrays are built in
 * place in m_u.storage, copied by copyFrom and destroyed by release, while plain subtypes are
 * copied as raw bytes. Destroying an array or a counted object goes through destroy and a
 * per-thread queue, so a long chain of nested values is let go of in a loop and not by recursion.
 * The file also holds the raw byte strings used by the byte functions, TypeName, conversion to and
 * from QVariant, and exact comparison. The conversions and the comparison count how deeply arrays
 * nest and stop at MaxNesting.
 */
#include "platform/vb/Variant.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/vb/Conversions.h"
#include "platform/vb/CountedObject.h"
#include "platform/vb/Error.h"

namespace vb {

namespace {

using ObjectPointer = QPointer<QObject>;

// The payload was created by placement new into a char buffer, so std::launder is needed before a
// pointer to the buffer may be used as that object.
template<typename T>
T *storageAs(void *storage)
{
    return std::launder(reinterpret_cast<T *>(storage));
}

// Registered so that members of QObjects may take and return Variants by name, and so
// that QVariant can carry them.
const int variantMetaTypeId = qRegisterMetaType<Variant>("vb::Variant");

// Values whose release waits until the one being released is gone: a chain of arrays or
// objects, each holding the next, is let go of one after the other instead of by as many
// nested calls, which a long chain would not survive. Plain members only, so that values
// released while the program ends find it intact.
struct DeferredReleases
{
    // True while releaseInTurn runs on this thread; destroy then queues values instead of
    // releasing them.
    bool releasing = false;
    // Allocated only on the first value queued, and deleted again by releaseInTurn.
    std::vector<Variant> *values = nullptr;
};

// Per thread, so values released on one thread never join another thread's queue.
thread_local DeferredReleases deferred;

} // namespace

// A String always holds a text: a script's empty literal comes as a null QString, and the
// layers that bind values take a null QString for SQL's NULL, which VB tells by Null alone.
// The empty text here is a literal's, which copying never allocates.
Variant::Variant(const QString &value)
    : m_type(vbString)
{
    new (m_u.storage) QString(value.isNull() ? QStringLiteral("") : value);
}

// Moving keeps the shared text without touching its reference count; only a null text is swapped
// for the literal.
Variant::Variant(QString &&value) noexcept
    : m_type(vbString)
{
    if (value.isNull())
        new (m_u.storage) QString(QStringLiteral(""));
    else
        new (m_u.storage) QString(std::move(value));
}

// Delegates to the QString constructor, so the rule that a null text becomes the empty text
// applies here too.
Variant::Variant(const char *utf8)
    : Variant(QString::fromUtf8(utf8))
{
}

// The reference taken here is given back by release, which trusts m_counted to know the pointer is
// a CountedObject.
Variant::Variant(QObject *object)
    : m_type(vbObject)
{
    new (m_u.storage) ObjectPointer(object);
    if (CountedObject *counted = CountedObject::from(object)) {
        counted->addReference();
        m_counted = true;
    }
}

Variant::Variant(const Array &array)
    : m_type(vbArray)
{
    new (m_u.storage) Array(array);
}

Variant::Variant(Array &&array) noexcept
    : m_type(vbArray)
{
    new (m_u.storage) Array(std::move(array));
}

// If this throws, m_type is vbDate and holds no shared payload, so no destructor work is left
// undone.
Variant::Variant(const QDateTime &dateTime)
    : m_type(vbDate)
{
    if (!dateTime.isValid())
        throw Error(TypeMismatch);
    if (!oleDateFromDateTime(dateTime, m_u.d))
        throw Error(Overflow);
}

// Starts as Empty so that copyFrom finds storage holding nothing to destroy.
Variant::Variant(const Variant &other)
    : m_type(vbEmpty)
{
    copyFrom(other);
}

Variant &Variant::operator=(const Variant &other)
{
    if (this != &other) {
        // When neither side holds a shared payload, neither has a destructor to run, so copying
        // the bytes is enough.
        if (!holdsShared() && !other.holdsShared()) {
            m_type = other.m_type;
            std::memcpy(&m_u, &other.m_u, PlainBytes);
        } else {
            // The move assignment lets the old value go last, so that whatever its release
            // sets off already sees the new one in place.
            *this = Variant(other);
        }
    }
    return *this;
}

// The pointer is null when the QPointer saw the object deleted; then there is no reference to give
// back.
void Variant::releaseCounted(QObject *object) noexcept
{
    if (object)
        static_cast<CountedObject *>(object)->releaseReference();
}

// Strings and uncounted objects cannot lead to further releases and go at once. The outermost
// array or counted object starts releaseInTurn; any such value reached during that release is
// moved into the queue instead. Example: A holds B, which holds C. Releasing A queues B; the loop
// then releases B, which queues C, so the stack depth stays the same however long the chain is.
void Variant::destroy() noexcept
{
    if (!mayHoldValues()) {
        release();
        return;
    }
    if (!deferred.releasing) {
        releaseInTurn();
        return;
    }
    try {
        if (!deferred.values)
            deferred.values = new std::vector<Variant>;
        // Moving out leaves this Variant Empty, so its destructor returns without further work.
        deferred.values->push_back(std::move(*this));
    } catch (...) {
        // Without room to put it off the value goes at once.
        release();
    }
}

void Variant::releaseInTurn() noexcept
{
    deferred.releasing = true;
    release();
    // Releasing a queued value may queue more; the loop runs until none are left.
    while (deferred.values && !deferred.values->empty()) {
        // Moved out before pop_back because its release may push onto the vector, and a reference
        // into the vector could dangle after a reallocation.
        Variant next(std::move(deferred.values->back()));
        deferred.values->pop_back();
        next.release();
    }
    // Reset so that the next outermost release starts with a fresh queue.
    delete std::exchange(deferred.values, nullptr);
    deferred.releasing = false;
}

void Variant::release() noexcept
{
    switch (m_type) {
    case vbString:
        storageAs<QString>(m_u.storage)->~QString();
        // The odd-byte flag only means something for a String, so it is cleared together with the
        // text.
        m_oddBytes = false;
        break;
    case vbObject: {
        ObjectPointer *pointer = storageAs<ObjectPointer>(m_u.storage);
        // Read before the QPointer is destroyed, since afterwards nothing holds the address.
        QObject *counted = m_counted ? pointer->data() : nullptr;
        pointer->~ObjectPointer();
        // The Variant is already Empty before the reference is given back, so whatever that last
        // release sets off sees no object here.
        m_type = vbEmpty;
        m_counted = false;
        releaseCounted(counted);
        return;
    }
    case vbArray:
        storageAs<Array>(m_u.storage)->~Array();
        break;
    default:
        break;
    }
    // Empty afterwards, so a later destructor or a second release does nothing.
    m_type = vbEmpty;
}

// Precondition: this storage holds no payload; m_type is set last, once the payload is in place.
void Variant::copyFrom(const Variant &other)
{
    switch (other.m_type) {
    case vbString:
        new (m_u.storage) QString(other.stringValue());
        m_oddBytes = other.m_oddBytes;
        break;
    case vbObject: {
        const ObjectPointer *pointer = new (m_u.storage) ObjectPointer(*reinterpret_cast<const ObjectPointer *>(other.m_u.storage));
        // A QPointer whose object was deleted copies as null; then no reference is taken and the
        // copy is a plain Nothing.
        if (other.m_counted && !pointer->isNull()) {
            static_cast<CountedObject *>(pointer->data())->addReference();
            m_counted = true;
        }
        break;
    }
    case vbArray:
        new (m_u.storage) Array(other.arrayValue());
        break;
    default:
        // PlainBytes is the size of a Decimal, the largest plain payload, so every plain subtype
        // is covered.
        std::memcpy(&m_u, &other.m_u, PlainBytes);
        break;
    }
    m_type = other.m_type;
}

Variant Variant::fromBytes(const QByteArray &bytes)
{
    // Rounds up so that an odd last byte still gets a character, with a zero high byte. Example:
    // bytes 41 42 43 give the characters 0x4241 and 0x0043, and the odd flag is set.
    QString text((bytes.size() + 1) / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const uchar low = uchar(bytes.at(2 * i));
        const uchar high = 2 * i + 1 < bytes.size() ? uchar(bytes.at(2 * i + 1)) : 0;
        text[i] = QChar(char16_t(low | (high << 8)));
    }
    // An empty byte array gives the empty String, not Null.
    Variant result(std::move(text));
    result.m_oddBytes = (bytes.size() & 1) != 0;
    return result;
}

QByteArray Variant::stringBytes() const
{
    // Anything but a String gives no bytes.
    if (m_type != vbString)
        return QByteArray();
    const QString &text = stringValue();
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    // Drops the zero high byte that fromBytes added, so 41 42 43 comes back as three bytes.
    if (m_oddBytes)
        bytes.chop(1);
    return bytes;
}

Variant Variant::nothing()
{
    // The cast selects the QObject constructor, not the deleted pointer template.
    return Variant(static_cast<QObject *>(nullptr));
}

Variant Variant::fromInt64(qint64 value) noexcept
{
    // Example: 3000000000 does not fit a Long and becomes the Double 3e9.
    if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max())
        return Variant(qint32(value));
    return Variant(double(value));
}

int Variant::varType() const noexcept
{
    // Example: an array whose elements are Variants answers 8192 | 12 = 8204.
    if (m_type == vbArray)
        return vbArray | arrayValue().elementType();
    return m_type;
}

namespace {

QString nameOfSubtype(int type)
{
    switch (type) {
    case vbEmpty: return QStringLiteral("Empty");
    case vbNull: return QStringLiteral("Null");
    case vbInteger: return QStringLiteral("Integer");
    case vbLong: return QStringLiteral("Long");
    case vbSingle: return QStringLiteral("Single");
    case vbDouble: return QStringLiteral("Double");
    case vbCurrency: return QStringLiteral("Currency");
    case vbDate: return QStringLiteral("Date");
    case vbString: return QStringLiteral("String");
    case vbObject: return QStringLiteral("Object");
    case vbError: return QStringLiteral("Error");
    case vbBoolean: return QStringLiteral("Boolean");
    case vbVariant: return QStringLiteral("Variant");
    case vbDecimal: return QStringLiteral("Decimal");
    case vbByte: return QStringLiteral("Byte");
    // vbDataObject and any unlisted code answer "Unknown".
    default: return QStringLiteral("Unknown");
    }
}

} // namespace

QString Variant::typeName() const
{
    if (m_type == vbObject) {
        const QObject *object = objectValue();
        if (!object)
            return QStringLiteral("Nothing");
        // A counted object names itself; other objects use the class name of their meta-object.
        if (m_counted)
            return static_cast<const CountedObject *>(object)->typeName();
        const QString className = QString::fromLatin1(object->metaObject()->className());
        // TypeName answers the class name without its namespace.
        const qsizetype scope = className.lastIndexOf(QLatin1String("::"));
        // Example: "ns::Cell" gives "Cell".
        return scope < 0 ? className : className.mid(scope + 2);
    }
    if (m_type == vbArray)
        return nameOfSubtype(arrayValue().elementType()) + QStringLiteral("()");
    return nameOfSubtype(m_type);
}

bool Variant::isNothing() const noexcept
{
    // Also true for an object deleted since it was stored, as its QPointer then reads null.
    return m_type == vbObject && objectValue() == nullptr;
}

bool Variant::isNumber() const noexcept
{
    switch (m_type) {
    case vbByte:
    case vbInteger:
    case vbLong:
    case vbSingle:
    case vbDouble:
    case vbCurrency:
    case vbDecimal:
        return true;
    default:
        return false;
    }
}

QObject *Variant::objectValue() const noexcept
{
    if (m_type != vbObject)
        return nullptr;
    return reinterpret_cast<const ObjectPointer *>(m_u.storage)->data();
}

QDateTime Variant::toDateTime() const
{
    if (m_type != vbDate)
        return QDateTime();
    return dateTimeFromOleDate(m_u.d);
}

namespace {

// Declared ahead because array and element conversion call each other.
QVariant arrayToQVariant(const Array &array, int nesting);

QVariant elementToQVariant(const Variant &element, int nesting)
{
    // An array inside an array counts one level deeper towards MaxNesting.
    return element.isArray() ? arrayToQVariant(element.arrayValue(), nesting + 1) : element.toQVariant();
}

QVariant dimensionToQVariant(const Array &array, int dimension, qsizetype offset, int nesting)
{
    // The last dimension is outermost in storage; nested lists follow the first index
    // outermost, as a reader of a(i, j) expects.
    const auto &bounds = array.bounds();
    QVariantList list;
    const qsizetype count = bounds.at(dimension).count;
    list.reserve(count);
    // The stride of a dimension is the product of the counts before it. Example: counts {2, 3}
    // place a(i, j) at i + 2 * j; dimension 0 steps by 1, dimension 1 by 2, so the outer list is
    // indexed by i and the inner by j.
    qsizetype innerStride = 1;
    for (int i = 0; i < dimension; ++i)
        innerStride *= bounds.at(i).count;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype position = offset + i * innerStride;
        if (dimension + 1 < bounds.size())
            list.append(dimensionToQVariant(array, dimension + 1, position, nesting));
        else
            list.append(elementToQVariant(array.constData()[position], nesting));
    }
    return list;
}

// Arrays in arrays nest their lists as deep: too deep a nesting is an error here, before
// it takes more of the stack than there is.
QVariant arrayToQVariant(const Array &array, int nesting)
{
    if (nesting > Variant::MaxNesting)
        throw Error(OutOfStackSpace);
    // Only a one-dimensional Byte array becomes a QByteArray, each element through CByte; with
    // more dimensions it becomes nested lists.
    if (array.elementType() == vbByte && array.dimensions() == 1) {
        QByteArray bytes;
        bytes.reserve(array.size());
        for (const Variant &element : array)
            bytes.append(char(CByte(element)));
        return bytes;
    }
    // An array without dimensions gives an empty list before any bounds are read.
    if (array.dimensions() == 0)
        return QVariantList();
    return dimensionToQVariant(array, 0, 0, nesting);
}

Variant fromQVariantNested(const QVariant &value, int nesting);

} // namespace

QVariant Variant::toQVariant() const
{
    switch (m_type) {
    case vbEmpty: return QVariant();
    case vbNull: return QVariant::fromValue(nullptr);
    // Kept as a short so that the QVariant still tells an Integer from a Long.
    case vbInteger: return QVariant::fromValue<short>(m_u.i);
    case vbLong: return QVariant(int(m_u.l));
    case vbSingle: return QVariant(m_u.f);
    case vbDouble: return QVariant(m_u.d);
    // Example: a scaled value of 12345 gives 1.2345.
    case vbCurrency: return QVariant(double(m_u.cy) / Currency::Scale);
    case vbDecimal: return QVariant(decimalValue().toDouble());
    case vbDate: return QVariant(toDateTime());
    case vbString: return QVariant(stringValue());
    case vbObject: return QVariant::fromValue<QObject *>(objectValue());
    // The Error stays a Variant inside the QVariant, so fromQVariant gives back the same code.
    case vbError: return QVariant::fromValue(*this);
    case vbBoolean: return QVariant(m_u.b);
    case vbByte: return QVariant::fromValue<uchar>(m_u.byte);
    case vbArray: return arrayToQVariant(arrayValue(), 1);
    default:
        return QVariant();
    }
}

Variant Variant::fromQVariant(const QVariant &value)
{
    return fromQVariantNested(value, 0);
}

namespace {

Variant fromQVariantNested(const QVariant &value, int nesting)
{
    if (!value.isValid())
        return Variant();
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<Variant>())
        return *static_cast<const Variant *>(value.constData());
    if (type == QMetaType::fromType<Decimal>())
        return Variant(*static_cast<const Decimal *>(value.constData()));
    // A null value of any type becomes Null, except a null QObject pointer, which reaches the
    // pointer branch below and becomes Nothing.
    if (value.isNull() && !(type.flags() & QMetaType::PointerToQObject))
        return Variant::null();
    switch (type.id()) {
    case QMetaType::Bool: return Variant(value.toBool());
    case QMetaType::UChar: return Variant(quint8(value.value<uchar>()));
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short: return Variant(qint16(value.toInt()));
    case QMetaType::UShort:
    // UShort goes to Long, as 65535 does not fit an Integer.
    case QMetaType::Int: return Variant(qint32(value.toInt()));
    case QMetaType::UInt:
    case QMetaType::Long:
    // Example: a UInt of 4000000000 becomes a Double.
    case QMetaType::LongLong: return Variant::fromInt64(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const quint64 v = value.toULongLong();
        // Compared unsigned, so values above the qint64 range never pass through a signed
        // conversion.
        return v <= quint64(std::numeric_limits<qint32>::max()) ? Variant(qint32(v)) : Variant(double(v));
    }
    case QMetaType::Float: return Variant(value.toFloat());
    case QMetaType::Double: return Variant(value.toDouble());
    case QMetaType::QString: return Variant(value.toString());
    case QMetaType::QChar: return Variant(QString(value.toChar()));
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        Array array({int(bytes.size()) - 1});
        // With the Byte element type, toQVariant turns the array back into a QByteArray.
        array.setElementType(vbByte);
        Variant *data = array.data();
        for (qsizetype i = 0; i < bytes.size(); ++i)
            data[i] = Variant(quint8(bytes.at(i)));
        return Variant(std::move(array));
    }
    // A date that a store could not read (such as a zero date) is no value: Null.
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        return dateTime.isValid() ? Variant(dateTime) : Variant::null();
    }
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        return date.isValid() ? Variant(QDateTime(date, QTime(0, 0))) : Variant::null();
    }
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        // A time alone is a fraction of day zero: 06:00 gives 21600000 / 86400000 = 0.25.
        return time.isValid() ? Variant::fromDate(time.msecsSinceStartOfDay() / 86400000.0) : Variant::null();
    }
    case QMetaType::QUuid: return Variant(value.toUuid().toString(QUuid::WithBraces).toUpper());
    case QMetaType::Nullptr: return Variant::null();
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        // Checked before recursing, so a too-deep list fails with error 28 and not with a stack
        // overflow.
        if (nesting >= Variant::MaxNesting)
            throw Error(OutOfStackSpace);
        const QVariantList list = value.toList();
        QList<Variant> elements;
        elements.reserve(list.size());
        for (const QVariant &element : list)
            elements.append(fromQVariantNested(element, nesting + 1));
        return Variant(Array::fromList(elements));
    }
    default:
        break;
    }
    if (type.flags() & QMetaType::PointerToQObject)
        return Variant(*static_cast<QObject *const *>(value.constData()));
    // As a last resort, any type Qt can turn into a text arrives as a String; anything else raises
    // an error.
    if (value.canConvert<QString>())
        return Variant(value.toString());
    throw Error(UnsupportedAutomationType);
}

} // namespace

bool Variant::isIdenticalTo(const Variant &other) const noexcept
{
    return isIdenticalTo(other, 0);
}

bool Variant::isIdenticalTo(const Variant &other, int nesting) const noexcept
{
    // Different subtypes are never identical: Integer 1 and Long 1 are not.
    if (m_type != other.m_type)
        return false;
    switch (m_type) {
    case vbEmpty:
    case vbNull:
        return true;
    case vbBoolean: return m_u.b == other.m_u.b;
    case vbByte: return m_u.byte == other.m_u.byte;
    case vbInteger: return m_u.i == other.m_u.i;
    case vbLong:
    case vbError: return m_u.l == other.m_u.l;
    // IEEE comparison: a NaN is not identical to itself, and +0 and -0 are identical.
    case vbSingle: return m_u.f == other.m_u.f;
    case vbDouble:
    case vbDate: return m_u.d == other.m_u.d;
    case vbCurrency: return m_u.cy == other.m_u.cy;
    case vbDecimal: return decimalValue() == other.decimalValue();
    case vbString: return stringValue() == other.stringValue();
    case vbObject: return objectValue() == other.objectValue();
    case vbArray: {
        const Array &a = arrayValue();
        const Array &b = other.arrayValue();
        // Arrays sharing the same data are identical without walking their elements.
        if (a.sharesDataWith(b))
            return true;
        if (a.bounds() != b.bounds() || a.elementType() != b.elementType() || nesting >= MaxNesting)
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (!a.constData()[i].isIdenticalTo(b.constData()[i], nesting + 1))
                return false;
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace vb

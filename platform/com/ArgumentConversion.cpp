/*
 * Converts between vb::Variant and the typed storage of a Qt meta-call. constructArgument picks a
 * conversion from the target QMetaType. Variant and QVariant take the value as it is, object
 * pointers are checked against the class wanted, scalars and lists use VB's conversions, and
 * anything else falls back to QVariant::convert. variantFromStorage goes the other way for
 * results. CallFrame owns the storage of one call: reserve picks inline or heap memory, construct
 * fills it, and the destructor destroys what was constructed and frees what was allocated.
 */
#include "platform/com/ArgumentConversion_p.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <cmath>
#include <iterator>
#include <limits>

#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace com {

namespace {

[[noreturn]] void raise(int number)
{
    throw vb::Error(number);
}

// Integer kinds go straight through CLng. Decimal is rounded half to even and must fit. Anything
// else goes through CDbl and is rounded half to even: 2.5 gives 2, 3.5 gives 4. The upper bound
// 2^63 is excluded because qint64 cannot hold it, and the negated test also turns NaN into
// Overflow.
qint64 toInt64(const vb::Variant &value)
{
    switch (value.type()) {
    case vb::vbByte:
    case vb::vbInteger:
    case vb::vbLong:
    case vb::vbBoolean:
    case vb::vbEmpty:
        return vb::CLng(value);
    case vb::vbDecimal: {
        qint64 whole = 0;
        if (!value.decimalValue().rounded(0, vb::Decimal::Rounding::HalfEven).toInt64(whole))
            raise(vb::Overflow);
        return whole;
    }
    default: {
        const double rounded = vb::roundHalfEven(vb::CDbl(value));
        if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
            raise(vb::Overflow);
        return qint64(rounded);
    }
    }
}

QList<vb::Variant> elementsOf(const vb::Variant &value)
{
    // Any value that is not an array raises TypeMismatch.
    if (!value.isArray())
        raise(vb::TypeMismatch);
    return value.arrayValue().toList();
}

// Conversion that would throw: done before anything is constructed.
template<typename T>
void place(void *storage, T &&value)
{
    new (storage) std::decay_t<T>(std::forward<T>(value));
}

} // namespace

bool isObjectType(QMetaType type)
{
    return (type.flags() & QMetaType::PointerToQObject) || type == QMetaType::fromType<QObject *>();
}

void constructArgument(QMetaType type, void *storage, const vb::Variant &argument)
{
    // A Variant parameter takes the argument unchanged, even a missing one; that is why the check
    // for a missing argument comes after it.
    if (type == QMetaType::fromType<vb::Variant>()) {
        place(storage, vb::Variant(argument));
        return;
    }
    if (argument.isMissing())
        raise(vb::ArgumentNotOptional);
    if (type == QMetaType::fromType<QVariant>()) {
        // Like a Variant parameter: an object stays an object.
        place(storage, argument.toQVariant());
        return;
    }
    if (isObjectType(type)) {
        if (!argument.isObject())
            raise(vb::TypeMismatch);
        QObject *object = argument.objectValue();
        const QMetaObject *wanted = type.metaObject();
        // Nothing (a null object), or a type without a meta-object, is not checked against the
        // class.
        if (object && wanted && !object->metaObject()->inherits(wanted))
            raise(vb::TypeMismatch);
        place(storage, object);
        return;
    }
    const vb::Variant value = vb::valueOf(argument);
    switch (type.id()) {
    case QMetaType::QString: place(storage, vb::CStr(value)); return;
    case QMetaType::Int: place(storage, int(vb::CLng(value))); return;
    case QMetaType::Short: place(storage, short(vb::CInt(value))); return;
    case QMetaType::UChar: place(storage, uchar(vb::CByte(value))); return;
    case QMetaType::LongLong: place(storage, qlonglong(toInt64(value))); return;
    case QMetaType::Long: place(storage, long(toInt64(value))); return;
    // toInt64 allows negatives and values beyond uint, so the range is checked here: -1 and
    // 4294967296 both raise Overflow.
    case QMetaType::UInt: {
        const qint64 v = toInt64(value);
        if (v < 0 || v > qint64(std::numeric_limits<uint>::max()))
            raise(vb::Overflow);
        place(storage, uint(v));
        return;
    }
    case QMetaType::Double: place(storage, vb::CDbl(value)); return;
    case QMetaType::Float: place(storage, vb::CSng(value)); return;
    case QMetaType::Bool: place(storage, vb::CBool(value)); return;
    // All three go through CDate; QDate and QTime keep only their part of the result.
    case QMetaType::QDateTime: place(storage, vb::Variant(vb::CDate(value)).toDateTime()); return;
    case QMetaType::QDate: place(storage, vb::Variant(vb::CDate(value)).toDateTime().date()); return;
    case QMetaType::QTime: place(storage, vb::Variant(vb::CDate(value)).toDateTime().time()); return;
    case QMetaType::QStringList: {
        QStringList list;
        for (const vb::Variant &element : elementsOf(value))
            list.append(vb::CStr(element));
        place(storage, std::move(list));
        return;
    }
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const vb::Variant &element : elementsOf(value))
            list.append(element.toQVariant());
        place(storage, std::move(list));
        return;
    }
    default:
        break;
    }
    if (type == QMetaType::fromType<QList<vb::Variant>>()) {
        place(storage, elementsOf(value));
        return;
    }
    // Anything else that Qt itself can convert to.
    QVariant converted = value.toQVariant();
    // An invalid QVariant, or one Qt cannot convert, raises TypeMismatch before anything is
    // constructed.
    if (!converted.isValid() || !converted.convert(type))
        raise(vb::TypeMismatch);
    type.construct(storage, converted.constData());
}

vb::Variant variantFromStorage(QMetaType type, const void *storage)
{
    if (type == QMetaType::fromType<vb::Variant>())
        return *static_cast<const vb::Variant *>(storage);
    switch (type.id()) {
    // A void or unknown result slot gives an empty Variant.
    case QMetaType::UnknownType:
    case QMetaType::Void: return vb::Variant();
    case QMetaType::QString: return vb::Variant(*static_cast<const QString *>(storage));
    case QMetaType::Int: return vb::Variant(qint32(*static_cast<const int *>(storage)));
    case QMetaType::Short: return vb::Variant(qint16(*static_cast<const short *>(storage)));
    case QMetaType::UChar: return vb::Variant(quint8(*static_cast<const uchar *>(storage)));
    case QMetaType::LongLong: return vb::Variant::fromInt64(*static_cast<const qlonglong *>(storage));
    case QMetaType::Double: return vb::Variant(*static_cast<const double *>(storage));
    case QMetaType::Float: return vb::Variant(*static_cast<const float *>(storage));
    case QMetaType::Bool: return vb::Variant(*static_cast<const bool *>(storage));
    case QMetaType::QObjectStar: return vb::Variant(*static_cast<QObject *const *>(storage));
    default: break;
    }
    if (type == QMetaType::fromType<QVariant>())
        return vb::Variant::fromQVariant(*static_cast<const QVariant *>(storage));
    if (type.flags() & QMetaType::PointerToQObject)
        return vb::Variant(*static_cast<QObject *const *>(storage));
    if (type == QMetaType::fromType<QList<vb::Variant>>())
        return vb::Variant(vb::Array::fromList(*static_cast<const QList<vb::Variant> *>(storage)));
    // An object list becomes a VB array of object Variants, one per element.
    if (type == QMetaType::fromType<QObjectList>()) {
        QList<vb::Variant> elements;
        for (QObject *object : *static_cast<const QObjectList *>(storage))
            elements.append(vb::Variant(object));
        return vb::Variant(vb::Array::fromList(elements));
    }
    return vb::Variant::fromQVariant(QVariant(type, storage));
}

CallFrame::CallFrame(int slotCount)
    : m_slots(slotCount)
{
    // Refused before any slot is used. Only the first slotCount entries are cleared, matching
    // m_slots.
    if (slotCount > MaxSlots)
        raise(vb::WrongArgumentCount);
    for (int i = 0; i < slotCount; ++i) {
        m_pointers[i] = nullptr;
        m_types[i] = nullptr;
        m_heap[i] = false;
    }
}

CallFrame::~CallFrame()
{
    for (int i = 0; i < m_slots; ++i) {
        // A null pointer marks a slot never reserved. A null type marks storage whose construction
        // threw, so only its memory is freed.
        if (!m_pointers[i])
            continue;
        if (m_types[i])
            QMetaType(m_types[i]).destruct(m_pointers[i]);
        if (m_heap[i])
            ::operator delete(m_pointers[i], std::align_val_t(alignof(std::max_align_t)));
    }
}

void *CallFrame::reserve(int slot, QMetaType type)
{
    const qsizetype size = type.sizeOf();
    // Only the first InlineSlots slots can be inline, and only for a type of at most SlotSize
    // bytes and standard alignment. Anything else goes on the heap with the same alignment and at
    // least 1 byte, so even an empty type gets its own pointer. Slot 9 is therefore always on the
    // heap.
    if (slot < InlineSlots && size <= SlotSize && type.alignOf() <= qsizetype(alignof(std::max_align_t))) {
        m_pointers[slot] = m_inline[slot];
    } else {
        m_pointers[slot] = ::operator new(size_t(std::max<qsizetype>(size, 1)), std::align_val_t(alignof(std::max_align_t)));
        m_heap[slot] = true;
    }
    return m_pointers[slot];
}

void *CallFrame::construct(int slot, QMetaType type)
{
    void *where = reserve(slot, type);
    type.construct(where);
    // The type is recorded only after construction succeeds, so the destructor never destroys
    // storage that was never constructed.
    m_types[slot] = type.iface();
    return where;
}

void *CallFrame::construct(int slot, QMetaType type, const vb::Variant &value)
{
    void *where = reserve(slot, type);
    constructArgument(type, where, value);
    m_types[slot] = type.iface();
    return where;
}

} // namespace com

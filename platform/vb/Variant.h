#pragma once

#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstring>
#include <type_traits>

#include "platform/vb/Array.h"
#include "platform/vb/Decimal.h"
#include "platform/vb/VbGlobal.h"

class QDateTime;
class QVariant;

namespace vb {

// VarType codes of VB.
enum VarType : int {
    vbEmpty = 0,
    vbNull = 1,
    vbInteger = 2,
    vbLong = 3,
    vbSingle = 4,
    vbDouble = 5,
    vbCurrency = 6,
    vbDate = 7,
    vbString = 8,
    vbObject = 9,
    vbError = 10,
    vbBoolean = 11,
    vbVariant = 12,
    vbDataObject = 13,
    vbDecimal = 14,
    vbByte = 17,
    vbArray = 8192,
};

// Currency: a 64-bit integer scaled by 10000 (four decimal places).
struct DRC_VB_EXPORT Currency
{
    qint64 scaled = 0;
    static constexpr qint64 Scale = 10000;
    friend bool operator==(Currency, Currency) = default;
};

// An OLE automation date: days since 30 Dec 1899, the fraction being the time of day.
// Before that day the fraction still counts forward from midnight (-1.25 is
// 29 Dec 1899 06:00).
struct DRC_VB_EXPORT Date
{
    double value = 0;
    friend bool operator==(Date, Date) = default;
};

// The Error subtype (VarType 10) holds an SCODE. A missing optional argument is the
// Error value DISP_E_PARAMNOTFOUND.
struct DRC_VB_EXPORT ErrorCode
{
    qint32 code = 0;
    friend bool operator==(ErrorCode, ErrorCode) = default;
};

// A VB Variant. Numbers live inline; strings, object references and arrays are held
// by their implicitly shared Qt types, so copying is cheap and copying an array gives
// VB's value semantics. A String never holds a null QString: the empty text stays a text
// wherever it goes, and only Null is Null.
//
// Object holds a QPointer: an object that was deleted reads as Nothing. Nothing is an
// Object without pointer. A CountedObject is counted by every Variant that holds it.
class DRC_VB_EXPORT Variant
{
public:
    Variant() noexcept : m_type(vbEmpty) { m_u.cy = 0; }
    Variant(bool value) noexcept : m_type(vbBoolean) { m_u.b = value; }
    Variant(quint8 value) noexcept : m_type(vbByte) { m_u.byte = value; }
    Variant(qint16 value) noexcept : m_type(vbInteger) { m_u.i = value; }
    Variant(qint32 value) noexcept : m_type(vbLong) { m_u.l = value; }
    Variant(float value) noexcept : m_type(vbSingle) { m_u.f = value; }
    Variant(double value) noexcept : m_type(vbDouble) { m_u.d = value; }
    Variant(Currency value) noexcept : m_type(vbCurrency) { m_u.cy = value.scaled; }
    Variant(Date value) noexcept : m_type(vbDate) { m_u.d = value.value; }
    Variant(ErrorCode value) noexcept : m_type(vbError) { m_u.l = value.code; }
    Variant(const Decimal &value) noexcept : m_type(vbDecimal) { std::memcpy(m_u.storage, &value, sizeof value); }
    Variant(const QString &value);
    Variant(QString &&value) noexcept;
    Variant(const char *utf8);
    Variant(QObject *object);
    Variant(const Array &array);
    Variant(Array &&array) noexcept;
    // A date from a QDateTime; an invalid one raises error 13, one outside
    // 1 Jan 100 .. 31 Dec 9999 error 6.
    explicit Variant(const QDateTime &dateTime);
    // No silent pointer-to-bool for pointers that are not objects.
    template<typename T>
        requires(!std::is_base_of_v<QObject, T>)
    Variant(T *) = delete;

    Variant(const Variant &other);
    // Moves relocate the bytes (see Q_DECLARE_TYPEINFO below) and leave Empty behind;
    // they are inline, as values move through every call a script makes.
    Variant(Variant &&other) noexcept
        : m_type(other.m_type), m_counted(other.m_counted), m_oddBytes(other.m_oddBytes), m_u(other.m_u)
    {
        other.m_type = vbEmpty;
        other.m_counted = false;
        other.m_oddBytes = false;
    }
    Variant &operator=(const Variant &other);
    Variant &operator=(Variant &&other) noexcept
    {
        if (this != &other) {
            // The old value goes last, so that whatever its release sets off already
            // sees the new one in place.
            Variant old(std::move(*this));
            new (this) Variant(std::move(other));
        }
        return *this;
    }
    ~Variant() { if (holdsShared()) destroy(); }

    static Variant null() noexcept { Variant v; v.m_type = vbNull; return v; }
    static Variant nothing();
    static Variant missing() noexcept { return Variant(ErrorCode{MissingCode}); }
    // A 64-bit integer: Long when it fits, Double otherwise (VBScript has no 64-bit type).
    static Variant fromInt64(qint64 value) noexcept;
    static Variant fromDate(double oleDate) noexcept { return Variant(Date{oleDate}); }
    static Variant fromCurrencyScaled(qint64 scaled) noexcept { return Variant(Currency{scaled}); }
    static Variant fromQVariant(const QVariant &value);
    // A String holding raw bytes, two to a character, low byte first, as the byte
    // functions (ChrB, MidB ...) make them; an odd count leaves half a character.
    static Variant fromBytes(const QByteArray &bytes);

    static constexpr qint32 MissingCode = qint32(0x80020004);
    // How deep arrays may nest in a value that is converted or compared as a whole: a
    // deeper one raises error 28 (Out of stack space) where it is converted.
    static constexpr int MaxNesting = 1000;

    // VarType: for arrays vbArray OR'd with the element type.
    int varType() const noexcept;
    // The subtype without the array flag; arrays answer vbArray.
    VarType type() const noexcept { return VarType(m_type); }
    // VBScript's TypeName: "Empty", "Null", "Integer", ..., "Nothing", the class name of
    // an object, "Variant()" for arrays.
    QString typeName() const;

    bool isEmpty() const noexcept { return m_type == vbEmpty; }
    bool isNull() const noexcept { return m_type == vbNull; }
    bool isObject() const noexcept { return m_type == vbObject; }
    bool isNothing() const noexcept;
    bool isString() const noexcept { return m_type == vbString; }
    bool isArray() const noexcept { return m_type == vbArray; }
    bool isMissing() const noexcept { return m_type == vbError && m_u.l == MissingCode; }
    // A String whose bytes end in half a character (see fromBytes).
    bool hasOddByteCount() const noexcept { return m_type == vbString && m_oddBytes; }
    // The bytes of a String: its characters low byte first, less the missing half of an
    // odd count.
    QByteArray stringBytes() const;
    // Byte, Integer, Long, Single, Double, Currency, Decimal (not Boolean or Date).
    bool isNumber() const noexcept;

    // Raw access: the subtype must match; no conversion (see Conversions.h for VB's).
    bool boolValue() const noexcept { return m_u.b; }
    quint8 byteValue() const noexcept { return m_u.byte; }
    qint16 integerValue() const noexcept { return m_u.i; }
    qint32 longValue() const noexcept { return m_u.l; }
    float singleValue() const noexcept { return m_u.f; }
    double doubleValue() const noexcept { return m_u.d; }
    qint64 currencyScaled() const noexcept { return m_u.cy; }
    Decimal decimalValue() const noexcept
    {
        Decimal value;
        std::memcpy(&value, m_u.storage, sizeof value);
        return value;
    }
    double dateValue() const noexcept { return m_u.d; }
    qint32 errorCode() const noexcept { return m_u.l; }
    const QString &stringValue() const noexcept { return *reinterpret_cast<const QString *>(m_u.storage); }
    QObject *objectValue() const noexcept;
    const Array &arrayValue() const noexcept { return *reinterpret_cast<const Array *>(m_u.storage); }
    // The array to change in place; detaches it from other copies.
    Array &arrayRef() noexcept { return *reinterpret_cast<Array *>(m_u.storage); }

    // Date as QDateTime in local time (an invalid QDateTime unless the subtype is Date).
    QDateTime toDateTime() const;
    // For Qt meta-calls and QJSEngine: Empty gives an invalid QVariant, Null a
    // std::nullptr_t, Currency a double, Date a QDateTime, arrays a QVariantList
    // (nested per dimension), objects a QObject*.
    QVariant toQVariant() const;

    // Same subtype and same value (strings compared exactly, objects by identity);
    // this is not VB's = operator, which lives in Operators.h.
    bool isIdenticalTo(const Variant &other) const noexcept;

private:
    // Arrays nested deeper than MaxNesting are told not identical.
    bool isIdenticalTo(const Variant &other, int nesting) const noexcept;

    // String, Object and Array keep a shared payload; every other subtype is plain bits, of
    // which a Decimal has the most.
    bool holdsShared() const noexcept { return m_type == vbString || m_type == vbObject || m_type == vbArray; }
    static constexpr size_t PlainBytes = sizeof(Decimal);
    // Whether letting go may let go of further values in turn (an array's elements, a
    // counted object's own values).
    bool mayHoldValues() const noexcept { return m_type == vbArray || (m_type == vbObject && m_counted); }
    void destroy() noexcept;
    void release() noexcept;
    void releaseInTurn() noexcept;
    void copyFrom(const Variant &other);

    void releaseCounted(QObject *object) noexcept;

    quint16 m_type;
    bool m_counted = false;   // an Object that holds a CountedObject's reference
    bool m_oddBytes = false;  // a String of bytes whose last character holds only one
    union {
        bool b;
        quint8 byte;
        qint16 i;
        qint32 l;
        float f;
        double d;
        qint64 cy;
        alignas(QString) alignas(QPointer<QObject>) char storage[sizeof(QString) > sizeof(QPointer<QObject>) ? sizeof(QString) : sizeof(QPointer<QObject>)];
    } m_u;
};

static_assert(sizeof(Array) <= sizeof(QString));
static_assert(sizeof(Decimal) <= sizeof(QString) && std::is_trivially_copyable_v<Decimal>);

inline bool isArrayType(int varType) { return (varType & vbArray) != 0; }

} // namespace vb

// Its members (plain bits, QString, QPointer, a shared-data pointer) hold no pointer into
// themselves, so lists may move Variants by copying their bytes.
Q_DECLARE_TYPEINFO(vb::Variant, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(vb::Variant)

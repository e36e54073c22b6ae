/*
 * Implements the byte forms of the text functions on top of bytesOrNull, which turns the text
 * argument into a QByteArray. A Byte array is copied element by element, a string gives its stored
 * bytes, and any other value is converted with CStr first. LenB, LeftB, RightB, MidB and InStrB
 * give Null for a Null text, AscB raises on it, and texts are built back with Variant::fromBytes.
 */
#include "platform/script/vbscript/builtins/ByteFunctions.h"

#include "platform/script/vbscript/builtins/Arguments.h"

namespace script::vbs::builtins {

namespace {

using vb::Variant;

// The bytes of an argument; false for Null.
bool bytesOrNull(Args &args, qsizetype i, QByteArray &bytes)
{
    // plain has already replaced an object by its default value.
    const Variant &arg = plain(args, i);
    if (arg.isNull())
        return false;
    // Only an array of Byte elements counts as bytes; other arrays fall through to the conversion
    // below.
    if (arg.isArray() && arg.arrayValue().elementType() == vb::vbByte) {
        bytes.clear();
        for (const Variant &element : arg.arrayValue())
            bytes.append(char(element.byteValue()));
        return true;
    }
    bytes = arg.isString() ? arg.stringBytes() : Variant(vb::CStr(arg)).stringBytes();
    return true;
}

} // namespace

Variant LenB(BuiltinContext &, Args &args)
{
    QByteArray bytes;
    if (!bytesOrNull(args, 0, bytes))
        return Variant::null();
    return Variant(qint32(bytes.size()));
}

Variant AscB(BuiltinContext &, Args &args)
{
    QByteArray bytes;
    // Unlike the others, AscB raises on Null, and on an empty text it raises invalid procedure
    // call.
    if (!bytesOrNull(args, 0, bytes))
        raise(vb::InvalidUseOfNull);
    if (bytes.isEmpty())
        raise(vb::InvalidProcedureCall);
    // The first byte as unsigned 0..255, returned in a 16-bit Integer.
    return Variant(qint16(uchar(bytes.at(0))));
}

Variant ChrB(BuiltinContext &, Args &args)
{
    const qint32 code = longArg(args, 0);
    if (code < 0 || code > 255)
        raise(vb::InvalidProcedureCall);
    return Variant::fromBytes(QByteArray(1, char(code)));
}

Variant LeftB(BuiltinContext &, Args &args)
{
    // The count is checked before the text, so a negative count raises even when the text is Null.
    const qint32 count = countArg(args, 1);
    QByteArray bytes;
    if (!bytesOrNull(args, 0, bytes))
        return Variant::null();
    return Variant::fromBytes(bytes.left(count));
}

Variant RightB(BuiltinContext &, Args &args)
{
    const qint32 count = countArg(args, 1);
    QByteArray bytes;
    if (!bytesOrNull(args, 0, bytes))
        return Variant::null();
    return Variant::fromBytes(bytes.right(count));
}

Variant MidB(BuiltinContext &, Args &args)
{
    const qint32 start = longArg(args, 1);
    if (start <= 0)
        raise(vb::InvalidProcedureCall);
    // With no length, -1 makes QByteArray::mid run to the end. MidB(x, 3, 2) takes the bytes at
    // offsets 2 and 3.
    const qint32 count = has(args, 2) ? countArg(args, 2) : -1;
    QByteArray bytes;
    if (!bytesOrNull(args, 0, bytes))
        return Variant::null();
    return Variant::fromBytes(bytes.mid(start - 1, count));
}

// InStrB([start, ]text, sought[, compare]): the byte position of sought, 0 when absent.
// The bytes are compared as they are, whatever the compare mode.
Variant InStrB(BuiltinContext &, Args &args)
{
    qsizetype first = 0;
    qint32 start = 1;
    // With three or more arguments the first is the start, and the text and sought shift to
    // indices 1 and 2.
    if (args.size() >= 3) {
        const Variant &head = plain(args, 0);
        if (head.isNull())
            raise(vb::InvalidUseOfNull);
        start = vb::CLng(head);
        if (start <= 0)
            raise(vb::InvalidProcedureCall);
        first = 1;
    }
    // Called only for its range check.
    if (args.size() > first + 2)
        compareArg(args, first + 2);
    QByteArray text, sought;
    const bool hasText = bytesOrNull(args, first, text);
    const bool hasSought = bytesOrNull(args, first + 1, sought);
    if (!hasText || !hasSought)
        return Variant::null();
    // This test comes before the empty-sought case, so with a four-byte text and "" sought, start
    // 9 gives 0 while start 4 gives 4.
    if (start > text.size())
        return Variant(qint32(0));
    if (sought.isEmpty())
        return Variant(start);
    // indexOf is zero-based and -1 when absent, so adding 1 gives the 1-based position or 0.
    return Variant(qint32(text.indexOf(sought, start - 1) + 1));
}

} // namespace script::vbs::builtins

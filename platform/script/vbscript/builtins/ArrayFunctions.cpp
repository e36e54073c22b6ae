/*
 * Implements VBScript's array built-ins over vb::Array: building an array from the argument list,
 * reading its bounds, and Filter, Split and Join, which move between texts and one-dimensional
 * arrays. Arguments pass through the Arguments.h helpers, so objects become their default values.
 * arrayArg and listArg add the Null, type and dimension checks, and textList packs the resulting
 * texts into a new array.
 */
#include "platform/script/vbscript/builtins/ArrayFunctions.h"

#include "platform/script/vbscript/builtins/Arguments.h"

namespace script::vbs::builtins {

namespace {

using vb::Variant;

// Null is checked before the type, so it raises invalid use of Null rather than a type mismatch.
const vb::Array &arrayArg(Args &args, qsizetype i)
{
    const Variant &value = plain(args, i);
    if (value.isNull())
        raise(vb::InvalidUseOfNull);
    if (!value.isArray())
        raise(vb::TypeMismatch);
    return value.arrayValue();
}

// Split, Join and Filter work on lists: arrays of one dimension.
const vb::Array &listArg(Args &args, qsizetype i)
{
    const vb::Array &array = arrayArg(args, i);
    if (array.dimensions() != 1)
        raise(vb::InvalidProcedureCall);
    return array;
}

// One element per part, with bound parts.size() - 1, so an empty list gives bound -1, the empty
// array. Each view is copied into its own string, so the views may point into text that is freed
// afterwards.
Variant textList(const QList<QStringView> &parts)
{
    vb::Array array({int(parts.size()) - 1});
    Variant *element = array.data();
    for (const QStringView part : parts)
        *element++ = Variant(part.toString());
    return Variant(std::move(array));
}

} // namespace

Variant Array(BuiltinContext &, Args &args)
{
    return Variant(vb::Array::fromList(args));
}

Variant UBound(BuiltinContext &, Args &args)
{
    // An absent dimension means the first.
    const int dimension = longArg(args, 1, 1);
    return Variant(qint32(arrayArg(args, 0).upperBound(dimension)));
}

Variant LBound(BuiltinContext &, Args &args)
{
    const int dimension = longArg(args, 1, 1);
    return Variant(qint32(arrayArg(args, 0).lowerBound(dimension)));
}

Variant Filter(BuiltinContext &, Args &args)
{
    const vb::Array &list = listArg(args, 0);
    const QString value = textArg(args, 1);
    const bool include = boolArg(args, 2, true);
    const Qt::CaseSensitivity cs = compareArg(args, 3);
    QList<QString> kept;
    for (const Variant &element : list) {
        QString text = vb::CStr(element);
        // With include False the test is inverted, keeping the elements that lack value; with
        // vbTextCompare, "AB" matches "xaby".
        if (text.contains(value, cs) == include)
            kept.append(std::move(text));
    }
    // The views point into kept, which outlives textList's copying.
    return textList(QList<QStringView>(kept.cbegin(), kept.cend()));
}

Variant Split(BuiltinContext &, Args &args)
{
    const QString text = textArg(args, 0);
    // An empty delimiter skips the loop, so the whole text becomes the only part.
    const QString delimiter = has(args, 1) ? textArg(args, 1) : QStringLiteral(" ");
    // -1, the default, means no limit.
    const qint32 count = longArg(args, 2, -1);
    if (count < -1)
        raise(vb::InvalidProcedureCall);
    const Qt::CaseSensitivity cs = compareArg(args, 3);

    QList<QStringView> parts;
    // An empty text gives an empty array, not one empty part.
    if (text.isEmpty() || count == 0)
        return textList(parts);
    // With a count, the last part keeps the rest of the text, delimiters and all.
    qsizetype from = 0;
    // Split("a,b,c", ",", 2) stops after "a", and the tail "b,c" becomes the second part.
    while (!delimiter.isEmpty() && (count < 0 || parts.size() < count - 1)) {
        const qsizetype at = text.indexOf(delimiter, from, cs);
        if (at < 0)
            break;
        parts.append(QStringView(text).mid(from, at - from));
        from = at + delimiter.size();
    }
    // The text after the last delimiter taken, possibly empty: "a," gives "a" and "".
    parts.append(QStringView(text).mid(from));
    return textList(parts);
}

Variant Join(BuiltinContext &, Args &args)
{
    const vb::Array &list = listArg(args, 0);
    const QString delimiter = has(args, 1) ? textArg(args, 1) : QStringLiteral(" ");
    QString joined;
    bool first = true;
    // The delimiter goes only between elements, so an empty array gives an empty text.
    for (const Variant &element : list) {
        if (!first)
            joined += delimiter;
        joined += vb::CStr(element);
        first = false;
    }
    return Variant(std::move(joined));
}

} // namespace script::vbs::builtins

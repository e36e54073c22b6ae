/*
 * Holds VBScript's named constants and finds them by name. table gives each constant a name, a
 * kind, and either a number or a text. index, built at compile time, maps names to table
 * positions. values() converts the whole table into Variants once, on the first lookup, and
 * findConstant hands them out by pointer at the same positions.
 */
#include "platform/script/vbscript/Builtins.h"

#include "platform/script/vbscript/builtins/NameIndex.h"
#include "platform/ui/PromptService.h"

#include <array>
#include <string_view>

namespace script::vbs {

namespace {

using namespace std::string_view_literals;

// Small numbers are Integer and the rest Long, as VarType reports them in VBScript;
// colours are always Long.
enum class Kind { Integer, Long, Text };

// number is used for Integer and Long kinds and text only for Text. The empty default lets the
// integer and long_ helpers leave text out.
struct Constant
{
    const char *name;
    Kind kind;
    qint32 number;
    std::u16string_view text {};
};

// The helpers fill in the kind so the rows stay short. long_ has an underscore because long is a
// keyword.
constexpr Constant integer(const char *name, qint32 value) { return {name, Kind::Integer, value}; }
constexpr Constant long_(const char *name, qint32 value) { return {name, Kind::Long, value}; }
constexpr Constant text(const char *name, std::u16string_view value) { return {name, Kind::Text, 0, value}; }

// u"\0"sv keeps its embedded null, so vbNullChar is a one-character text while vbNullString is
// empty. The order of the rows is the order of values(), because both share index's positions.
constexpr Constant table[] = {
    // texts
    text("vbCrLf", u"\r\n"sv),
    text("vbNewLine", u"\r\n"sv),
    text("vbCr", u"\r"sv),
    text("vbLf", u"\n"sv),
    text("vbTab", u"\t"sv),
    text("vbFormFeed", u"\f"sv),
    text("vbVerticalTab", u"\v"sv),
    text("vbNullString", u""sv),
    text("vbNullChar", u"\0"sv),
    // VarType
    integer("vbEmpty", vb::vbEmpty),
    integer("vbNull", vb::vbNull),
    integer("vbInteger", vb::vbInteger),
    integer("vbLong", vb::vbLong),
    integer("vbSingle", vb::vbSingle),
    integer("vbDouble", vb::vbDouble),
    integer("vbCurrency", vb::vbCurrency),
    integer("vbDate", vb::vbDate),
    integer("vbString", vb::vbString),
    integer("vbObject", vb::vbObject),
    integer("vbError", vb::vbError),
    integer("vbBoolean", vb::vbBoolean),
    integer("vbVariant", vb::vbVariant),
    integer("vbDataObject", vb::vbDataObject),
    integer("vbDecimal", vb::vbDecimal),
    integer("vbByte", vb::vbByte),
    integer("vbArray", vb::vbArray),
    // MsgBox buttons, icons and answers
    integer("vbOKOnly", ui::vbOKOnly),
    integer("vbOKCancel", ui::vbOKCancel),
    integer("vbAbortRetryIgnore", ui::vbAbortRetryIgnore),
    integer("vbYesNoCancel", ui::vbYesNoCancel),
    integer("vbYesNo", ui::vbYesNo),
    integer("vbRetryCancel", ui::vbRetryCancel),
    integer("vbCritical", ui::vbCritical),
    integer("vbQuestion", ui::vbQuestion),
    integer("vbExclamation", ui::vbExclamation),
    integer("vbInformation", ui::vbInformation),
    integer("vbDefaultButton1", ui::vbDefaultButton1),
    integer("vbDefaultButton2", ui::vbDefaultButton2),
    integer("vbDefaultButton3", ui::vbDefaultButton3),
    integer("vbDefaultButton4", 768),
    integer("vbApplicationModal", 0),
    integer("vbSystemModal", 4096),
    integer("vbOK", ui::vbOK),
    integer("vbCancel", ui::vbCancel),
    integer("vbAbort", ui::vbAbort),
    integer("vbRetry", ui::vbRetry),
    integer("vbIgnore", ui::vbIgnore),
    integer("vbYes", ui::vbYes),
    integer("vbNo", ui::vbNo),
    // comparison
    integer("vbBinaryCompare", 0),
    integer("vbTextCompare", 1),
    // weekdays and weeks of the year
    integer("vbUseSystemDayOfWeek", 0),
    integer("vbSunday", 1),
    integer("vbMonday", 2),
    integer("vbTuesday", 3),
    integer("vbWednesday", 4),
    integer("vbThursday", 5),
    integer("vbFriday", 6),
    integer("vbSaturday", 7),
    integer("vbUseSystem", 0),
    integer("vbFirstJan1", 1),
    integer("vbFirstFourDays", 2),
    integer("vbFirstFullWeek", 3),
    // FormatDateTime
    integer("vbGeneralDate", 0),
    integer("vbLongDate", 1),
    integer("vbShortDate", 2),
    integer("vbLongTime", 3),
    integer("vbShortTime", 4),
    // tristate
    integer("vbTrue", -1),
    integer("vbFalse", 0),
    integer("vbUseDefault", -2),
    // errors
    long_("vbObjectError", qint32(0x80040000)),
    // colours, red in the lowest byte
    long_("vbBlack", 0x000000),
    long_("vbRed", 0x0000FF),
    long_("vbGreen", 0x00FF00),
    long_("vbYellow", 0x00FFFF),
    long_("vbBlue", 0xFF0000),
    long_("vbMagenta", 0xFF00FF),
    long_("vbCyan", 0xFFFF00),
    long_("vbWhite", 0xFFFFFF),
};

// Built from the names alone; the values are made separately in values().
constexpr auto index = builtins::NameIndex<std::size(table)>(table, [](const Constant &c) { return c.name; });

// Integer kinds are narrowed to qint16, so each Integer-kind number must lie in -32768..32767.
vb::Variant valueOf(const Constant &constant)
{
    switch (constant.kind) {
    case Kind::Integer: return vb::Variant(qint16(constant.number));
    case Kind::Long: return vb::Variant(constant.number);
    case Kind::Text: break;
    }
    // The UTF-16 code units are read as QChar and copied with the view's length, so an embedded
    // null survives.
    return vb::Variant(QString(reinterpret_cast<const QChar *>(constant.text.data()), qsizetype(constant.text.size())));
}

const std::array<vb::Variant, std::size(table)> &values()
{
    // A function-local static is built on the first lookup only. The returned pointers stay valid
    // for the rest of the program.
    static const std::array<vb::Variant, std::size(table)> all = [] {
        std::array<vb::Variant, std::size(table)> result;
        for (std::size_t i = 0; i < std::size(table); ++i)
            result[i] = valueOf(table[i]);
        return result;
    }();
    return all;
}

} // namespace

const vb::Variant *findConstant(const QString &lowerCaseName)
{
    const int at = index.find(lowerCaseName);
    // The pointer is const and shared by every lookup of the same name.
    return at < 0 ? nullptr : &values()[std::size_t(at)];
}

} // namespace script::vbs

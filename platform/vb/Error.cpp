/*
 * Maps VB error numbers to VB's standard English texts, defines the Error exception that carries a
 * number, description and source, and keeps one process-wide pending error. The text table and the
 * pending error both live in function-local statics, so they are created on first use and shared
 * by every caller. Error builds its what() text once, at construction, so what() can hand out a
 * pointer without allocating. Each PendingError setter overwrites the same single ErrorInfo, and
 * clear() resets it to number 0, which is exactly what isSet() tests.
 */
#include "platform/vb/Error.h"

#include <QHash>
#include <new>

namespace vb {

namespace {

// Built as a function-local static, so the table exists from its first lookup on, whatever order
// the program's static objects are initialised in.
const QHash<int, QString> &errorTexts()
{
    // The keys are not contiguous; any number without an entry, 0 included, falls through to the
    // default text in standardErrorText.
    static const QHash<int, QString> texts = {
        {3, QStringLiteral("Return without GoSub")},
        {5, QStringLiteral("Invalid procedure call or argument")},
        {6, QStringLiteral("Overflow")},
        {7, QStringLiteral("Out of memory")},
        {9, QStringLiteral("Subscript out of range")},
        {10, QStringLiteral("This array is fixed or temporarily locked")},
        {11, QStringLiteral("Division by zero")},
        {13, QStringLiteral("Type mismatch")},
        {14, QStringLiteral("Out of string space")},
        {17, QStringLiteral("Can't perform requested operation")},
        {28, QStringLiteral("Out of stack space")},
        {35, QStringLiteral("Sub or Function not defined")},
        {48, QStringLiteral("Error in loading DLL")},
        {51, QStringLiteral("Internal error")},
        {52, QStringLiteral("Bad file name or number")},
        {53, QStringLiteral("File not found")},
        {54, QStringLiteral("Bad file mode")},
        {55, QStringLiteral("File already open")},
        {57, QStringLiteral("Device I/O error")},
        {58, QStringLiteral("File already exists")},
        {61, QStringLiteral("Disk full")},
        {62, QStringLiteral("Input past end of file")},
        {67, QStringLiteral("Too many files")},
        {68, QStringLiteral("Device unavailable")},
        {70, QStringLiteral("Permission denied")},
        {71, QStringLiteral("Disk not ready")},
        {74, QStringLiteral("Can't rename with different drive")},
        {75, QStringLiteral("Path/File access error")},
        {76, QStringLiteral("Path not found")},
        {91, QStringLiteral("Object variable not set")},
        {92, QStringLiteral("For loop not initialized")},
        {94, QStringLiteral("Invalid use of Null")},
        {322, QStringLiteral("Can't create necessary temporary file")},
        {424, QStringLiteral("Object required")},
        {429, QStringLiteral("ActiveX component can't create object")},
        {430, QStringLiteral("Class doesn't support Automation")},
        {432, QStringLiteral("File name or class name not found during Automation operation")},
        {438, QStringLiteral("Object doesn't support this property or method")},
        {440, QStringLiteral("Automation error")},
        {445, QStringLiteral("Object doesn't support this action")},
        {446, QStringLiteral("Object doesn't support named arguments")},
        {447, QStringLiteral("Object doesn't support current locale setting")},
        {448, QStringLiteral("Named argument not found")},
        {449, QStringLiteral("Argument not optional")},
        {450, QStringLiteral("Wrong number of arguments or invalid property assignment")},
        {451, QStringLiteral("Object not a collection")},
        {453, QStringLiteral("Specified DLL function not found")},
        {455, QStringLiteral("Code resource lock error")},
        {457, QStringLiteral("This key is already associated with an element of this collection")},
        {458, QStringLiteral("Variable uses an Automation type not supported in VBScript")},
        {462, QStringLiteral("The remote server machine does not exist or is unavailable")},
        {481, QStringLiteral("Invalid picture")},
        {500, QStringLiteral("Variable is undefined")},
        {501, QStringLiteral("Illegal assignment")},
        {502, QStringLiteral("Object not safe for scripting")},
        {503, QStringLiteral("Object not safe for initializing")},
        {504, QStringLiteral("Object not safe for creating")},
        {505, QStringLiteral("Invalid or unqualified reference")},
        {506, QStringLiteral("Class not defined")},
        {507, QStringLiteral("An exception occurred")},
        // Compile errors.
        {1001, QStringLiteral("Out of memory")},
        {1002, QStringLiteral("Syntax error")},
        {1003, QStringLiteral("Expected ':'")},
        {1005, QStringLiteral("Expected '('")},
        {1006, QStringLiteral("Expected ')'")},
        {1007, QStringLiteral("Expected ']'")},
        {1010, QStringLiteral("Expected identifier")},
        {1011, QStringLiteral("Expected '='")},
        {1012, QStringLiteral("Expected 'If'")},
        {1013, QStringLiteral("Expected 'To'")},
        {1014, QStringLiteral("Expected 'End'")},
        {1015, QStringLiteral("Expected 'Function'")},
        {1016, QStringLiteral("Expected 'Sub'")},
        {1017, QStringLiteral("Expected 'Then'")},
        {1018, QStringLiteral("Expected 'Wend'")},
        {1019, QStringLiteral("Expected 'Loop'")},
        {1020, QStringLiteral("Expected 'Next'")},
        {1021, QStringLiteral("Expected 'Case'")},
        {1022, QStringLiteral("Expected 'Select'")},
        {1023, QStringLiteral("Expected expression")},
        {1024, QStringLiteral("Expected statement")},
        {1025, QStringLiteral("Expected end of statement")},
        {1026, QStringLiteral("Expected integer constant")},
        {1027, QStringLiteral("Expected 'While' or 'Until'")},
        {1028, QStringLiteral("Expected 'While', 'Until' or end of statement")},
        {1029, QStringLiteral("Expected 'With'")},
        {1030, QStringLiteral("Identifier too long")},
        {1031, QStringLiteral("Invalid number")},
        {1032, QStringLiteral("Invalid character")},
        {1033, QStringLiteral("Unterminated string constant")},
        {1034, QStringLiteral("Unterminated comment")},
        {1037, QStringLiteral("Invalid use of 'Me' keyword")},
        {1038, QStringLiteral("'loop' without 'do'")},
        {1039, QStringLiteral("Invalid 'exit' statement")},
        {1040, QStringLiteral("Invalid 'for' loop control variable")},
        {1041, QStringLiteral("Name redefined")},
        {1042, QStringLiteral("Must be first statement on the line")},
        {1043, QStringLiteral("Cannot assign to non-ByVal argument")},
        {1044, QStringLiteral("Cannot use parentheses when calling a Sub")},
        {1045, QStringLiteral("Expected literal constant")},
        {1046, QStringLiteral("Expected 'In'")},
        {1047, QStringLiteral("Expected 'Class'")},
        {1048, QStringLiteral("Must be defined inside a Class")},
        {1049, QStringLiteral("Expected Let or Set or Get in property declaration")},
        {1050, QStringLiteral("Expected 'Property'")},
        {1051, QStringLiteral("Number of arguments must be consistent across properties specification")},
        {1052, QStringLiteral("Cannot have multiple default property/method in a Class")},
        {1053, QStringLiteral("Class initialize or terminate do not have arguments")},
        {1054, QStringLiteral("Property set or let must have at least one argument")},
        {1055, QStringLiteral("Unexpected 'Next'")},
        {1056, QStringLiteral("'Default' can be specified only on 'Property' or 'Function' or 'Sub'")},
        {1057, QStringLiteral("'Default' specification must also specify 'Public'")},
        {1058, QStringLiteral("'Default' specification can only be on Property Get")},
        // Regular expressions.
        {5017, QStringLiteral("Syntax error in regular expression")},
        {5018, QStringLiteral("Unexpected quantifier")},
        {5019, QStringLiteral("Expected ']' in regular expression")},
        {5020, QStringLiteral("Expected ')' in regular expression")},
        {5021, QStringLiteral("Invalid range in character set")},
    };
    return texts;
}

// Returns a mutable reference to the single shared ErrorInfo. There is no locking here, so every
// reader and writer has to stay on one thread.
ErrorInfo &pendingError()
{
    static ErrorInfo error;
    return error;
}

} // namespace

QString standardErrorText(int number)
{
    // A lookup of a missing number, for example 8, gives "Unknown runtime error" rather than an
    // empty text.
    return errorTexts().value(number, QStringLiteral("Unknown runtime error"));
}

// Delegates to the full constructor with the table text, so Error(13) has the description "Type
// mismatch" and an empty source.
Error::Error(int number)
    : Error(number, standardErrorText(number))
{
}

// The what() text is the number, a space and the UTF-8 description, so Error(13) gives "13 Type
// mismatch". The source is left out of it.
Error::Error(int number, const QString &description, const QString &source)
    : m_number(number)
    , m_description(description)
    , m_source(source)
    , m_what(QByteArray::number(number) + ' ' + description.toUtf8())
{
}

// Builds a fresh Error rather than changing this one. Its what() text comes out the same, since
// only number and description go into it.
Error Error::withSource(const QString &source) const
{
    return Error(m_number, m_description, source);
}

const char *Error::what() const noexcept
{
    // The pointer stays valid for as long as this Error object lives.
    return m_what.constData();
}

namespace PendingError {

const ErrorInfo &current()
{
    // Returns a reference rather than a copy, so a later set or clear changes what a caller
    // holding it sees.
    return pendingError();
}

void set(const ErrorInfo &error)
{
    // Replaces all three fields at once, source included; nothing of the previous error is kept.
    pendingError() = error;
}

void set(const Error &error)
{
    // Number, description and source are all kept.
    pendingError() = ErrorInfo{error.number(), error.description(), error.source()};
}

void set(const std::exception &error)
{
    // The order of the tests matters: a VB Error keeps its own number and texts, bad_alloc becomes
    // 7 with its standard text, and any other exception becomes 51. For example,
    // std::runtime_error("disk") becomes {51, "disk", empty source}. An exception with an empty
    // what() text gets "Internal error" instead.
    if (const auto *vbError = dynamic_cast<const Error *>(&error)) {
        set(*vbError);
    } else if (dynamic_cast<const std::bad_alloc *>(&error)) {
        pendingError() = ErrorInfo{OutOfMemory, standardErrorText(OutOfMemory), QString()};
    } else {
        // The text of a foreign exception is read in the local 8-bit encoding, not as UTF-8.
        const QString what = QString::fromLocal8Bit(error.what());
        pendingError() = ErrorInfo{InternalError, what.isEmpty() ? standardErrorText(InternalError) : what, QString()};
    }
}

void clear()
{
    // A default ErrorInfo has number 0 and empty texts.
    pendingError() = ErrorInfo();
}

bool isSet()
{
    // True for any nonzero number, negative numbers included.
    return pendingError().isSet();
}

} // namespace PendingError

} // namespace vb

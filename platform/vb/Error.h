#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

#include "platform/vb/VbGlobal.h"

namespace vb {

// Run-time error numbers of VB that this system raises itself.
enum ErrorNumber : int {
    InvalidProcedureCall = 5,
    Overflow = 6,
    OutOfMemory = 7,
    SubscriptOutOfRange = 9,
    ArrayFixedOrLocked = 10,
    DivisionByZero = 11,
    TypeMismatch = 13,
    OutOfStackSpace = 28,
    SubOrFunctionNotDefined = 35,
    InternalError = 51,
    FileNotFound = 53,
    PermissionDenied = 70,
    PathNotFound = 76,
    ObjectVariableNotSet = 91,
    ForLoopNotInitialized = 92,
    InvalidUseOfNull = 94,
    ObjectRequired = 424,
    CannotCreateObject = 429,
    ClassDoesNotSupportAutomation = 430,
    MemberNotSupported = 438,
    AutomationError = 440,
    ActionNotSupported = 445,
    NamedArgumentsNotSupported = 446,
    ArgumentNotOptional = 449,
    WrongArgumentCount = 450,
    NotACollection = 451,
    KeyAlreadyInUse = 457,
    UnsupportedAutomationType = 458,
    VariableUndefined = 500,
    IllegalAssignment = 501,
};

// VB's standard English text for an error number; "Unknown runtime error" for numbers
// without one of their own.
DRC_VB_EXPORT QString standardErrorText(int number);

// A VB run-time error. Thrown wherever a call fails; error traps turn it into the
// pending error.
class DRC_VB_EXPORT Error : public std::exception
{
public:
    // The standard text of the number is the description.
    explicit Error(int number);
    Error(int number, const QString &description, const QString &source = QString());

    int number() const noexcept { return m_number; }
    const QString &description() const noexcept { return m_description; }
    const QString &source() const noexcept { return m_source; }

    // Keeps number and description, names where the error came from.
    Error withSource(const QString &source) const;

    const char *what() const noexcept override;

private:
    int m_number;
    QString m_description;
    QString m_source;
    QByteArray m_what;
};

// The error as the pending-error state keeps it: Err.Number, Err.Description, Err.Source.
struct DRC_VB_EXPORT ErrorInfo
{
    int number = 0;
    QString description;
    QString source;

    bool isSet() const { return number != 0; }
    friend bool operator==(const ErrorInfo &, const ErrorInfo &) = default;
};

// The process-wide current error, which error traps set and the error report reads.
// Read and written on the UI thread.
namespace PendingError {

DRC_VB_EXPORT const ErrorInfo &current();
DRC_VB_EXPORT void set(const ErrorInfo &error);
DRC_VB_EXPORT void set(const Error &error);
// Any other exception: std::bad_alloc gives 7, everything else the internal error 51
// with the exception's text as description.
DRC_VB_EXPORT void set(const std::exception &error);
DRC_VB_EXPORT void clear();
DRC_VB_EXPORT bool isSet();

} // namespace PendingError

} // namespace vb

#pragma once

#include <QString>

#include "platform/script/Engine.h"

namespace script::vbs {

// VBScript's error numbers that VB's own list (platform/vb/Error.h) does not carry: two
// run-time numbers and the compile errors, raised while a text is added. They keep
// VBScript's numbering so that the run log reads as users know it.
namespace err {
enum : int {
    UserInterrupt = 18,   // also a time-out or a cancel of the host
    InvalidReference = 505,
    ClassNotDefined = 506,

    SyntaxError = 1002,
    ExpectedColon = 1003,
    ExpectedLParen = 1005,
    ExpectedRParen = 1006,
    ExpectedRBracket = 1007,
    ExpectedIdentifier = 1010,
    ExpectedEquals = 1011,
    ExpectedIf = 1012,
    ExpectedTo = 1013,
    ExpectedEnd = 1014,
    ExpectedFunction = 1015,
    ExpectedSub = 1016,
    ExpectedThen = 1017,
    ExpectedWend = 1018,
    ExpectedLoop = 1019,
    ExpectedNext = 1020,
    ExpectedCase = 1021,
    ExpectedSelect = 1022,
    ExpectedExpression = 1023,
    ExpectedStatement = 1024,
    ExpectedEndOfStatement = 1025,
    ExpectedInteger = 1026,
    ExpectedWhileUntil = 1027,
    ExpectedWhileUntilEos = 1028,
    ExpectedWith = 1029,
    InvalidNumber = 1031,
    InvalidCharacter = 1032,
    UnterminatedString = 1033,
    InvalidMe = 1037,
    InvalidExit = 1039,
    InvalidForVariable = 1040,
    NameRedefined = 1041,
    ParenthesesCallingSub = 1044,
    ExpectedLiteral = 1045,
    ExpectedIn = 1046,
    ExpectedClass = 1047,
    MustBeInsideClass = 1048,
    ExpectedPropertyKind = 1049,
    ExpectedProperty = 1050,
    InconsistentPropertyArguments = 1051,
    MultipleDefaults = 1052,
    InitializeTerminateArguments = 1053,
    PropertyNeedsArgument = 1054,
    UnexpectedNext = 1055,
    InvalidDefault = 1056,
    DefaultMustBePublic = 1057,
    DefaultOnlyOnPropertyGet = 1058,
};
}

// VBScript's English description of an error number.
QString errorDescription(int number);

// The Source texts of the two kinds of error; one wording for the whole engine.
QString compileErrorSource();
QString runtimeErrorSource();

// An error found while compiling a text, at line and column (both from 1).
[[noreturn]] void throwCompileError(int number, const QString &code, int line, int column,
                                    const QString &description = QString());

} // namespace script::vbs

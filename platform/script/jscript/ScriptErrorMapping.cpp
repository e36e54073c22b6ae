/*
 * Turns what a script threw into the report the Script Control gives, and builds the exceptions
 * that carry a VB error into scripts. makeScriptError packs the VB number into the 0x800A0000
 * form, and toScriptError unpacks it again whenever a thrown object has a numeric number.
 * Otherwise toScriptError gives QJSEngine's own error kinds JScript's numbers and texts. It then
 * finds the line within the added text, first through the error's fileName and lineNumber, else
 * through the first stack frame whose file textOf knows.
 */
#include "platform/script/jscript/ScriptErrorMapping.h"

#include <QJSEngine>
#include <QRegularExpression>

#include "platform/script/SourceLine.h"
#include "platform/vb/Error.h"

namespace script::js {

namespace {

// The high half that marks a number as VB's: makeScriptError ORs the VB number's low 16 bits into
// it, and toScriptError strips it again.
constexpr quint32 ControlFacility = 0x800A0000u;

enum JScriptError : int {
    OutOfStackSpace = 28,
    SyntaxError = 1002,
    FunctionExpected = 5002,
    ObjectExpected = 5007,
    UndefinedIdentifier = 5009,
    ExceptionNotCaught = 5022,
};

// QJSEngine's "Expected token `x'" as JScript numbers it.
int expectedTokenError(const QString &message, QString &description)
{
    static const QRegularExpression pattern(QStringLiteral("^Expected token `(.*)'$"));
    const QRegularExpressionMatch match = pattern.match(message);
    if (!match.hasMatch())
        return 0;
    // Tokens are matched exactly; any other token makes the function answer 0, which the caller
    // turns into the generic syntax error 1002.
    static const struct { const char *token; int number; } table[] = {
        {":", 1003}, {";", 1004}, {"(", 1005}, {")", 1006}, {"]", 1007},
        {"{", 1008}, {"}", 1009}, {"identifier", 1010}, {"=", 1011},
    };
    const QString token = match.captured(1);
    for (const auto &entry : table) {
        if (token == QLatin1String(entry.token)) {
            // "identifier" is a word and not a character, so it gets its own text instead of being
            // quoted.
            description = entry.number == 1010 ? QStringLiteral("Expected identifier")
                                               : QStringLiteral("Expected '%1'").arg(token);
            return entry.number;
        }
    }
    return 0;
}

// "name@file:js/3:12" → file name and line of the first frame that belongs to an added text.
bool lineFromStack(const QString &stack, const TextLookup &textOf, QString &fileName, int &line)
{
    static const QRegularExpression frame(QStringLiteral("@(?:file:)?(.*):(\\d+)$"));
    for (const QString &entry : stack.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = frame.match(entry.trimmed());
        // Only frames whose file textOf answers count, so frames in text that was never added are
        // skipped.
        if (match.hasMatch() && textOf(match.captured(1))) {
            fileName = match.captured(1);
            line = match.captured(2).toInt();
            return true;
        }
    }
    return false;
}

} // namespace

QString compileErrorSource()
{
    return QStringLiteral("JScript-Kompilierungsfehler");
}

QString runtimeErrorSource()
{
    return QStringLiteral("JScript-Laufzeitfehler");
}

QJSValue makeScriptError(QJSEngine *engine, int number, const QString &description, const QString &source)
{
    QJSValue error = engine->newErrorObject(QJSValue::GenericError, description);
    // Only the low 16 bits are kept. For example, 438 becomes 0x800A01B6, which as qint32 is
    // negative, since bit 31 is set.
    error.setProperty(QStringLiteral("number"), qint32(ControlFacility | quint32(number & 0xFFFF)));
    error.setProperty(QStringLiteral("description"), description);
    error.setProperty(QStringLiteral("source"), source);
    return error;
}

ScriptError toScriptError(const QJSValue &thrown, bool compiling, const TextLookup &textOf)
{
    ScriptError result;
    result.source = compiling ? compileErrorSource() : runtimeErrorSource();

    // A primitive that was thrown, such as throw "x" or throw 5, has no name or message; only a
    // string keeps its own text.
    if (!thrown.isError() && !thrown.isObject()) {
        result.number = ExceptionNotCaught;
        result.description = thrown.isString() ? thrown.toString() : QStringLiteral("Exception thrown and not caught");
        return result;
    }

    const QString name = thrown.property(QStringLiteral("name")).toString();
    const QString message = thrown.property(QStringLiteral("message")).toString();
    const QJSValue number = thrown.property(QStringLiteral("number"));
    if (number.isNumber()) {
        // The number goes through qint32 first because makeScriptError stores it signed.
        // 0x800A01B6 unpacks to 438, while a number outside the facility is kept whole.
        const quint32 code = quint32(qint32(number.toNumber()));
        result.number = (code & 0xFFFF0000u) == ControlFacility ? int(code & 0xFFFF) : int(code);
        const QJSValue description = thrown.property(QStringLiteral("description"));
        // An object with a number but no string description falls back to the standard message.
        result.description = description.isString() ? description.toString() : message;
        const QJSValue source = thrown.property(QStringLiteral("source"));
        // An empty source keeps the compile or runtime default set above.
        if (source.isString() && !source.toString().isEmpty())
            result.source = source.toString();
    } else if (name == QLatin1String("SyntaxError")) {
        result.number = expectedTokenError(message, result.description);
        if (result.number == 0) {
            result.number = SyntaxError;
            result.description = QStringLiteral("Syntax error");
        }
    } else if (name == QLatin1String("ReferenceError")) {
        static const QRegularExpression undefinedName(QStringLiteral("^(.*) is not defined$"));
        const QRegularExpressionMatch match = undefinedName.match(message);
        result.number = UndefinedIdentifier;
        result.description = match.hasMatch() ? QStringLiteral("'%1' is undefined").arg(match.captured(1))
                                              : QStringLiteral("Undefined identifier");
    } else if (name == QLatin1String("TypeError")) {
        const bool notCallable = message.contains(QLatin1String("is not a function"));
        result.number = notCallable ? FunctionExpected : ObjectExpected;
        result.description = notCallable ? QStringLiteral("Function expected") : QStringLiteral("Object expected");
    } else if (name == QLatin1String("RangeError") && message.startsWith(QLatin1String("Maximum call stack"))) {
        result.number = OutOfStackSpace;
        result.description = vb::standardErrorText(vb::OutOfStackSpace);
    } else {
        result.number = ExceptionNotCaught;
        result.description = message.isEmpty() ? QStringLiteral("Exception thrown and not caught") : message;
    }

    QString fileName = thrown.property(QStringLiteral("fileName")).toString();
    // The prefix is removed so that the lookup uses the same name the text was added under.
    if (fileName.startsWith(QLatin1String("file:")))
        fileName.remove(0, 5);
    int line = thrown.property(QStringLiteral("lineNumber")).toInt();
    std::optional<QString> text = textOf(fileName);
    // The stack is consulted only when fileName names no added text; in that case it replaces the
    // line too.
    if (!text && lineFromStack(thrown.property(QStringLiteral("stack")).toString(), textOf, fileName, line))
        text = textOf(fileName);
    // Without a matching added text, the line stays 0 and no source text is attached.
    if (text) {
        result.line = line;
        result.text = sourceLine(*text, line);
    }
    return result;
}

} // namespace script::js

/*
 * Turns VBScript source text into a list of tokens, each carrying its line, its 1-based column and
 * whether blanks came before it. tokenize walks the text once, using m_pos, m_line and m_lineStart
 * as a shared cursor. It picks a reader by the first character (readIdentifier, readNumber,
 * readHex, readString, readDate or readBracketIdentifier), and each reader leaves m_pos just past
 * what it consumed. Comments, REM and line continuations yield no token; each line end yields a
 * NewLine token, and the list ends with an EndOfFile token. Errors go through throwCompileError
 * with the position of the offending token.
 */
#include "platform/script/vbscript/Lexer.h"

#include <QDate>
#include <QHash>
#include <cmath>
#include <cstdlib>

#include "platform/script/vbscript/ScriptErrors.h"

namespace script::vbs {

namespace {

// ASCII letters, plus any non-ASCII character that Qt classes as a letter. Digits and "_" are not
// letters, so no identifier can start with them.
bool isLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || (c.unicode() > 127 && c.isLetter());
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isHexDigit(QChar c)
{
    // A digit is tried first; toLower folds 'A'..'F' into the range test.
    return isDigit(c) || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
}

bool isIdentifierChar(QChar c)
{
    return isLetter(c) || isDigit(c) || c == QLatin1Char('_');
}

bool isBlank(QChar c)
{
    // U+00A0 and U+FEFF count as blanks, so a no-break space or a byte order mark is skipped like
    // a space wherever it appears.
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0xA0) || c == QChar(0xFEFF)
           || c == QLatin1Char('\v') || c == QLatin1Char('\f');
}

bool isLineEnd(QChar c)
{
    // Each character is one line end on its own; tokenize merges "\r\n" into a single line.
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0x2028) || c == QChar(0x2029);
}

// Days from 1899-12-30 plus the time as a fraction, the way an OLE date counts.
double oleDate(const QDate &date, int hour, int minute, int second)
{
    static const qint64 epoch = QDate(1899, 12, 30).toJulianDay();
    const double days = double(date.toJulianDay() - epoch);
    const double fraction = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    // Before the epoch the time moves the value away from zero: day -1 at 06:00 gives -1.25, not
    // -0.75.
    return days >= 0 ? days + fraction : days - fraction;
}

// Reads the text between the # marks: a date (m/d/y, y-m-d, y/m/d or d.m.y), a time
// (h:m[:s] [AM|PM]) or both. Years below 100 count as 1930-2029, as VBScript reads them.
bool parseDateLiteral(const QString &text, double &result)
{
    QString rest = text.trimmed();
    int parts[3] = {0, 0, 0};
    int partCount = 0;
    QChar separator;
    bool hasDate = false;
    int pos = 0;
    // Reads at most six digits and returns false when pos is not on a digit. A longer run leaves
    // digits behind, and the next check then fails on them.
    auto readInt = [&](int &value) {
        const int start = pos;
        value = 0;
        while (pos < rest.size() && isDigit(rest.at(pos)) && pos - start < 6)
            value = value * 10 + rest.at(pos++).digitValue();
        return pos > start;
    };
    auto skipBlanks = [&] {
        // Skips spaces only. The text was already trimmed at both ends, so this only covers the
        // gap between the date and the time and after the time.
        while (pos < rest.size() && rest.at(pos) == QLatin1Char(' '))
            ++pos;
    };

    int firstPartLength = 0;
    const int save = pos;
    int value = 0;
    // A number is a date part only when /, - or . follows it. Otherwise pos goes back to save so
    // the same digits are read again as the hour.
    if (readInt(value)) {
        firstPartLength = pos - save;
        if (pos < rest.size() && (rest.at(pos) == QLatin1Char('/') || rest.at(pos) == QLatin1Char('-')
                                  || rest.at(pos) == QLatin1Char('.'))) {
            separator = rest.at(pos);
            parts[partCount++] = value;
            // Stops after three parts. A fourth separator is left in place, and the time reader
            // then fails on it, so 1/2/3/4 is no literal.
            while (pos < rest.size() && rest.at(pos) == separator && partCount < 3) {
                ++pos;
                if (!readInt(parts[partCount]))
                    return false;
                ++partCount;
            }
            if (partCount < 2)
                return false;
            hasDate = true;
        } else {
            pos = save;
        }
    }

    int year = 0, month = 0, day = 0;
    if (hasDate) {
        // The dotted form is day.month[.year]; a missing year takes the current year.
        if (separator == QLatin1Char('.')) {
            day = parts[0];
            month = parts[1];
            year = partCount == 3 ? parts[2] : QDate::currentDate().year();
        } else if (firstPartLength >= 3 || separator == QLatin1Char('-')) {
            if (partCount != 3)
                return false;
            year = parts[0];
            month = parts[1];
            day = parts[2];
        } else {
            month = parts[0];
            day = parts[1];
            year = partCount == 3 ? parts[2] : QDate::currentDate().year();
        }
        // Only a year below 100 is shifted: 29 becomes 2029 and 30 becomes 1930. A three-digit
        // year such as 100 stays as written.
        if (year < 100)
            year += year < 30 ? 2000 : 1900;
    }

    skipBlanks();
    int hour = 0, minute = 0, second = 0;
    bool hasTime = false;
    // Whatever follows the date must be a time of the form h:m[:s]. A bare number with no colon
    // fails, so #5# is no literal.
    if (pos < rest.size()) {
        if (!readInt(hour) || pos >= rest.size() || rest.at(pos) != QLatin1Char(':'))
            return false;
        ++pos;
        if (!readInt(minute))
            return false;
        if (pos < rest.size() && rest.at(pos) == QLatin1Char(':')) {
            ++pos;
            if (!readInt(second))
                return false;
        }
        skipBlanks();
        const QString suffix = rest.mid(pos).trimmed().toUpper();
        // With a suffix the hour must be 1 to 12: 1 PM becomes 13, 12 PM stays 12, and 12 AM
        // becomes 0.
        if (suffix == QLatin1String("PM") || suffix == QLatin1String("P")) {
            if (hour < 1 || hour > 12)
                return false;
            if (hour != 12)
                hour += 12;
        } else if (suffix == QLatin1String("AM") || suffix == QLatin1String("A")) {
            if (hour < 1 || hour > 12)
                return false;
            if (hour == 12)
                hour = 0;
        } else if (!suffix.isEmpty()) {
            return false;
        }
        // Without a suffix the clock is 24-hour, with limits of 23, 59 and 59.
        if (hour > 23 || minute > 59 || second > 59)
            return false;
        hasTime = true;
    }
    if (!hasDate && !hasTime)
        return false;
    // A time alone is only the fraction of a day, with a day part of 0: 6:00 gives 0.25.
    if (!hasDate) {
        result = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
        return true;
    }
    const QDate date(year, month, day);
    // QDate rejects a month of 13 or a day past the month's end; years above 9999 are refused
    // separately.
    if (!date.isValid() || year > 9999)
        return false;
    result = oleDate(date, hour, minute, second);
    return true;
}

} // namespace

// Matches only identifiers that are not reserved words, compared case-insensitively, so a keyword
// token never matches even when spelled the same.
bool Token::isWord(const char *lowerCase) const
{
    return type == TokenType::Identifier && keyword == Keyword::None
           && text.compare(QLatin1String(lowerCase), Qt::CaseInsensitive) == 0;
}

Keyword keywordFor(const QString &word)
{
    // Holds only reserved words and is looked up with lower-cased text. A word missing from it,
    // such as rem, comes back None and stays an identifier.
    static const QHash<QString, Keyword> keywords = {
        {QStringLiteral("and"), Keyword::And},         {QStringLiteral("byref"), Keyword::ByRef},
        {QStringLiteral("byval"), Keyword::ByVal},     {QStringLiteral("call"), Keyword::Call},
        {QStringLiteral("case"), Keyword::Case},       {QStringLiteral("class"), Keyword::Class},
        {QStringLiteral("const"), Keyword::Const},     {QStringLiteral("dim"), Keyword::Dim},
        {QStringLiteral("do"), Keyword::Do},           {QStringLiteral("each"), Keyword::Each},
        {QStringLiteral("else"), Keyword::Else},       {QStringLiteral("elseif"), Keyword::ElseIf},
        {QStringLiteral("empty"), Keyword::Empty},     {QStringLiteral("end"), Keyword::End},
        {QStringLiteral("eqv"), Keyword::Eqv},         {QStringLiteral("erase"), Keyword::Erase},
        {QStringLiteral("exit"), Keyword::Exit},       {QStringLiteral("false"), Keyword::False},
        {QStringLiteral("for"), Keyword::For},         {QStringLiteral("function"), Keyword::Function},
        {QStringLiteral("if"), Keyword::If},           {QStringLiteral("imp"), Keyword::Imp},
        {QStringLiteral("is"), Keyword::Is},           {QStringLiteral("let"), Keyword::Let},
        {QStringLiteral("loop"), Keyword::Loop},       {QStringLiteral("mod"), Keyword::Mod},
        {QStringLiteral("new"), Keyword::New},         {QStringLiteral("next"), Keyword::Next},
        {QStringLiteral("not"), Keyword::Not},         {QStringLiteral("nothing"), Keyword::Nothing},
        {QStringLiteral("null"), Keyword::Null},       {QStringLiteral("on"), Keyword::On},
        {QStringLiteral("option"), Keyword::Option},   {QStringLiteral("or"), Keyword::Or},
        {QStringLiteral("private"), Keyword::Private}, {QStringLiteral("public"), Keyword::Public},
        {QStringLiteral("redim"), Keyword::ReDim},     {QStringLiteral("select"), Keyword::Select},
        {QStringLiteral("set"), Keyword::Set},         {QStringLiteral("sub"), Keyword::Sub},
        {QStringLiteral("then"), Keyword::Then},       {QStringLiteral("to"), Keyword::To},
        {QStringLiteral("true"), Keyword::True},       {QStringLiteral("until"), Keyword::Until},
        {QStringLiteral("wend"), Keyword::Wend},       {QStringLiteral("while"), Keyword::While},
        {QStringLiteral("with"), Keyword::With},       {QStringLiteral("xor"), Keyword::Xor},
    };
    return keywords.value(word, Keyword::None);
}

Lexer::Lexer(const QString &code) : m_code(code) {}

// Past the end this returns a null QChar, which none of the classifiers accepts, so callers can
// look ahead without their own bounds check.
QChar Lexer::peek(int offset) const
{
    const int index = m_pos + offset;
    return index < m_code.size() ? m_code.at(index) : QChar();
}

void Lexer::advance()
{
    ++m_pos;
}

void Lexer::fail(int number, int line, int column) const
{
    throwCompileError(number, m_code, line, column);
}

void Lexer::skipToLineEnd()
{
    while (m_pos < m_code.size() && !isLineEnd(m_code.at(m_pos)))
        ++m_pos;
}

QList<Token> Lexer::tokenize()
{
    QList<Token> tokens;
    // Starts true, so the first token counts as preceded by a blank, which readNumber's
    // leading-dot test relies on.
    bool spaceBefore = true;
    while (true) {
        const QChar c = peek();
        // peek returns a null QChar at the end, so the position check here is what ends the loop.
        if (m_pos >= m_code.size())
            break;
        if (isBlank(c)) {
            advance();
            spaceBefore = true;
            continue;
        }
        // An apostrophe comment stops before the line end, so that line still produces its NewLine
        // token.
        if (c == QLatin1Char('\'')) {
            skipToLineEnd();
            continue;
        }
        Token token;
        token.line = m_line;
        token.column = m_pos - m_lineStart + 1;
        token.spaceBefore = spaceBefore;
        spaceBefore = false;

        if (isLineEnd(c)) {
            advance();
            // "\r\n" counts as one line end and one line; a lone "\r" or "\n" is also one.
            if (c == QLatin1Char('\r') && peek() == QLatin1Char('\n'))
                advance();
            token.type = TokenType::NewLine;
            tokens.append(token);
            ++m_line;
            m_lineStart = m_pos;
            spaceBefore = true;
            continue;
        }
        // "_" followed by anything other than blanks and a line end fails here. "_x" does not take
        // this branch and is rejected later in the switch's default case.
        if (c == QLatin1Char('_') && !isIdentifierChar(peek(1))) {
            // A line continuation: "_" followed only by blanks up to the line end.
            int look = m_pos + 1;
            while (look < m_code.size() && isBlank(m_code.at(look)))
                ++look;
            if (look >= m_code.size() || isLineEnd(m_code.at(look))) {
                // The line end itself is consumed without a NewLine token, so the next line's
                // tokens continue the same statement. At the end of the text nothing more is
                // consumed.
                m_pos = look;
                if (m_pos < m_code.size()) {
                    const QChar end = m_code.at(m_pos++);
                    if (end == QLatin1Char('\r') && peek() == QLatin1Char('\n'))
                        advance();
                    ++m_line;
                    m_lineStart = m_pos;
                }
                spaceBefore = true;
                continue;
            }
            fail(err::InvalidCharacter, token.line, token.column);
        }
        if (isLetter(c)) {
            readIdentifier(token);
            // REM starts a comment unless a dot comes before it, as in obj.Rem, where it stays a
            // member name.
            if (token.keyword == Keyword::None && token.text.compare(QLatin1String("rem"), Qt::CaseInsensitive) == 0
                && (tokens.isEmpty() || tokens.last().type != TokenType::Dot)) {
                skipToLineEnd();
                continue;
            }
            tokens.append(token);
            continue;
        }
        // A dot starts a number only before a digit and where it cannot be member access: at the
        // start, after a blank, or after a token that is neither an identifier nor ")". So "x.5"
        // gives x, Dot, 5, while "x .5" gives x and 0.5.
        if (isDigit(c) || (c == QLatin1Char('.') && isDigit(peek(1))
                           && (tokens.isEmpty() || token.spaceBefore
                               || (tokens.last().type != TokenType::Identifier
                                   && tokens.last().type != TokenType::RParen)))) {
            readNumber(token);
            tokens.append(token);
            continue;
        }
        switch (c.unicode()) {
        case '"':
            readString(token);
            break;
        case '#':
            readDate(token);
            break;
        case '[':
            readBracketIdentifier(token);
            break;
        case '&':
            // "&h" and "&o" start a literal only before a digit of their base: "x" &hi
            // concatenates the variable hi.
            if ((peek(1) == QLatin1Char('h') || peek(1) == QLatin1Char('H')) && isHexDigit(peek(2))) {
                m_pos += 2;
                readHex(token, 16);
            } else if ((peek(1) == QLatin1Char('o') || peek(1) == QLatin1Char('O')) && peek(2) >= QLatin1Char('0')
                       && peek(2) <= QLatin1Char('7')) {
                m_pos += 2;
                readHex(token, 8);
            } else {
                advance();
                token.type = TokenType::Ampersand;
            }
            break;
        case '(': advance(); token.type = TokenType::LParen; break;
        case ')': advance(); token.type = TokenType::RParen; break;
        case ',': advance(); token.type = TokenType::Comma; break;
        case '.': advance(); token.type = TokenType::Dot; break;
        case ':': advance(); token.type = TokenType::Colon; break;
        case '=':
            advance();
            // "=>" and "=<" are read as ">=" and "<=".
            if (peek() == QLatin1Char('>')) {
                advance();
                token.type = TokenType::GreaterEqual;
            } else if (peek() == QLatin1Char('<')) {
                advance();
                token.type = TokenType::LessEqual;
            } else {
                token.type = TokenType::Equal;
            }
            break;
        case '+': advance(); token.type = TokenType::Plus; break;
        case '-': advance(); token.type = TokenType::Minus; break;
        case '*': advance(); token.type = TokenType::Star; break;
        case '/': advance(); token.type = TokenType::Slash; break;
        case '\\': advance(); token.type = TokenType::Backslash; break;
        case '^': advance(); token.type = TokenType::Caret; break;
        case '<':
            advance();
            // Both "<>" and "><" read as NotEqual, just as "=<" and "<=" both read as LessEqual.
            if (peek() == QLatin1Char('>')) {
                advance();
                token.type = TokenType::NotEqual;
            } else if (peek() == QLatin1Char('=')) {
                advance();
                token.type = TokenType::LessEqual;
            } else {
                token.type = TokenType::Less;
            }
            break;
        case '>':
            advance();
            if (peek() == QLatin1Char('=')) {
                advance();
                token.type = TokenType::GreaterEqual;
            } else if (peek() == QLatin1Char('<')) {
                advance();
                token.type = TokenType::NotEqual;
            } else {
                token.type = TokenType::Greater;
            }
            break;
        // Every character no branch takes ends here, such as "_" at the start of a word.
        default:
            fail(err::InvalidCharacter, token.line, token.column);
        }
        tokens.append(token);
    }
    // The end marker carries the position just past the text, so errors at the end of input can
    // point there.
    Token end;
    end.type = TokenType::EndOfFile;
    end.line = m_line;
    end.column = m_pos - m_lineStart + 1;
    tokens.append(end);
    return tokens;
}

// Takes letters, digits and "_". A name over 255 characters raises error 1030, and the keyword is
// looked up on the lower-cased text.
void Lexer::readIdentifier(Token &token)
{
    const int start = m_pos;
    while (m_pos < m_code.size() && isIdentifierChar(m_code.at(m_pos)))
        ++m_pos;
    token.type = TokenType::Identifier;
    token.text = m_code.mid(start, m_pos - start);
    if (token.text.size() > 255)
        throwCompileError(1030, m_code, token.line, token.column, QStringLiteral("Identifier too long"));
    token.keyword = keywordFor(token.text.toLower());
}

// Takes any characters up to "]" on the same line, blanks included. The keyword is never looked
// up, so [end] stays a plain identifier, and [] gives an empty name.
void Lexer::readBracketIdentifier(Token &token)
{
    advance();
    const int start = m_pos;
    while (m_pos < m_code.size() && m_code.at(m_pos) != QLatin1Char(']') && !isLineEnd(m_code.at(m_pos)))
        ++m_pos;
    if (m_pos >= m_code.size() || m_code.at(m_pos) != QLatin1Char(']'))
        fail(err::ExpectedRBracket, m_line, m_pos - m_lineStart + 1);
    token.type = TokenType::Identifier;
    token.text = m_code.mid(start, m_pos - start);
    advance();
}

void Lexer::readNumber(Token &token)
{
    const int start = m_pos;
    bool isFloat = false;
    while (isDigit(peek()))
        advance();
    if (peek() == QLatin1Char('.') && isDigit(peek(1))) {
        isFloat = true;
        advance();
        while (isDigit(peek()))
            advance();
    } else if (peek() == QLatin1Char('.') && !isLetter(peek(1))) {
        isFloat = true;
        advance();
    }
    // The exponent needs a digit, optionally after a sign. m_pos += 2 skips the 'e' together with
    // the sign or the first digit; "1e" leaves the 'e', which then fails the next check.
    if ((peek() == QLatin1Char('e') || peek() == QLatin1Char('E'))
        && (isDigit(peek(1)) || ((peek(1) == QLatin1Char('+') || peek(1) == QLatin1Char('-')) && isDigit(peek(2))))) {
        isFloat = true;
        m_pos += 2;
        while (isDigit(peek()))
            advance();
    }
    // A letter or "_" right after the number fails, as in "12abc".
    if (isLetter(peek()) || peek() == QLatin1Char('_'))
        fail(err::ExpectedEndOfStatement, m_line, m_pos - m_lineStart + 1);
    // A value too small to hold is 0, as VBScript reads it; one too large is no number.
    const QByteArray text = m_code.mid(start, m_pos - start).toLatin1();
    const double value = std::strtod(text.constData(), nullptr);
    if (!std::isfinite(value))
        fail(err::InvalidNumber, token.line, token.column);
    // A value without a fraction or exponent above 2147483647 becomes a Double; at or below 32767
    // it is also marked short.
    if (!isFloat && value <= 2147483647.0) {
        token.type = TokenType::Integer;
        token.integer = std::int32_t(value);
        token.integerIsShort = value <= 32767.0;
    } else {
        token.type = TokenType::Double;
        token.number = value;
    }
}

// Gathers digits of the given base into 64 bits and fails once the value passes 32 bits. In base 8
// the digits 8 and 9 stop the literal.
void Lexer::readHex(Token &token, int base)
{
    quint64 value = 0;
    int digits = 0;
    while (true) {
        const QChar c = peek();
        int digit = -1;
        if (isDigit(c))
            digit = c.digitValue();
        else if (base == 16 && c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))
            digit = c.toLower().unicode() - 'a' + 10;
        if (digit < 0 || digit >= base)
            break;
        value = value * base + digit;
        if (value > 0xFFFFFFFFull)
            fail(err::InvalidNumber, token.line, token.column);
        ++digits;
        advance();
    }
    if (digits == 0)
        fail(err::SyntaxError, token.line, token.column);
    // A trailing "&" reads the digits as 32 bits. A word may follow at once: &h01or&h02.
    bool longDigits = false;
    // "&" followed by a letter is left alone as a concatenation, so &h01&x reads as the literal,
    // Ampersand, then x.
    if (peek() == QLatin1Char('&') && !isLetter(peek(1))) {
        advance();
        longDigits = true;
    }
    token.type = TokenType::Integer;
    // Hex and octal literals are two's complement: &HFFFF is -1 as an Integer, &H10000 a
    // Long; the value then takes the smallest type it fits, so &H10& is an Integer.
    if (!longDigits && value <= 0xFFFF)
        token.integer = std::int16_t(std::uint16_t(value));
    else
        token.integer = std::int32_t(std::uint32_t(value));
    // The flag follows the final value: &HFFFF gives -1 and is short, while &HFFFF& gives 65535
    // and is not.
    token.integerIsShort = token.integer >= -32768 && token.integer <= 32767;
}

// A doubled quote adds one quote to the value. A line end or the end of the text before the
// closing quote fails, reported at the opening quote.
void Lexer::readString(Token &token)
{
    advance();
    QString value;
    while (true) {
        if (m_pos >= m_code.size() || isLineEnd(m_code.at(m_pos)))
            fail(err::UnterminatedString, token.line, token.column);
        const QChar c = m_code.at(m_pos++);
        if (c == QLatin1Char('"')) {
            if (peek() == QLatin1Char('"')) {
                value.append(c);
                advance();
                continue;
            }
            break;
        }
        value.append(c);
    }
    token.type = TokenType::String;
    token.text = value;
}

// Everything between the # marks on one line goes to parseDateLiteral. Any failure is reported at
// the opening #, and the token holds the OLE day count.
void Lexer::readDate(Token &token)
{
    advance();
    const int start = m_pos;
    while (m_pos < m_code.size() && m_code.at(m_pos) != QLatin1Char('#') && !isLineEnd(m_code.at(m_pos)))
        ++m_pos;
    if (m_pos >= m_code.size() || m_code.at(m_pos) != QLatin1Char('#'))
        fail(err::SyntaxError, token.line, token.column);
    const QString text = m_code.mid(start, m_pos - start);
    advance();
    double value = 0;
    if (!parseDateLiteral(text, value))
        fail(err::SyntaxError, token.line, token.column);
    token.type = TokenType::Date;
    token.number = value;
}

} // namespace script::vbs

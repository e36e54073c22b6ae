#pragma once

#include <QList>
#include <QString>

#include "platform/script/vbscript/Token.h"

namespace script::vbs {

// Splits VBScript source into tokens. Comments (' and Rem) and line continuations (" _")
// vanish here; line ends and ":" remain, since they end statements. Throws ScriptException
// with a compile error for characters and literals the language does not know.
class Lexer
{
public:
    explicit Lexer(const QString &code);

    QList<Token> tokenize();

private:
    QChar peek(int offset = 0) const;
    void advance();
    void skipToLineEnd();
    void readNumber(Token &token);
    void readHex(Token &token, int base);
    void readString(Token &token);
    void readDate(Token &token);
    void readIdentifier(Token &token);
    void readBracketIdentifier(Token &token);
    [[noreturn]] void fail(int number, int line, int column) const;

    const QString &m_code;
    int m_pos = 0;
    int m_line = 1;
    int m_lineStart = 0;
};

// The keyword a lower-case word stands for, or Keyword::None.
Keyword keywordFor(const QString &lowerCaseWord);

} // namespace script::vbs

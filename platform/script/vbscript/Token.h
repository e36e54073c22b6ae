#pragma once

#include <QString>
#include <cstdint>

namespace script::vbs {

enum class TokenType : std::uint8_t {
    EndOfFile,
    NewLine,
    Colon,
    Identifier,   // also every keyword; see Token::keyword
    Integer,      // decimal or &H/&O literal that fits a Long
    Double,
    String,
    Date,         // value in `number` as an OLE date
    LParen,
    RParen,
    Comma,
    Dot,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    Plus,
    Minus,
    Star,
    Slash,
    Backslash,
    Caret,
    Ampersand,
};

// Reserved words of the language. Words that are keywords only in one place
// (Explicit, Step, Preserve, Error, Resume, GoTo, In, Property, ...) stay identifiers and
// the parser looks at their text.
enum class Keyword : std::uint8_t {
    None,
    And, ByRef, ByVal, Call, Case, Class, Const, Dim, Do, Each, Else, ElseIf, Empty, End,
    Eqv, Erase, Exit, False, For, Function, If, Imp, Is, Let, Loop, Mod, New, Next, Not,
    Nothing, Null, On, Option, Or, Private, Public, ReDim, Select, Set, Sub, Then, To, True,
    Until, Wend, While, With, Xor,
};

struct Token
{
    TokenType type = TokenType::EndOfFile;
    Keyword keyword = Keyword::None;
    bool spaceBefore = false;
    int line = 1;
    int column = 1;
    QString text = {};     // identifier as written, or the value of a string literal
    double number = 0;     // Double and Date literals
    std::int32_t integer = 0;
    bool integerIsShort = false; // fits VBScript's Integer (16 bit)

    bool is(Keyword k) const { return type == TokenType::Identifier && keyword == k; }
    bool isWord(const char *lowerCase) const;
    bool endsStatement() const
    {
        return type == TokenType::NewLine || type == TokenType::Colon || type == TokenType::EndOfFile;
    }
};

} // namespace script::vbs

// Its members move by their bytes: a long text's list of tokens grows without copying each.
Q_DECLARE_TYPEINFO(script::vbs::Token, Q_RELOCATABLE_TYPE);

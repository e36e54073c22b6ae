/*
 * A recursive-descent parser over a list of tokens from the lexer, with one method per statement
 * kind and the expression methods declared from the loosest operator, Imp, down to postfix and
 * primary. Every token read goes through peek, which clamps at the last token and, while m_stopAt
 * is set, hands back a line end from that index on. Two guards bound recursion: Nesting counts the
 * parse calls in progress, and finish gives each expression node its depth in the tree. Both fail
 * with out of stack space past MaxNesting, and every error is thrown through failAt, so parsing
 * stops at the first fault.
 */
#pragma once

// Private to the VBScript engine: the parser's state, shared by the files that parse the
// language's parts (statements and expressions here, classes in ClassParser.cpp).

#include <QList>
#include <QString>
#include <algorithm>

#include "platform/script/vbscript/Ast.h"
#include "platform/script/vbscript/ScriptErrors.h"
#include "platform/script/vbscript/Token.h"
#include "platform/vb/Error.h"

namespace script::vbs {

// Nesting beyond this ends parsing with error 28: the tree is walked recursively, and
// no real script comes near it.
constexpr int MaxNesting = 200;

// A null child counts as depth 0, so a leaf built through finish with no children gets depth 1.
inline int depthOf(const Expr *e)
{
    return e ? e->depth : 0;
}

class Parser
{
public:
    Parser(const QString &code, QList<Token> tokens) : m_code(code), m_tokens(std::move(tokens)) {}

    std::unique_ptr<Program> parse();
    std::unique_ptr<Program> parseExpressionOnly();

private:
    // Tokens
    const Token &peek(int offset = 0) const
    {
        // Clamping to the last index means lookahead past the end keeps returning the final token
        // instead of leaving the list.
        const qsizetype index = std::min<qsizetype>(m_pos + offset, m_tokens.size() - 1);
        // The stop token takes the position of the token at m_stopAt, so an error reported there
        // points at the right place. Example: m_stopAt 5, m_pos 3, peek(2) gives index 5 and so a
        // NewLine at token 5's line and column. It is mutable because peek is const and returns a
        // reference.
        if (m_stopAt >= 0 && index >= m_stopAt) {
            m_stopToken.line = m_tokens.at(m_stopAt).line;
            m_stopToken.column = m_tokens.at(m_stopAt).column;
            return m_stopToken;
        }
        return m_tokens.at(index);
    }
    // Returns the current token, then advances, but never past the last index, so calling next at
    // the end keeps returning the same token.
    const Token &next() { const Token &t = peek(); if (m_pos < m_tokens.size() - 1) ++m_pos; return t; }
    bool accept(TokenType type) { if (peek().type == type) { next(); return true; } return false; }
    bool accept(Keyword k) { if (peek().is(k)) { next(); return true; } return false; }
    bool acceptWord(const char *word) { if (peek().isWord(word)) { next(); return true; } return false; }
    void expect(TokenType type, int number) { if (!accept(type)) fail(number); }
    void expect(Keyword k, int number) { if (!accept(k)) fail(number); }
    // Reports at the current token, the one that failed to match.
    [[noreturn]] void fail(int number) const { failAt(number, peek()); }
    [[noreturn]] void failAt(int number, const Token &t, const QString &description = QString()) const
    {
        throwCompileError(number, m_code, t.line, t.column, description);
    }
    // "End" closes a block, also on the line of the statement before it: Sub s() x = 7 End Sub.
    bool atStatementEnd() const
    {
        // Else ends a statement only inside a single-line If, as in If a Then x = 1 Else x = 2.
        return peek().endsStatement() || peek().is(Keyword::End) || (m_singleLineIf > 0 && peek().is(Keyword::Else));
    }
    void expectStatementEnd() { if (!atStatementEnd()) fail(err::ExpectedEndOfStatement); }
    // Consumes any run of line ends and colons; EndOfFile stops it.
    void skipSeparators() { while (peek().type == TokenType::NewLine || peek().type == TokenType::Colon) next(); }
    void expectLineEnd()
    {
        // Unlike expectStatementEnd, End and Else are not accepted here.
        if (peek().type != TokenType::NewLine && peek().type != TokenType::EndOfFile && peek().type != TokenType::Colon)
            fail(err::ExpectedEndOfStatement);
    }
    QString identifier(int number = err::ExpectedIdentifier)
    {
        const Token &t = peek();
        // Keywords are Identifier tokens too, so the keyword check is what rejects reserved words;
        // number lets callers report a more specific error.
        if (t.type != TokenType::Identifier || t.keyword != Keyword::None)
            fail(number);
        next();
        // t stays valid after next, which only moves m_pos.
        return t.text;
    }

    // Guards each recursive parse step. The check comes before the increment, so at most
    // MaxNesting steps are active. The destructor also runs when an exception unwinds, which keeps
    // the count right.
    class Nesting
    {
    public:
        explicit Nesting(Parser &p) : m_p(p)
        {
            if (m_p.m_nesting >= MaxNesting)
                m_p.failAt(vb::OutOfStackSpace, m_p.peek(), errorDescription(vb::OutOfStackSpace));
            ++m_p.m_nesting;
        }
        ~Nesting() { --m_p.m_nesting; }
    private:
        Parser &m_p;
    };

    template<typename T>
    ExprPtr finish(std::unique_ptr<T> node, std::initializer_list<const Expr *> children)
    {
        int depth = 0;
        for (const Expr *child : children)
            depth = std::max(depth, depthOf(child));
        // One more than the deepest child. Example: (a + b) * c has a and b at depth 1, + at 2, *
        // at 3. This measures the built tree, so a deep tree fails even where Nesting counted few
        // calls.
        node->depth = depth + 1;
        if (node->depth > MaxNesting)
            failAt(vb::OutOfStackSpace, peek(), errorDescription(vb::OutOfStackSpace));
        return node;
    }

    // Statements
    void parseTopLevel(Program &program);
    bool startsDeclaration() const;
    void parseDeclaration();
    std::unique_ptr<Procedure> parseProcedure(bool isPublic, ClassDecl *owner);
    void parseParameters(Procedure &procedure);
    void addProcedure(std::unique_ptr<Procedure> procedure);
    void parseClass(bool isPublic);
    void parseClassMember(ClassDecl &decl);
    void parseClassField(ClassDecl &decl, bool isPublic);
    void parseBlock(Block &block);
    bool blockEnds() const;
    StmtPtr parseStatement();
    StmtPtr parseSimpleStatement();
    StmtPtr parseDim();
    StmtPtr parseReDim();
    StmtPtr parseConst();
    StmtPtr parseErase();
    StmtPtr parseIf();
    StmtPtr parseSelect();
    StmtPtr parseFor();
    StmtPtr parseDo();
    StmtPtr parseWhile();
    StmtPtr parseWith();
    StmtPtr parseExit();
    StmtPtr parseOnError();
    StmtPtr parseCallStatement();
    StmtPtr parseAssignOrCall(bool isSet);
    void parseSingleLineBody(Block &block);
    void expectEnd(Keyword k, int number);
    std::vector<ExprPtr> parseBounds();

    // Expressions
    ExprPtr parseExpression();
    ExprPtr parseImp();
    ExprPtr parseEqv();
    ExprPtr parseXor();
    ExprPtr parseOr();
    ExprPtr parseAnd();
    ExprPtr parseNot();
    ExprPtr parseComparison();
    ExprPtr parseConcat();
    ExprPtr parseAdditive();
    ExprPtr parseMod();
    ExprPtr parseIntDivide();
    ExprPtr parseMultiplicative();
    ExprPtr parseUnary();
    ExprPtr parsePower();
    // endAtSpacedDot: a statement's head inside With ends before " .name", which starts its
    // first argument.
    ExprPtr parsePostfix(int *lastArgsPos = nullptr, bool endAtSpacedDot = false);
    ExprPtr parsePrimary();
    void parseArguments(std::vector<ExprPtr> &args);
    ExprPtr binary(BinaryOp op, const Token &at, ExprPtr left, ExprPtr right)
    {
        auto node = std::make_unique<BinaryExpr>(at.line, at.column, op, std::move(left), std::move(right));
        // The children are read back from the node because left and right are moved-from by now.
        const Expr *l = node->left.get();
        const Expr *r = node->right.get();
        return finish(std::move(node), {l, r});
    }

    // A reference, so the code must outlive the parser; it is used only to show the source line in
    // errors.
    const QString &m_code;
    QList<Token> m_tokens;
    qsizetype m_pos = 0;
    // While set, the tokens from this index on read as a line end.
    qsizetype m_stopAt = -1;
    // Typed NewLine, so readers past m_stopAt see a line end.
    mutable Token m_stopToken{.type = TokenType::NewLine};
    int m_nesting = 0;
    // Above zero while inside a single-line If, which is what lets Else end a statement.
    int m_singleLineIf = 0;
    int m_forDepth = 0;
    int m_doDepth = 0;
    int m_withDepth = 0;
    const Procedure *m_procedure = nullptr;
    Program *m_program = nullptr;
    friend class Nesting;
};

} // namespace script::vbs

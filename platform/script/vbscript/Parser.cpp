/*
 * Turns VBScript source into a Program tree by recursive descent over the token list the Lexer
 * produces. parseProgram and parseExpressionProgram lex the whole text first and then run parse or
 * parseExpressionOnly. parse walks the top-level statements, parseStatement dispatches on the
 * leading keyword, and parseBlock collects statements until a terminator keyword, which the
 * calling construct then consumes and checks. Expressions descend from parseImp, the loosest
 * operator, through one function per precedence level down to parsePostfix and parsePrimary.
 * Parsing state is shared through members: m_pos is the token cursor, m_procedure is the procedure
 * being parsed, the For, Do, With and one-line-If counters track the enclosing constructs, and
 * m_program receives top-level procedures.
 */
#include "platform/script/vbscript/Parser.h"
#include "platform/script/vbscript/Parser_p.h"

#include <algorithm>

#include "platform/script/vbscript/Lexer.h"
#include "platform/script/vbscript/ScriptErrors.h"
#include "platform/vb/Error.h"

namespace script::vbs {

// m_program is set only for the duration of this call, so that addProcedure, reached through
// parseDeclaration, can put Sub and Function definitions into the program being built.
std::unique_ptr<Program> Parser::parse()
{
    auto program = std::make_unique<Program>();
    program->code = m_code;
    m_program = program.get();
    parseTopLevel(*program);
    m_program = nullptr;
    return program;
}

// One expression, with optional separators before and after it; any token left after it other than
// end of file fails with ExpectedEndOfStatement, so "1 + 2 : 3" is rejected.
std::unique_ptr<Program> Parser::parseExpressionOnly()
{
    auto program = std::make_unique<Program>();
    program->code = m_code;
    skipSeparators();
    program->expression = parseExpression();
    skipSeparators();
    if (peek().type != TokenType::EndOfFile)
        fail(err::ExpectedEndOfStatement);
    return program;
}

// Option Explicit is recognised only at this level; inside a procedure or block, parseStatement
// rejects Option with SyntaxError. A null statement (a declaration or Stop) is skipped, but its
// statement end is still required.
void Parser::parseTopLevel(Program &program)
{
    while (true) {
        skipSeparators();
        const Token &t = peek();
        if (t.type == TokenType::EndOfFile)
            return;
        if (t.is(Keyword::Option)) {
            next();
            if (!acceptWord("explicit"))
                fail(err::SyntaxError);
            program.optionExplicit = true;
            expectLineEnd();
            continue;
        }
        if (StmtPtr statement = parseStatement())
            program.statements.push_back(std::move(statement));
        expectStatementEnd();
    }
}

// Sub, Function and Class, with Public or Private before them: declared wherever they
// stand in the top-level code, also inside its blocks.
bool Parser::startsDeclaration() const
{
    // at is the number of tokens before the keyword itself: 0 with no modifier, 1 after Public or
    // Private, 2 after "Public Default". For "Private Property Get X", at is 1 and t is
    // "property", so it counts as a declaration.
    int at = 0;
    if (peek().is(Keyword::Public) || peek().is(Keyword::Private)) {
        at = 1;
        if (peek(1).isWord("default"))
            at = 2;
    }
    const Token &t = peek(at);
    const Token &after = peek(at + 1);
    // Without a modifier, "property" only starts a declaration when Get, Let or Set follows, so
    // "property = 5" is still parsed as an ordinary assignment.
    return t.is(Keyword::Sub) || t.is(Keyword::Function) || t.is(Keyword::Class)
           || (t.isWord("property") && (at > 0 || after.isWord("get") || after.is(Keyword::Let) || after.is(Keyword::Set)));
}

// A declaration met while m_procedure is set would nest one procedure inside another, which fails
// with SyntaxError. With no modifier, isPublic stays true.
void Parser::parseDeclaration()
{
    if (m_procedure)
        fail(err::SyntaxError);
    bool isPublic = true;
    if (peek().is(Keyword::Public) || peek().is(Keyword::Private))
        isPublic = next().is(Keyword::Public);
    // Default is only meaningful for a class member; classes go to parseClass before this point is
    // reached, so any Default here is an error.
    if (peek().isWord("default"))
        failAt(err::InvalidDefault, peek());
    if (peek().is(Keyword::Class)) {
        parseClass(isPublic);
        return;
    }
    // Property procedures only exist inside a class, so a property here fails; Sub and Function
    // are parsed with a null owner.
    if (peek().isWord("property"))
        failAt(err::MustBeInsideClass, peek());
    addProcedure(parseProcedure(isPublic, nullptr));
}

// The same name defined again: the later definition wins.
void Parser::addProcedure(std::unique_ptr<Procedure> procedure)
{
    // The earlier procedure with the same lower-case name is removed before the new one is
    // appended, so the list holds at most one entry per name, the latest last. Two "Sub A"
    // definitions leave only the second.
    auto &list = m_program->procedures;
    std::erase_if(list, [&](const std::unique_ptr<Procedure> &other) { return other->lowerName == procedure->lowerName; });
    list.push_back(std::move(procedure));
}

// No parentheses and "()" both give no parameters. ByVal clears byRef; an explicit ByRef, or no
// modifier, leaves byRef at its default.
void Parser::parseParameters(Procedure &procedure)
{
    if (!accept(TokenType::LParen))
        return;
    if (accept(TokenType::RParen))
        return;
    do {
        Parameter param;
        if (accept(Keyword::ByVal))
            param.byRef = false;
        else
            accept(Keyword::ByRef);
        // The token is kept before identifier() consumes it, so that a duplicate name can be
        // reported at the name's own position.
        const Token &nameToken = peek();
        param.name = identifier();
        // "a()" marks an array parameter; the parentheses are checked and dropped, and nothing
        // about them is recorded on the Parameter.
        if (accept(TokenType::LParen))
            expect(TokenType::RParen, err::ExpectedRParen);
        // Names are compared case-insensitively: "Sub S(a, A)" fails with NameRedefined at the
        // second name.
        for (const Parameter &other : procedure.params) {
            if (other.name.compare(param.name, Qt::CaseInsensitive) == 0)
                failAt(err::NameRedefined, nameToken);
        }
        procedure.params.push_back(param);
    } while (accept(TokenType::Comma));
    expect(TokenType::RParen, err::ExpectedRParen);
}

// Sub, Function or (in a class) Property Get/Let/Set, from its keyword to its End. The
// body may start on the line of the head and end on the line of its last statement.
std::unique_ptr<Procedure> Parser::parseProcedure(bool isPublic, ClassDecl *owner)
{
    // head is the Sub, Function or Property token that startsDeclaration or the class parser left
    // for it; the kind defaults to Sub unless Function or Property changes it.
    const Token &head = next();
    auto procedure = std::make_unique<Procedure>();
    procedure->isPublic = isPublic;
    procedure->owner = owner;
    procedure->line = head.line;
    procedure->column = head.column;
    Keyword endWord = Keyword::Sub;
    int endError = err::ExpectedSub;
    if (head.is(Keyword::Function)) {
        procedure->kind = ProcedureKind::Function;
        endWord = Keyword::Function;
        endError = err::ExpectedFunction;
    } else if (head.isWord("property")) {
        if (acceptWord("get"))
            procedure->kind = ProcedureKind::PropertyGet;
        else if (accept(Keyword::Let))
            procedure->kind = ProcedureKind::PropertyLet;
        else if (accept(Keyword::Set))
            procedure->kind = ProcedureKind::PropertySet;
        else
            fail(err::ExpectedPropertyKind);
        // "property" is a plain word rather than a keyword, so Keyword::None marks that the
        // closing word must be matched with acceptWord.
        endWord = Keyword::None;
        endError = err::ExpectedProperty;
    }
    // Function and Property Get are the kinds that return a value; Sub, Property Let and Property
    // Set do not.
    procedure->isFunction = procedure->kind == ProcedureKind::Function || procedure->kind == ProcedureKind::PropertyGet;
    procedure->name = identifier();
    procedure->lowerName = procedure->name.toLower();
    parseParameters(*procedure);
    // Dropping one colon or line end here lets "Sub S : x = 1" begin its body on the head's line.
    if (peek().type == TokenType::Colon || peek().type == TokenType::NewLine)
        next();
    // m_procedure is visible to parseExit, parseDeclaration and the Public/Private check in
    // parseStatement while the body is parsed, and is cleared before End is read.
    m_procedure = procedure.get();
    parseBlock(procedure->body);
    m_procedure = nullptr;
    if (!accept(Keyword::End))
        fail(err::ExpectedEnd);
    // Properties close with "End Property"; the others close with "End Sub" or "End Function", and
    // the wrong word fails with the error chosen for the head.
    if (endWord == Keyword::None) {
        if (!acceptWord("property"))
            fail(endError);
    } else {
        expect(endWord, endError);
    }
    expectStatementEnd();
    return procedure;
}

// Any terminator keyword ends any block, without checking that it matches the block. Inside "If x
// Then" a stray Loop ends the If body, and parseIf then fails with ExpectedEnd.
bool Parser::blockEnds() const
{
    const Token &t = peek();
    if (t.type == TokenType::EndOfFile)
        return true;
    if (t.type != TokenType::Identifier)
        return false;
    // A keyword token has type Identifier, so only identifiers are checked against the keyword
    // list here.
    switch (t.keyword) {
    case Keyword::End:
    case Keyword::Else:
    case Keyword::ElseIf:
    case Keyword::Case:
    case Keyword::Loop:
    case Keyword::Next:
    case Keyword::Wend:
        return true;
    default:
        return false;
    }
}

// parseBlock leaves the terminator token unconsumed; the construct that called it checks and
// consumes it.
void Parser::parseBlock(Block &block)
{
    Nesting guard(*this);
    while (true) {
        skipSeparators();
        if (blockEnds())
            return;
        if (StmtPtr statement = parseStatement())
            block.push_back(std::move(statement));
        expectStatementEnd();
    }
}

// Requires End and then keyword k; if End is present but k is not, the construct's own error
// number is raised.
void Parser::expectEnd(Keyword k, int number)
{
    if (!accept(Keyword::End))
        fail(err::ExpectedEnd);
    expect(k, number);
}

// Null for what runs nothing: a declaration, or Stop, which has no debugger to stop in.
StmtPtr Parser::parseStatement()
{
    Nesting guard(*this);
    const Token &t = peek();
    // Declarations are checked first, so Sub, Function and Class heads, with or without Public or
    // Private, never reach the keyword switch below.
    if (startsDeclaration()) {
        parseDeclaration();
        return nullptr;
    }
    // Stop counts as a statement only when the statement ends right after it, or End or Else
    // follows, as in "If x Then Stop Else y". Otherwise "stop" falls through to the switch and is
    // parsed as a name.
    if (t.isWord("stop") && (peek(1).endsStatement() || peek(1).is(Keyword::End) || peek(1).is(Keyword::Else))) {
        next();
        return nullptr;
    }
    if (t.type == TokenType::Identifier) {
        switch (t.keyword) {
        case Keyword::Dim: return parseDim();
        case Keyword::Public:
        case Keyword::Private:
            // Inside a procedure, Public and Private cannot declare variables; at the top level,
            // parseDim reads them like Dim or hands them to parseConst.
            if (m_procedure)
                fail(err::ExpectedStatement);
            return parseDim();
        case Keyword::ReDim: return parseReDim();
        case Keyword::Const: return parseConst();
        case Keyword::Erase: return parseErase();
        case Keyword::If: return parseIf();
        case Keyword::Select: return parseSelect();
        case Keyword::For: return parseFor();
        case Keyword::Do: return parseDo();
        case Keyword::While: return parseWhile();
        case Keyword::With: return parseWith();
        case Keyword::Exit: return parseExit();
        case Keyword::On: return parseOnError();
        case Keyword::Call: return parseCallStatement();
        case Keyword::Set:
            next();
            return parseAssignOrCall(true);
        case Keyword::Let:
            next();
            return parseAssignOrCall(false);
        // A For loop consumes its own Next, so a Next that reaches this switch has no matching
        // For.
        case Keyword::Next:
            fail(err::UnexpectedNext);
        case Keyword::Sub:
        case Keyword::Function:
        // Option is valid only at the top level, where parseTopLevel handles it before calling
        // this function.
        case Keyword::Option:
            fail(err::SyntaxError);
        case Keyword::None:
            return parseAssignOrCall(false);
        default:
            fail(err::ExpectedStatement);
        }
    }
    // A leading dot starts an assignment to, or a call of, a member of the With object.
    if (t.type == TokenType::Dot)
        return parseAssignOrCall(false);
    fail(err::ExpectedStatement);
}

// The "(" has been consumed. "()" gives an empty list, which Dim accepts and ReDim rejects;
// otherwise the bounds are comma-separated expressions up to ")".
std::vector<ExprPtr> Parser::parseBounds()
{
    std::vector<ExprPtr> bounds;
    if (accept(TokenType::RParen))
        return bounds;
    do {
        bounds.push_back(parseExpression());
    } while (accept(TokenType::Comma));
    expect(TokenType::RParen, err::ExpectedRParen);
    return bounds;
}

StmtPtr Parser::parseDim()
{
    // head is Dim, Public or Private.
    const Token &head = next();
    // If the Const branch below is taken, this DimStmt is discarded and parseConst consumes Const
    // as its own head.
    auto stmt = std::make_unique<DimStmt>(head.line, head.column);
    // "Public Const" and "Private Const" at the top level are constants.
    if ((head.is(Keyword::Public) || head.is(Keyword::Private)) && peek().is(Keyword::Const))
        return parseConst();
    // Each comma-separated name may carry bounds: "Dim a, b(3), c()" gives three variables, the
    // last two marked as arrays.
    do {
        const Token &nameToken = peek();
        DimStmt::Variable variable;
        variable.name = std::make_unique<NameExpr>(nameToken.line, nameToken.column, identifier());
        if (accept(TokenType::LParen)) {
            variable.isArray = true;
            variable.bounds = parseBounds();
        }
        stmt->variables.push_back(std::move(variable));
    } while (accept(TokenType::Comma));
    return stmt;
}

StmtPtr Parser::parseReDim()
{
    const Token &head = next();
    auto stmt = std::make_unique<ReDimStmt>(head.line, head.column);
    // Preserve is a plain word, and is optional.
    stmt->preserve = acceptWord("preserve");
    do {
        const Token &nameToken = peek();
        ReDimStmt::Item item;
        item.name = std::make_unique<NameExpr>(nameToken.line, nameToken.column, identifier());
        expect(TokenType::LParen, err::ExpectedLParen);
        item.bounds = parseBounds();
        // ReDim needs at least one bound: "ReDim a()" fails with ExpectedExpression.
        if (item.bounds.empty())
            fail(err::ExpectedExpression);
        stmt->items.push_back(std::move(item));
    } while (accept(TokenType::Comma));
    return stmt;
}

StmtPtr Parser::parseConst()
{
    const Token &head = next();
    auto stmt = std::make_unique<ConstStmt>(head.line, head.column);
    // Every constant needs "= expression": "Const A = 1, B = A + 1" gives two items, each holding
    // its own value expression.
    do {
        const Token &nameToken = peek();
        ConstStmt::Item item;
        item.name = std::make_unique<NameExpr>(nameToken.line, nameToken.column, identifier());
        expect(TokenType::Equal, err::ExpectedEquals);
        item.value = parseExpression();
        stmt->items.push_back(std::move(item));
    } while (accept(TokenType::Comma));
    return stmt;
}

StmtPtr Parser::parseErase()
{
    const Token &head = next();
    auto stmt = std::make_unique<EraseStmt>(head.line, head.column);
    // Erase takes a comma-separated list of plain names.
    do {
        const Token &nameToken = peek();
        stmt->names.push_back(std::make_unique<NameExpr>(nameToken.line, nameToken.column, identifier()));
    } while (accept(TokenType::Comma));
    return stmt;
}

// The statements of a one-line If up to its Else or line end; empty ones between colons
// are allowed ("If x Then :").
void Parser::parseSingleLineBody(Block &block)
{
    // m_singleLineIf is a counter, not a flag, so when a one-line If nested inside another
    // finishes, the count stays raised for the outer one.
    ++m_singleLineIf;
    while (true) {
        // Leading colons are skipped, so "If x Then : a = 1" parses a = 1.
        while (accept(TokenType::Colon)) {
        }
        if (atStatementEnd())
            break;
        if (StmtPtr statement = parseStatement())
            block.push_back(std::move(statement));
        // Only a colon continues the body; anything else, including Else, ends it and is left for
        // parseIf.
        if (peek().type != TokenType::Colon)
            break;
    }
    --m_singleLineIf;
}

StmtPtr Parser::parseIf()
{
    const Token &head = next();
    auto stmt = std::make_unique<IfStmt>(head.line, head.column);
    IfStmt::Branch first;
    first.line = head.line;
    first.column = head.column;
    first.condition = parseExpression();
    expect(Keyword::Then, err::ExpectedThen);
    // Anything after Then other than a line end or end of file selects the one-line form.
    if (peek().type != TokenType::NewLine && peek().type != TokenType::EndOfFile) {
        // Single-line form: If c Then s1 : s2 [Else s3 : s4] [End If]
        parseSingleLineBody(first.body);
        stmt->branches.push_back(std::move(first));
        if (accept(Keyword::Else))
            parseSingleLineBody(stmt->elseBody);
        // A trailing "End If" on the same line is optional and is consumed when present.
        if (peek().is(Keyword::End) && peek(1).is(Keyword::If)) {
            next();
            next();
        }
        return stmt;
    }
    // Multi-line form: the first body runs up to ElseIf, Else or End.
    parseBlock(first.body);
    stmt->branches.push_back(std::move(first));
    while (true) {
        if (peek().is(Keyword::ElseIf)) {
            const Token &elseIf = next();
            IfStmt::Branch branch;
            branch.line = elseIf.line;
            branch.column = elseIf.column;
            branch.condition = parseExpression();
            expect(Keyword::Then, err::ExpectedThen);
            // Statements may follow on the ElseIf line, as they may after Else.
            parseBlock(branch.body);
            stmt->branches.push_back(std::move(branch));
            continue;
        }
        // After the Else body only End may follow, so an ElseIf placed after Else fails with
        // ExpectedEnd.
        if (peek().is(Keyword::Else)) {
            next();
            parseBlock(stmt->elseBody);
            if (!peek().is(Keyword::End))
                fail(err::ExpectedEnd);
        }
        break;
    }
    if (!accept(Keyword::End))
        fail(err::ExpectedEnd);
    expect(Keyword::If, err::ExpectedIf);
    return stmt;
}

StmtPtr Parser::parseSelect()
{
    const Token &head = next();
    auto stmt = std::make_unique<SelectStmt>(head.line, head.column);
    // "Select Case subject" must end its line, and blank lines and colons before the first Case
    // are skipped.
    expect(Keyword::Case, err::ExpectedCase);
    stmt->subject = parseExpression();
    expectLineEnd();
    skipSeparators();
    while (peek().is(Keyword::Case)) {
        const Token &caseToken = next();
        // Case Else may appear once; a second one fails with SyntaxError, and any ordinary Case
        // after it fails with ExpectedEnd.
        if (accept(Keyword::Else)) {
            if (stmt->hasElse)
                fail(err::SyntaxError);
            stmt->hasElse = true;
            parseBlock(stmt->elseBody);
            skipSeparators();
            continue;
        }
        if (stmt->hasElse)
            fail(err::ExpectedEnd);
        SelectStmt::Clause clause;
        clause.line = caseToken.line;
        clause.column = caseToken.column;
        do {
            CaseTest test;
            // "Case Is < 10" gives a Compare test. Its value is read with parseConcat, one level
            // below comparison, so the value stops before any further comparison operator.
            if (accept(Keyword::Is)) {
                test.kind = CaseTest::Compare;
                const Token &op = next();
                switch (op.type) {
                case TokenType::Equal: test.op = BinaryOp::Equal; break;
                case TokenType::NotEqual: test.op = BinaryOp::NotEqual; break;
                case TokenType::Less: test.op = BinaryOp::Less; break;
                case TokenType::Greater: test.op = BinaryOp::Greater; break;
                case TokenType::LessEqual: test.op = BinaryOp::LessEqual; break;
                case TokenType::GreaterEqual: test.op = BinaryOp::GreaterEqual; break;
                default: failAt(err::SyntaxError, op);
                }
                test.value = parseConcat();
            } else {
                test.value = parseExpression();
                if (accept(Keyword::To)) {
                    test.kind = CaseTest::Range;
                    test.upper = parseExpression();
                }
            }
            clause.tests.push_back(std::move(test));
        } while (accept(TokenType::Comma));
        // The clause body ends at the next Case or at End, both of which blockEnds recognises.
        parseBlock(clause.body);
        stmt->clauses.push_back(std::move(clause));
        skipSeparators();
    }
    if (!accept(Keyword::End))
        fail(err::ExpectedEnd);
    expect(Keyword::Select, err::ExpectedSelect);
    return stmt;
}

StmtPtr Parser::parseFor()
{
    const Token &head = next();
    // For Each: "in" is a plain word. Any plain name after Next is consumed without being compared
    // with the loop variable.
    if (accept(Keyword::Each)) {
        auto stmt = std::make_unique<ForEachStmt>(head.line, head.column);
        const Token &nameToken = peek();
        stmt->variable = std::make_unique<NameExpr>(nameToken.line, nameToken.column, identifier());
        if (!acceptWord("in"))
            fail(err::ExpectedIn);
        stmt->collection = parseExpression();
        expectLineEnd();
        // The counter lets parseExit accept Exit For inside either kind of loop body.
        ++m_forDepth;
        parseBlock(stmt->body);
        --m_forDepth;
        expect(Keyword::Next, err::ExpectedNext);
        if (peek().type == TokenType::Identifier && peek().keyword == Keyword::None)
            next();
        return stmt;
    }
    auto stmt = std::make_unique<ForStmt>(head.line, head.column);
    const Token &nameToken = peek();
    // The loop variable must be a plain name; a keyword such as "For Next = 1 To 2" fails with
    // ExpectedIdentifier.
    if (nameToken.type != TokenType::Identifier || nameToken.keyword != Keyword::None)
        fail(err::ExpectedIdentifier);
    stmt->variable = std::make_unique<NameExpr>(nameToken.line, nameToken.column, identifier());
    expect(TokenType::Equal, err::ExpectedEquals);
    stmt->from = parseExpression();
    expect(Keyword::To, err::ExpectedTo);
    stmt->to = parseExpression();
    // Step is optional and a plain word; when it is absent, step stays null.
    if (acceptWord("step"))
        stmt->step = parseExpression();
    expectLineEnd();
    ++m_forDepth;
    parseBlock(stmt->body);
    --m_forDepth;
    expect(Keyword::Next, err::ExpectedNext);
    // A name after Next must match the loop variable, ignoring case: "For i = 1 To 3 ... Next I"
    // is accepted, "Next j" fails with InvalidForVariable.
    if (peek().type == TokenType::Identifier && peek().keyword == Keyword::None) {
        if (peek().text.compare(static_cast<NameExpr *>(stmt->variable.get())->name, Qt::CaseInsensitive) != 0)
            fail(err::InvalidForVariable);
        next();
    }
    return stmt;
}

StmtPtr Parser::parseDo()
{
    const Token &head = next();
    auto stmt = std::make_unique<DoStmt>(head.line, head.column);
    // The condition's position defaults to the Do token and is moved to the Loop token when the
    // condition is written after Loop.
    stmt->conditionLine = head.line;
    stmt->conditionColumn = head.column;
    // A condition at the head means it is tested before each pass.
    if (peek().is(Keyword::While) || peek().is(Keyword::Until)) {
        stmt->isUntil = next().is(Keyword::Until);
        stmt->condition = parseExpression();
        stmt->testFirst = true;
    }
    // After Do, or after its condition, the statement must end; "Do x" fails with
    // ExpectedWhileUntilEos.
    if (!peek().endsStatement())
        fail(err::ExpectedWhileUntilEos);
    ++m_doDepth;
    parseBlock(stmt->body);
    --m_doDepth;
    const Token &loop = peek();
    expect(Keyword::Loop, err::ExpectedLoop);
    // A condition may stand after Loop only when Do had none; "Do While a ... Loop Until b" fails
    // with ExpectedEndOfStatement.
    if (peek().is(Keyword::While) || peek().is(Keyword::Until)) {
        if (stmt->condition)
            fail(err::ExpectedEndOfStatement);
        stmt->conditionLine = loop.line;
        stmt->conditionColumn = loop.column;
        stmt->isUntil = next().is(Keyword::Until);
        stmt->condition = parseExpression();
        stmt->testFirst = false;
    }
    return stmt;
}

StmtPtr Parser::parseWhile()
{
    const Token &head = next();
    auto stmt = std::make_unique<DoStmt>(head.line, head.column);
    stmt->conditionLine = head.line;
    stmt->conditionColumn = head.column;
    // While...Wend is stored as a DoStmt with the flag set and its condition taken from the head.
    stmt->isWhileWend = true;
    stmt->condition = parseExpression();
    expectLineEnd();
    // Exit Do does not leave a While loop in VBScript; the depth stays as it is.
    parseBlock(stmt->body);
    expect(Keyword::Wend, err::ExpectedWend);
    return stmt;
}

StmtPtr Parser::parseWith()
{
    const Token &head = next();
    auto stmt = std::make_unique<WithStmt>(head.line, head.column);
    stmt->object = parseExpression();
    expectLineEnd();
    // The counter is read by parseAssignOrCall to decide whether a dot written after a blank
    // starts an argument.
    ++m_withDepth;
    parseBlock(stmt->body);
    --m_withDepth;
    expectEnd(Keyword::With, err::ExpectedWith);
    return stmt;
}

StmtPtr Parser::parseExit()
{
    const Token &head = next();
    const Token &what = peek();
    ExitStmt::What kind;
    // Outside any procedure the kind reads as Sub, but every procedure branch below also requires
    // m_procedure, so Exit Sub at the top level fails.
    const ProcedureKind procedureKind = m_procedure ? m_procedure->kind : ProcedureKind::Sub;
    const bool inProperty = procedureKind == ProcedureKind::PropertyGet || procedureKind == ProcedureKind::PropertyLet
                            || procedureKind == ProcedureKind::PropertySet;
    // Each Exit form is accepted only in its own context: Exit Property in any of the three
    // property kinds, Exit For and Exit Do only while the matching depth counter is above zero.
    if (what.is(Keyword::Sub) && m_procedure && procedureKind == ProcedureKind::Sub)
        kind = ExitStmt::Sub;
    else if (what.is(Keyword::Function) && m_procedure && procedureKind == ProcedureKind::Function)
        kind = ExitStmt::Function;
    else if (what.isWord("property") && m_procedure && inProperty)
        kind = ExitStmt::Property;
    else if (what.is(Keyword::For) && m_forDepth > 0)
        kind = ExitStmt::For;
    else if (what.is(Keyword::Do) && m_doDepth > 0)
        kind = ExitStmt::Do;
    else
        fail(err::InvalidExit);
    next();
    return std::make_unique<ExitStmt>(head.line, head.column, kind);
}

// "error", "resume" and "goto" are plain words. Only "On Error Resume Next" (true) and "On Error
// GoTo 0" (false) produce a statement.
StmtPtr Parser::parseOnError()
{
    const Token &head = next();
    if (!acceptWord("error"))
        fail(err::SyntaxError);
    if (acceptWord("resume")) {
        expect(Keyword::Next, err::SyntaxError);
        return std::make_unique<OnErrorStmt>(head.line, head.column, true);
    }
    if (acceptWord("goto")) {
        const Token &target = peek();
        // GoTo followed by anything other than the integer 0, such as a label, is reported with a
        // message of its own.
        if (target.type == TokenType::Integer && target.integer == 0) {
            next();
            return std::make_unique<OnErrorStmt>(head.line, head.column, false);
        }
        failAt(err::SyntaxError, target, QStringLiteral("'On Error GoTo' with a label is not supported by VBScript"));
    }
    fail(err::SyntaxError);
}

StmtPtr Parser::parseCallStatement()
{
    const Token &head = next();
    auto stmt = std::make_unique<CallStmt>(head.line, head.column);
    // Parentheses after the name are parsed as an ordinary call group, so "Call S(1, 2)" gives a
    // CallExpr; a callee such as "Call 5" fails at the Call token.
    ExprPtr callee = parsePostfix();
    if (callee->kind != ExprKind::Name && callee->kind != ExprKind::Member && callee->kind != ExprKind::Call)
        failAt(err::ExpectedIdentifier, head);
    stmt->call = std::move(callee);
    return stmt;
}

StmtPtr Parser::parseAssignOrCall(bool isSet)
{
    const Token &head = peek();
    const bool startsTarget = head.type == TokenType::Dot || (head.type == TokenType::Identifier && head.keyword == Keyword::None);
    if (!startsTarget)
        fail(isSet ? err::ExpectedIdentifier : err::ExpectedStatement);
    // start allows the head to be parsed a second time. lastArgsPos receives the token index of
    // the last "(" in the head, or -1 when there is none or a dot follows it.
    const qsizetype start = m_pos;
    int lastArgsPos = -1;
    // "WriteLog .Fields(1)" and "lst.Add .Name" pass a member of the With object; only a
    // dot written without a blank before it continues the callee.
    const bool insideWith = m_withDepth > 0;
    ExprPtr target = parsePostfix(&lastArgsPos, insideWith);
    if (target->kind != ExprKind::Name && target->kind != ExprKind::Member && target->kind != ExprKind::Call)
        failAt(err::ExpectedStatement, head);

    // "=" after the target makes an assignment; Set marks it as an object assignment.
    if (peek().type == TokenType::Equal) {
        next();
        auto stmt = std::make_unique<AssignStmt>(head.line, head.column);
        stmt->isSet = isSet;
        stmt->target = std::move(target);
        stmt->value = parseExpression();
        return stmt;
    }
    // Set without "=", as in "Set x", fails with ExpectedEquals.
    if (isSet)
        fail(err::ExpectedEquals);

    auto stmt = std::make_unique<CallStmt>(head.line, head.column);
    // The statement ends right after the head, so the head is the whole call.
    if (atStatementEnd()) {
        // "name(a)" as a statement passes a in parentheses, so by value; "name(a, b)"
        // needs Call.
        if (target->kind == ExprKind::Call && lastArgsPos >= 0) {
            auto &call = static_cast<CallExpr &>(*target);
            // "S(a, b)" as a statement fails with ParenthesesCallingSub at its "(". A single
            // argument that is not already parenthesised is wrapped in a ParenExpr one level
            // deeper: "S(a)" becomes a call of S with the argument (a).
            if (call.args.size() > 1)
                failAt(err::ParenthesesCallingSub, m_tokens.at(lastArgsPos));
            if (call.args.size() == 1 && call.args[0] && call.args[0]->kind != ExprKind::Paren) {
                const Expr *inner = call.args[0].get();
                auto paren = std::make_unique<ParenExpr>(inner->line, inner->column, std::move(call.args[0]));
                paren->depth = inner->depth + 1;
                call.args[0] = std::move(paren);
            }
        }
        stmt->call = std::move(target);
        return stmt;
    }
    // A call without parentheses: "name arg, arg". When the head ended in "(...)", that
    // group was the first argument ("MySub (a), b"): parse again from before it.
    ExprPtr callee;
    // Example "MySub (a), b": the first parse gave MySub(a) with lastArgsPos at "(". The comma
    // then shows that this is a call without parentheses, so the head is parsed again.
    if (lastArgsPos >= 0) {
        // Parse the head again, this time ending it before its last "(".
        m_pos = start;
        // m_stopAt holds the index of that "(" during the second parse and is reset to -1
        // afterwards. If the second parse does not end exactly at that index, the statement fails
        // with SyntaxError.
        m_stopAt = lastArgsPos;
        callee = parsePostfix(nullptr, insideWith);
        m_stopAt = -1;
        if (m_pos != lastArgsPos)
            failAt(err::SyntaxError, head);
    } else {
        callee = std::move(target);
    }
    auto call = std::make_unique<CallExpr>(head.line, head.column, std::move(callee));
    // A comma with no expression before it gives a null argument, an omitted one: "S , 2" gives
    // the arguments [null, 2].
    do {
        if (peek().type == TokenType::Comma)
            call->args.push_back(nullptr);
        else
            call->args.push_back(parseExpression());
    } while (accept(TokenType::Comma));
    const Expr *calleeExpr = call->callee.get();
    // The call's depth is one more than the deepest of its callee and its arguments.
    int depth = depthOf(calleeExpr);
    for (const auto &arg : call->args)
        depth = std::max(depth, depthOf(arg.get()));
    call->depth = depth + 1;
    stmt->call = std::move(call);
    return stmt;
}

// Expressions, from the loosest operator to the tightest.

ExprPtr Parser::parseExpression()
{
    // Operators from loosest to tightest: Imp, Eqv, Xor, Or, And, Not, comparisons, &, + and -,
    // Mod, \, * and /, ^, sign, then member access and calls. Each binary level loops, so its
    // operator groups from the left: "a - b - c" is "(a - b) - c".
    Nesting guard(*this);
    return parseImp();
}

ExprPtr Parser::parseImp()
{
    ExprPtr left = parseEqv();
    while (peek().is(Keyword::Imp)) {
        const Token &op = next();
        left = binary(BinaryOp::Imp, op, std::move(left), parseEqv());
    }
    return left;
}

ExprPtr Parser::parseEqv()
{
    ExprPtr left = parseXor();
    while (peek().is(Keyword::Eqv)) {
        const Token &op = next();
        left = binary(BinaryOp::Eqv, op, std::move(left), parseXor());
    }
    return left;
}

ExprPtr Parser::parseXor()
{
    ExprPtr left = parseOr();
    while (peek().is(Keyword::Xor)) {
        const Token &op = next();
        left = binary(BinaryOp::Xor, op, std::move(left), parseOr());
    }
    return left;
}

ExprPtr Parser::parseOr()
{
    ExprPtr left = parseAnd();
    while (peek().is(Keyword::Or)) {
        const Token &op = next();
        left = binary(BinaryOp::Or, op, std::move(left), parseAnd());
    }
    return left;
}

ExprPtr Parser::parseAnd()
{
    ExprPtr left = parseNot();
    while (peek().is(Keyword::And)) {
        const Token &op = next();
        left = binary(BinaryOp::And, op, std::move(left), parseNot());
    }
    return left;
}

ExprPtr Parser::parseNot()
{
    // Not recurses into itself, so "Not Not a" parses, and its operand is a whole comparison: "Not
    // a = b" is "Not (a = b)".
    if (peek().is(Keyword::Not)) {
        Nesting guard(*this);
        const Token &op = next();
        auto node = std::make_unique<UnaryExpr>(op.line, op.column, UnaryOp::Not, parseNot());
        const Expr *operand = node->operand.get();
        return finish(std::move(node), {operand});
    }
    return parseComparison();
}

// All comparison operators, including Is, share one level and group from the left: "a = b = c"
// compares the result of "a = b" with c.
ExprPtr Parser::parseComparison()
{
    ExprPtr left = parseConcat();
    while (true) {
        const Token &op = peek();
        BinaryOp kind;
        switch (op.type) {
        case TokenType::Equal: kind = BinaryOp::Equal; break;
        case TokenType::NotEqual: kind = BinaryOp::NotEqual; break;
        case TokenType::Less: kind = BinaryOp::Less; break;
        case TokenType::Greater: kind = BinaryOp::Greater; break;
        case TokenType::LessEqual: kind = BinaryOp::LessEqual; break;
        case TokenType::GreaterEqual: kind = BinaryOp::GreaterEqual; break;
        case TokenType::Identifier:
            // Is arrives as an Identifier token carrying Keyword::Is; any other identifier ends
            // the comparison chain.
            if (op.keyword == Keyword::Is) {
                kind = BinaryOp::Is;
                break;
            }
            return left;
        default:
            return left;
        }
        next();
        left = binary(kind, op, std::move(left), parseConcat());
    }
}

ExprPtr Parser::parseConcat()
{
    ExprPtr left = parseAdditive();
    // & binds more loosely than arithmetic: "a & b + c" is "a & (b + c)".
    while (peek().type == TokenType::Ampersand) {
        const Token &op = next();
        left = binary(BinaryOp::Concat, op, std::move(left), parseAdditive());
    }
    return left;
}

ExprPtr Parser::parseAdditive()
{
    ExprPtr left = parseMod();
    while (peek().type == TokenType::Plus || peek().type == TokenType::Minus) {
        const Token &op = next();
        left = binary(op.type == TokenType::Plus ? BinaryOp::Add : BinaryOp::Subtract, op, std::move(left), parseMod());
    }
    return left;
}

ExprPtr Parser::parseMod()
{
    ExprPtr left = parseIntDivide();
    while (peek().is(Keyword::Mod)) {
        const Token &op = next();
        left = binary(BinaryOp::Mod, op, std::move(left), parseIntDivide());
    }
    return left;
}

ExprPtr Parser::parseIntDivide()
{
    ExprPtr left = parseMultiplicative();
    while (peek().type == TokenType::Backslash) {
        const Token &op = next();
        left = binary(BinaryOp::IntDivide, op, std::move(left), parseMultiplicative());
    }
    return left;
}

ExprPtr Parser::parseMultiplicative()
{
    ExprPtr left = parsePower();
    while (peek().type == TokenType::Star || peek().type == TokenType::Slash) {
        const Token &op = next();
        left = binary(op.type == TokenType::Star ? BinaryOp::Multiply : BinaryOp::Divide, op, std::move(left), parsePower());
    }
    return left;
}

// A sign binds tighter than "^" in VBScript: -3 ^ 2 is 9, and 2 ^ -1 is 0.5.
ExprPtr Parser::parseUnary()
{
    const Token &op = peek();
    if (op.type == TokenType::Minus || op.type == TokenType::Plus) {
        Nesting guard(*this);
        next();
        // The operand is read by parseUnary again, so stacked signs such as "--x" nest.
        auto node = std::make_unique<UnaryExpr>(op.line, op.column, op.type == TokenType::Minus ? UnaryOp::Negate : UnaryOp::Plus, parseUnary());
        const Expr *operand = node->operand.get();
        return finish(std::move(node), {operand});
    }
    return parsePostfix();
}

// "^" groups from the left: "2 ^ 3 ^ 2" is "(2 ^ 3) ^ 2", which is 64.
ExprPtr Parser::parsePower()
{
    ExprPtr left = parseUnary();
    while (peek().type == TokenType::Caret) {
        const Token &op = next();
        left = binary(BinaryOp::Power, op, std::move(left), parseUnary());
    }
    return left;
}

void Parser::parseArguments(std::vector<ExprPtr> &args)
{
    // The "(" is consumed.
    if (accept(TokenType::RParen))
        return;
    // A comma or ")" where an argument is due gives a null, omitted argument: "f(1,,3)" gives [1,
    // null, 3], and "f(,)" gives two nulls.
    do {
        if (peek().type == TokenType::Comma || peek().type == TokenType::RParen)
            args.push_back(nullptr);
        else
            args.push_back(parseExpression());
    } while (accept(TokenType::Comma));
    expect(TokenType::RParen, err::ExpectedRParen);
}

ExprPtr Parser::parsePostfix(int *lastArgsPos, bool endAtSpacedDot)
{
    ExprPtr expr = parsePrimary();
    while (true) {
        const Token &t = peek();
        // A continued line's dot ("obj _" / ".Method") still belongs to the head.
        if (t.type == TokenType::Dot && endAtSpacedDot && t.spaceBefore && m_pos > 0
            && m_tokens.at(m_pos - 1).line == t.line)
            return expr;
        if (t.type == TokenType::Dot) {
            // "a(1).b x": the arguments in the head do not end it, so they are no first argument.
            if (lastArgsPos)
                *lastArgsPos = -1;
            next();
            const Token &name = peek();
            // Any identifier token, keywords included, may follow the dot, so "obj.Next" is a
            // member access.
            if (name.type != TokenType::Identifier)
                fail(err::ExpectedIdentifier);
            next();
            auto node = std::make_unique<MemberExpr>(name.line, name.column, std::move(expr), name.text);
            const Expr *object = node->object.get();
            expr = finish(std::move(node), {object});
            continue;
        }
        if (t.type == TokenType::LParen) {
            // lastArgsPos is overwritten by each later "(", so it ends up at the head's last
            // argument group.
            if (lastArgsPos)
                *lastArgsPos = int(m_pos);
            next();
            auto node = std::make_unique<CallExpr>(t.line, t.column, std::move(expr));
            parseArguments(node->args);
            int depth = depthOf(node->callee.get());
            for (const auto &arg : node->args)
                depth = std::max(depth, depthOf(arg.get()));
            node->depth = depth + 1;
            // A call group nested deeper than MaxNesting fails at its "(" with OutOfStackSpace.
            if (node->depth > MaxNesting)
                failAt(vb::OutOfStackSpace, t, errorDescription(vb::OutOfStackSpace));
            expr = std::move(node);
            continue;
        }
        return expr;
    }
}

ExprPtr Parser::parsePrimary()
{
    const Token &t = peek();
    switch (t.type) {
    case TokenType::Integer:
        next();
        // The lexer's flag selects a 16-bit integer literal; other integer literals become 32-bit
        // values.
        if (t.integerIsShort)
            return std::make_unique<LiteralExpr>(t.line, t.column, vb::Variant(qint16(t.integer)));
        return std::make_unique<LiteralExpr>(t.line, t.column, vb::Variant(qint32(t.integer)));
    case TokenType::Double:
        next();
        return std::make_unique<LiteralExpr>(t.line, t.column, vb::Variant(t.number));
    case TokenType::String:
        next();
        return std::make_unique<LiteralExpr>(t.line, t.column, vb::Variant(t.text));
    case TokenType::Date:
        next();
        return std::make_unique<LiteralExpr>(t.line, t.column, vb::Variant::fromDate(t.number));
    case TokenType::LParen: {
        Nesting guard(*this);
        next();
        auto node = std::make_unique<ParenExpr>(t.line, t.column, parseExpression());
        expect(TokenType::RParen, err::ExpectedRParen);
        const Expr *inner = node->inner.get();
        return finish(std::move(node), {inner});
    }
    case TokenType::Dot: {
        next();
        const Token &name = peek();
        if (name.type != TokenType::Identifier)
            fail(err::ExpectedIdentifier);
        next();
        // A dot with nothing before it gives a member with a null object, a member of the
        // enclosing With object.
        return std::make_unique<MemberExpr>(name.line, name.column, nullptr, name.text);
    }
    case TokenType::Identifier:
        switch (t.keyword) {
        case Keyword::None:
            next();
            return std::make_unique<NameExpr>(t.line, t.column, t.text);
        case Keyword::True:
            next();
            return std::make_unique<LiteralExpr>(t.line, t.column, vb::Variant(true));
        case Keyword::False:
            next();
            return std::make_unique<LiteralExpr>(t.line, t.column, vb::Variant(false));
        case Keyword::Empty:
            next();
            return std::make_unique<LiteralExpr>(t.line, t.column, vb::Variant());
        case Keyword::Null:
            next();
            return std::make_unique<LiteralExpr>(t.line, t.column, vb::Variant::null());
        case Keyword::Nothing:
            next();
            return std::make_unique<LiteralExpr>(t.line, t.column, vb::Variant::nothing());
        case Keyword::New:
            next();
            // New is followed by a class name, which is stored as written and looked up later.
            return std::make_unique<NewExpr>(t.line, t.column, identifier());
        case Keyword::Not: {
            // "a = Not b": Not where an operand is due.
            Nesting guard(*this);
            next();
            auto node = std::make_unique<UnaryExpr>(t.line, t.column, UnaryOp::Not, parseNot());
            const Expr *operand = node->operand.get();
            return finish(std::move(node), {operand});
        }
        default:
            break;
        }
        break;
    default:
        break;
    }
    // Any other token, including keywords such as Then or End, cannot start an operand and fails
    // with ExpectedExpression.
    fail(err::ExpectedExpression);
}

std::unique_ptr<Program> parseProgram(const QString &code)
{
    // The whole text is tokenized before parsing begins, so a lexical error is raised before any
    // syntax error.
    Lexer lexer(code);
    Parser parser(code, lexer.tokenize());
    return parser.parse();
}

std::unique_ptr<Program> parseExpressionProgram(const QString &code)
{
    // Same as parseProgram, but for a single expression: it returns a Program holding only that
    // expression.
    Lexer lexer(code);
    Parser parser(code, lexer.tokenize());
    return parser.parseExpressionOnly();
}

} // namespace script::vbs

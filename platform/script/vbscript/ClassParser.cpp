/*
 * Parses one Class ... End Class block into a ClassDecl, which goes into the program's list of
 * classes only once the whole block has parsed. parseClass checks the name and finds the End.
 * parseClassMember reads an optional Public or Private and an optional Default, then sends the
 * rest to the procedure, constant or field parser. Each of these checks its own rules as it goes
 * and stops parsing with an error at the token that breaks them.
 */
#include "platform/script/vbscript/Parser_p.h"

namespace script::vbs {

// Class Name ... End Class: variables, constants and procedures, each Public or Private.
void Parser::parseClass(bool isPublic)
{
    Q_UNUSED(isPublic);   // a class is visible to the whole script either way
    next();
    auto decl = std::make_unique<ClassDecl>();
    const Token &nameToken = peek();
    decl->name = identifier();
    decl->lowerName = decl->name.toLower();
    decl->line = nameToken.line;
    decl->column = nameToken.column;
    // Class names are compared in lower case against classes parsed so far, so Class Foo followed
    // later by Class FOO fails at the second name.
    for (const auto &other : m_program->classes) {
        if (other->lowerName == decl->lowerName)
            failAt(err::NameRedefined, nameToken);
    }
    expectLineEnd();
    while (true) {
        skipSeparators();
        // End of file also ends the loop, and the missing End is then reported as ExpectedEnd.
        if (peek().is(Keyword::End) || peek().type == TokenType::EndOfFile)
            break;
        parseClassMember(*decl);
    }
    if (!accept(Keyword::End))
        fail(err::ExpectedEnd);
    expect(Keyword::Class, err::ExpectedClass);
    expectStatementEnd();
    m_program->classes.push_back(std::move(decl));
}

void Parser::parseClassMember(ClassDecl &decl)
{
    const Token &start = peek();
    // A member with no Public or Private is public; hasAccess records whether one was written.
    bool isPublic = true;
    bool hasAccess = false;
    if (start.is(Keyword::Public) || start.is(Keyword::Private)) {
        isPublic = next().is(Keyword::Public);
        hasAccess = true;
    }
    bool isDefault = false;
    if (peek().isWord("default")) {
        const Token &word = next();
        // Default needs a written Public before it: both Default Function and Private Default are
        // errors.
        if (!isPublic || !hasAccess)
            failAt(err::DefaultMustBePublic, word);
        isDefault = true;
    }
    const Token &t = peek();
    if (t.is(Keyword::Sub) || t.is(Keyword::Function) || t.isWord("property")) {
        std::unique_ptr<Procedure> procedure = parseProcedure(isPublic, &decl);
        procedure->isDefault = isDefault;
        // Only Property Let and Property Set are refused as Default.
        if (isDefault && (procedure->kind == ProcedureKind::PropertyLet || procedure->kind == ProcedureKind::PropertySet))
            failAt(err::DefaultOnlyOnPropertyGet, t);
        const bool isEvent = procedure->lowerName == QLatin1String("class_initialize")
                             || procedure->lowerName == QLatin1String("class_terminate");
        if (isEvent && !procedure->params.empty())
            failAt(err::InitializeTerminateArguments, t);
        // A Property Let or Set needs at least one parameter, the one that receives the assigned
        // value.
        if ((procedure->kind == ProcedureKind::PropertyLet || procedure->kind == ProcedureKind::PropertySet)
            && procedure->params.empty())
            failAt(err::PropertyNeedsArgument, t);
        decl.methods.push_back(std::move(procedure));
        return;
    }
    // Default before anything other than a procedure is an error.
    if (isDefault)
        failAt(err::InvalidDefault, t);
    if (t.is(Keyword::Const)) {
        StmtPtr constants = parseConst();
        decl.constants.emplace_back(static_cast<ConstStmt *>(constants.release()));
        expectStatementEnd();
        return;
    }
    // Dim here declares a public field, since isPublic stays true; a bare name with no Dim, Public
    // or Private fails as ExpectedStatement.
    if (t.is(Keyword::Dim)) {
        next();
    } else if (!hasAccess) {
        fail(err::ExpectedStatement);
    }
    parseClassField(decl, isPublic);
    expectStatementEnd();
}

void Parser::parseClassField(ClassDecl &decl, bool isPublic)
{
    // Names separated by commas share one access: Private a, b(3) gives two private fields, the
    // second of them an array.
    do {
        const Token &nameToken = peek();
        ClassDecl::Field field;
        field.name = std::make_unique<NameExpr>(nameToken.line, nameToken.column, identifier());
        field.isPublic = isPublic;
        if (accept(TokenType::LParen)) {
            field.isArray = true;
            field.bounds = parseBounds();
        }
        decl.fields.push_back(std::move(field));
    } while (accept(TokenType::Comma));
}

} // namespace script::vbs

#include "platform/script/jscript/SourceScanner.h"

#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

namespace script::js {

namespace {

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
}

bool isIdentifierStart(QChar c)
{
    // Characters beyond the basic plane only occur in names outside literals.
    return c.isLetter() || c == u'_' || c == u'$' || c == u'\\' || c.isSurrogate()
           || c.category() == QChar::Number_Letter;
}

bool isIdentifierPart(QChar c)
{
    return isIdentifierStart(c) || c.isLetterOrNumber() || c.isMark() || c == QChar(0x200C) || c == QChar(0x200D)
           || c.category() == QChar::Punctuation_Connector;
}

enum class Kind { Name, PrivateName, Number, String, Template, TemplateHead, Regex, Punct };

struct Token
{
    Kind kind = Kind::Punct;
    qsizetype start = 0;
    qsizetype end = 0;
    bool newlineBefore = false;   // a line terminator between this token and the one before
};

// Reads a text token by token. Whether a slash starts a regular expression is the caller's
// to say, as only what precedes it tells.
class Lexer
{
public:
    explicit Lexer(const QString &code) : m_s(code), m_n(code.size())
    {
        // A first line "#!..." is a comment, up to any line terminator.
        if (m_s.startsWith(QLatin1String("#!"))) {
            while (m_i < m_n && !isLineEnd(m_s.at(m_i)))
                ++m_i;
        }
    }

    // The next token; false at the end of the text or where it cannot be read (failedAt()).
    bool next(Token &token, bool slashStartsRegex)
    {
        token.newlineBefore = false;
        if (!skipBlanks(token.newlineBefore))
            return false;
        token.start = m_i;
        const QChar c = m_s.at(m_i);
        if (isIdentifierStart(c)) {
            scanName();
            token.kind = Kind::Name;
        } else if (c == u'#' && m_i + 1 < m_n && isIdentifierStart(m_s.at(m_i + 1))) {
            ++m_i;
            scanName();
            token.kind = Kind::PrivateName;
        } else if (c.isDigit() || (c == u'.' && at(m_i + 1).isDigit())) {
            scanNumber();
            token.kind = Kind::Number;
        } else if (c == u'"' || c == u'\'') {
            scanString(c);
            token.kind = Kind::String;
        } else if (c == u'`') {
            ++m_i;
            token.kind = scanTemplate(token.start);
        } else if (c == u'/' && slashStartsRegex) {
            scanRegex();
            token.kind = Kind::Regex;
        } else {
            scanPunctuator();
            token.kind = Kind::Punct;
        }
        token.end = m_i;
        return m_failedAt < 0;
    }

    // `token` is the "}" that ends a substitution of a template: it becomes the template's
    // next part, up to its end or the next substitution.
    bool continueTemplate(Token &token)
    {
        m_i = token.start + 1;
        token.kind = scanTemplate(token.start);
        token.end = m_i;
        return m_failedAt < 0;
    }

    QStringView text(const Token &token) const { return QStringView(m_s).mid(token.start, token.end - token.start); }
    qsizetype failedAt() const { return m_failedAt; }

private:
    QChar at(qsizetype i) const { return i < m_n ? m_s.at(i) : QChar(); }
    void fail(qsizetype at)
    {
        if (m_failedAt < 0)
            m_failedAt = at;
        m_i = m_n;
    }

    bool skipBlanks(bool &newline)
    {
        while (m_i < m_n) {
            const QChar c = m_s.at(m_i);
            if (isLineEnd(c)) {
                newline = true;
                ++m_i;
            } else if (c.isSpace() || c == QChar(0xFEFF)) {
                ++m_i;
            } else if (c == u'/' && at(m_i + 1) == u'/') {
                while (m_i < m_n && !isLineEnd(m_s.at(m_i)))
                    ++m_i;
            } else if (c == u'/' && at(m_i + 1) == u'*') {
                const qsizetype close = m_s.indexOf(QLatin1String("*/"), m_i + 2);
                if (close < 0) {
                    fail(m_i);
                    return false;
                }
                for (qsizetype k = m_i + 2; k < close && !newline; ++k)
                    newline = isLineEnd(m_s.at(k));
                m_i = close + 2;
            } else {
                return true;
            }
        }
        return false;
    }

    void scanName()
    {
        while (m_i < m_n) {
            const QChar c = m_s.at(m_i);
            if (c == u'\\') {
                // \uXXXX or \u{X...}
                m_i += 2;
                if (at(m_i) == u'{') {
                    while (m_i < m_n && m_s.at(m_i) != u'}')
                        ++m_i;
                    ++m_i;
                } else {
                    m_i += 4;
                }
            } else if (isIdentifierPart(c)) {
                ++m_i;
            } else {
                break;
            }
        }
        m_i = std::min(m_i, m_n);
    }

    void scanNumber()
    {
        const bool radix = m_s.at(m_i) == u'0' && QStringView(u"xXoObB").contains(at(m_i + 1));
        while (m_i < m_n) {
            const QChar c = m_s.at(m_i);
            if (!c.isLetterOrNumber() && c != u'_' && c != u'.')
                break;
            ++m_i;
            if (!radix && (c == u'e' || c == u'E') && (at(m_i) == u'+' || at(m_i) == u'-'))
                ++m_i;
        }
    }

    void scanString(QChar quote)
    {
        const qsizetype start = m_i++;
        while (m_i < m_n) {
            const QChar c = m_s.at(m_i);
            if (c == quote) {
                ++m_i;
                return;
            }
            if (c == u'\\') {
                // An escape; a backslash before any line terminator, CR LF included,
                // continues the string on the next line.
                m_i += at(m_i + 1) == u'\r' && at(m_i + 2) == u'\n' ? 3 : 2;
            } else if (c == u'\n' || c == u'\r') {
                break;
            } else {
                ++m_i;
            }
        }
        fail(start);
    }

    // From behind a back tick or the brace that ends a substitution.
    Kind scanTemplate(qsizetype start)
    {
        while (m_i < m_n) {
            const QChar c = m_s.at(m_i);
            if (c == u'\\') {
                m_i += 2;
            } else if (c == u'`') {
                ++m_i;
                return Kind::Template;
            } else if (c == u'$' && at(m_i + 1) == u'{') {
                m_i += 2;
                return Kind::TemplateHead;
            } else {
                ++m_i;
            }
        }
        fail(start);
        return Kind::Template;
    }

    void scanRegex()
    {
        const qsizetype start = m_i++;
        bool inClass = false;
        while (m_i < m_n) {
            const QChar c = m_s.at(m_i);
            if (isLineEnd(c))
                break;
            ++m_i;
            if (c == u'\\') {
                if (m_i >= m_n || isLineEnd(m_s.at(m_i)))
                    break;
                ++m_i;
            } else if (c == u'[') {
                inClass = true;
            } else if (c == u']') {
                inClass = false;
            } else if (c == u'/' && !inClass) {
                while (m_i < m_n && isIdentifierPart(m_s.at(m_i)))
                    ++m_i;
                return;
            }
        }
        fail(start);
    }

    void scanPunctuator()
    {
        // Longest first.
        static const char *const punctuators[] = {
            ">>>=", "...", "===", "!==", "**=", "<<=", ">>=", ">>>", "&&=", "||=", "?\?=", "=>", "==", "!=", "<=", ">=",
            "&&", "||", "?\?", "?.", "++", "--", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<", ">>", "**"};
        const QStringView rest = QStringView(m_s).mid(m_i, 4);
        for (const char *p : punctuators) {
            const QLatin1String candidate(p);
            if (!rest.startsWith(candidate))
                continue;
            // "?." before a digit is the "?" of a conditional and a number.
            if (candidate == QLatin1String("?.") && at(m_i + 2).isDigit())
                continue;
            m_i += candidate.size();
            return;
        }
        ++m_i;
    }

    const QString &m_s;
    const qsizetype m_n;
    qsizetype m_i = 0;
    qsizetype m_failedAt = -1;
};

// What a bracket opens, and what a paren is for.
enum class Scope { Root, Block, FunctionBody, ObjectLiteral, ClassBody, Template, Paren, Bracket, ArrowBody };
enum class Role { None, Condition, While, For, Parameters, EvalCall, ComputedKey };
// Where a property definition of an object literal or a class body stands.
enum class Key { Start, Name, Value };
// What the next token may be: the start of a statement, an operand of an expression, or
// what follows an operand (an operator; a slash divides).
enum class Expect { Statement, Operand, Operator };

// A function before its body: from the keyword or the method's name to its parameters.
struct FunctionHead
{
    bool active = false;
    bool expectName = false;
    bool generator = false;
    bool async = false;
    bool declaration = false;
    bool method = false;
    bool topLevel = false;   // a declaration at the top level of the text
    QStringView name = {};   // as written
};

struct Context
{
    Scope scope = Scope::Root;
    Role role = Role::None;
    qsizetype openStart = 0;
    qsizetype openEnd = 0;
    int conditionals = 0;     // "?" without their ":" yet
    bool caseOpen = false;    // "case" or "default" without its ":" yet
    bool generator = false;   // within a generator function: yield is a keyword
    bool async = false;       // within an async function: await is a keyword
    // Function bodies and class bodies: what follows their end.
    bool declaration = false;
    bool arrow = false;
    bool method = false;
    // Object literals and class bodies.
    Key key = Key::Start;
    bool modifier = false;    // the key so far is get, set, static or async, which may be its name
    bool modifierAsync = false;
    bool keyGenerator = false;
    bool keyAsync = false;
    // Parameters: the function; also counted for top-level declarations.
    FunctionHead function;
    int commas = 0;
    qsizetype tokensAtOpen = 0;
    // The separators of a for loop's head.
    int semicolons = 0;
    qsizetype separatorStart[2] = {};
    qsizetype separatorEnd[2] = {};
    qsizetype separatorToken[2] = {};
    // A call eval(...): its callee's spelling and where its first argument begins.
    QStringView callee;
    qsizetype argumentStart = -1;
    bool argumentSpread = false;
    bool argumentDone = false;
    bool afterAsync = false;   // the paren follows "async" on the same line
};

struct Insertion
{
    qsizetype position;
    QString text;
    bool loop = false;     // a probe of a loop condition
    bool opens = true;     // at the same position, what ends a construct comes before what begins one
};

bool isStatementScope(Scope scope)
{
    return scope == Scope::Root || scope == Scope::Block || scope == Scope::FunctionBody;
}

QString decodedName(QStringView raw)
{
    if (!raw.contains(u'\\'))
        return raw.toString();
    QString name;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw.at(i) != u'\\' || i + 1 >= raw.size() || raw.at(i + 1) != u'u') {
            name.append(raw.at(i));
            continue;
        }
        qsizetype from = i + 2;
        qsizetype to = from + 4;
        if (from < raw.size() && raw.at(from) == u'{') {
            ++from;
            to = raw.indexOf(u'}', from);
            if (to < 0)
                to = raw.size();
        }
        bool ok = false;
        const uint code = raw.mid(from, to - from).toUInt(&ok, 16);
        if (ok) {
            const char32_t character = code;
            name.append(QString::fromUcs4(&character, 1));
        }
        i = (to < raw.size() && raw.at(to) == u'}') ? to : to - 1;
    }
    return name;
}

// One pass over a text: every token read once, what it means decided by what came before,
// with a stack of what the open brackets are.
class Scanner
{
public:
    Scanner(const QString &code, const QString &probe, const QString &textProbe, SourceKind kind)
        : m_lexer(code), m_probe(probe), m_probeStatement(probe + QLatin1Char(';')),
          m_textProbe(textProbe)
    {
        Context root;
        root.generator = kind == SourceKind::GeneratorBody;
        m_stack.push_back(root);
        if (kind != SourceKind::Program)
            startPrologue(0);
    }

    bool run()
    {
        Token token;
        while (m_failedAt < 0 && m_lexer.next(token, m_expect != Expect::Operator)) {
            handle(token);
            m_prevEnd = token.end;
            ++m_tokens;
        }
        if (m_lexer.failedAt() >= 0)
            fail(m_lexer.failedAt());
        if (m_failedAt >= 0)
            return false;
        while (top().scope == Scope::ArrowBody)
            closeArrowBody();
        if (m_prologue.active)
            finishPrologue();
        if (depth() > 1) {
            fail(top().openStart);
            return false;
        }
        return true;
    }

    qsizetype failedAt() const { return m_failedAt; }
    qsizetype deepestAt() const { return m_deepestAt; }
    QList<Insertion> &insertions() { return m_insertions; }
    const QList<ProcedureInfo> &functions() const { return m_functions; }
    QStringList identifiers() const { return QStringList(m_identifiers.cbegin(), m_identifiers.cend()); }

private:
    Context &top() { return m_stack.back(); }
    qsizetype depth() const { return qsizetype(m_stack.size()); }
    void fail(qsizetype at)
    {
        if (m_failedAt < 0)
            m_failedAt = at;
    }
    bool is(const Token &t, QStringView text) const { return t.kind == Kind::Punct && m_lexer.text(t) == text; }

    void push(Context context, const Token &opening)
    {
        const Context &outer = top();
        context.openStart = opening.start;
        context.openEnd = opening.end;
        if (context.scope != Scope::FunctionBody && context.scope != Scope::ArrowBody) {
            context.generator = outer.generator;
            context.async = outer.async;
        }
        m_stack.push_back(std::move(context));
        if (depth() > m_deepest) {
            m_deepest = depth();
            m_deepestAt = opening.start;
        }
    }

    Context pop()
    {
        Context context = std::move(m_stack.back());
        m_stack.pop_back();
        // A class keyword within what closed never reached its body.
        while (!m_classHeads.isEmpty() && m_classHeads.last().depth > depth())
            m_classHeads.removeLast();
        return context;
    }

    void insert(qsizetype position, QString text, bool opens, bool loop = false)
    {
        m_insertions.append({position, std::move(text), loop, opens});
    }

    // A token on a new line that cannot go on with the operand before it: a statement ends there.
    bool cannotContinue(const Token &t) const
    {
        const QStringView text = m_lexer.text(t);
        switch (t.kind) {
        case Kind::Name:
            return text != u"in" && text != u"instanceof";
        case Kind::Number:
        case Kind::String:
        case Kind::PrivateName:
            return true;
        case Kind::Punct:
            return text == u"{" || text == u"++" || text == u"--" || text == u"!" || text == u"~";
        default:
            return false;
        }
    }

    void handle(Token &t)
    {
        const bool afterAsync = std::exchange(m_prevAsync, false) && !t.newlineBefore;
        m_paramAfterAsync = std::exchange(m_nameAfterAsync, false);
        const bool afterDot = std::exchange(m_afterDot, false);
        const bool restricted = std::exchange(m_prevRestricted, false);
        const FunctionHead head = std::exchange(m_functionHead, {});
        const Role pendingHead = std::exchange(m_pendingHead, Role::None);
        const bool evalCallee = std::exchange(m_evalCallee, false);
        const bool pendingArrow = std::exchange(m_pendingArrow, false);
        const FunctionHead pendingBody = std::exchange(m_pendingBody, {});
        // for await (...): the head follows the await.
        if (pendingHead == Role::For && t.kind == Kind::Name && m_lexer.text(t) == u"await")
            m_pendingHead = Role::For;

        if (m_prologue.active && depth() == m_prologue.depth)
            prologueStep(t);

        // Automatic semicolons, where a line ends a statement.
        const bool newStatement =
            t.newlineBefore && (restricted || (m_expect == Expect::Operator && cannotContinue(t)));
        while (top().scope == Scope::ArrowBody && endsArrowBody(t, newStatement))
            closeArrowBody();
        if (newStatement && isStatementScope(top().scope))
            m_expect = Expect::Statement;

        if (pendingArrow) {
            if (is(t, u"{")) {
                m_arrowBrace = true;
            } else {
                Context body;
                body.scope = Scope::ArrowBody;
                body.async = m_arrowAsync;
                push(body, t);
                insert(m_arrowEnd, QLatin1Char('(') + m_probe + QLatin1Char(','), true);
            }
        }

        Context &c = top();
        if (c.role == Role::EvalCall && c.argumentStart < 0 && !is(t, u")")) {
            c.argumentStart = t.start;
            c.argumentSpread = is(t, u"...");
        }

        switch (t.kind) {
        case Kind::Name:
            name(t, afterDot, afterAsync, head);
            break;
        case Kind::PrivateName:
            if (!afterDot && isKeyPosition(c))
                keyName(c, false);
            m_expect = Expect::Operator;
            break;
        case Kind::String:
        case Kind::Number:
            if (isKeyPosition(c))
                keyName(c, false);
            m_expect = Expect::Operator;
            break;
        case Kind::Template:
        case Kind::Regex:
            m_expect = Expect::Operator;
            break;
        case Kind::TemplateHead: {
            Context substitution;
            substitution.scope = Scope::Template;
            push(substitution, t);
            m_expect = Expect::Operand;
            break;
        }
        case Kind::Punct:
            punctuator(t, head, pendingHead, evalCallee, pendingBody, afterAsync);
            break;
        }
        m_prevKind = t.kind;
        m_prevText = m_lexer.text(t);
    }

    bool endsArrowBody(const Token &t, bool newStatement) const
    {
        const Context &body = m_stack.back();
        if (is(t, u",") || is(t, u";") || is(t, u")") || is(t, u"]") || is(t, u"}"))
            return true;
        if (is(t, u":") && body.conditionals == 0)
            return true;
        // After the block of an arrow function within the body, the body is complete.
        return newStatement || m_expect == Expect::Statement;
    }

    void closeArrowBody()
    {
        pop();
        insert(m_prevEnd, QStringLiteral(")"), false);
    }

    bool isKeyPosition(const Context &c) const
    {
        return (c.scope == Scope::ObjectLiteral || c.scope == Scope::ClassBody) && c.key != Key::Value;
    }

    // A name, string, number or computed name where a property's definition stands: a
    // word before it was a modifier, not the name.
    void keyName(Context &c, bool mayBeModifier, QStringView word = {})
    {
        if (c.key == Key::Start && c.modifier) {
            c.keyAsync = c.keyAsync || c.modifierAsync;
            c.modifier = false;
        }
        if (mayBeModifier && c.key == Key::Start
            && (word == u"get" || word == u"set" || word == u"static" || word == u"async")) {
            c.modifier = true;
            c.modifierAsync = word == u"async";
            return;
        }
        c.key = Key::Name;
    }

    void resetKey(Context &c)
    {
        c.key = Key::Start;
        c.modifier = c.modifierAsync = c.keyGenerator = c.keyAsync = false;
    }

    void name(const Token &t, bool afterDot, bool afterAsync, const FunctionHead &head)
    {
        const QStringView raw = m_lexer.text(t);
        if (afterDot) {
            // A member's name, whatever word it is.
            m_expect = Expect::Operator;
            return;
        }
        m_nameAfterAsync = afterAsync;
        const QString word = decodedName(raw);
        m_identifiers.insert(word);
        Context &c = top();
        if (isKeyPosition(c)) {
            keyName(c, true, word);
            m_expect = Expect::Operator;
            return;
        }
        if (head.active && head.expectName) {
            m_functionHead = head;
            m_functionHead.expectName = false;
            m_functionHead.name = raw;
            m_expect = Expect::Operator;
            return;
        }
        if (!m_classHeads.isEmpty() && m_classHeads.last().expectName) {
            m_classHeads.last().expectName = false;
            m_expect = Expect::Operator;
            return;
        }
        const Expect before = afterAsync ? m_expectBeforeAsync : m_expect;
        m_expect = Expect::Operator;
        if (word == u"function") {
            m_functionHead = {.active = true, .expectName = true, .async = afterAsync,
                              .declaration = before == Expect::Statement};
            m_functionHead.topLevel = m_functionHead.declaration && depth() == 1;
        } else if (word == u"class") {
            m_classHeads.append({.expectName = true, .declaration = before == Expect::Statement, .depth = depth()});
        } else if (word == u"extends") {
            if (!m_classHeads.isEmpty())
                m_classHeads.last().expectName = false;
            m_expect = Expect::Operand;
        } else if (word == u"while") {
            m_pendingHead = Role::While;
        } else if (word == u"for") {
            m_pendingHead = Role::For;
        } else if (word == u"if" || word == u"with" || word == u"switch" || word == u"catch") {
            m_pendingHead = Role::Condition;
        } else if (word == u"case" || word == u"default") {
            c.caseOpen = true;
            m_expect = Expect::Operand;
        } else if (word == u"return" || word == u"throw") {
            m_prevRestricted = true;
            m_expect = Expect::Operand;
        } else if (word == u"typeof" || word == u"instanceof" || word == u"in" || word == u"new" || word == u"delete"
                   || word == u"void" || word == u"var" || word == u"let" || word == u"const") {
            m_expect = Expect::Operand;
        } else if (word == u"do" || word == u"else" || word == u"try" || word == u"finally" || word == u"debugger") {
            m_expect = Expect::Statement;
        } else if (word == u"break" || word == u"continue") {
            m_prevRestricted = true;
            m_expect = Expect::Statement;
        } else if (word == u"yield") {
            if (c.generator) {
                m_prevRestricted = true;
                m_expect = Expect::Operand;
            }
        } else if (word == u"await") {
            if (c.async)
                m_expect = Expect::Operand;
        } else if (word == u"of") {
            // The keyword of for (x of y): a name anywhere else.
            if (c.role == Role::For && c.semicolons == 0 && bindingEnded())
                m_expect = Expect::Operand;
        } else if (word == u"eval") {
            m_evalCallee = true;
            m_callee = raw;
        } else if (word == u"async") {
            m_prevAsync = true;
            m_expectBeforeAsync = before;
        }
    }

    // The previous token ends the binding of a for-of loop's head.
    bool bindingEnded() const
    {
        if (m_prevKind == Kind::Name)
            return m_prevText != u"var" && m_prevText != u"let" && m_prevText != u"const";
        return m_prevKind == Kind::Punct && (m_prevText == u"]" || m_prevText == u"}");
    }

    void punctuator(Token &t, const FunctionHead &head, Role pendingHead, bool evalCallee,
                    const FunctionHead &pendingBody, bool afterAsync)
    {
        const QStringView text = m_lexer.text(t);
        Context &c = top();
        if (text == u"(") {
            openParen(t, head, pendingHead, evalCallee, afterAsync);
        } else if (text == u")") {
            closeParen(t, evalCallee);
        } else if (text == u"[") {
            Context bracket;
            bracket.scope = Scope::Bracket;
            if (isKeyPosition(c) && c.key == Key::Start) {
                keyName(c, false);
                c.key = Key::Start;
                bracket.role = Role::ComputedKey;
            }
            push(bracket, t);
            m_expect = Expect::Operand;
        } else if (text == u"]") {
            if (c.scope != Scope::Bracket)
                return fail(t.start);
            const Context bracket = pop();
            if (bracket.role == Role::ComputedKey)
                top().key = Key::Name;
            m_expect = Expect::Operator;
        } else if (text == u"{") {
            openBrace(t, pendingBody);
        } else if (text == u"}") {
            closeBrace(t);
        } else if (text == u"=>") {
            m_pendingArrow = true;
            m_arrowEnd = t.end;
            m_arrowAsync = (m_prevKind == Kind::Punct && m_prevText == u")") ? m_lastParenAfterAsync : m_paramAfterAsync;
            m_expect = Expect::Operand;
        } else if (text == u",") {
            if (c.role == Role::EvalCall)
                finishEvalArgument(c);
            if (c.role == Role::Parameters)
                ++c.commas;
            if (c.scope == Scope::ObjectLiteral)
                resetKey(c);
            m_expect = Expect::Operand;
        } else if (text == u";") {
            if (c.role == Role::For) {
                if (c.semicolons < 2) {
                    c.separatorStart[c.semicolons] = t.start;
                    c.separatorEnd[c.semicolons] = t.end;
                    c.separatorToken[c.semicolons] = m_tokens;
                }
                ++c.semicolons;
            } else if (c.scope == Scope::ClassBody) {
                resetKey(c);
            }
            m_expect = isStatementScope(c.scope) ? Expect::Statement : Expect::Operand;
        } else if (text == u":") {
            if (c.conditionals > 0) {
                --c.conditionals;
                m_expect = Expect::Operand;
            } else if (c.scope == Scope::ObjectLiteral) {
                c.key = Key::Value;
                m_expect = Expect::Operand;
            } else if (c.caseOpen) {
                c.caseOpen = false;
                m_expect = Expect::Statement;
            } else {
                // A label, or nothing valid.
                m_expect = isStatementScope(c.scope) ? Expect::Statement : Expect::Operand;
            }
        } else if (text == u"?") {
            ++c.conditionals;
            m_expect = Expect::Operand;
        } else if (text == u"." || text == u"?.") {
            m_afterDot = true;
            m_expect = Expect::Operand;
        } else if (text == u"*" && head.active && head.expectName && !head.generator) {
            m_functionHead = head;
            m_functionHead.generator = true;
        } else if (text == u"*" && isKeyPosition(c) && c.key == Key::Start) {
            keyName(c, false);
            c.key = Key::Start;
            c.keyGenerator = true;
        } else if (text == u"++" || text == u"--") {
            // After an operand on the same line it ends the operand; else one follows.
            if (m_expect != Expect::Operator || t.newlineBefore)
                m_expect = Expect::Operand;
        } else {
            if ((text == u"=" || text == u"...") && isKeyPosition(c))
                c.key = Key::Value;
            m_expect = Expect::Operand;
        }
    }

    void openParen(const Token &t, const FunctionHead &head, Role pendingHead, bool evalCallee, bool afterAsync)
    {
        Context &c = top();
        Context paren;
        paren.scope = Scope::Paren;
        paren.tokensAtOpen = m_tokens;
        paren.afterAsync = afterAsync;
        if (head.active) {
            paren.role = Role::Parameters;
            paren.function = head;
        } else if (isKeyPosition(c) && (c.key == Key::Name || c.modifier)) {
            // A method: a modifier word right before its parameters was its name.
            paren.role = Role::Parameters;
            paren.function = {.active = true, .generator = c.keyGenerator, .async = c.keyAsync, .method = true};
            resetKey(c);
            c.key = Key::Name;
        } else if (pendingHead != Role::None) {
            paren.role = pendingHead;
        } else if (evalCallee) {
            paren.role = Role::EvalCall;
            paren.callee = m_callee;
        }
        push(paren, t);
        m_expect = Expect::Operand;
    }

    void closeParen(const Token &t, bool evalCallee)
    {
        if (top().scope != Scope::Paren)
            return fail(t.start);
        Context paren = pop();
        m_lastParenAfterAsync = paren.afterAsync;
        m_expect = Expect::Operator;
        // (eval)(text) and (0, eval)(text) call the name eval, as the engine compiles them.
        if (paren.role == Role::None && evalCallee)
            m_evalCallee = true;
        switch (paren.role) {
        case Role::While:
            insert(paren.openEnd, m_probe + QLatin1String(" && ("), true, true);
            insert(t.start, QStringLiteral(")"), false, true);
            m_expect = Expect::Statement;
            break;
        case Role::For:
            if (paren.semicolons == 2) {
                if (paren.separatorToken[1] == paren.separatorToken[0] + 1) {
                    insert(paren.separatorEnd[0], QLatin1Char(' ') + m_probe + QLatin1Char(' '), true, true);
                } else {
                    insert(paren.separatorEnd[0], m_probe + QLatin1String(" && ("), true, true);
                    insert(paren.separatorStart[1], QStringLiteral(")"), false, true);
                }
            } else if (paren.semicolons == 0) {
                // for-in and for-of (also for await): their head holds no condition that
                // runs each time round, and their body may call only built-in functions, so
                // the body goes behind the probe, as the else of an if that never takes its
                // own branch; an else after the body still belongs where it did. The blank
                // after else keeps a body written right after the ")" a word of its own.
                insert(t.end, QLatin1String(" if (!") + m_probe + QLatin1String(") ; else "), true, true);
            }
            m_expect = Expect::Statement;
            break;
        case Role::Condition:
            m_expect = Expect::Statement;
            break;
        case Role::Parameters: {
            m_pendingBody = paren.function;
            if (paren.function.topLevel && !paren.function.name.isEmpty()) {
                ProcedureInfo info;
                info.name = decodedName(paren.function.name);
                info.hasReturnValue = true;   // a JScript function always yields a value
                const bool empty = m_tokens == paren.tokensAtOpen + 1;
                const bool trailingComma = m_prevKind == Kind::Punct && m_prevText == u",";
                info.numArgs = empty ? 0 : paren.commas + (trailingComma ? 0 : 1);
                m_functions.append(info);
            }
            break;
        }
        case Role::EvalCall:
            finishEvalArgument(paren);
            break;
        default:
            break;
        }
    }

    // The first argument of eval(text, ...) goes through the text probe, which instruments
    // it when the callee is the engine's own eval: the call stays a direct one, with the
    // scope of its caller.
    void finishEvalArgument(Context &call)
    {
        if (std::exchange(call.argumentDone, true) || call.argumentStart < 0 || call.argumentSpread
            || m_textProbe.isEmpty())
            return;
        insert(call.argumentStart, m_textProbe + QLatin1Char('(') + call.callee.toString() + QLatin1String(", "), true);
        insert(m_prevEnd, QStringLiteral(")"), false);
    }

    void openBrace(const Token &t, const FunctionHead &pendingBody)
    {
        Context brace;
        if (pendingBody.active) {
            brace.scope = Scope::FunctionBody;
            brace.generator = pendingBody.generator;
            brace.async = pendingBody.async;
            brace.declaration = pendingBody.declaration;
            brace.method = pendingBody.method;
        } else if (std::exchange(m_arrowBrace, false)) {
            brace.scope = Scope::FunctionBody;
            brace.arrow = true;
            brace.async = m_arrowAsync;
        } else if (!m_classHeads.isEmpty() && m_classHeads.last().depth == depth()
                   && m_expect != Expect::Operand) {
            brace.scope = Scope::ClassBody;
            brace.declaration = m_classHeads.takeLast().declaration;
        } else if (m_expect == Expect::Operand) {
            brace.scope = Scope::ObjectLiteral;
        } else {
            brace.scope = Scope::Block;
        }
        push(brace, t);
        if (brace.scope == Scope::FunctionBody)
            startPrologue(t.end);
        m_expect = brace.scope == Scope::ObjectLiteral || brace.scope == Scope::ClassBody ? Expect::Operand
                                                                                            : Expect::Statement;
    }

    void closeBrace(Token &t)
    {
        Context &c = top();
        if (c.scope == Scope::Template) {
            if (!m_lexer.continueTemplate(t))
                return fail(m_lexer.failedAt());
            if (t.kind == Kind::Template) {
                pop();
                m_expect = Expect::Operator;
            } else {
                m_expect = Expect::Operand;
            }
            return;
        }
        if (c.scope != Scope::Block && c.scope != Scope::FunctionBody && c.scope != Scope::ObjectLiteral
            && c.scope != Scope::ClassBody)
            return fail(t.start);
        const Context brace = pop();
        switch (brace.scope) {
        case Scope::FunctionBody:
            m_expect = brace.declaration || brace.arrow ? Expect::Statement : Expect::Operator;
            if (brace.method && top().scope == Scope::ClassBody)
                resetKey(top());
            break;
        case Scope::ObjectLiteral:
            m_expect = Expect::Operator;
            break;
        case Scope::ClassBody:
            m_expect = brace.declaration ? Expect::Statement : Expect::Operator;
            break;
        default:
            m_expect = Expect::Statement;
            break;
        }
    }

    // A function's body probes on entry, after its directives ("use strict"; a statement
    // before them would end them).
    void startPrologue(qsizetype at)
    {
        m_prologue = {.active = true, .depth = depth(), .insertAt = at};
    }

    void prologueStep(const Token &t)
    {
        if (m_prologue.pendingString) {
            m_prologue.pendingString = false;
            if (is(t, u";")) {
                m_prologue.insertAt = t.end;
                m_prologue.semicolon = false;
                return;
            }
            if (is(t, u"}") || (t.newlineBefore && cannotContinue(t))) {
                m_prologue.insertAt = m_prologue.stringEnd;
                m_prologue.semicolon = true;
                if (t.kind == Kind::String) {
                    m_prologue.pendingString = true;
                    m_prologue.stringEnd = t.end;
                    return;
                }
            }
            // Otherwise the string began an expression: it is no directive.
            finishPrologue();
            return;
        }
        if (t.kind == Kind::String) {
            m_prologue.pendingString = true;
            m_prologue.stringEnd = t.end;
            return;
        }
        finishPrologue();
    }

    void finishPrologue()
    {
        if (m_prologue.pendingString) {
            // The text ends after a directive.
            m_prologue.insertAt = m_prologue.stringEnd;
            m_prologue.semicolon = true;
        }
        insert(m_prologue.insertAt, m_prologue.semicolon ? QLatin1Char(';') + m_probeStatement : m_probeStatement, true);
        m_prologue = {};
    }

    // A class keyword until its body: a "{" at its depth where no operand is expected.
    struct ClassHead
    {
        bool expectName = false;
        bool declaration = false;
        qsizetype depth = 0;
    };

    struct Prologue
    {
        bool active = false;
        qsizetype depth = 0;
        qsizetype insertAt = 0;
        bool semicolon = false;   // the last directive had none of its own
        bool pendingString = false;
        qsizetype stringEnd = 0;
    };

    Lexer m_lexer;
    const QString m_probe;
    const QString m_probeStatement;
    const QString &m_textProbe;
    std::vector<Context> m_stack;
    QList<Insertion> m_insertions;
    QList<ProcedureInfo> m_functions;
    QSet<QString> m_identifiers;
    Expect m_expect = Expect::Statement;
    Expect m_expectBeforeAsync = Expect::Statement;
    qsizetype m_prevEnd = 0;
    Kind m_prevKind = Kind::Punct;
    QStringView m_prevText;
    qsizetype m_tokens = 0;
    qsizetype m_failedAt = -1;
    qsizetype m_deepest = 1;
    qsizetype m_deepestAt = 0;
    // What the last tokens began, for the next one.
    FunctionHead m_functionHead;
    FunctionHead m_pendingBody;
    QList<ClassHead> m_classHeads;
    Prologue m_prologue;
    Role m_pendingHead = Role::None;
    bool m_afterDot = false;
    bool m_prevRestricted = false;   // return, throw, break, continue, yield: a line ends the statement
    bool m_prevAsync = false;
    bool m_nameAfterAsync = false;   // the last name followed "async" on the same line
    bool m_paramAfterAsync = false;  // ... when that name was the token before this one
    bool m_lastParenAfterAsync = false;
    bool m_evalCallee = false;
    QStringView m_callee;
    bool m_pendingArrow = false;
    bool m_arrowBrace = false;
    bool m_arrowAsync = false;
    qsizetype m_arrowEnd = 0;
};

int lineAt(const QString &code, qsizetype position)
{
    int line = 1;
    for (qsizetype i = 0; i < position && i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == u'\r' && i + 1 < code.size() && code.at(i + 1) == u'\n')
            continue;
        if (isLineEnd(c))
            ++line;
    }
    return line;
}

QString withInsertions(const QString &code, const QList<Insertion> &insertions, bool loopsOnly)
{
    QString out;
    out.reserve(code.size() + insertions.size() * 20);
    qsizetype from = 0;
    for (const Insertion &insertion : insertions) {
        if (loopsOnly && !insertion.loop)
            continue;
        out.append(QStringView(code).mid(from, insertion.position - from));
        out.append(insertion.text);
        from = insertion.position;
    }
    out.append(QStringView(code).mid(from));
    return out;
}

} // namespace

QString hashbangAsComment(QString text)
{
    if (text.startsWith(QLatin1String("#!")))
        text.replace(0, 2, QStringLiteral("//"));
    return text;
}

ScannedSource scanSource(const QString &code, const QString &probeCall, const QString &textProbe, SourceKind kind)
{
    ScannedSource result;
    Scanner scanner(code, probeCall, textProbe, kind);
    result.balanced = scanner.run();
    result.functions = scanner.functions();
    result.identifiers = scanner.identifiers();
    QList<Insertion> &insertions = scanner.insertions();
    if (!result.balanced) {
        result.failedLine = lineAt(code, scanner.failedAt());
        result.instrumented = code;
        result.loopsOnly = code;
        return result;
    }
    result.deepestLine = lineAt(code, scanner.deepestAt());
    if (insertions.isEmpty()) {
        result.instrumented = code;
        result.loopsOnly = code;
        return result;
    }
    std::stable_sort(insertions.begin(), insertions.end(), [](const Insertion &a, const Insertion &b) {
        return a.position != b.position ? a.position < b.position : !a.opens && b.opens;
    });
    result.instrumented = withInsertions(code, insertions, false);
    result.loopsOnly = withInsertions(code, insertions, true);
    return result;
}

} // namespace script::js

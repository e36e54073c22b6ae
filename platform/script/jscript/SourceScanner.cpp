#include "platform/script/jscript/SourceScanner.h"

#include <QSet>

#include <algorithm>

namespace script::js {

namespace {

enum class Kind { Identifier, Number, String, Template, TemplateHead, Regex, Punct };

struct Token
{
    Kind kind;
    qsizetype start;
    qsizetype end;
};

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'$' || c == u'\\';
}

bool isIdentifierPart(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == u'_' || c == u'$' || c == u'\\';
}

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
}

// Splits a text into tokens. Only what decides where code is matters here: words,
// brackets and semicolons are exact, operators are single characters (apart from ++ and --).
class Tokenizer
{
public:
    explicit Tokenizer(const QString &code) : m_s(code), m_n(code.size()) {}

    bool run()
    {
        while (m_ok && skipBlanksAndComments())
            next();
        return m_ok && m_templateBraces.isEmpty();
    }

    const QList<Token> &tokens() const { return m_tokens; }
    QStringView text(const Token &token) const { return QStringView(m_s).mid(token.start, token.end - token.start); }

private:
    bool skipBlanksAndComments()
    {
        while (m_i < m_n) {
            const QChar c = m_s.at(m_i);
            if (c.isSpace()) {
                ++m_i;
            } else if (c == u'/' && m_i + 1 < m_n && m_s.at(m_i + 1) == u'/') {
                while (m_i < m_n && !isLineEnd(m_s.at(m_i)))
                    ++m_i;
            } else if (c == u'/' && m_i + 1 < m_n && m_s.at(m_i + 1) == u'*') {
                const qsizetype close = m_s.indexOf(QLatin1String("*/"), m_i + 2);
                if (close < 0) {
                    m_ok = false;
                    return false;
                }
                m_i = close + 2;
            } else {
                return true;
            }
        }
        return false;
    }

    void push(Kind kind, qsizetype start) { m_tokens.append({kind, start, m_i}); }

    bool regexAllowed() const
    {
        if (m_tokens.isEmpty())
            return true;
        const Token &last = m_tokens.constLast();
        switch (last.kind) {
        case Kind::Punct: {
            const QStringView t = text(last);
            // After the condition of if, while, for and with a statement begins.
            if (t == u")")
                return m_lastParenClosedCondition;
            return t != u"]" && t != u"++" && t != u"--";
        }
        case Kind::TemplateHead:
            return true;
        case Kind::Identifier: {
            static const char *const keywords[] = {"return", "typeof", "instanceof", "in", "of", "new",
                                                   "delete", "void", "throw", "case", "do", "else",
                                                   "yield", "await"};
            const QStringView t = text(last);
            return std::any_of(std::begin(keywords), std::end(keywords),
                               [&](const char *k) { return t == QLatin1String(k); });
        }
        default:
            return false;
        }
    }

    bool followsConditionKeyword() const
    {
        if (m_tokens.isEmpty() || m_tokens.constLast().kind != Kind::Identifier)
            return false;
        const QStringView t = text(m_tokens.constLast());
        return t == u"if" || t == u"while" || t == u"for" || t == u"with";
    }

    void next()
    {
        const qsizetype start = m_i;
        const QChar c = m_s.at(m_i);
        if (isIdentifierStart(c)) {
            while (m_i < m_n && isIdentifierPart(m_s.at(m_i)))
                m_i += m_s.at(m_i) == u'\\' ? 2 : 1;
            m_i = std::min(m_i, m_n);
            push(Kind::Identifier, start);
        } else if (c.isDigit() || (c == u'.' && m_i + 1 < m_n && m_s.at(m_i + 1).isDigit())) {
            while (m_i < m_n && (m_s.at(m_i).isLetterOrNumber() || m_s.at(m_i) == u'.' || m_s.at(m_i) == u'_'))
                ++m_i;
            push(Kind::Number, start);
        } else if (c == u'"' || c == u'\'') {
            scanString(c);
            push(Kind::String, start);
        } else if (c == u'`') {
            ++m_i;
            scanTemplate(start);
        } else if (c == u'/' && regexAllowed()) {
            scanRegex();
            push(Kind::Regex, start);
        } else if (c == u'}' && !m_templateBraces.isEmpty() && m_templateBraces.constLast() == m_braceDepth) {
            // The end of a ${...} substitution: the template literal goes on.
            m_templateBraces.removeLast();
            --m_braceDepth;
            ++m_i;
            scanTemplate(start);
        } else {
            if ((c == u'+' || c == u'-') && m_i + 1 < m_n && m_s.at(m_i + 1) == c)
                ++m_i;
            else if (c == u'{')
                ++m_braceDepth;
            else if (c == u'}')
                --m_braceDepth;
            else if (c == u'(')
                m_parenAfterKeyword.append(followsConditionKeyword());
            else if (c == u')')
                m_lastParenClosedCondition = !m_parenAfterKeyword.isEmpty() && m_parenAfterKeyword.takeLast();
            ++m_i;
            push(Kind::Punct, start);
        }
    }

    void scanString(QChar quote)
    {
        ++m_i;
        while (m_i < m_n) {
            const QChar c = m_s.at(m_i);
            if (c == u'\\') {
                m_i += 2;
            } else if (c == quote) {
                ++m_i;
                return;
            } else if (isLineEnd(c)) {
                break;
            } else {
                ++m_i;
            }
        }
        m_i = std::min(m_i, m_n);
        m_ok = false;
    }

    // From just behind a back tick or a closing brace of a substitution, up to the closing
    // back tick (a complete part) or the next "${" (a head: code follows).
    void scanTemplate(qsizetype start)
    {
        while (m_i < m_n) {
            const QChar c = m_s.at(m_i);
            if (c == u'\\') {
                m_i += 2;
            } else if (c == u'`') {
                ++m_i;
                push(Kind::Template, start);
                return;
            } else if (c == u'$' && m_i + 1 < m_n && m_s.at(m_i + 1) == u'{') {
                m_i += 2;
                ++m_braceDepth;
                m_templateBraces.append(m_braceDepth);
                push(Kind::TemplateHead, start);
                return;
            } else {
                ++m_i;
            }
        }
        m_i = std::min(m_i, m_n);
        m_ok = false;
    }

    void scanRegex()
    {
        ++m_i;
        bool inClass = false;
        while (m_i < m_n) {
            const QChar c = m_s.at(m_i);
            if (isLineEnd(c))
                break;
            if (c == u'\\') {
                m_i += 2;
                continue;
            }
            ++m_i;
            if (c == u'[')
                inClass = true;
            else if (c == u']')
                inClass = false;
            else if (c == u'/' && !inClass) {
                while (m_i < m_n && isIdentifierPart(m_s.at(m_i)))
                    ++m_i;
                return;
            }
        }
        m_i = std::min(m_i, m_n);
        m_ok = false;
    }

    const QString &m_s;
    const qsizetype m_n;
    qsizetype m_i = 0;
    int m_braceDepth = 0;
    QList<int> m_templateBraces;   // brace depth at which each open substitution began
    QList<bool> m_parenAfterKeyword;   // per open parenthesis: the condition of if, while, ...
    bool m_lastParenClosedCondition = false;
    QList<Token> m_tokens;
    bool m_ok = true;
};

enum class Loop { None, While, For };

struct Opener
{
    QChar bracket;
    qsizetype tokenIndex;
    Loop loop = Loop::None;
    QList<qsizetype> semicolons = {};   // token indexes of the for header's separators
};

struct Insertion
{
    qsizetype position;
    QString text;
    bool loop = false;   // a probe of a loop condition
};

class Analyzer
{
public:
    Analyzer(const QString &code, const Tokenizer &tokenizer, const QString &probeCall, const QString &textProbe)
        : m_code(code), m_tz(tokenizer), m_tokens(tokenizer.tokens()), m_probe(probeCall), m_textProbe(textProbe) {}

    QStringList identifiers() const { return QStringList(m_identifiers.cbegin(), m_identifiers.cend()); }

    bool run(QList<ProcedureInfo> &functions, QList<Insertion> &insertions)
    {
        for (qsizetype i = 0; i < m_tokens.size(); ++i) {
            const Token &token = m_tokens.at(i);
            const QStringView text = m_tz.text(token);
            if (token.kind == Kind::Template || token.kind == Kind::TemplateHead) {
                // A part that starts with "}" ends a substitution; a head opens one.
                if (text.startsWith(u'}') && !close(u'{', insertions))
                    return false;
                if (token.kind == Kind::TemplateHead)
                    m_stack.append({.bracket = u'{', .tokenIndex = i});
                continue;
            }
            if (token.kind == Kind::Identifier) {
                if (!afterDot(i))
                    m_identifiers.insert(text.toString());
                if (m_stack.isEmpty() && text == u"function" && startsDeclaration(i))
                    readDeclaration(i, functions);
                if (!m_textProbe.isEmpty() && (text == u"eval" || text == u"Function") && !afterDot(i)
                    && isPunct(i + 1, u"("))
                    wrapTextArgument(i + 1, text == u"eval", insertions);
                if ((text == u"while" || text == u"for") && !afterDot(i) && isPunct(i + 1, u"(")) {
                    m_stack.append({.bracket = u'(', .tokenIndex = i + 1,
                                    .loop = text == u"while" ? Loop::While : Loop::For});
                    ++i;
                }
                continue;
            }
            if (token.kind != Kind::Punct)
                continue;
            if (text == u"(" || text == u"[" || text == u"{") {
                // A function's body probes on entry, after a directive ("use strict") that
                // must come first.
                if (text == u"{" && opensFunctionBody(i) && !(i + 1 < m_tokens.size() && m_tokens.at(i + 1).kind == Kind::String))
                    insertions.append({token.end, m_probe + QLatin1Char(';')});
                m_stack.append({.bracket = text.at(0), .tokenIndex = i});
            } else if (text == u")" || text == u"]" || text == u"}") {
                const QChar open = text == u")" ? u'(' : text == u"]" ? u'[' : u'{';
                if (open == u'(' && !m_stack.isEmpty())
                    m_lastParenOpener = m_stack.constLast().tokenIndex;
                if (!close(open, insertions, i))
                    return false;
            } else if (text == u";" && !m_stack.isEmpty() && m_stack.constLast().loop == Loop::For) {
                m_stack.last().semicolons.append(i);
            } else if (text == u">" && isArrow(i) && !isPunct(i + 1, u"{")) {
                probeArrowBody(i, insertions);
            }
        }
        return m_stack.isEmpty();
    }

private:
    bool isPunct(qsizetype i, QStringView text) const
    {
        return i < m_tokens.size() && m_tokens.at(i).kind == Kind::Punct && m_tz.text(m_tokens.at(i)) == text;
    }

    bool afterDot(qsizetype i) const { return i > 0 && isPunct(i - 1, u"."); }

    bool isIdentifier(qsizetype i, QStringView text) const
    {
        return i >= 0 && i < m_tokens.size() && m_tokens.at(i).kind == Kind::Identifier && m_tz.text(m_tokens.at(i)) == text;
    }

    // The ">" of "=>" (the tokenizer splits operators into characters).
    bool isArrow(qsizetype i) const
    {
        return i > 0 && isPunct(i - 1, u"=") && m_tokens.at(i - 1).end == m_tokens.at(i).start;
    }

    // A "{" that opens the body of a function: after "=>", or after the parameters of a
    // declaration, an expression or a method (a parenthesis that follows no keyword of a
    // statement). One of a block after a call, which a line break allows, is no harm.
    bool opensFunctionBody(qsizetype i) const
    {
        if (i >= 2 && isArrow(i - 1))
            return true;
        if (!isPunct(i - 1, u")") || m_lastParenOpener <= 0)
            return false;
        const qsizetype open = m_lastParenOpener;
        const Token &before = m_tokens.at(open - 1);
        if (before.kind == Kind::Punct)
            return isPunct(open - 1, u"]") || isPunct(open - 1, u"*");   // [Symbol.iterator]() {, function* () {
        if (before.kind != Kind::Identifier)
            return false;
        static const char *const statements[] = {"if", "while", "for", "with", "switch", "catch"};
        const QStringView word = m_tz.text(before);
        if (std::any_of(std::begin(statements), std::end(statements), [&](const char *k) { return word == QLatin1String(k); }))
            return false;
        return !isIdentifier(open - 2, u"extends");   // a class body holds no statements
    }

    bool opens(qsizetype k) const
    {
        const Token &t = m_tokens.at(k);
        if (t.kind == Kind::TemplateHead)
            return true;
        return t.kind == Kind::Punct && (isPunct(k, u"(") || isPunct(k, u"[") || isPunct(k, u"{"));
    }

    bool closes(qsizetype k) const
    {
        const Token &t = m_tokens.at(k);
        if (t.kind == Kind::Template || t.kind == Kind::TemplateHead)
            return m_tz.text(t).startsWith(u'}');
        return t.kind == Kind::Punct && (isPunct(k, u")") || isPunct(k, u"]") || isPunct(k, u"}"));
    }

    bool lineBreakBefore(qsizetype k) const
    {
        const QStringView gap = QStringView(m_code).mid(m_tokens.at(k - 1).end, m_tokens.at(k).start - m_tokens.at(k - 1).end);
        return std::any_of(gap.begin(), gap.end(), [](QChar c) { return isLineEnd(c); });
    }

    // A "?" of a conditional, not of "?." or "??".
    bool isConditional(qsizetype k) const
    {
        const qsizetype at = m_tokens.at(k).start;
        const QChar next = at + 1 < m_code.size() ? m_code.at(at + 1) : QChar();
        const QChar afterNext = at + 2 < m_code.size() ? m_code.at(at + 2) : QChar();
        if (next == u'?' || (at > 0 && m_code.at(at - 1) == u'?'))
            return false;
        return !(next == u'.' && !afterNext.isDigit());
    }

    // The token that ends an arrow function's expression body beginning at `first` (the
    // size at the end of the text), or -1 when a line break may end it before that.
    qsizetype arrowBodyEnd(qsizetype first) const
    {
        int depth = 0;
        int conditionals = 0;
        for (qsizetype k = first; k < m_tokens.size(); ++k) {
            if (closes(k)) {
                if (depth == 0)
                    return k;
                --depth;
            } else if (depth == 0 && (isPunct(k, u",") || isPunct(k, u";"))) {
                return k;
            } else if (depth == 0 && isPunct(k, u":")) {
                if (conditionals == 0)
                    return k;
                --conditionals;
            }
            if (depth == 0 && k > first && lineBreakBefore(k))
                return -1;
            if (opens(k))
                ++depth;
            else if (depth == 0 && isPunct(k, u"?") && isConditional(k))
                ++conditionals;
        }
        return m_tokens.size();
    }

    // x => x * 2 becomes x => (probe, x * 2): a callback without a block probes too.
    void probeArrowBody(qsizetype arrow, QList<Insertion> &insertions) const
    {
        const qsizetype first = arrow + 1;
        const qsizetype end = first < m_tokens.size() ? arrowBodyEnd(first) : -1;
        if (end <= first)
            return;
        insertions.append({m_tokens.at(arrow).end, QLatin1Char('(') + m_probe + QLatin1Char(',')});
        insertions.append({m_tokens.at(end - 1).end, QStringLiteral(")")});
    }

    // The text argument of eval(text) or Function(p1, ..., body) goes through the text
    // probe: code that it compiles probes as the script's own does. eval stays a direct
    // call, with the scope of its caller.
    void wrapTextArgument(qsizetype open, bool first, QList<Insertion> &insertions) const
    {
        int depth = 0;
        qsizetype firstComma = -1;
        qsizetype lastComma = -1;
        qsizetype close = -1;
        for (qsizetype k = open + 1; k < m_tokens.size() && close < 0; ++k) {
            if (closes(k)) {
                if (depth == 0)
                    close = k;
                else
                    --depth;
            } else if (depth == 0 && isPunct(k, u",")) {
                if (firstComma < 0)
                    firstComma = k;
                lastComma = k;
            }
            if (close < 0 && opens(k))
                ++depth;
        }
        if (close < 0 || !isPunct(close, u")"))
            return;
        const qsizetype from = first || lastComma < 0 ? open + 1 : lastComma + 1;
        const qsizetype to = first && firstComma >= 0 ? firstComma : close;
        if (to <= from)
            return;
        insertions.append({m_tokens.at(from).start, m_textProbe + QLatin1Char('(')});
        insertions.append({m_tokens.at(to - 1).end, QStringLiteral(")")});
    }

    // A function word opens a declaration where a statement may begin; after an operator
    // or a keyword that expects an expression it is a function expression.
    bool startsDeclaration(qsizetype i) const
    {
        if (i == 0)
            return true;
        const Token &previous = m_tokens.at(i - 1);
        const QStringView text = m_tz.text(previous);
        if (previous.kind == Kind::Punct)
            return text == u";" || text == u"}" || text == u")" || text == u"]";
        if (previous.kind == Kind::Identifier) {
            static const char *const expressionWords[] = {"return", "typeof", "new", "void", "delete", "in",
                                                          "instanceof", "case", "throw", "yield", "await",
                                                          "default", "export"};
            return std::none_of(std::begin(expressionWords), std::end(expressionWords),
                                [&](const char *k) { return text == QLatin1String(k); });
        }
        return previous.kind != Kind::TemplateHead;
    }

    void readDeclaration(qsizetype i, QList<ProcedureInfo> &functions) const
    {
        qsizetype j = i + 1;
        if (isPunct(j, u"*"))
            ++j;
        if (j >= m_tokens.size() || m_tokens.at(j).kind != Kind::Identifier || !isPunct(j + 1, u"("))
            return;
        ProcedureInfo info;
        info.name = m_tz.text(m_tokens.at(j)).toString();
        info.hasReturnValue = true;   // a JScript function always yields a value
        int depth = 0;
        bool any = false;
        bool trailingComma = false;
        for (qsizetype k = j + 2; k < m_tokens.size(); ++k) {
            const Token &token = m_tokens.at(k);
            const QStringView text = m_tz.text(token);
            if (token.kind == Kind::Punct) {
                if (text == u"(" || text == u"[" || text == u"{") {
                    ++depth;
                } else if (text == u")" || text == u"]" || text == u"}") {
                    if (depth == 0)
                        break;
                    --depth;
                } else if (text == u"," && depth == 0) {
                    ++info.numArgs;
                    trailingComma = true;
                    continue;
                }
            }
            any = true;
            trailingComma = false;
        }
        if (any && !trailingComma)
            ++info.numArgs;
        functions.append(info);
    }

    bool close(QChar open, QList<Insertion> &insertions, qsizetype closer = -1)
    {
        if (m_stack.isEmpty() || m_stack.constLast().bracket != open)
            return false;
        const Opener opener = m_stack.takeLast();
        if (closer < 0 || opener.loop == Loop::None)
            return true;
        const qsizetype afterOpen = m_tokens.at(opener.tokenIndex).end;
        if (opener.loop == Loop::While) {
            insertions.append({afterOpen, m_probe + QLatin1String(" && ("), true});
            insertions.append({m_tokens.at(closer).start, QStringLiteral(")"), true});
        } else if (opener.semicolons.size() == 2) {
            const qsizetype first = opener.semicolons.at(0);
            const qsizetype second = opener.semicolons.at(1);
            if (second == first + 1) {
                insertions.append({m_tokens.at(first).end, QLatin1Char(' ') + m_probe + QLatin1Char(' '), true});
            } else {
                insertions.append({m_tokens.at(first).end, m_probe + QLatin1String(" && ("), true});
                insertions.append({m_tokens.at(second).start, QStringLiteral(")"), true});
            }
        }
        return true;
    }

    const QString &m_code;
    const Tokenizer &m_tz;
    const QList<Token> &m_tokens;
    const QString &m_probe;
    const QString &m_textProbe;
    QList<Opener> m_stack;
    QSet<QString> m_identifiers;
    qsizetype m_lastParenOpener = -1;   // the "(" of the last ")" read
};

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

ScannedSource scanSource(const QString &code, const QString &probeCall, const QString &textProbe)
{
    ScannedSource result;
    Tokenizer tokenizer(code);
    QList<Insertion> insertions;
    Analyzer analyzer(code, tokenizer, probeCall, textProbe);
    result.balanced = tokenizer.run() && analyzer.run(result.functions, insertions);
    result.identifiers = analyzer.identifiers();
    if (!result.balanced || insertions.isEmpty()) {
        result.instrumented = code;
        result.loopsOnly = code;
        return result;
    }
    std::stable_sort(insertions.begin(), insertions.end(),
                     [](const Insertion &a, const Insertion &b) { return a.position < b.position; });
    result.instrumented = withInsertions(code, insertions, false);
    result.loopsOnly = withInsertions(code, insertions, true);
    return result;
}

} // namespace script::js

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
};

class Analyzer
{
public:
    Analyzer(const Tokenizer &tokenizer, const QString &probeCall)
        : m_tz(tokenizer), m_tokens(tokenizer.tokens()), m_probe(probeCall) {}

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
                m_stack.append({.bracket = text.at(0), .tokenIndex = i});
            } else if (text == u")" || text == u"]" || text == u"}") {
                const QChar open = text == u")" ? u'(' : text == u"]" ? u'[' : u'{';
                if (!close(open, insertions, i))
                    return false;
            } else if (text == u";" && !m_stack.isEmpty() && m_stack.constLast().loop == Loop::For) {
                m_stack.last().semicolons.append(i);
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
            insertions.append({afterOpen, m_probe + QLatin1String(" && (")});
            insertions.append({m_tokens.at(closer).start, QStringLiteral(")")});
        } else if (opener.semicolons.size() == 2) {
            const qsizetype first = opener.semicolons.at(0);
            const qsizetype second = opener.semicolons.at(1);
            if (second == first + 1) {
                insertions.append({m_tokens.at(first).end, QLatin1Char(' ') + m_probe + QLatin1Char(' ')});
            } else {
                insertions.append({m_tokens.at(first).end, m_probe + QLatin1String(" && (")});
                insertions.append({m_tokens.at(second).start, QStringLiteral(")")});
            }
        }
        return true;
    }

    const Tokenizer &m_tz;
    const QList<Token> &m_tokens;
    const QString &m_probe;
    QList<Opener> m_stack;
    QSet<QString> m_identifiers;
};

} // namespace

ScannedSource scanSource(const QString &code, const QString &probeCall)
{
    ScannedSource result;
    Tokenizer tokenizer(code);
    QList<Insertion> insertions;
    Analyzer analyzer(tokenizer, probeCall);
    result.balanced = tokenizer.run() && analyzer.run(result.functions, insertions);
    result.identifiers = analyzer.identifiers();
    if (!result.balanced || insertions.isEmpty()) {
        result.instrumented = code;
        return result;
    }
    std::stable_sort(insertions.begin(), insertions.end(),
                     [](const Insertion &a, const Insertion &b) { return a.position < b.position; });
    QString out;
    out.reserve(code.size() + insertions.size() * (probeCall.size() + 5));
    qsizetype from = 0;
    for (const Insertion &insertion : std::as_const(insertions)) {
        out.append(QStringView(code).mid(from, insertion.position - from));
        out.append(insertion.text);
        from = insertion.position;
    }
    out.append(QStringView(code).mid(from));
    result.instrumented = out;
    return result;
}

} // namespace script::js

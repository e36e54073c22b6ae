/*
 * Turns a restriction text such as "[LastName] = 'Meier' AND NOT [FirstName] LIKE 'A%'" into a
 * tree once and then tests each item against it. Lexer splits the text into tokens that remember
 * their offsets. Parser builds Node trees by recursive descent, with OR binding more loosely than
 * AND, and with a nesting limit on NOT and parentheses. evaluate() walks the tree with
 * short-circuiting and compares each property value with its literal according to the value's
 * type. Malformed text throws vb::Error with a German message quoting the filter, and a literal
 * that does not suit a value's type throws TypeMismatch during evaluation.
 */
#include "platform/outlook/ItemFilter.h"

#include <QRegularExpression>
#include <algorithm>
#include <variant>
#include <vector>

#include "platform/outlook/ContactItem.h"
#include "platform/outlook/ContactProperties.h"
#include "platform/outlook/TextOrder_p.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace outlook {

namespace {

// The error code raised for every malformed filter.
constexpr int FilterError = vb::InvalidProcedureCall;
// Parentheses and NOT nest at most this deep: the parser and the evaluation recurse once
// per level, and a filter from outside must not be able to exhaust the stack.
constexpr int MaxNesting = 256;
// A filter quoted in a message is cut to this many characters.
constexpr qsizetype MaxQuotedFilter = 200;

enum class TokenType { Column, Text, Number, Date, Operator, And, Or, Not, Like, Open, Close, End };

struct Token
{
    TokenType type;
    QString text;
    // A zero-based offset into the filter text; messages show it plus one.
    qsizetype position;
};

enum class Op { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Like, NotLike };

struct Literal
{
    // Kept as raw text, because how it is converted depends on the type of the value it meets.
    TokenType type;   // Text, Number or Date
    QString text;
};

} // namespace

// A single struct serves every kind; property, op, value and pattern matter only for Compare.
struct ItemFilter::Node
{
    enum class Kind { And, Or, Not, Compare } kind;
    // And, Or: every operand of one chain, so that a long chain adds no depth; Not: one.
    std::vector<std::unique_ptr<const Node>> operands;
    QString property;
    Op op = Op::Equal;
    Literal value{TokenType::Text, {}};
    // Compiled once while parsing, so matching an item does not rebuild the expression.
    QRegularExpression pattern;   // LIKE
};

namespace {

using Node = ItemFilter::Node;

// simplified() collapses runs of whitespace; a text longer than 200 characters is cut and gets "
// …".
[[noreturn]] void reject(const QString &filter, const QString &why)
{
    QString quoted = filter.simplified();
    if (quoted.size() > MaxQuotedFilter)
        quoted = quoted.left(MaxQuotedFilter) + QStringLiteral(" …");
    throw vb::Error(FilterError, QStringLiteral("Der Filter „%1“ ist ungültig: %2").arg(quoted, why));
}

class Lexer
{
public:
    // Keeps a reference, so the text must outlive the Lexer, as the constructor's argument does in
    // ItemFilter's constructor.
    explicit Lexer(const QString &text) : m_text(text) {}

    // The list always ends with an End token, which lets the parser peek without range checks.
    std::vector<Token> tokens()
    {
        std::vector<Token> result;
        while (true) {
            skipBlanks();
            const qsizetype start = m_pos;
            if (m_pos >= m_text.size()) {
                result.push_back({TokenType::End, {}, start});
                return result;
            }
            const QChar c = m_text.at(m_pos);
            if (c == QLatin1Char('[')) {
                // Trimmed, so "[ FileAs ]" names FileAs; brackets with only blanks inside are
                // rejected.
                const QString name = bracketedName(start).trimmed();
                if (name.isEmpty())
                    reject(m_text, QStringLiteral("in den eckigen Klammern steht kein Eigenschaftsname."));
                result.push_back({TokenType::Column, name, start});
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                result.push_back({TokenType::Text, quoted(c), start});
            } else if (c == QLatin1Char('#')) {
                // The date runs up to the next '#' with no escape; its text is only trimmed here
                // and is checked against the value during comparison.
                const qsizetype close = m_text.indexOf(QLatin1Char('#'), m_pos + 1);
                if (close < 0)
                    reject(m_text, QStringLiteral("das Datum nach Zeichen %1 wird nicht mit # geschlossen.").arg(start + 1));
                result.push_back({TokenType::Date, m_text.mid(m_pos + 1, close - m_pos - 1).trimmed(), start});
                m_pos = close + 1;
            } else if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.'))
                                       && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1).isDigit())) {
                qsizetype end = m_pos + 1;
                while (end < m_text.size() && (m_text.at(end).isDigit() || m_text.at(end) == QLatin1Char('.') || m_text.at(end) == QLatin1Char(',')))
                    ++end;
                result.push_back({TokenType::Number, m_text.mid(m_pos, end - m_pos), start});
                m_pos = end;
            } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
                // '=' always stands alone; '<' or '>' may take a following '=', and '<' may take
                // '>'. So "=<" lexes as "=" followed by "<", which the parser then rejects.
                QString op(c);
                if (m_pos + 1 < m_text.size() && c != QLatin1Char('=')
                    && (m_text.at(m_pos + 1) == QLatin1Char('=') || (c == QLatin1Char('<') && m_text.at(m_pos + 1) == QLatin1Char('>'))))
                    op += m_text.at(m_pos + 1);
                result.push_back({TokenType::Operator, op, start});
                m_pos += op.size();
            } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
                result.push_back({c == QLatin1Char('(') ? TokenType::Open : TokenType::Close, QString(c), start});
                ++m_pos;
            } else if (c.isLetter()) {
                qsizetype end = m_pos;
                while (end < m_text.size() && (m_text.at(end).isLetterOrNumber() || m_text.at(end) == QLatin1Char('_')))
                    ++end;
                const QString word = m_text.mid(m_pos, end - m_pos);
                const QString upper = word.toUpper();
                TokenType type;
                if (upper == QLatin1String("AND"))
                    type = TokenType::And;
                else if (upper == QLatin1String("OR"))
                    type = TokenType::Or;
                else if (upper == QLatin1String("NOT"))
                    type = TokenType::Not;
                else if (upper == QLatin1String("LIKE"))
                    type = TokenType::Like;
                else
                    reject(m_text, QStringLiteral("„%1“ ist hier nicht erlaubt; Eigenschaften stehen in eckigen Klammern, Texte in Apostrophen.").arg(word));
                result.push_back({type, word, start});
                m_pos = end;
            } else {
                reject(m_text, QStringLiteral("das Zeichen „%1“ ist hier nicht erlaubt.").arg(c));
            }
        }
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    // A name in brackets, a closing bracket doubled inside it, as the converter quotes names.
    QString bracketedName(qsizetype start)
    {
        QString name;
        // A doubled "]]" yields one "]": "[a]]b]" names "a]b"; reaching the end of the text
        // unclosed is rejected.
        for (++m_pos; m_pos < m_text.size(); ++m_pos) {
            const QChar c = m_text.at(m_pos);
            if (c != QLatin1Char(']')) {
                name += c;
            } else if (m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == QLatin1Char(']')) {
                name += c;
                ++m_pos;
            } else {
                ++m_pos;
                return name;
            }
        }
        reject(m_text, QStringLiteral("die eckige Klammer nach Zeichen %1 wird nicht geschlossen.").arg(start + 1));
    }

    // The same doubling applies to the opening quote character, so 'O''Brien' gives O'Brien, while
    // the other kind of quote is an ordinary character.
    QString quoted(QChar quote)
    {
        const qsizetype start = m_pos++;
        QString value;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos++);
            if (c != quote) {
                value += c;
            } else if (m_pos < m_text.size() && m_text.at(m_pos) == quote) {
                value += quote;
                ++m_pos;
            } else {
                return value;
            }
        }
        reject(m_text, QStringLiteral("der Text nach Zeichen %1 wird nicht geschlossen.").arg(start + 1));
    }

    const QString &m_text;
    qsizetype m_pos = 0;
};

// '%' becomes ".*", '_' becomes '.', and everything else is escaped; anchoring requires the whole
// text to match, so 'M%er' matches "Meier" and "mer" but not "Meiers".
QRegularExpression likePattern(const QString &pattern)
{
    QString regex;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('%'))
            regex += QLatin1String(".*");
        else if (c == QLatin1Char('_'))
            regex += QLatin1Char('.');
        else
            regex += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(regex),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

class Parser
{
public:
    Parser(const QString &text, std::vector<Token> tokens) : m_text(text), m_tokens(std::move(tokens)) {}

    // An empty filter is rejected; leftover tokens such as the ")" in "[A]='x')" are rejected
    // after the top expression.
    std::unique_ptr<const Node> parse()
    {
        if (peek().type == TokenType::End)
            reject(m_text, QStringLiteral("er enthält keine Bedingung."));
        auto root = orExpression();
        if (peek().type != TokenType::End)
            unexpected(QStringLiteral("das Ende des Filters"));
        return root;
    }

private:
    // The End token is never taken by any method, so m_index stays within the vector.
    const Token &peek() const { return m_tokens.at(m_index); }
    Token take() { return m_tokens.at(m_index++); }

    [[noreturn]] void unexpected(const QString &expected) const
    {
        const Token &t = peek();
        const QString found = t.type == TokenType::End ? QStringLiteral("das Ende") : QStringLiteral("„%1“").arg(t.text);
        reject(m_text, QStringLiteral("bei Zeichen %1 steht %2, erwartet wird %3.").arg(t.position + 1).arg(found, expected));
    }

    // The operands joined by one operator, as one node; a single operand stands alone.
    template<typename Operand>
    std::unique_ptr<const Node> chain(Node::Kind kind, TokenType joiner, Operand operand)
    {
        auto first = operand();
        if (peek().type != joiner)
            return first;
        auto node = std::make_unique<Node>();
        node->kind = kind;
        node->operands.push_back(std::move(first));
        while (peek().type == joiner) {
            take();
            node->operands.push_back(operand());
        }
        return node;
    }

    std::unique_ptr<const Node> orExpression()
    {
        return chain(Node::Kind::Or, TokenType::Or, [this] { return andExpression(); });
    }

    std::unique_ptr<const Node> andExpression()
    {
        return chain(Node::Kind::And, TokenType::And, [this] { return unary(); });
    }

    std::unique_ptr<const Node> unary()
    {
        const TokenType type = peek().type;
        if (type != TokenType::Not && type != TokenType::Open)
            return comparison();
        // Only NOT and '(' recurse, so only they count; the counter is lowered again afterwards,
        // so groups that follow one another do not add up, and the 257th nested level is rejected.
        if (++m_depth > MaxNesting) {
            reject(m_text, QStringLiteral("Klammern und NOT sind bei Zeichen %1 tiefer als %2 Ebenen verschachtelt.")
                               .arg(peek().position + 1)
                               .arg(MaxNesting));
        }
        take();
        std::unique_ptr<const Node> result;
        if (type == TokenType::Not) {
            auto node = std::make_unique<Node>();
            node->kind = Node::Kind::Not;
            // NOT applies to the next unary only: "NOT [A]='x' AND [B]='y'" means (NOT A) AND B.
            node->operands.push_back(unary());
            result = std::move(node);
        } else {
            result = orExpression();
            if (peek().type != TokenType::Close)
                unexpected(QStringLiteral("„)“"));
            take();
        }
        --m_depth;
        return result;
    }

    // The property must come first in brackets; NOT here is accepted only as "NOT LIKE", and LIKE
    // takes only a quoted text, never a number or a date.
    std::unique_ptr<const Node> comparison()
    {
        if (peek().type != TokenType::Column)
            unexpected(QStringLiteral("eine Eigenschaft in eckigen Klammern"));
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::Compare;
        node->property = take().text;
        bool negated = false;
        if (peek().type == TokenType::Not) {
            take();
            negated = true;
            if (peek().type != TokenType::Like)
                unexpected(QStringLiteral("LIKE"));
        }
        if (peek().type == TokenType::Like) {
            take();
            node->op = negated ? Op::NotLike : Op::Like;
            if (peek().type != TokenType::Text)
                unexpected(QStringLiteral("ein Text in Apostrophen"));
            node->value = {TokenType::Text, take().text};
            node->pattern = likePattern(node->value.text);
            return node;
        }
        if (peek().type != TokenType::Operator)
            unexpected(QStringLiteral("ein Vergleichsoperator"));
        static const QHash<QString, Op> ops{{QStringLiteral("="), Op::Equal},      {QStringLiteral("<>"), Op::NotEqual},
                                            {QStringLiteral("<"), Op::Less},       {QStringLiteral("<="), Op::LessEqual},
                                            {QStringLiteral(">"), Op::Greater},    {QStringLiteral(">="), Op::GreaterEqual}};
        // The lexer produces only these six operator texts, so the lookup always finds one.
        node->op = ops.value(take().text);
        const TokenType type = peek().type;
        if (type != TokenType::Text && type != TokenType::Number && type != TokenType::Date)
            unexpected(QStringLiteral("ein Wert"));
        node->value = {type, take().text};
        return node;
    }

    const QString &m_text;
    std::vector<Token> m_tokens;
    size_t m_index = 0;
    int m_depth = 0;
};

// The LIKE operators are handled before this is called; they would give false here.
bool holds(Op op, int order)
{
    switch (op) {
    case Op::Equal: return order == 0;
    case Op::NotEqual: return order != 0;
    case Op::Less: return order < 0;
    case Op::LessEqual: return order <= 0;
    case Op::Greater: return order > 0;
    case Op::GreaterEqual: return order >= 0;
    default: return false;
    }
}

template<typename T>
int orderOf(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool compare(const Node &node, const vb::Variant &value)
{
    // A null or empty value matches no comparison at all, not even <> or NOT LIKE, so NOT around
    // such a comparison yields true.
    if (value.isNull() || value.isEmpty())
        return false;
    if (node.op == Op::Like || node.op == Op::NotLike) {
        const bool match = node.pattern.match(vb::CStr(value)).hasMatch();
        return node.op == Op::Like ? match : !match;
    }
    const Literal &literal = node.value;
    // A date value needs a # or quoted literal that parses as a date, and a numeric value needs a
    // number or quoted text that parses as a number; anything else raises TypeMismatch.
    if (value.type() == vb::vbDate) {
        double date = 0;
        if (literal.type == TokenType::Number || !vb::parseDate(literal.text, date))
            throw vb::Error(vb::TypeMismatch, QStringLiteral("„%1“ ist kein Datum für [%2].").arg(literal.text, node.property));
        return holds(node.op, orderOf(value.dateValue(), date));
    }
    if (value.isNumber()) {
        double number = 0;
        if (literal.type == TokenType::Date || !vb::parseNumber(literal.text, number))
            throw vb::Error(vb::TypeMismatch, QStringLiteral("„%1“ ist keine Zahl für [%2].").arg(literal.text, node.property));
        return holds(node.op, orderOf(vb::CDbl(value), number));
    }
    const QString text = vb::CStr(value);
    double number = 0, literalNumber = 0;
    // A text value meets a number literal numerically when both parse: "10" > 9 holds, although
    // text order would put "10" first.
    if (literal.type == TokenType::Number && vb::parseNumber(text, number) && vb::parseNumber(literal.text, literalNumber))
        return holds(node.op, orderOf(number, literalNumber));
    // Equality ignores case; the ordering operators use compareTexts.
    if (node.op == Op::Equal || node.op == Op::NotEqual)
        return holds(node.op, text.compare(literal.text, Qt::CaseInsensitive));
    return holds(node.op, compareTexts(text, literal.text));
}

vb::Variant propertyValue(const ContactItem &item, const QString &name)
{
    // Standard properties are asked for in their own spelling, and any other name is looked up
    // among the user properties as written.
    const QString standard = standardContactProperty(name);
    return standard.isEmpty() ? item.userProperty(name) : item.property(standard);
}

bool evaluate(const Node &node, const ContactItem &item)
{
    switch (node.kind) {
    case Node::Kind::And:
        // all_of and any_of stop at the first decisive operand, so later operands, and any type
        // errors they would raise, are skipped.
        return std::all_of(node.operands.begin(), node.operands.end(),
                           [&](const auto &operand) { return evaluate(*operand, item); });
    case Node::Kind::Or:
        return std::any_of(node.operands.begin(), node.operands.end(),
                           [&](const auto &operand) { return evaluate(*operand, item); });
    case Node::Kind::Not: return !evaluate(*node.operands.front(), item);
    case Node::Kind::Compare: break;
    }
    // A comparison on an item that is not a contact is false, which makes NOT around it true.
    if (item.typeName() != QLatin1String(ContactItemTypeName))
        return false;   // other items have no contact properties to compare
    return compare(node, propertyValue(item, node.property));
}

} // namespace

ItemFilter::ItemFilter(const QString &text)
{
    // Parse errors throw out of the constructor, so every ItemFilter that exists has a root.
    m_root = Parser(text, Lexer(text).tokens()).parse();
}

ItemFilter::~ItemFilter() = default;

bool ItemFilter::matches(const ContactItem &item) const
{
    return evaluate(*m_root, item);
}

QString ItemFilter::quoteText(const QString &value)
{
    // Doubles apostrophes to match the lexer's rule: O'Brien becomes 'O''Brien'.
    return QLatin1Char('\'') + QString(value).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

} // namespace outlook

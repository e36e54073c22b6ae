#include "platform/ado/WrappedReads.h"

#include <algorithm>

namespace ado {

namespace {

// The name of the derived table, and what stands behind its bracket.
const QString Alias = QStringLiteral("drc_read");

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The closing quote of Firebird's other quoting of a text (q'{...}', q'!...!'), which ends with
// the closer of the character that opened it.
QChar alternateQuoteEnd(QChar open)
{
    switch (open.unicode()) {
    case u'(': return u')';
    case u'[': return u']';
    case u'{': return u'}';
    case u'<': return u'>';
    default: return open;
    }
}

// A text, quoted name or comment of a statement: where it ends (the index behind it), and
// whether it is a comment.
struct Quoted
{
    qsizetype end = -1;   // -1: none begins there
    bool comment = false;
};

qsizetype behindQuote(const QString &s, qsizetype from, QChar quote, bool backslashEscapes)
{
    // A doubled quote stands for itself and goes on, as does an escaped character.
    for (qsizetype j = from; j < s.size(); ++j) {
        if (backslashEscapes && s.at(j) == u'\\') {
            ++j;
            continue;
        }
        if (s.at(j) != quote)
            continue;
        if (j + 1 < s.size() && s.at(j + 1) == quote)
            ++j;
        else
            return j + 1;
    }
    return s.size();
}

// What begins at i, as the store reads its statements.
Quoted quotedAt(const QString &s, qsizetype i, SqlDialect::Kind kind)
{
    const qsizetype size = s.size();
    const QChar c = s.at(i);
    const QChar next = i + 1 < size ? s.at(i + 1) : QChar();
    const bool afterWord = i > 0 && isWordCharacter(s.at(i - 1));
    if (c == u'-' && next == u'-') {
        // A line comment ends with the line, at a line feed.
        const qsizetype lineEnd = s.indexOf(u'\n', i);
        return {lineEnd < 0 ? size : lineEnd + 1, true};
    }
    if (c == u'/' && next == u'*') {
        // PostgreSQL's block comments nest.
        int depth = 0;
        for (qsizetype j = i; j + 1 < size; ++j) {
            if (s.at(j) == u'/' && s.at(j + 1) == u'*') {
                ++depth;
                ++j;
            } else if (s.at(j) == u'*' && s.at(j + 1) == u'/') {
                if (--depth == 0 || kind != SqlDialect::PostgreSql)
                    return {j + 2, true};
                ++j;
            }
        }
        return {size, true};
    }
    if (kind == SqlDialect::Firebird && (c == u'q' || c == u'Q') && next == u'\'' && i + 2 < size && !afterWord) {
        const QChar close = alternateQuoteEnd(s.at(i + 2));
        qsizetype j = i + 3;
        while (j + 1 < size && !(s.at(j) == close && s.at(j + 1) == u'\''))
            ++j;
        return {qMin(j + 2, size), false};
    }
    if (kind == SqlDialect::PostgreSql && c == u'$' && !afterWord) {
        // A text in dollar quotes: $$…$$ or $tag$…$tag$, the tag a name.
        qsizetype j = i + 1;
        while (j < size && (s.at(j).isLetter() || s.at(j) == u'_' || (j > i + 1 && s.at(j).isDigit())))
            ++j;
        if (j < size && s.at(j) == u'$') {
            const QString tag = s.mid(i, j - i + 1);
            const qsizetype closing = s.indexOf(tag, j + 1);
            return {closing < 0 ? size : closing + tag.size(), false};
        }
        return {};
    }
    if (kind == SqlDialect::PostgreSql && (c == u'E' || c == u'e') && next == u'\'' && !afterWord)
        return {behindQuote(s, i + 2, u'\'', true), false};
    if (c == u'\'' || c == u'"')
        return {behindQuote(s, i + 1, c, false), false};
    return {};
}

// The next piece of the statement at or after i that the store reads, passing over blanks,
// the character skipped and comments: a text or quoted name as a whole, else one character.
// Where none follows, both ends are the statement's end.
struct Piece
{
    qsizetype begin, end;
};

Piece nextPiece(const QString &s, qsizetype i, SqlDialect::Kind kind, QChar skipped)
{
    while (i < s.size()) {
        if (s.at(i).isSpace() || s.at(i) == skipped) {
            ++i;
            continue;
        }
        const Quoted quoted = quotedAt(s, i, kind);
        if (quoted.end < 0)
            return {i, i + 1};
        if (!quoted.comment)
            return {i, quoted.end};
        i = quoted.end;
    }
    return {s.size(), s.size()};
}

} // namespace

QString WrappedReads::body(const QString &statement) const
{
    qsizetype begin = -1, end = 0;
    bool ended = false;
    for (Piece piece = nextPiece(statement, 0, m_dialect.kind(), QChar()); piece.begin < statement.size();
         piece = nextPiece(statement, piece.end, m_dialect.kind(), QChar())) {
        if (statement.at(piece.begin) == u';') {
            ended = begin >= 0;
            continue;
        }
        // Another statement behind the first: no derived table holds both.
        if (ended)
            return QString();
        if (begin < 0)
            begin = piece.begin;
        end = piece.end;
    }
    return begin < 0 ? QString() : statement.mid(begin, end - begin);
}

QString WrappedReads::firstWord(const QString &statement) const
{
    // Every statement a store runs is asked: only the comments before the word are scanned.
    const Piece first = nextPiece(statement, 0, m_dialect.kind(), u'(');
    qsizetype end = first.begin;
    while (end < statement.size() && isWordCharacter(statement.at(end)))
        ++end;
    return statement.mid(first.begin, end - first.begin).toUpper();
}

bool WrappedReads::reads(const QString &statement) const
{
    if (SqlDialect::isReading(statement))
        return true;
    const QString word = firstWord(statement);
    return word == u"SELECT" || word == u"WITH";
}

QString WrappedReads::wrapped(const QString &statement, const QStringList &reads) const
{
    const bool readOtherwise = std::any_of(reads.cbegin(), reads.cend(), [](const QString &r) { return !r.isEmpty(); });
    const QString inner = readOtherwise ? body(statement) : QString();
    if (inner.isEmpty())
        return QString();
    QStringList derived, selected;
    for (qsizetype i = 0; i < reads.size(); ++i) {
        const QString name = QStringLiteral("C%1").arg(i + 1);
        const QString column = Alias + u'.' + name;
        derived << name;
        selected << (reads.at(i).isEmpty() ? column : QString(reads.at(i)).replace(QLatin1String("%1"), column));
    }
    // The statement stands on lines of its own, so that no comment of it reaches the closing bracket.
    return QStringLiteral("SELECT %1 FROM (\n%2\n) %3 (%4)")
        .arg(selected.join(QStringLiteral(", ")), inner, Alias, derived.join(QStringLiteral(", ")));
}

std::optional<QString> WrappedReads::known(const QString &statement) const
{
    if (const auto it = m_texts.constFind(statement); it != m_texts.constEnd())
        return *it;
    if (fieldsOf(statement))
        return statement;
    return std::nullopt;
}

void WrappedReads::learn(const QString &statement, const QString &text, const QList<FieldInfo> &fields)
{
    constexpr qsizetype Kept = 512;
    if (m_texts.size() >= Kept)
        clear();
    m_texts.insert(statement, text);
    if (text != statement)
        m_fields.insert(text, fields);
}

const QList<FieldInfo> *WrappedReads::fieldsOf(const QString &text) const
{
    if (m_fields.isEmpty())
        return nullptr;
    if (const auto it = m_fields.constFind(text); it != m_fields.constEnd())
        return &*it;
    // A recordset's limit of rows goes behind the text or around it.
    if (!text.contains(QStringLiteral(") ") + Alias + QStringLiteral(" (")))
        return nullptr;
    const auto it = m_fields.constFind(m_dialect.unlimitedSelect(text));
    return it == m_fields.constEnd() ? nullptr : &*it;
}

void WrappedReads::clear()
{
    m_texts.clear();
    m_fields.clear();
}

} // namespace ado

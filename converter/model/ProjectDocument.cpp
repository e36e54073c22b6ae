#include "converter/model/ProjectDocument.h"

#include "common/TextCodec.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <cctype>
#include <cstring>
#include <string_view>
#include <unordered_set>

namespace converter::ProjectDocument {

namespace {

// How much of a faulty line an error text quotes: a hostile file may be one line of
// many megabytes.
constexpr qsizetype QuotedBytes = 200;

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The piece of the line around offset at which reading stopped, at most QuotedBytes long;
// "…" marks where the line goes on.
QString excerptAt(const QByteArray &utf8, qsizetype offset)
{
    offset = qBound<qsizetype>(0, offset, utf8.size());
    qsizetype start = offset;
    while (start > 0 && utf8.at(start - 1) != '\n' && offset - start < QuotedBytes / 2)
        --start;
    qsizetype end = offset;
    while (end < utf8.size() && utf8.at(end) != '\n' && utf8.at(end) != '\r' && end - start < QuotedBytes)
        ++end;
    const bool cutInFront = start > 0 && utf8.at(start - 1) != '\n';
    const bool cutBehind = end < utf8.size() && utf8.at(end) != '\n' && utf8.at(end) != '\r';
    // Never half a character at either cut.
    while (start < end && isContinuationByte(utf8.at(start)))
        ++start;
    while (end > start && end < utf8.size() && isContinuationByte(utf8.at(end)))
        --end;
    QString text = QString::fromUtf8(utf8.constData() + start, end - start).trimmed();
    if (cutInFront)
        text.prepend(QStringLiteral("…"));
    if (cutBehind)
        text.append(QStringLiteral("…"));
    return text;
}

QString declaredEncoding(const QByteArray &bytes)
{
    static const QRegularExpression declaration(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']+)[\"']"));
    const auto match = declaration.match(QString::fromLatin1(bytes.left(256)));
    return match.hasMatch() ? match.captured(1).trimmed().toLower() : QString();
}

// The text of a project file: a byte-order mark (or a UTF-16 or UTF-32 start) decides
// first, then the encoding that the XML declaration names; without either the file is
// UTF-8, or Windows-1252 when it is not valid UTF-8.
QString projectText(const QByteArray &bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    const auto wide = QStringConverter::encodingForData(data, u'<');
    if (wide && *wide != QStringConverter::Utf8) {
        QStringDecoder decoder(*wide);
        return decoder(data);
    }
    const QString encoding = declaredEncoding(data);
    // Files declared as Latin-1 were written on Windows and may hold its characters (the
    // euro sign) in the range that Latin-1 leaves to control codes.
    if (encoding == QLatin1String("iso-8859-1") || encoding == QLatin1String("latin1")
        || encoding == QLatin1String("windows-1252") || encoding == QLatin1String("cp1252"))
        return common::FromWindows1252(data);
    if (!encoding.isEmpty() && encoding != QLatin1String("utf-8")) {
        QStringDecoder decoder(encoding.toLatin1().constData());
        if (decoder.isValid()) {
            const QString text = decoder(data);
            if (!decoder.hasError())
                return text;
        }
    }
    return common::DecodeText(data);
}

// Where the text holds a character reference to NUL ("&#0;", "&#x00;"), which XML does
// not allow and which the parser would turn into the end of the value; -1 when there is
// none. Comments, CDATA sections and processing instructions hold no references.
qsizetype nulReference(const QByteArray &utf8)
{
    const char *const data = utf8.constData();
    const qsizetype size = utf8.size();
    auto startsAt = [&](qsizetype at, const char *prefix) {
        const qsizetype length = qsizetype(std::strlen(prefix));
        return at + length <= size && std::memcmp(data + at, prefix, size_t(length)) == 0;
    };
    auto skipTo = [&](qsizetype from, const char *terminator) {
        const qsizetype at = utf8.indexOf(terminator, from);
        return at < 0 ? size : at + qsizetype(std::strlen(terminator));
    };
    qsizetype i = 0;
    while (i < size) {
        const char c = data[i];
        if (c == '<') {
            if (startsAt(i, "<!--"))
                i = skipTo(i + 4, "-->");
            else if (startsAt(i, "<![CDATA["))
                i = skipTo(i + 9, "]]>");
            else if (startsAt(i, "<?"))
                i = skipTo(i + 2, "?>");
            else
                ++i;
            continue;
        }
        if (c == '&' && i + 2 < size && data[i + 1] == '#') {
            qsizetype j = i + 2;
            const bool hex = data[j] == 'x' || data[j] == 'X';
            if (hex)
                ++j;
            const qsizetype digitsFrom = j;
            bool zero = true;
            while (j < size && (hex ? std::isxdigit(static_cast<unsigned char>(data[j]))
                                    : std::isdigit(static_cast<unsigned char>(data[j])))) {
                zero = zero && data[j] == '0';
                ++j;
            }
            if (j > digitsFrom && j < size && data[j] == ';' && zero)
                return i;
            i = j;
            continue;
        }
        ++i;
    }
    return -1;
}

QString rejected(const QString &reason, const QByteArray &utf8, qsizetype offset)
{
    return reason + QStringLiteral(": ") + excerptAt(utf8, offset);
}

qsizetype offsetOf(const pugi::xml_node &node)
{
    const ptrdiff_t offset = node.offset_debug();
    return offset < 0 ? 0 : qsizetype(offset);
}

// Checks what the parser lets pass: one root element, every attribute name once per
// element, and no deeper nesting than MaxDepth. Walks the tree without recursion, so that
// a hostile depth costs no stack. "" when the document is sound.
QString structureFault(const pugi::xml_document &document, const QByteArray &utf8)
{
    int roots = 0;
    for (const pugi::xml_node &child : document.children()) {
        if (child.type() == pugi::node_element && ++roots > 1)
            return rejected(QStringLiteral("Das Dokument hat mehr als ein Wurzelelement"), utf8, offsetOf(child));
    }
    std::unordered_set<std::string_view> names;
    int depth = 0;
    pugi::xml_node node = document.first_child();
    while (node) {
        if (node.type() == pugi::node_element) {
            names.clear();
            for (const pugi::xml_attribute &attribute : node.attributes()) {
                if (!names.insert(attribute.name()).second)
                    return rejected(QStringLiteral("Das Attribut %1 ist in einem Element doppelt angegeben")
                                        .arg(QString::fromUtf8(attribute.name())),
                                    utf8, offsetOf(node));
            }
        }
        if (node.first_child()) {
            if (++depth > MaxDepth)
                return rejected(QStringLiteral("Die Elemente sind tiefer als %1 Ebenen ineinander verschachtelt")
                                    .arg(MaxDepth),
                                utf8, offsetOf(node));
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (node)
            node = node.next_sibling();
    }
    return QString();
}

} // namespace

QString tooLargeText(qint64 size)
{
    return QStringLiteral("Die Datei ist mit %1 MB zu groß für eine Projektdatei (höchstens %2 MB).")
        .arg((size + 1024 * 1024 - 1) / (1024 * 1024))
        .arg(MaxFileSize / (1024 * 1024));
}

XmlDocumentPtr read(const QByteArray &bytes, QString &errorText)
{
    if (bytes.size() > MaxFileSize) {
        errorText = tooLargeText(bytes.size());
        return {};
    }
    const QByteArray utf8 = projectText(bytes).toUtf8();
    const qsizetype nul = nulReference(utf8);
    if (nul >= 0) {
        errorText = rejected(QStringLiteral("Das Dokument verweist auf das Zeichen 0, das in XML nicht erlaubt ist"),
                             utf8, nul);
        return {};
    }

    auto document = std::make_shared<pugi::xml_document>();
    // Line ends stay as written: element texts such as the project name are stored with
    // their CR LF, which end-of-line normalisation would turn into LF.
    const unsigned options = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_declaration | pugi::parse_pi;
    const pugi::xml_parse_result result =
        document->load_buffer(utf8.constData(), size_t(utf8.size()), options, pugi::encoding_utf8);
    if (!result) {
        errorText = excerptAt(utf8, qsizetype(result.offset));
        return {};
    }
    errorText = structureFault(*document, utf8);
    if (!errorText.isEmpty())
        return {};
    if (!document->child("PROJECT")) {
        errorText = QStringLiteral("Das Element PROJECT fehlt.");
        return {};
    }
    return document;
}

} // namespace converter::ProjectDocument

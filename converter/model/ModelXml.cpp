/*
 * Reads and writes attribute and element values through the converter's CXMLADO helper, which
 * xmlOf fetches and checks. Each reader passes its default to the helper as the fallback text and
 * converts the answer. When the conversion fails, the reader returns the default and logs a German
 * warning naming the attribute or element, so no conversion error reaches the caller. The text
 * helpers forward to the common token functions, and elementChildren reduces a node's children to
 * its elements.
 */
#include "converter/model/ModelXml.h"

#include "common/TokenCoding.h"
#include "converter/model/CConverter.h"
#include "converter/model/CLogs.h"
#include "converter/model/CXMLADO.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

#include <QRegularExpression>
#include <cmath>

namespace converter {

namespace {

// One damaged value must not cost the user the whole project: it takes its default, and
// the event log names where it stood.
void warnBadValue(CConverter *converter, const QString &kind, const QString &text, const QString &where,
                  const QString &defaultText)
{
    // Without a converter or its log the warning is dropped; the caller still uses the default.
    if (!converter || !converter->Logs())
        return;
    // Joined rather than arg()-substituted: the text comes from the file and may hold "%1".
    converter->Logs()->AddLog(QStringLiteral("Ungültiger ") + kind + QStringLiteral(" \"") + text + QStringLiteral("\" ")
                              + where + QStringLiteral("; der Vorgabewert ") + defaultText
                              + QStringLiteral(" wird verwendet."));
}

QString attributePlace(const pugi::xml_node &node, const QString &name)
{
    return QStringLiteral("im Attribut ") + CXMLADO::nameForm(name) + QStringLiteral(" des Elements ")
        + QString::fromUtf8(node.name());
}

void warnBadNumber(CConverter *converter, const pugi::xml_node &node, const QString &name, const QString &text,
                   int defaultValue)
{
    warnBadValue(converter, QStringLiteral("Zahlenwert"), text, attributePlace(node, name),
                 QString::number(defaultValue));
}

} // namespace

QString decodeScriptText(const QString &stored)
{
    return common::EscapeText(common::UmlautPlaceholders(stored, false), false);
}

QString escapedText(const QString &text)
{
    return common::EscapeText(text, true);
}

CXMLADO *xmlOf(CConverter *converter)
{
    // A null converter and a converter without an XML helper both raise error 91 rather than
    // answering null.
    if (!converter || !converter->XMLLib())
        throw vb::Error(vb::ObjectVariableNotSet);
    return converter->XMLLib();
}

int readNumberAttribute(CConverter *converter, const pugi::xml_node &node, const QString &name, int defaultValue)
{
    const QString text = xmlOf(converter)->ReadAttribute(node, name, vb::Variant(QString::number(defaultValue)));
    try {
        // Example with default 5: a missing attribute comes back as "5" and reads as 5; "abc"
        // makes CLng throw, so 5 is returned and the log names the attribute and its element.
        return vb::CLng(vb::Variant(text));
    } catch (const vb::Error &) {
        warnBadNumber(converter, node, name, text, defaultValue);
        return defaultValue;
    }
}

int readLeadingNumberAttribute(CConverter *converter, const pugi::xml_node &node, const QString &name,
                               int defaultValue)
{
    // Captures an optional sign and digits with at most one decimal point after leading blanks;
    // "12.7kg" captures "12.7", and the trailing text is ignored.
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const QString text = xmlOf(converter)->ReadAttribute(node, name, vb::Variant(QString::number(defaultValue)));
    const auto match = leading.match(text);
    if (!match.hasMatch()) {
        warnBadNumber(converter, node, name, text, defaultValue);
        return defaultValue;
    }
    // nearbyint rounds in the current rounding mode, by default to nearest with ties to even: 12.7
    // gives 13 and 2.5 gives 2.
    const double value = std::nearbyint(match.captured(1).toDouble());
    // A value outside the int range would overflow the cast, so "3000000000" warns and returns the
    // default.
    if (value > 2147483647.0 || value < -2147483648.0) {
        warnBadNumber(converter, node, name, text, defaultValue);
        return defaultValue;
    }
    return int(value);
}

bool readFlagAttribute(CConverter *converter, const pugi::xml_node &node, const QString &name, bool defaultValue)
{
    // The default is spelled TRUE or FALSE, so that a missing attribute converts back through
    // CBool to the same flag.
    const QString defaultText = defaultValue ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    const QString text = xmlOf(converter)->ReadAttribute(node, name, vb::Variant(defaultText));
    try {
        return vb::CBool(vb::Variant(text));
    } catch (const vb::Error &) {
        warnBadValue(converter, QStringLiteral("Wahrheitswert"), text, attributePlace(node, name), defaultText);
        return defaultValue;
    }
}

int readNumberElement(CConverter *converter, const QString &path, int defaultValue)
{
    // The null node lets ReadNode resolve path from the document element; the warning names only
    // the last segment of the path.
    const QString text = xmlOf(converter)->ReadNode(path, pugi::xml_node(), vb::Variant(QString::number(defaultValue)));
    try {
        return vb::CLng(vb::Variant(text));
    } catch (const vb::Error &) {
        warnBadValue(converter, QStringLiteral("Zahlenwert"), text,
                     QStringLiteral("im Element ") + CXMLADO::nameForm(path.section(u'/', -1)),
                     QString::number(defaultValue));
        return defaultValue;
    }
}

void writeAttributes(CConverter *converter, pugi::xml_node node,
                     std::initializer_list<std::pair<const char *, QString>> attributes)
{
    CXMLADO *xml = xmlOf(converter);
    // Attributes are written in list order, each through WriteNodeAttribute, so names and values
    // get the helper's coding.
    for (const auto &[name, value] : attributes)
        xml->WriteNodeAttribute(node, QString::fromLatin1(name), value);
}

QList<pugi::xml_node> elementChildren(const pugi::xml_node &node)
{
    QList<pugi::xml_node> children;
    // Only node_element children are kept, in document order; text, comments and other node kinds
    // between items are skipped.
    for (const pugi::xml_node &child : node.children()) {
        if (child.type() == pugi::node_element)
            children.append(child);
    }
    return children;
}

} // namespace converter

/*
 * Stores the session variables in a keyed collection of variants. PutVariable and LoadFromString
 * write text entries as 'KEY' + token + value, and GetVariable, Key and Value split them again.
 * QueryString, GetDefaultQueryString and GetAsScriptObject turn the entries into text for web
 * requests and pages. The token is shared state used by every split except the macro step of
 * GetVariable, so entries stored before setToken are read with the new token.
 */
#include "framework/OvelSession.h"

#include <QDate>
#include <QStringList>
#include <QTime>

#include "common/StringHelpers.h"
#include "common/TokenCoding.h"
#include "framework/SnapInLoader_p.h"
#include "framework/SqlDateText.h"
#include "platform/com/Dispatch.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace OvelInterface {

namespace {

const QStringList DefaultNames = {
    QStringLiteral("VKSESSIONID"),   QStringLiteral("VKMANDANTID"),   QStringLiteral("VKGROUPID"),
    QStringLiteral("VKUSERNAME"),    QStringLiteral("VKMANDANTNAME"), QStringLiteral("VKGROUPNAME"),
    QStringLiteral("VKAPPLICATIONNAME"),
};

const QString CrLf = QStringLiteral("\r\n");

// A session variable that holds a password stays inside the process.
bool namesPassword(const QString &key)
{
    // Matching is by substring of the upper-cased key, so 'DB_PWD' and 'USERPASSWORD' are both
    // held back.
    const QString upper = key.toUpper();
    for (const QLatin1StringView word : {QLatin1StringView("PASSWORD"), QLatin1StringView("PASSWORT"),
                                         QLatin1StringView("KENNWORT"), QLatin1StringView("PWD")}) {
        if (upper.contains(word))
            return true;
    }
    return false;
}

// A key that can stand after "this." as it is: anything else could add script code.
bool isScriptName(const QString &name)
{
    // isLetter also accepts non-ASCII letters, but the loop below rejects them, so only ASCII
    // names that do not start with a digit pass: '2X' and 'A-B' fail, '_X1' passes.
    if (name.isEmpty() || !(name.at(0).isLetter() || name.at(0) == u'_'))
        return false;
    for (const QChar c : name) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
        if (!plain)
            return false;
    }
    return true;
}

// The bracket coding keeps quotes, backslashes and line breaks out of the string; these
// would still end the script element of the page or the string itself.
QString scriptSafe(QString text)
{
    text.replace(u'<', QStringLiteral("\\u003C"));
    text.replace(QChar(0x2028), QStringLiteral("\\u2028"));
    text.replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return text;
}

QString expandMacro(const QString &word)
{
    // Words compare case-sensitively; an unknown word yields the empty text, which GetVariable
    // treats as no expansion.
    if (word == u"DBDATE" || word == u"VKGETDBDATE") {
        QString today;
        return SQLDateText(today, 1);
    }
    if (word == u"DATE" || word == u"VKGETDATE")
        return QDate::currentDate().toString(u"dd.MM.yyyy");
    if (word == u"TIME")
        return QTime::currentTime().toString(u"hh:mm:ss");
    return {};
}

const QString &entryText(const vb::Variant &entry)
{
    // Object entries have no text, so the callers that build or load text reject them here with
    // error 13.
    if (!entry.isString())
        throw vb::Error(vb::TypeMismatch);
    return entry.stringValue();
}

} // namespace

OvelSession::OvelSession(QObject *parent)
    : QObject(parent)
    , m_token(QStringLiteral("="))
{
}

vb::Variant OvelSession::DefaultQueryStringItems() const
{
    return DefaultNames.join(u',');
}

void OvelSession::PutVariable(QString &key, const vb::Variant &value, const vb::Variant &before,
                              const vb::Variant &after)
{
    key = key.toUpper();
    if (value.isObject() || value.isArray())
        throw vb::Error(vb::TypeMismatch);
    QString text = vb::CStr(value);
    // With the default token, key 'K' and value 'a=b%20c' give the entry 'K=a~b c', so the only
    // separator in the entry is the one after the key.
    text.replace(QStringLiteral("%20"), QStringLiteral(" ")).replace(u'=', u'~');
    const vb::Variant entry(key + m_token + text);

    // An empty text names no position.
    const auto position = [](const vb::Variant &named) {
        return named.isString() && named.stringValue().isEmpty() ? vb::Variant() : named;
    };
    qsizetype oldIndex = -1;
    vb::Variant oldEntry;
    // The old entry is taken out first, so the new one can be placed relative to the others and
    // the key is free for add.
    for (qsizetype i = 1; i <= m_entries.count(); ++i) {
        if (m_entries.keyAt(i).compare(key, Qt::CaseInsensitive) == 0) {
            oldIndex = i;
            oldEntry = m_entries.remove(i);
            break;
        }
    }
    try {
        m_entries.add(entry, key, position(before), position(after));
    } catch (const vb::Error &error) {
        // Nothing is lost: the variable keeps its old value and place.
        if (oldIndex > 0) {
            // Re-adding before position oldIndex restores the old place; when that position is
            // past the end, the entry was the last and is appended. Example: in A,B,C, replacing B
            // with a bad position re-adds B before index 2.
            if (oldIndex <= m_entries.count())
                m_entries.add(oldEntry, key, vb::Variant(qint32(oldIndex)), vb::Variant());
            else
                m_entries.add(oldEntry, key);
        }
        // A position outside the store is reported as error 5; other errors pass on unchanged.
        if (error.number() == vb::SubscriptOutOfRange)
            throw vb::Error(vb::InvalidProcedureCall);
        throw;
    }
}

void OvelSession::PutObjectVariable(QString &key, QObject *value)
{
    key = key.toUpper();
    // Replacing removes the old entry, so an object variable always moves to the end; the value is
    // not type-checked.
    if (m_entries.containsKey(key))
        m_entries.remove(key);
    m_entries.add(vb::Variant(value), key);
}

vb::Variant OvelSession::GetVariable(const QString &key) const
{
    if (!m_entries.containsKey(key))
        return QString();
    const vb::Variant &entry = m_entries.item(key);
    if (entry.isObject())
        return entry;
    const QString text = vb::CStr(entry);
    // With the default token, 'K=abc' yields 'abc'; an entry without the token is its own value.
    QString value = text.contains(m_token) ? common::GetToken(text, m_token, 2) : text;
    if (!value.contains(u'~'))
        return value;
    value.replace(u'~', u'=');
    // The macro step always splits on '=', whatever the token. Example: a variable set to 'D=DATE'
    // is stored as 'D~DATE' and read back as 'D = ' plus today's date as dd.MM.yyyy.
    const QString word = common::GetToken(value, QStringLiteral("="), 2);
    const QString expansion = expandMacro(word);
    if (expansion.isEmpty())
        return value;
    return common::GetToken(value, QStringLiteral("="), 1) + QStringLiteral(" = ") + expansion;
}

QObject *OvelSession::GetObjectVariable(const QString &key) const
{
    if (!m_entries.containsKey(key))
        return nullptr;
    const vb::Variant &entry = m_entries.item(key);
    return entry.isObject() ? entry.objectValue() : nullptr;
}

vb::Variant OvelSession::Item(qint32 index) const
{
    if (index < 1 || index > m_entries.count())
        return vb::Variant::nothing();
    return m_entries.item(index);
}

QString OvelSession::GetDefaultQueryString(const QString &queryString) const
{
    const QString separator = queryString.isEmpty() ? QStringLiteral("?") : QStringLiteral("&");
    QString appended;
    for (const QString &name : DefaultNames) {
        // Only the default names that the search does not find in queryString are appended.
        if (common::InStrNoCase(name, queryString) == 0)
            appended += u'&' + name + u'=' + vb::CStr(GetVariable(name));
    }
    if (appended.isEmpty())
        return queryString;
    // Drops the leading '&', removes blanks before each '&' and codes the rest as %20. Example:
    // 'A=1' lacking only VKUSERNAME, whose value is 'a b', becomes 'A=1&VKUSERNAME=a%20b'.
    appended = appended.mid(1).replace(QStringLiteral(" &"), QStringLiteral("&")).replace(u' ', QStringLiteral("%20"));
    return queryString + separator + appended;
}

vb::Variant OvelSession::ClearItems()
{
    m_entries.clear();
    return {};
}

vb::Variant OvelSession::DebugItems() const
{
    return {};
}

bool OvelSession::Remove(const QString &key)
{
    if (!m_entries.containsKey(key))
        return false;
    m_entries.remove(key);
    return true;
}

QString OvelSession::Key(const vb::Variant &positionOrKey) const
{
    try {
        // item raises an error for an unknown key or position; it is caught and answered with the
        // empty text.
        const vb::Variant &entry = m_entries.item(positionOrKey);
        return entry.isString() ? common::GetToken(entry.stringValue(), m_token, 1) : QString();
    } catch (const vb::Error &) {
        return {};
    }
}

vb::Variant OvelSession::Value(const vb::Variant &positionOrKey) const
{
    try {
        const vb::Variant &entry = m_entries.item(positionOrKey);
        if (entry.isString())
            return common::GetToken(entry.stringValue(), m_token, 2);
    } catch (const vb::Error &) {
    }
    return vb::Variant::nothing();
}

QString OvelSession::LoadFromString(const vb::Variant &value)
{
    const QString text = common::EscapeText(vb::CStr(value), false);
    // Each entry is checked before it is removed, so the first object entry reached stops the load
    // with error 13.
    while (!m_entries.isEmpty()) {
        entryText(m_entries.item(1));
        m_entries.remove(1);
    }
    for (const QString &part : text.split(u'&')) {
        const qsizetype separator = part.indexOf(m_token);
        if (separator < 0 || m_token.isEmpty())
            continue;
        // Only the key is upper-cased and stripped of '%20'; PutVariable codes the value.
        // 'a%20b=1=2' gives key 'AB' and value '1=2', stored as 'AB=1~2'.
        QString key = part.left(separator).toUpper().remove(QStringLiteral("%20"));
        if (key.isEmpty())
            continue;
        try {
            PutVariable(key, part.mid(separator + m_token.size()));
        } catch (const vb::Error &) {
            // A part that cannot be stored is left out, as one without a separator is.
        }
    }
    return QString(text).replace(QStringLiteral("%20"), QStringLiteral(" "));
}

QString OvelSession::GetTheQueryString(bool loadForm, QObject *request)
{
    QString text = vb::CStr(com::get(request, u"GetQueryString"));
    if (!loadForm) {
        vb::Variant field[] = {vb::Variant(QStringLiteral("EditQueryString"))};
        // The form field comes first, so a key found in both is stored twice and the query
        // string's value, stored later, wins.
        text = vb::CStr(com::get(request, u"Form", field)) + u'&' + text;
    }
    return LoadFromString(text);
}

QString OvelSession::GetAsScriptObject() const
{
    QString script = QStringLiteral("   ") + CrLf + QStringLiteral("   function vkQueryStringObject()") + CrLf
        + QStringLiteral("   {") + CrLf;
    const QList<vb::Variant> entries = m_entries.items();
    for (const vb::Variant &entry : entries) {
        const QString &text = entryText(entry);
        const qsizetype separator = m_token.isEmpty() ? -1 : text.indexOf(m_token);
        // A text entry without the token raises error 9, as does any entry when the token is
        // empty.
        if (separator < 0)
            throw vb::Error(vb::SubscriptOutOfRange);
        QString name = text.left(separator);
        if (common::TrimBlanks(name).isEmpty() || namesPassword(name))
            continue;
        const QString key = common::UmlautsToAscii(name);
        if (!isScriptName(key)) {
            try {
                loaderLog(QStringLiteral("Sitzungsvariable [%1] wird im Skriptobjekt ausgelassen: kein gültiger Name").arg(key), {});
            } catch (const std::exception &) {
                // Without a host there is no log; the key stays out all the same.
            }
            continue;
        }
        const QString value = scriptSafe(common::EscapeText(common::GetToken(text, m_token, 2), true));
        script += QStringLiteral("     this.") + key + u'=' + common::QuoteValue(value) + u';' + CrLf;
    }
    script += QStringLiteral("   };") + CrLf + QStringLiteral("   var vkQueryString = new vkQueryStringObject;") + CrLf;
    return script;
}

QString OvelSession::QueryString() const
{
    QStringList parts;
    for (const vb::Variant &entry : m_entries) {
        const QString &text = entryText(entry);
        // Entries go out raw, with '=' in values still as '~', which LoadFromString stores as it
        // is and GetVariable turns back.
        if (!namesPassword(common::GetToken(text, m_token, 1)))
            parts.append(text);
    }
    return parts.join(u'&');
}

bool OvelSession::DeleteItem(const QString &key)
{
    if (m_entries.isEmpty() || !m_entries.containsKey(key))
        return false;
    m_entries.remove(key);
    return true;
}

} // namespace OvelInterface

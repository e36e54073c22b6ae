#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "framework/FrameworkGlobal.h"
#include "platform/vb/KeyedCollection.h"
#include "platform/vb/Variant.h"

namespace OvelInterface {

// The key/value store that the host and the snap-ins share. Each entry is a text
// "KEY" + Token + value (the key upper-cased, "=" in the value kept as "~", "%20" as a
// blank) or an object, in the order of adding. Keys compare without regard to case.
//
// Texts that leave the process (QueryString, GetAsScriptObject) never carry an entry whose
// key names a password, and GetAsScriptObject writes only keys that are plain names and
// values that cannot end their string.
class DRC_FRAMEWORK_EXPORT OvelSession : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Token READ Token WRITE setToken)
    Q_PROPERTY(vb::Variant DefaultQueryStringItems READ DefaultQueryStringItems)
    Q_PROPERTY(qint32 Count READ Count)
    Q_PROPERTY(QList<vb::Variant> Items READ Items)

public:
    Q_INVOKABLE explicit OvelSession(QObject *parent = nullptr);

    QString Token() const { return m_token; }
    void setToken(const QString &token) { m_token = token; }

    // The default query-string names, upper-cased, comma-separated.
    vb::Variant DefaultQueryStringItems() const;

    // Stores a variable; key receives its upper-case form. A variable that exists is
    // replaced; a new entry goes at the end, or before / after the entry that before or
    // after names (a position or a key; only one of them). A position that cannot be
    // honoured raises error 5 and leaves the store as it was. An object, array or Null
    // value has no text: error 13 (Null 94).
    Q_INVOKABLE void PutVariable(QString &key, const vb::Variant &value, const vb::Variant &before = vb::Variant(),
                                 const vb::Variant &after = vb::Variant());
    void PutVariable(const QString &key, const vb::Variant &value, const vb::Variant &before = vb::Variant(),
                     const vb::Variant &after = vb::Variant())
    {
        QString copy = key;
        PutVariable(copy, value, before, after);
    }
    Q_INVOKABLE void PutObjectVariable(QString &key, QObject *value);

    // The value: an object entry as it is; the text between the first and the second
    // separator of a text entry, with "~" back to "=" and the macro words DBDATE /
    // VKGETDBDATE, DATE / VKGETDATE and TIME (after "name=") expanded. "" when there is none.
    Q_INVOKABLE vb::Variant GetVariable(const QString &key) const;
    // The object stored under the key; nullptr for none or a text entry.
    Q_INVOKABLE QObject *GetObjectVariable(const QString &key) const;

    qint32 Count() const { return qint32(m_entries.count()); }
    // The raw entry at a position from 1; Nothing when there is none.
    Q_INVOKABLE vb::Variant Item(qint32 index) const;
    QList<vb::Variant> Items() const { return m_entries.items(); }

    // queryString completed with "&NAME=value" for each default name that it lacks.
    Q_INVOKABLE QString GetDefaultQueryString(const QString &queryString) const;
    Q_INVOKABLE vb::Variant ClearItems();
    Q_INVOKABLE vb::Variant DebugItems() const;
    Q_INVOKABLE bool Remove(const QString &key);
    // Key and value of an entry named by position or key, trimmed, as stored; "" and
    // Nothing when there is no such entry or it is an object.
    Q_INVOKABLE QString Key(const vb::Variant &positionOrKey) const;
    Q_INVOKABLE vb::Variant Value(const vb::Variant &positionOrKey) const;

    // Replaces every entry by the variables of a query string ("A=1&B=2", bracket codes
    // decoded); parts without a separator or with an empty key are skipped. Returns the
    // decoded text. An object entry raises error 13.
    Q_INVOKABLE QString LoadFromString(const vb::Variant &value);
    // LoadFromString of a web request's query string (request.GetQueryString()), preceded by
    // its form field "EditQueryString" unless loadForm is true.
    Q_INVOKABLE QString GetTheQueryString(bool loadForm, QObject *request);
    // The entries as a JavaScript object "vkQueryString" for a web page.
    Q_INVOKABLE QString GetAsScriptObject() const;
    // Every entry joined with "&". An object entry raises error 13.
    Q_INVOKABLE QString QueryString() const;
    // Removes the entry, ignoring a missing one; true when one was removed.
    Q_INVOKABLE bool DeleteItem(const QString &key);

private:
    QString m_token;
    vb::KeyedCollection<vb::Variant> m_entries;
};

} // namespace OvelInterface

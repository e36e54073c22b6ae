#pragma once

#include <QList>
#include <QString>
#include <utility>

#include "platform/ado/AdoGlobal.h"

namespace ado {

// A connection text split into its key=value parts. Parts are separated by ";"; a value
// may be quoted with double quotes (a doubled quote inside stands for one) or with
// apostrophes, or braced ({...}, a doubled "}" inside stands for one), and may then hold
// semicolons. A leading part without "=" (the "ODBC" of "ODBC;Driver=...") is kept as
// the head. Keys are compared without regard to case and surrounding blanks.
class DRC_ADO_EXPORT ConnectionText
{
public:
    ConnectionText() = default;
    static ConnectionText parse(const QString &text);

    const QString &head() const { return m_head; }
    bool contains(QStringView key) const;
    // The value as it was meant: quotes or braces taken off, doubled closing characters undone.
    QString value(QStringView key) const;
    // The first of several keys that is present.
    QString value(std::initializer_list<QStringView> keys) const;
    const QList<std::pair<QString, QString>> &parts() const { return m_parts; }

    // "{Name}" → "Name" (doubled "}" undone); other texts unchanged. Values that parse
    // hands out are unbraced already.
    static QString unbraced(const QString &value);
    // A value as an ODBC connection text needs it: braced when it holds a character that
    // would end or quote it.
    static QString odbcValue(const QString &value);

    // The text with every password value left out: parts whose key ends in "PWD" or
    // "PASSWORD" keep their key and "=" only, whatever form their value has, also inside
    // a quoted or braced value that holds parts of its own. Found by parsing the text as
    // parse() does, so no form that opens a connection keeps its password in the mask.
    static QString masked(const QString &text);

private:
    QString m_head;
    QList<std::pair<QString, QString>> m_parts;
};

} // namespace ado

#pragma once

#include <QFile>
#include <QVariant>

#include "platform/ado/files/TableFormat.h"
#include "platform/vb/Decimal.h"
#include "platform/vb/Error.h"
#include "support/FileContents.h"

#include <ostream>

// Values as gtest shows them in a failure.
inline void PrintTo(const QVariant &value, std::ostream *out)
{
    const QString text = value.metaType() == QMetaType::fromType<vb::Decimal>() ? value.value<vb::Decimal>().toString()
                                                                                 : value.toString();
    *out << (value.isValid() ? value.typeName() : "Null") << "(" << text.toStdString() << ")";
}

// Helpers of the file-table tests: whole small tables read back for comparison.
namespace filetest {

inline QList<QVariantList> readAll(ado::files::TableReader &reader)
{
    QList<QVariantList> rows;
    QVariantList row;
    while (reader.next(row))
        rows.append(row);
    return rows;
}

inline QStringList names(const QList<ado::files::FileColumn> &columns)
{
    QStringList result;
    for (const auto &c : columns)
        result.append(c.name);
    return result;
}

inline void writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

using support::readFile;

// The German description of the error that the call throws; "" when it throws none.
template <typename Call>
QString errorOf(Call call)
{
    try {
        call();
    } catch (const vb::Error &e) {
        return e.description();
    }
    return QString();
}

} // namespace filetest

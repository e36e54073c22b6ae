#include "platform/ui/GermanFileDetails_p.h"

#include <QDateTime>
#include <QFileSystemModel>
#include <QLocale>

namespace ui {

namespace {

// The columns of the file system model.
constexpr int SizeColumn = 1, ChangedColumn = 3;

} // namespace

QVariant GermanFileDetails::data(const QModelIndex &index, int role) const
{
    const QVariant shown = QIdentityProxyModel::data(index, role);
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    if (role != Qt::DisplayRole || !files || (index.column() != SizeColumn && index.column() != ChangedColumn))
        return shown;
    // A folder shows no size, and an entry not read yet nothing.
    if (shown.toString().isEmpty())
        return shown;
    const QLocale german(QLocale::German, QLocale::Germany);
    const QModelIndex source = mapToSource(index);
    if (index.column() == SizeColumn)
        return german.formattedDataSize(files->size(source));
    return german.toString(files->lastModified(source), QStringLiteral("dd.MM.yyyy HH:mm"));
}

} // namespace ui

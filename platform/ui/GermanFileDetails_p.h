#pragma once

#include <QIdentityProxyModel>

namespace ui {

// The file chooser's list in German form whatever the system's locale, as the rest of the
// system speaks German: sizes ("1,46 MiB") and dates of change ("05.03.2024 14:07") of the
// chooser's file system model, as Qt and the system's German regional settings form them.
class GermanFileDetails : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override;
};

} // namespace ui

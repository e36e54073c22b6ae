#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "converter/ConverterGlobal.h"

namespace outlook {
class ContactFolder;
}

namespace converter {

// A contact folder as a script reaches it: what COutLook.FindObject answers by name, and
// what it takes as the folder to search below.
class DRC_CONVERTER_EXPORT ContactFolderObject : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name)
    Q_PROPERTY(int DefaultItemType READ DefaultItemType)

public:
    ContactFolderObject(std::shared_ptr<outlook::ContactFolder> folder, QObject *parent);
    ~ContactFolderObject() override;

    QString Name() const;
    int DefaultItemType() const;

    const std::shared_ptr<outlook::ContactFolder> &folder() const { return m_folder; }
    void setFolder(std::shared_ptr<outlook::ContactFolder> folder) { m_folder = std::move(folder); }

private:
    std::shared_ptr<outlook::ContactFolder> m_folder;
};

} // namespace converter

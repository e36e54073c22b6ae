#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "platform/outlook/OutlookGlobal.h"

namespace outlook {

class ContactFolder;

// A store of contact folders. Its top folders stand for message stores: they hold the
// folders that are listed as tables.
class DRC_OUTLOOK_EXPORT ContactStore
{
public:
    // Told about an item that cannot be read and is passed over (a German text).
    using ProblemHandler = std::function<void(const QString &message)>;

    virtual ~ContactStore();

    virtual QList<std::shared_ptr<ContactFolder>> folders() = 0;
    // The default contacts folder, created on first use; vb::Error when it cannot be made.
    virtual std::shared_ptr<ContactFolder> defaultContactsFolder() = 0;

    void setProblemHandler(ProblemHandler handler) { *m_problemHandler = std::move(handler); }

protected:
    // Shared with the folders and item collections, which may outlive a change of handler.
    std::shared_ptr<ProblemHandler> problemHandler() const { return m_problemHandler; }

private:
    std::shared_ptr<ProblemHandler> m_problemHandler = std::make_shared<ProblemHandler>();
};

} // namespace outlook

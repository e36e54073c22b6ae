#pragma once

#include <functional>
#include <memory>

#include "platform/ado/AdoGlobal.h"

namespace ado {

// A statement that waits on a server (for a row another session holds, or for a long query)
// holds up the thread that runs it, and with it the user interface. While a StatementWait
// lives on a thread, the stores that talk to a server run that thread's statements on a
// thread of the wait's own: the calling thread waits for the statement, calls the poll
// about every tenth of a second (it may let the user interface work), and when the poll
// answers true, the statement is cancelled at the server and fails. Without a StatementWait
// statements run on the calling thread, as they always did.
class DRC_ADO_EXPORT StatementWait
{
public:
    using Poll = std::function<bool()>;

    explicit StatementWait(Poll poll);
    ~StatementWait();
    StatementWait(const StatementWait &) = delete;
    StatementWait &operator=(const StatementWait &) = delete;

    // Whether statements of this thread may run on a wait's thread now: a wait lives here,
    // and no statement of it is running (a poll that lets the user interface work may come
    // back to the store, and runs its statements where it stands).
    static bool active();
    // Runs the call on the wait's thread and waits for it, polling; cancel runs on the calling
    // thread once, when the poll asks for it, and the call is still waited for, as a statement
    // cancelled ends with its failure. Without a wait, the call runs here. The call must touch
    // nothing but its statement, which nothing else may use until it returns.
    static bool run(const std::function<bool()> &call, const std::function<void()> &cancel);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace ado

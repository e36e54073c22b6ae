#pragma once

#include "platform/odbc/OdbcGlobal.h"

namespace odbc {

// While an object of this class lives, a QODBC connect on this thread goes through the
// driver manager's narrow SQLDriverConnect with the text in UTF-8: for drivers without wide
// calls, whose wide connect unixODBC mishandles (see NarrowConnect.cpp).
class DRC_ODBC_EXPORT NarrowConnect
{
public:
    NarrowConnect();
    ~NarrowConnect();
    NarrowConnect(const NarrowConnect &) = delete;
    NarrowConnect &operator=(const NarrowConnect &) = delete;
};

} // namespace odbc

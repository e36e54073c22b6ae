// QODBC connects through the driver manager's wide SQLDriverConnectW only. For a driver
// without wide calls (MDBTools) unixODBC turns that into a narrow connect whose answer it
// reads from a buffer that it allocated but never cleared and that the driver does not
// fill: it reads past the buffer's end and copies what it found into QODBC's answer. A
// connect asked for by NarrowConnect goes to the narrow SQLDriverConnect instead, with the
// text in UTF-8 and a cleared answer buffer of our own; every other connect goes on to
// unixODBC unchanged.
//
// QODBC is a plug-in loaded into a scope of its own, so it takes the SQLDriverConnectW that
// the process's global scope offers first: this one only where this library entered that
// scope before unixODBC. A library that links unixODBC at start-up puts it there in the
// order of its links, which is why the tree links this library, never unixODBC alone; a
// library loaded later (the converter's, by the host) puts this one there as it loads, and
// unixODBC after it.

#include "platform/odbc/NarrowConnect.h"

#include <QByteArray>
#include <QString>
#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstring>

namespace {

thread_local int narrowConnects = 0;

using WideConnect = SQLRETURN (*)(SQLHDBC, SQLHWND, SQLWCHAR *, SQLSMALLINT, SQLWCHAR *, SQLSMALLINT,
                                  SQLSMALLINT *, SQLUSMALLINT);

WideConnect driverManagerWideConnect()
{
    static const WideConnect function = [] {
        void *library = ::dlopen("libodbc.so.2", RTLD_LAZY | RTLD_NOLOAD);
        return library ? reinterpret_cast<WideConnect>(::dlsym(library, "SQLDriverConnectW")) : nullptr;
    }();
    return function;
}

void anchor() {}

const bool global = [] {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void *>(&anchor), &info) && info.dli_fname)
        ::dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_GLOBAL);
    return true;
}();

SQLRETURN narrowConnect(SQLHDBC dbc, SQLHWND window, SQLWCHAR *in, SQLSMALLINT inLength, SQLWCHAR *out,
                        SQLSMALLINT outMax, SQLSMALLINT *outLength, SQLUSMALLINT completion)
{
    static_assert(sizeof(SQLWCHAR) == sizeof(char16_t));
    const QString text = in ? QString::fromUtf16(reinterpret_cast<const char16_t *>(in),
                                                 inLength == SQL_NTS ? -1 : qsizetype(inLength))
                            : QString();
    QByteArray narrow = text.toUtf8();
    // Cleared and one longer than announced: a driver that writes nothing leaves "".
    QByteArray answer(std::max<int>(outMax, 0) + 1, '\0');
    SQLSMALLINT answerLength = 0;
    const SQLRETURN rc = SQLDriverConnect(dbc, window, reinterpret_cast<SQLCHAR *>(narrow.data()), SQL_NTS,
                                          reinterpret_cast<SQLCHAR *>(answer.data()), std::max<SQLSMALLINT>(outMax, 0),
                                          &answerLength, completion);
    const QString back = QString::fromUtf8(answer.constData(), qstrnlen(answer.constData(), answer.size()));
    if (out && outMax > 0) {
        const qsizetype units = std::min<qsizetype>(back.size(), outMax - 1);
        std::memcpy(out, back.utf16(), size_t(units) * sizeof(SQLWCHAR));
        out[units] = 0;
    }
    if (outLength)
        *outLength = SQLSMALLINT(std::min<qsizetype>(back.size(), 0x7fff));
    return rc;
}

} // namespace

extern "C" Q_DECL_EXPORT SQLRETURN SQL_API SQLDriverConnectW(SQLHDBC dbc, SQLHWND window, SQLWCHAR *in,
                                                             SQLSMALLINT inLength, SQLWCHAR *out, SQLSMALLINT outMax,
                                                             SQLSMALLINT *outLength, SQLUSMALLINT completion)
{
    if (narrowConnects > 0)
        return narrowConnect(dbc, window, in, inLength, out, outMax, outLength, completion);
    const WideConnect wide = driverManagerWideConnect();
    if (!wide)
        return SQL_ERROR;
    return wide(dbc, window, in, inLength, out, outMax, outLength, completion);
}

namespace odbc {

NarrowConnect::NarrowConnect()
{
    Q_UNUSED(global);
    static const bool bound = [] {
        const bool ours = ::dlsym(RTLD_DEFAULT, "SQLDriverConnectW") == reinterpret_cast<void *>(&SQLDriverConnectW);
        if (!ours)
            qWarning("ODBC: the driver manager's SQLDriverConnectW comes before this library's in the process; a "
                     "connect to a driver without wide calls reads the driver's answer past its buffer");
        return ours;
    }();
    Q_UNUSED(bound);
    ++narrowConnects;
}

NarrowConnect::~NarrowConnect()
{
    --narrowConnects;
}

} // namespace odbc

/*
 * Calls functions of the Firebird client library that the QIBASE driver has already loaded, looked
 * up by name with dlsym. canceller wraps fb_cancel_operation around an attachment handle for later
 * use. describeResult fills a hand-built XSQLDA through isc_dsql_describe: first with room for one
 * column, then, if the server reports more, once again with room for all of them.
 */
#include "platform/ado/FirebirdClient_p.h"

#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <vector>

namespace ado::firebird {

namespace {

using Status = intptr_t;   // ISC_STATUS

// ibase.h's XSQLVAR and XSQLDA of SQLDA_VERSION1, as QIBASE fills them too.
struct Xsqlvar
{
    // The library writes into these structures, so their fields must match ibase.h's layout in
    // order and size.
    short sqltype;
    short sqlscale;
    short sqlsubtype;
    short sqllen;
    char *sqldata;
    short *sqlind;
    short sqlname_length;
    char sqlname[32];
    short relname_length;
    char relname[32];
    short ownname_length;
    char ownname[32];
    short aliasname_length;
    char aliasname[32];
};

struct Xsqlda
{
    short version;
    char sqldaid[8];
    int sqldabc;
    short sqln;
    short sqld;
    Xsqlvar sqlvar[1];
};

constexpr short SqldaVersion1 = 1;
constexpr unsigned short Dialect3 = 3;

void *clientFunction(const char *name)
{
    // RTLD_NOLOAD only finds a library that is already loaded and never loads it; the static is
    // set on the first call, so if the library was not yet there, every call in the process
    // answers nullptr.
    static void *const library = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_NOLOAD);
    return library ? dlsym(library, name) : nullptr;
}

// Room for count columns.
std::vector<std::byte> descriptorFor(int count)
{
    // Xsqlda already holds one Xsqlvar, so count 3 takes sizeof(Xsqlda) + 2 * sizeof(Xsqlvar), and
    // count 0 still gets one slot; the vector's bytes start zeroed.
    std::vector<std::byte> room(sizeof(Xsqlda) + size_t(count > 0 ? count - 1 : 0) * sizeof(Xsqlvar));
    Xsqlda *descriptor = reinterpret_cast<Xsqlda *>(room.data());
    descriptor->version = SqldaVersion1;
    // sqln tells the library how many slots there are; it reports the actual column count in sqld.
    descriptor->sqln = short(count);
    return room;
}

} // namespace

std::function<void()> canceller(const QVariant &attachment)
{
    // fb_cancel_operation, with fb_cancel_raise.
    using CancelOperation = Status (*)(Status *status, unsigned int *attachment, unsigned short option);
    constexpr unsigned short CancelRaise = 3;
    static const auto cancel = reinterpret_cast<CancelOperation>(clientFunction("fb_cancel_operation"));
    // QIBASE hands out the attachment's handle (isc_db_handle, an unsigned int).
    if (!cancel || attachment.metaType().id() != QMetaType::UInt)
        return nullptr;
    // The handle is copied into the function, which may run after the QVariant is gone; mutable
    // because the call takes a non-const pointer.
    return [handle = attachment.toUInt()]() mutable {
        Status status[20] = {};
        cancel(status, &handle, CancelRaise);
    };
}

bool describeResult(const QVariant &statement, QList<ResultColumn> &columns)
{
    using DsqlDescribe = Status (*)(Status *status, unsigned int *statement, unsigned short dialect, Xsqlda *sqlda);
    static const auto describe = reinterpret_cast<DsqlDescribe>(clientFunction("isc_dsql_describe"));
    // The handle of a statement (isc_stmt_handle, an unsigned int) under a type of QIBASE's own.
    if (!describe || !statement.isValid() || statement.metaType().sizeOf() != int(sizeof(unsigned int)))
        return false;
    unsigned int handle = 0;
    std::memcpy(&handle, statement.constData(), sizeof handle);
    Status status[20] = {};
    std::vector<std::byte> room = descriptorFor(1);
    if (describe(status, &handle, Dialect3, reinterpret_cast<Xsqlda *>(room.data())) != 0)
        return false;
    const int count = reinterpret_cast<Xsqlda *>(room.data())->sqld;
    // The first call had room for one column: with more, the descriptor is rebuilt to size and the
    // statement described again.
    if (count > 1) {
        room = descriptorFor(count);
        if (describe(status, &handle, Dialect3, reinterpret_cast<Xsqlda *>(room.data())) != 0)
            return false;
    }
    const Xsqlda *descriptor = reinterpret_cast<const Xsqlda *>(room.data());
    columns.clear();
    for (int i = 0; i < count; ++i) {
        const Xsqlvar &v = descriptor->sqlvar[i];
        // Lengths are clamped to 0..32 so that no read passes the name buffers; simplified drops
        // the alias's padding blanks, and the scale is made positive from Firebird's negative
        // form.
        columns.append(ResultColumn{QString::fromUtf8(v.aliasname, qBound(0, int(v.aliasname_length), 32)).simplified(),
                                    QString::fromUtf8(v.relname, qBound(0, int(v.relname_length), 32)),
                                    v.sqltype, qAbs(int(v.sqlscale)), v.sqllen});
    }
    return true;
}

} // namespace ado::firebird

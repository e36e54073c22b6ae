/*
 * Gathers one column value from repeated SQLGetData calls, made through a PieceCall, into a byte
 * array, dropping the terminator that the driver puts at the end of each text piece. The return
 * value and null tell whether a value, a NULL, nothing, or a failure came back.
 */
#include "platform/ado/OdbcPieces.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>

namespace ado::odbc {

PiecesRead readPieces(PieceKind kind, const PieceCall &call, QByteArray &data, bool &null)
{
    data.clear();
    null = false;
    constexpr qsizetype BufferSize = 8192;
    alignas(8) char buffer[BufferSize];
    // Room left per piece: 8192 bytes for Bytes, 8191 for Text8 and 8190 for Text16.
    const qsizetype terminator = kind == PieceKind::Bytes ? 0 : kind == PieceKind::Text8 ? 1 : 2;
    const qsizetype room = BufferSize - terminator;
    bool any = false;
    while (true) {
        long long indicator = 0;
        const short r = call(buffer, BufferSize, &indicator);
        if (r == SQL_NO_DATA)
            return any ? PiecesRead::Value : PiecesRead::NoData;
        if (!SQL_SUCCEEDED(r))
            return PiecesRead::Failed;
        if (indicator == SQL_NULL_DATA) {
            null = true;
            return PiecesRead::Value;
        }
        any = true;
        // The driver tells of a value longer than the piece with SQL_SUCCESS_WITH_INFO; the
        // piece then fills the buffer but for its terminating zero.
        const bool more = r == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator > room);
        // For a Text16 value of 10000 bytes, the first call reports 10000 > 8190 and appends 8190
        // bytes. The second call reports the remaining 1810 bytes and ends the loop.
        qsizetype piece = more ? room : qsizetype(std::clamp<long long>(indicator, 0, room));
        if (kind == PieceKind::Text16)
            piece &= ~qsizetype(1);
        data.append(buffer, piece);
        if (!more)
            return PiecesRead::Value;
    }
}

} // namespace ado::odbc

#pragma once

#include <QByteArray>
#include <functional>

#include "platform/ado/AdoGlobal.h"

// Reading one value of an ODBC result in pieces (SQLGetData), bounded by the buffer handed
// to the driver. Internal to the data layer; exported for its tests.
namespace ado::odbc {

// What the pieces hold: bytes as they are, or a text of 8-bit or 16-bit code units that
// the driver ends with a terminating zero in every piece.
enum class PieceKind { Bytes, Text8, Text16 };

// How reading a value ended: it was read (or is NULL); the driver had nothing to give at its
// first call (SQL_NO_DATA: the value was read already, or the driver cannot read the column
// at all); or the driver failed.
enum class PiecesRead { Value, NoData, Failed };

// One call of SQLGetData for the value: the buffer and its size in bytes; answers the
// driver's return code and sets the length indicator.
using PieceCall = std::function<short(void *buffer, long long size, long long *indicator)>;

// Reads the pieces of a value until the driver has given it all. Every piece is taken as
// no longer than what the buffer holds (less its terminating zero), whatever length the
// driver reports: a driver may report more than it wrote (unixODBC reports the bytes of a
// narrow driver's answer as UTF-16 units). null: the value is NULL.
DRC_ADO_EXPORT PiecesRead readPieces(PieceKind kind, const PieceCall &call, QByteArray &data, bool &null);

} // namespace ado::odbc

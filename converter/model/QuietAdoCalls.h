#pragma once

#include <QString>

#include "converter/ConverterGlobal.h"
#include "platform/vb/Variant.h"

namespace ado {
class Connection;
class Recordset;
}

// Closing and executing where an ADO failure must not escape: a recordset that may be
// closed already or may not exist, a connection closed before it is opened anew, a
// statement whose failure is the caller's result text.

// Closes the recordset; every error, also a missing object, is dropped. Returns Empty.
DRC_CONVERTER_EXPORT vb::Variant CloseRecordsetQuiet(ado::Recordset *objRS);
// The same for a connection.
DRC_CONVERTER_EXPORT vb::Variant CloseConnectionQuiet(ado::Connection *objConnection);
// Runs the statement and releases any rows it returns. "" when it ran; otherwise the
// German error report in its "\n" form. Never raises; no error stays pending.
DRC_CONVERTER_EXPORT vb::Variant ExecuteQuiet(ado::Connection *objConnection, const QString &szSQL);

#pragma once

#include <QString>

#include "platform/vb/Error.h"

// The error numbers that the data-access layer raises. Provider failures carry ADO's
// negative HRESULT numbers, so a caller must test an error number for being non-zero,
// never for being positive.
namespace ado::errors {

enum Number : int {
    InvalidArgument = 3001,
    NoCurrentRecord = 3021,
    IllegalOperation = 3219,
    FeatureNotAvailable = 3251,
    ItemNotFound = 3265,
    ObjectInCollection = 3367,
    ObjectClosed = 3704,
    ObjectOpen = 3705,
    ProviderFailure = -2147467259,      // E_FAIL: the driver's own failure, its text as description
    CommandFailed = -2147217900,        // the statement was refused
    IntegrityViolation = -2147217873,   // a constraint of the store was violated
    RowNotFound = -2147217864,          // the row to change is no longer there
    MultipleStepFailed = -2147217887,   // a value does not fit its field
    RowDeleted = -2147217885,
    ReadOnlyStore = -2147217911,
    TableNotFound = -2147217865,
};

// Throws vb::Error with the number, the German description and the ADO source name
// ("ADODB.Recordset", "ADODB.Connection", ...).
[[noreturn]] void raise(int number, const QString &description, const QString &source);

// The German standard texts of the layer's own errors.
[[noreturn]] void raiseObjectClosed(const QString &source);
[[noreturn]] void raiseObjectOpen(const QString &source);
[[noreturn]] void raiseNoCurrentRecord(const QString &source);

} // namespace ado::errors

/*
 * Declares ADO's enumerations as plain int enums carrying ADO's numeric values. A number read from
 * a project file or passed by a script therefore converts directly into the matching constant.
 * Nothing here checks a number; a value outside an enum simply stays an int.
 */
#pragma once

// The numeric constants of ADO and ADOX that callers and scripts pass around. Their values
// are ADO's own, since project files and scripts hold them as numbers.
namespace ado {

enum DataTypeEnum : int {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBSTR = 8,
    adIDispatch = 9,
    adError = 10,
    adBoolean = 11,
    adVariant = 12,
    adIUnknown = 13,
    adDecimal = 14,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adUnsignedSmallInt = 18,
    adUnsignedInt = 19,
    adBigInt = 20,
    adUnsignedBigInt = 21,
    adFileTime = 64,
    adGUID = 72,
    adBinary = 128,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adUserDefined = 132,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adChapter = 136,
    adPropVariant = 138,
    adVarNumeric = 139,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205,
};

enum ObjectStateEnum : int { adStateClosed = 0, adStateOpen = 1 };

// Apart from adEditNone, each edit mode is a distinct power of two.
enum EditModeEnum : int { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2, adEditDelete = 4 };

enum CursorTypeEnum : int {
    // -1 stands for "not specified" here, as it does in the lock and command types.
    adOpenUnspecified = -1,
    adOpenForwardOnly = 0,
    adOpenKeyset = 1,
    adOpenDynamic = 2,
    adOpenStatic = 3,
};

enum LockTypeEnum : int {
    adLockUnspecified = -1,
    adLockReadOnly = 1,
    adLockPessimistic = 2,
    adLockOptimistic = 3,
    adLockBatchOptimistic = 4,
};

enum CommandTypeEnum : int {
    adCmdUnspecified = -1,
    adCmdText = 1,
    adCmdTable = 2,
    adCmdStoredProc = 4,
    adCmdUnknown = 8,
    adCmdTableDirect = 512,
};

enum AffectEnum : int { adAffectCurrent = 1, adAffectGroup = 2, adAffectAll = 3 };

enum SchemaEnum : int { adSchemaTables = 20, adSchemaViews = 23 };

enum ConnectModeEnum : int {
    adModeUnknown = 0,
    adModeRead = 1,
    adModeWrite = 2,
    adModeReadWrite = 3,
};

// These attributes are bit flags combined with OR. An updatable, nullable field is 0x4 | 0x20 =
// 0x24. adFldUnspecified (-1) has every bit set, so it must be compared as a whole value, not
// tested as a bit.
enum FieldAttributeEnum : int {
    adFldUnspecified = -1,
    adFldMayDefer = 0x2,
    adFldUpdatable = 0x4,
    adFldUnknownUpdatable = 0x8,
    adFldFixed = 0x10,
    adFldIsNullable = 0x20,
    adFldMayBeNull = 0x40,
    adFldLong = 0x80,
    adFldRowID = 0x100,
    adFldKeyColumn = 0x8000,
};

// ADOX column attributes.
enum ColumnAttributesEnum : int { adColFixed = 1, adColNullable = 2 };

} // namespace ado

/*
 * Plain enumerations in which each member has an explicit number that the model compares with
 * stored integers, so the numbers carry the meaning rather than the order of the members.
 */
#pragma once

// The enumerations of the converter model, with the values that project files and
// scripts use.

enum TDataBaseType {
    // CConverter::JobEdit treats any store type at or below dbtUndefined as no target store chosen
    // yet.
    dbtUndefined = 1,
    dbtAccess = 2,
    dbtSQLServer = 3,
    dbtInterbase = 4,
    dbtOracle = 5,
    dbtParadox = 6,
    dbtMySQL = 7,
    dbtExcel = 8,
    dbtODBC = 9,
    dbtOutlook = 10,
    dbtText = 11,
    dbtXML = 12,
    dbtWatcom = 13,
};

enum TDatabaseDirection { dbdSource = 1, dbdTarget = 2 };

// CConverter::EditNew sets edNew for a project that has no file until its first save succeeds.
enum TEditMode { edNew = 0, edEdit = 1 };

// Every value other than sclVBScript counts as JScript.
enum TScriptLanguage { sclVBScript = 1, sclJavaScript = 2 };

// CConverter::JobEdit has an editor only for jtDBOperation and refuses the other job types with an
// error.
enum TJobType { jtDBOperation = 1, jtFileCopy = 2, jtRegistry = 3, jtEMail = 4 };

enum TTriggerType {
    ttOnStartProject = 1,
    ttOnEndProject = 2,
    ttOnStartConvert = 3,
    ttOnConvert = 4,
    ttOnEndConvert = 5,
    ttOnStartJob = 6,
    ttOnEndJob = 7,
};

enum TDataBassObjectType { dboTable = 1, dboView = 2, dboStoredProcedure = 3 };

enum TJobItemType {
    jitTableView = 1,
    jitUDFView = 2,
    jitSQLInsertUpdate = 3,
    jitText = 4,
    jitExcel = 5,
    jitOutlook = 6,
    jitXML = 7,
    jitUndefined = -99,
};

enum TJobItemDirection { jidSource = 1, jidTarget = 2 };

enum TJobItemFilterType {
    jftLike = 1,
    jftNotLike = 2,
    jftEqual = 3,
    jftNotEqual = 4,
    jftLess = 5,
    jftLessEqual = 6,
    jftGreater = 7,
    jftGreaterEqual = 8,
    jftNone = 9,
};

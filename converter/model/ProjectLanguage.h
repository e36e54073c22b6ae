#pragma once

#include <QString>

#include "converter/ConverterGlobal.h"

class CConverter;
class CJob;

namespace converter {

// A run compiles all code of a project in the project's script language; a job keeps a
// language of its own, which must be the project's for its scripts to run.

// Whether two script languages are the same; every value but sclVBScript is JScript.
DRC_CONVERTER_EXPORT bool sameScriptLanguage(int first, int second);

// The job's check text when its language is not its project's, naming both languages;
// "" when they agree or the job has no project.
DRC_CONVERTER_EXPORT QString scriptLanguageConflict(const CJob &job);

// Brings the project's scripts to the language it has now, after it was previous: the
// generated scripts of its jobs are generated anew, and a start or end script that holds
// nothing but the default block of the previous language gets the block of the new one.
// What the user wrote stays as it is, and every job is checked again, so that the job
// list names each job whose scripts are still in the other language.
DRC_CONVERTER_EXPORT void followScriptLanguage(CConverter &converter, int previous);

} // namespace converter

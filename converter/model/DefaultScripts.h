#pragma once

#include <QString>

#include "converter/ConverterGlobal.h"

namespace converter {

// The block that a project's start or end script gets when it lacks its function
// (drOnStart or drOnEnd): a comment box and the function returning true, in the
// project's script language. Every line ends with CR LF.
DRC_CONVERTER_EXPORT QString defaultScriptBlock(const QString &functionName, int scriptLanguage, bool startScript);

// Appends CR LF and the default block when functionName does not occur in script
// (compared without regard to case).
DRC_CONVERTER_EXPORT void ensureScriptFunction(QString &script, const QString &functionName, int scriptLanguage, bool startScript);

} // namespace converter

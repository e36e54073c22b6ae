#pragma once

#include <QString>

namespace converter {

// The block that a project's start or end script gets when it lacks its function
// (drOnStart or drOnEnd): a comment box and the function returning true, in the
// project's script language. Every line ends with CR LF.
QString defaultScriptBlock(const QString &functionName, int scriptLanguage, bool startScript);

// Appends CR LF and the default block when functionName does not occur in script
// (compared without regard to case).
void ensureScriptFunction(QString &script, const QString &functionName, int scriptLanguage, bool startScript);

} // namespace converter

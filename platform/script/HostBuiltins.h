#pragma once

#include <QStringList>

#include "platform/script/ScriptGlobal.h"

namespace script {

// The code that the conversion engine adds to every job's scripts: the variables
// IdentKey and RecordCount and the procedures SetIdentKey(szGUID) and
// SetRecordCount(inValue) that set them. Two texts, in the given language ("VBScript"
// or "JScript"), each line ended by CR LF.
DRC_SCRIPT_EXPORT QStringList hostBuiltinCode(const QString &language);

} // namespace script

#pragma once

#include <QString>

namespace converter {

// A text as a string expression of the job's script language (ScriptLanguage 1 is
// VBScript, any other value JScript) that gives back exactly that text: quotes and line
// breaks can never end the string and turn the rest into code. A plain text gives the
// plain literal, "Name" for Name.
QString scriptStringLiteral(const QString &text, int scriptLanguage);

} // namespace converter

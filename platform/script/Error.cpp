/*
 * Holds the last script failure; Clear resets every field to its default.
 */
#include "platform/script/Error.h"

namespace script {

Error::Error(QObject *parent) : QObject(parent) {}

void Error::Clear()
{
    m_error = ScriptError();
}

} // namespace script

/*
 * Resets a log entry's index, message and key to their defaults.
 */
#include "converter/model/CLog.h"

CLog::CLog(QObject *parent) : QObject(parent) {}

vb::Variant CLog::Clear()
{
    Index = 0;
    Message.clear();
    Key.clear();
    return {};
}

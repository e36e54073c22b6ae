#pragma once

#include <QByteArray>
#include <QString>

// Text files that the system reads are UTF-8, or Windows-1252 when they are not valid UTF-8.
QString DecodeText(const QByteArray &bytes);
bool IsValidUtf8(const QByteArray &bytes);
QString FromWindows1252(const QByteArray &bytes);

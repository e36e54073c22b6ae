#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringConverter>

#include "platform/vb/VbGlobal.h"

// Texts of values decoded with every character they hold. QString::fromUtf8, fromUtf16 and
// a QStringDecoder with its default flags take a U+FEFF at the start of what they decode for
// a byte-order mark and drop it; at the start of a value it is the value's own character
// (ZERO WIDTH NO-BREAK SPACE). Only a file's own first bytes may be its byte-order mark, and
// its reader takes them off itself.
namespace vb {

// The flags of a decoder for values, which keeps a leading U+FEFF; for a decoder that works
// piece by piece or by an encoding's name.
inline constexpr QStringConverter::Flags KeepEveryCharacter = QStringConverter::Flag::ConvertInitialBom;

DRC_VB_EXPORT QString textFromUtf8(QByteArrayView bytes);
DRC_VB_EXPORT QString textFromUtf16(const char16_t *units, qsizetype size);

} // namespace vb

#pragma once

#include <QChar>
#include <QString>

#include "button/ButtonGlobal.h"

namespace vk {

// The access key of a caption, in lower case, or a null QChar when it has none.
// "&" marks the key; a doubled "&" shows one ampersand and only the next single
// "&" after it can still mark a key.
DRC_BUTTON_EXPORT QChar accessKeyOf(const QString &caption);

} // namespace vk

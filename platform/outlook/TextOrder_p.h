#pragma once

#include <QString>

namespace outlook {

// The order of texts in sorting and filtering: German collation, without regard to case.
int compareTexts(const QString &a, const QString &b);

} // namespace outlook

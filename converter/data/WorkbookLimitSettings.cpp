/*
 * Reads four size bounds for inflating Excel workbooks from the user's settings and installs them
 * as the current workbook limits.
 */
#include "converter/data/WorkbookLimitSettings.h"

#include "common/Registry.h"
#include "platform/ado/files/XlsxWorkbook.h"

namespace converter {

void applyWorkbookLimitSettings()
{
    // A default-built XlsxLimits holds the built-in bounds, and each one is passed as the fallback
    // for its setting.
    const ado::files::XlsxLimits builtIn;
    ado::files::XlsxLimits limits;
    limits.partBytes = common::ProductMegabytesSetting(QStringLiteral("XlsxPartMaxMB"), builtIn.partBytes);
    limits.descriptionBytes = common::ProductMegabytesSetting(QStringLiteral("XlsxDescriptionMaxMB"), builtIn.descriptionBytes);
    limits.valueBytes = common::ProductMegabytesSetting(QStringLiteral("XlsxValueMaxMB"), builtIn.valueBytes);
    limits.sharedTextBytes = common::ProductMegabytesSetting(QStringLiteral("XlsxSharedTextMaxMB"), builtIn.sharedTextBytes);
    // Replaces all four bounds at once, so later workbook reads use them.
    ado::files::XlsxLimits::setCurrent(limits);
}

} // namespace converter

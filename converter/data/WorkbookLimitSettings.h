#pragma once

namespace converter {

// Sets what an Excel workbook may inflate to from the current user's settings: the values
// XlsxPartMaxMB, XlsxDescriptionMaxMB, XlsxValueMaxMB and XlsxSharedTextMaxMB (whole
// megabytes) of the converter's key. A value that is missing, or no positive number, keeps
// the built-in bound.
void applyWorkbookLimitSettings();

} // namespace converter

/*
 * Export macro: exports when building the converter, otherwise imports.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(DRC_BUILD_CONVERTER)
#    define DRC_CONVERTER_EXPORT Q_DECL_EXPORT
#else
#    define DRC_CONVERTER_EXPORT Q_DECL_IMPORT
#endif

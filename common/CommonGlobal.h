/*
 * Selects the export macro: export when building the common library, import otherwise.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(DRC_BUILD_COMMON)
#    define DRC_COMMON_EXPORT Q_DECL_EXPORT
#else
#    define DRC_COMMON_EXPORT Q_DECL_IMPORT
#endif

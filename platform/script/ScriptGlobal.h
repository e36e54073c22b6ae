/*
 * Exports the library's classes when building it, and imports them everywhere else.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(DRC_BUILD_SCRIPT)
#    define DRC_SCRIPT_EXPORT Q_DECL_EXPORT
#else
#    define DRC_SCRIPT_EXPORT Q_DECL_IMPORT
#endif

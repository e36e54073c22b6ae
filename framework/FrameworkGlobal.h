/*
 * Exports the framework's symbols when it is built and imports them otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(DRC_BUILD_FRAMEWORK)
#  define DRC_FRAMEWORK_EXPORT Q_DECL_EXPORT
#else
#  define DRC_FRAMEWORK_EXPORT Q_DECL_IMPORT
#endif

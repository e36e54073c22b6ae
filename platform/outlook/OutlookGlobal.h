/*
 * Exports the library's symbols when it is built and imports them everywhere else.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(DRC_BUILD_OUTLOOK)
#    define DRC_OUTLOOK_EXPORT Q_DECL_EXPORT
#else
#    define DRC_OUTLOOK_EXPORT Q_DECL_IMPORT
#endif

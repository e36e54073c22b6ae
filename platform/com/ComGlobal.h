/*
 * Exports the com library's symbols while it is built and imports them elsewhere.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(DRC_BUILD_COM)
#    define DRC_COM_EXPORT Q_DECL_EXPORT
#else
#    define DRC_COM_EXPORT Q_DECL_IMPORT
#endif

/*
 * Exports the library's symbols when DRC_BUILD_ADO is defined while building it, and imports them
 * everywhere else.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(DRC_BUILD_ADO)
#    define DRC_ADO_EXPORT Q_DECL_EXPORT
#else
#    define DRC_ADO_EXPORT Q_DECL_IMPORT
#endif

/*
 * Exports the vb library's symbols when building it, imports them otherwise.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(DRC_BUILD_VB)
#    define DRC_VB_EXPORT Q_DECL_EXPORT
#else
#    define DRC_VB_EXPORT Q_DECL_IMPORT
#endif

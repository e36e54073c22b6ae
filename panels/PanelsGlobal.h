/*
 * Exports the panel classes when building the panels library and imports them elsewhere.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(DRC_BUILD_PANELS)
#    define DRC_PANELS_EXPORT Q_DECL_EXPORT
#else
#    define DRC_PANELS_EXPORT Q_DECL_IMPORT
#endif

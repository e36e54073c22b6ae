/*
 * Exports the symbols while the UI library itself is built and imports them everywhere else.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(DRC_BUILD_UI)
#    define DRC_UI_EXPORT Q_DECL_EXPORT
#else
#    define DRC_UI_EXPORT Q_DECL_IMPORT
#endif

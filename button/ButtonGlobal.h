/*
 * Marks the button's symbols exported while DRC_BUILD_BUTTON is defined, imported otherwise.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(DRC_BUILD_BUTTON)
#    define DRC_BUTTON_EXPORT Q_DECL_EXPORT
#else
#    define DRC_BUTTON_EXPORT Q_DECL_IMPORT
#endif

#pragma once

#include <QtCore/qglobal.h>

#if defined(DRC_BUILD_ODBC)
#    define DRC_ODBC_EXPORT Q_DECL_EXPORT
#else
#    define DRC_ODBC_EXPORT Q_DECL_IMPORT
#endif

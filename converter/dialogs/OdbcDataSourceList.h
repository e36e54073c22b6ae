#pragma once

#include "converter/ConverterGlobal.h"

class QComboBox;

// Fills dataSources with "(Keine)" and the machine's data sources and drivers (which may
// be null) with their drivers, equal neighbours once; selects "(Keine)".
DRC_CONVERTER_EXPORT void FillOdbcDataSourceList(QComboBox *dataSources, QComboBox *drivers);

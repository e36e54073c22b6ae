#include "converter/model/ConverterWindows.h"

namespace converter {

namespace {

ConverterWindows *installedWindows = nullptr;

} // namespace

ConverterWindows::~ConverterWindows() = default;

void setConverterWindows(ConverterWindows *windows)
{
    installedWindows = windows;
}

ConverterWindows *converterWindows()
{
    return installedWindows;
}

} // namespace converter

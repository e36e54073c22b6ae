/*
 * Copies the session's two panel colours into its properties when the panel is initialised; it
 * creates no content of its own.
 */
#include "panels/ucModules.h"

namespace panels {

ucModules::ucModules(QWidget *parent)
    : PanelControl(parent)
{
}

void ucModules::initPanel()
{
    BackColorStart = sessionColor(QStringLiteral("BackColorStart"));
    BackColorEnd = sessionColor(QStringLiteral("BackColorEnd"));
}

} // namespace panels

/*
 * Fills a data-source combo with "(Keine)" and the machine's ODBC data sources. When a second
 * combo is given, it fills it with each source's description and then drops equal neighbours from
 * it.
 */
#include "converter/dialogs/OdbcDataSourceList.h"

#include <QComboBox>

#include "common/OdbcDataSources.h"

void FillOdbcDataSourceList(QComboBox *dataSources, QComboBox *drivers)
{
    if (!dataSources)
        return;
    dataSources->clear();
    if (drivers)
        drivers->clear();
    dataSources->addItem(QStringLiteral("(Keine)"));
    for (const common::OdbcDataSource &source : common::ListOdbcDataSources()) {
        dataSources->addItem(source.name);
        if (drivers)
            drivers->addItem(source.description);
    }
    if (drivers) {
        // Only neighbouring equal texts collapse: A, A, B becomes A, B, while A, B, A stays; i
        // moves on only when nothing was removed.
        for (int i = 0; i + 1 < drivers->count();) {
            if (drivers->itemText(i) == drivers->itemText(i + 1))
                drivers->removeItem(i);
            else
                ++i;
        }
    }
    dataSources->setCurrentIndex(0);
}

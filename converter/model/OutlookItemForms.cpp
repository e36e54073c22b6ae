#include "converter/model/OutlookItemForms.h"

#include "converter/data/StoreMessages.h"

namespace converter {

QString outlookFolderFilter(const CJobItem &)
{
    raiseOutlookNotAvailable();
}

QString outlookItemSearch(const CJobItem &)
{
    raiseOutlookNotAvailable();
}

} // namespace converter

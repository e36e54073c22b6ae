/*
 * Both Outlook folder texts hand over to raiseOutlookNotAvailable and build no filter text.
 */
#include "converter/model/OutlookItemForms.h"

#include "converter/model/StoreMessages.h"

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

#pragma once

#include <QString>

class CJobItem;

namespace converter {

// The texts that a job item hands to a store of Outlook contact folders: the folder's
// item filter and the search for the contact a source record goes to. They follow the
// filter syntax of the contact folders, which the contact store brings; until it is
// there, both fail with the German error of a store that is not available.

// The item's filter conditions as the folder's item filter ("[Column] op value" lines).
QString outlookFolderFilter(const CJobItem &item);

// The filter that finds the contact of the current source record: by the target key when
// the job updates, otherwise one that finds none, so that a new contact is made.
QString outlookItemSearch(const CJobItem &item);

} // namespace converter

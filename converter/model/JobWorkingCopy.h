#pragma once

#include <QString>
#include <memory>

#include "converter/ConverterGlobal.h"

class CJob;

namespace converter {

// A copy of job that can be edited without touching job: made through the job's own
// persistence, so that everything a project file keeps (items, columns, filters, the
// source's own store) is copied and nothing is shared. The copy belongs to the same
// converter and stands in no job list.
DRC_CONVERTER_EXPORT std::unique_ptr<CJob> copyOfJob(const CJob &job);

// The job as a project file keeps it, as one text: two jobs with the same text hold the
// same settings, items, columns and filters.
DRC_CONVERTER_EXPORT QString savedJobText(const CJob &job);

// Writes the edited copy back into job: job takes the copy's settings and its two items,
// so that job keeps its identity (its place in the list, the references others hold)
// while everything the editor changed arrives. The copy is left without items.
DRC_CONVERTER_EXPORT void takeOverJob(CJob &job, CJob &edited);

} // namespace converter

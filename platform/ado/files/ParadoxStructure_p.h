#pragma once

#include <QString>

namespace ado::files {

// What is wrong with the structure of a Paradox table file, checked on its bytes before
// the library reads it ("" when nothing is): a header whose sizes do not fit, a table that
// is encrypted, a chain of data blocks that loops, leaves the file or ends before the
// records it promises (a file cut short), or that holds another number of records than the
// header says. The library walks that chain without such checks and would loop without
// end or invent the records that are missing.
QString paradoxStructureProblem(const QString &fileName);

} // namespace ado::files

#pragma once

class CDatabase;
namespace ado { class Recordset; }

namespace converter::engine {

// How a record reaches its target, by the kind of target store. Every branch of the
// record loop that depends on the kind asks here, so that a new kind of store adds its
// rules in this one place.
enum class TargetPath {
    Recordset,  // the target row is saved through the target recordset (a text file's too,
                // whose rows an update by key finds as a table's)
    Outlook,    // a found contact item is edited, whatever the job's update setting
    Statements, // MySQL: an INSERT or UPDATE of what the script left in the target recordset
                // runs; the recordset itself is never saved
};

// The path for a target store and the native type of what its connection reaches.
TargetPath targetPathOf(const CDatabase &target, int nativeType);

// Whether the current record gets a new target row: the search found none, or the path
// never looks for one.
bool isNewRow(TargetPath path, CDatabase &target, ado::Recordset &found);

// Whether the loop calls AddNew on the target recordset for the record.
bool addsRow(TargetPath path, bool destinationUpdate, bool newRow);

} // namespace converter::engine

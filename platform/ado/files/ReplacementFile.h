#pragma once

#include "platform/ado/AdoGlobal.h"

#include <QString>

namespace ado::files {

// A file written under a temporary name in the folder of the file it replaces, and put in
// its place by one rename at commit: readers see the old file or the new one, never a
// half-written one. Dropped without commit, the temporary file is removed.
class DRC_ADO_EXPORT ReplacementFile
{
public:
    // suffix: the extension the temporary file carries, for libraries that look at it.
    explicit ReplacementFile(const QString &targetFileName, const QString &suffix = QString());
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile &) = delete;
    ReplacementFile &operator=(const ReplacementFile &) = delete;

    const QString &temporaryFileName() const { return m_temporary; }
    const QString &targetFileName() const { return m_target; }
    // Flushes the new file to disk and renames it over the target; throws a German error.
    void commit();

private:
    QString m_target;
    QString m_temporary;
    bool m_committed = false;
};

// Throws a German error when the file could not be replaced or created: its folder is
// missing or not writable, or the file itself is write-protected.
DRC_ADO_EXPORT void checkReplaceable(const QString &fileName);

} // namespace ado::files

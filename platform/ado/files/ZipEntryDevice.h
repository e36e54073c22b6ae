#pragma once

#include "platform/ado/AdoGlobal.h"

#include <QIODevice>
#include <QString>

namespace ado::files {

// One entry of a zip archive as a sequential, read-only device, inflated as it is read.
// Built on the system's minizip, the same one libxlsxwriter writes with: a second copy of
// minizip in the process (as QuaZip bundles one) would take over the writer's calls.
// An archive from outside may inflate to far more than it holds: the device ends with an
// error (limitProblem) once the entry inflates beyond a limit, or once a stretch between
// two markup signs "<" and ">" grows too long for an XML reader to hold as one token.
class DRC_ADO_EXPORT ZipEntryDevice : public QIODevice
{
public:
    ZipEntryDevice(const QString &archive, const QString &entry);
    ~ZipEntryDevice() override;

    // Opens the archive and the entry (its name compared without regard to case).
    // False when the archive is no zip or lacks the entry; errorString() tells which.
    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return true; }
    bool missingEntry() const { return m_missing; }
    // The limits of what the entry may inflate to; 0 for no limit.
    void setLimits(qint64 maxBytes, qint64 maxRunBytes);
    // Why reading ended early: the German description of the limit passed, or "".
    const QString &limitProblem() const { return m_limitProblem; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QString m_archive;
    QString m_entry;
    void *m_zip = nullptr;
    bool m_missing = false;
    qint64 m_maxBytes = 0;
    qint64 m_maxRunBytes = 0;
    qint64 m_inflated = 0;
    qint64 m_run = 0;
    QString m_limitProblem;
};

} // namespace ado::files

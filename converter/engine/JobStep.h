#pragma once

#include <QString>

namespace converter::engine {

// What a job is doing, as a failure reports it. The steps of a record are put into words only
// when a report reads them: a run passes through them for every record, a report is rare.
class JobStep
{
public:
    enum RecordStep { OpenTarget, PassRecord, SaveRecord, MoveToRecord };

    JobStep &operator=(const QString &text);
    // A step of the record: the target search that opens the target rows is the detail of
    // OpenTarget; MoveToRecord names the record moved to.
    void setRecordStep(RecordStep step, qint64 record, const QString &detail = QString());
    QString text() const;

private:
    QString m_text;
    bool m_ofRecord = false;
    RecordStep m_step = OpenTarget;
    qint64 m_record = 0;
};

} // namespace converter::engine

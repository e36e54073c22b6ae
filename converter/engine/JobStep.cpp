/*
 * Keeps a job's step either as finished text or as a record step with its number, and builds a
 * record step's wording only when text() reads it.
 */
#include "converter/engine/JobStep.h"

namespace converter::engine {

JobStep &JobStep::operator=(const QString &text)
{
    m_text = text;
    m_ofRecord = false;
    return *this;
}

void JobStep::setRecordStep(RecordStep step, qint64 record, const QString &detail)
{
    m_text = detail;
    m_ofRecord = true;
    m_step = step;
    m_record = record;
}

QString JobStep::text() const
{
    if (!m_ofRecord)
        return m_text;
    // A record step keeps its detail in m_text, which only OpenTarget shows; a step value outside
    // the switch falls back to that detail.
    const QString number = QString::number(m_record);
    switch (m_step) {
    case OpenTarget:
        return QStringLiteral("Ziel öffnen -> \r\n") + m_text;
    case PassRecord:
        return QStringLiteral("Übergabe von Datensatz ") + number;
    case SaveRecord:
        return QStringLiteral("Datensatz ") + number + QStringLiteral(" sichern ...");
    case MoveToRecord:
        return QStringLiteral("Datensatzwechsel zu ") + number + QStringLiteral(" ...");
    }
    return m_text;
}

} // namespace converter::engine

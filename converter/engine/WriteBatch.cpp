/*
 * Begins a transaction on construction and counts the records done. After 1000 rows or two seconds
 * it commits the group and begins a new one; the destructor commits whatever remains.
 */
#include "converter/engine/WriteBatch.h"

#include "converter/model/CDatabase.h"
#include "platform/vb/Conversions.h"

namespace converter::engine {

WriteBatch::WriteBatch(CDatabase &target, bool groupable) : m_target(target), m_groupable(groupable)
{
    begin();
}

WriteBatch::~WriteBatch()
{
    end();
}

void WriteBatch::begin()
{
    if (!m_groupable)
        return;
    // A store that cannot begin one writes row by row, as without a batch.
    m_open = vb::CStr(m_target.BeginTrans()).isEmpty();
    m_groupable = m_open;
    m_rows = 0;
    m_age.start();
}

void WriteBatch::end()
{
    if (!m_open)
        return;
    // The flag is cleared before CommitTrans, so a commit that throws leaves nothing for the
    // destructor to commit a second time.
    m_open = false;
    m_target.CommitTrans();
}

void WriteBatch::recordDone()
{
    if (!m_open)
        return;
    if (++m_rows >= RowsPerGroup || m_age.elapsed() >= MillisecondsPerGroup)
        commit();
}

void WriteBatch::commit()
{
    end();
    begin();
}

} // namespace converter::engine

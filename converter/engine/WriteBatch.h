#pragma once

#include <QElapsedTimer>

class CDatabase;

namespace converter::engine {

// Groups the rows a job writes into transactions of many rows on stores whose transaction
// survives a failed statement (SQLite files), so that the store commits once per group
// rather than once per row. A failed row still fails alone; every row written before a
// cancel, a failure or the end of the job is committed when the batch ends. Elsewhere
// every row commits by itself, as without a batch.
class WriteBatch
{
public:
    static constexpr int RowsPerGroup = 1000;
    static constexpr int MillisecondsPerGroup = 2000;

    WriteBatch(CDatabase &target, bool groupable);
    ~WriteBatch();
    WriteBatch(const WriteBatch &) = delete;
    WriteBatch &operator=(const WriteBatch &) = delete;

    // After each record: commits the group when it is full or old enough.
    void recordDone();
    // Commits what the group holds; the batch goes on with a new group.
    void commit();

private:
    void begin();
    void end();

    CDatabase &m_target;
    bool m_groupable;
    bool m_open = false;
    int m_rows = 0;
    QElapsedTimer m_age;
};

} // namespace converter::engine

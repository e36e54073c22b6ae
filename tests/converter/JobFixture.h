#pragma once

#include <gtest/gtest.h>

#include "converter/model/CConverter.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemFilter.h"
#include "converter/model/CJobItemFilters.h"
#include "converter/model/CJobs.h"

// A converter with one job reading "Kunden" into "Kunden Ziel"; SetUp may run again for
// each case of a table, which adds a fresh job.
class JobFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        job = converter.Jobs()->Add();
        source()->setItemObjectName(QStringLiteral("Kunden"));
        target()->setItemObjectName(QStringLiteral("Kunden Ziel"));
    }

    CJobItem *source() { return job->JobSource(); }
    CJobItem *target() { return job->JobDest(); }

    CConverter converter;
    CJob *job = nullptr;
};

// One filter condition as the job editor adds it.
inline CJobItemFilter *addFilter(CJobItem *item, const QString &andOr, const QString &column, int type,
                                 int filterType, const QString &value)
{
    CJobItemFilter *filter = item->Filters()->Add();
    filter->AndOr = andOr;
    filter->Column = column;
    filter->FieldType = type;
    filter->FilterType = filterType;
    filter->Value = value;
    return filter;
}

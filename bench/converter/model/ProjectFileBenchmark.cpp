// Saving and loading a large project: a project of JOBS jobs, each with 30 mapped
// columns, two filters and a script, is saved and loaded again; the program prints the
// time of each step and the file size. Both steps should grow linearly with the jobs.
// Then a project of 20 x JOBS small jobs (a statement each, nothing else) is loaded, and
// the memory that the loaded model holds per job is printed.
//
// Usage: project_file_benchmark [JOBS]   (default 1000)

#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/CJobItemFilters.h"
#include "converter/model/CJobs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>

namespace {

void buildProject(CConverter &c, int jobs)
{
    c.ProjectName = QStringLiteral("Benchmark");
    for (int j = 0; j < jobs; ++j) {
        CJob *job = c.Jobs()->Add();
        job->Caption = QStringLiteral("Aufgabe %1 Größe").arg(j);
        job->ObjectName = QStringLiteral("Tabelle%1").arg(j);
        job->Script = QStringLiteral("Sub drConvertMain()\r\n\tDestination(\"A\") = Source(\"B\")\r\nEnd Sub\r\n").repeated(10);
        for (CJobItem *item : {job->JobSource(), job->JobDest()}) {
            item->setItemObjectName(job->ObjectName);
            item->SQL = QStringLiteral("SELECT * FROM Tabelle%1 WHERE x = 'ä'").arg(j);
            for (int k = 0; k < 30; ++k) {
                CJobItemColumn *column = item->Columns()->Add();
                column->Name = QStringLiteral("Spalte%1").arg(k);
                column->SourceColumn = column->Name;
                column->TargetColumn = column->Name;
                column->FieldType = k % 2 ? 3 : 200;
            }
        }
        for (int f = 0; f < 2; ++f) {
            CJobItemFilter *filter = job->JobSource()->Filters()->Add();
            filter->Column = QStringLiteral("Spalte1");
            filter->FilterType = 3;
            filter->Value = QStringLiteral("x");
        }
    }
}

void buildSmallJobs(CConverter &c, int jobs)
{
    for (int j = 0; j < jobs; ++j) {
        CJob *job = c.Jobs()->Add();
        job->Caption = QStringLiteral("A%1").arg(j);
        job->JobSource()->SQL = QStringLiteral("SELECT * FROM T%1").arg(j);
    }
}

// Heap in use in KiB: freed memory that the allocator keeps for later does not count.
qint64 heapInUseKiB()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd) / 1024;
}

// The memory per job of a loaded project of small jobs; -1 when it failed.
double smallJobsKiBPerJob(const QString &file, int jobs)
{
    {
        CConverter original;
        buildSmallJobs(original, jobs);
        if (!original.SaveProject(file).isEmpty())
            return -1;
    }
    const qint64 before = heapInUseKiB();
    CConverter loaded;
    if (!loaded.LoadProject(file).isEmpty() || loaded.Jobs()->Count() != jobs)
        return -1;
    return double(heapInUseKiB() - before) / jobs;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int jobs = argc > 1 ? std::atoi(argv[1]) : 1000;
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    const QString file = dir.filePath(QStringLiteral("Benchmark.CPF"));

    CConverter original;
    buildProject(original, jobs);
    QElapsedTimer timer;
    timer.start();
    const QString saved = original.SaveProject(file);
    const qint64 saveMs = timer.elapsed();
    if (!saved.isEmpty()) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(saved));
        return 1;
    }

    CConverter loaded;
    timer.restart();
    const QString result = loaded.LoadProject(file);
    const qint64 loadMs = timer.elapsed();
    if (!result.isEmpty() || loaded.Jobs()->Count() != jobs) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(result));
        return 1;
    }
    std::printf("%d jobs, %lld KiB: save %lld ms, load %lld ms\n", jobs,
                static_cast<long long>(QFileInfo(file).size() / 1024), static_cast<long long>(saveMs),
                static_cast<long long>(loadMs));

    const int smallJobs = 20 * jobs;
    const QString smallFile = dir.filePath(QStringLiteral("Klein.CPF"));
    const double perJob = smallJobsKiBPerJob(smallFile, smallJobs);
    if (perJob < 0) {
        std::fprintf(stderr, "small jobs failed\n");
        return 1;
    }
    std::printf("%d small jobs, %lld KiB file: %.1f KiB held per job\n", smallJobs,
                static_cast<long long>(QFileInfo(smallFile).size() / 1024), perJob);
    return 0;
}

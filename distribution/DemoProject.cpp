// Writes the demo project into a projects folder: a SQLite source database of sample data
// (BeispielDaten.sql) and a project that copies each of its tables into a new SQLite
// target. The project is saved by the converter itself, so that it is a project file as a
// user would have made it in the dialogs.
//
//   drcDemoProject <projects folder>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobs.h"
#include "converter/model/ConverterTypes.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Error.h"

namespace {

int fail(const QString &text)
{
    std::fprintf(stderr, "drcDemoProject: %s\n", qPrintable(text));
    return 1;
}

QStringList statements()
{
    QFile file(QStringLiteral(":/distribution/BeispielDaten.sql"));
    file.open(QIODevice::ReadOnly);
    QStringList result;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1String("--")))
            result << line.trimmed();
    }
    return result;
}

QString storeError(CDatabase &store)
{
    return store.ErrorNumber() == 0 ? QString() : store.LastErrorMessage();
}

} // namespace

int main(int argc, char **argv)
{
    // Nothing of this program is shown; the converter's progress windows stay offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2)
        return fail(QStringLiteral("Aufruf: drcDemoProject <Projektordner>"));
    const QDir folder(arguments.at(1));
    if (!QDir().mkpath(folder.path()))
        return fail(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(folder.path()));

    const QString sourceFile = folder.absoluteFilePath(QStringLiteral("Beispiel-Quelle.mdb"));
    const QString targetFile = folder.absoluteFilePath(QStringLiteral("Beispiel-Ziel.mdb"));
    const QString projectFile = folder.absoluteFilePath(QStringLiteral("Beispiel.CPF"));
    for (const QString &file : {sourceFile, targetFile, projectFile}) {
        if (QFile::exists(file) && !QFile::remove(file))
            return fail(QStringLiteral("Die Datei %1 kann nicht ersetzt werden.").arg(file));
    }

    try {
        CConverter project;
        project.ProjectName = QStringLiteral("Beispiel");
        CDatabase &source = *project.SourceDataBase();
        source.setDatabaseType(dbtAccess);
        source.DatabaseFileName = sourceFile;
        CDatabase &target = *project.DestDataBase();
        target.setDatabaseType(dbtAccess);
        target.DatabaseFileName = targetFile;

        ado::Catalog::create(source.ConnectionString());
        // The sample source is filled here; a project's runs then only read it.
        source.OpenForWriting();
        if (const QString error = storeError(source); !error.isEmpty())
            return fail(error);
        for (const QString &sql : statements())
            delete source.Connection()->Execute(sql);

        target.OpenForWriting();
        if (const QString error = storeError(target); !error.isEmpty())
            return fail(error);
        if (const QString error = source.Reload(false, false, nullptr, nullptr); !error.isEmpty())
            return fail(error);
        source.CopyDataBaseObjectsToJobs();
        for (int i = 1; i <= project.Jobs()->Count(); ++i)
            project.Jobs()->Item(vb::Variant(i))->Enabled = true;
        source.setActive(false);
        target.setActive(false);
        // The run makes the target; until then the user finds only the source beside the project.
        QFile::remove(targetFile);

        if (const QString error = project.SaveProject(projectFile); !error.isEmpty())
            return fail(error);
    } catch (const vb::Error &error) {
        return fail(error.description());
    }
    return 0;
}

#include "platform/ado/ParadoxProvider.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/FileStoreNames.h"
#include "platform/ado/files/DbaseTable.h"
#include "platform/ado/files/ParadoxTable.h"

namespace ado {

ParadoxProvider::ParadoxProvider(const QString &folder, bool forWriting)
    : StagingProvider(QStringLiteral("dem Paradox-Ordner „%1“").arg(folder), forWriting), m_folder(folder)
{
}

void ParadoxProvider::open()
{
    // A folder that cannot be read would list no table at all.
    if (const QString why = files::unreadableReason(m_folder); !why.isEmpty()) {
        files::raiseFileError(QStringLiteral("Der Ordner „%1“ der Paradox- und dBase-Tabellen kann nicht gelesen werden: %2.")
                                  .arg(m_folder, why));
    }
    if (!QFileInfo(m_folder).isDir()) {
        errors::raise(errors::ProviderFailure,
                      QStringLiteral("Der Ordner „%1“ der Paradox- und dBase-Tabellen wurde nicht gefunden.").arg(m_folder),
                      QStringLiteral("ADODB.Connection"));
    }
    StagingProvider::open();
}

bool ParadoxProvider::isParadoxFile(const QString &fileName)
{
    QFile file(fileName);
    // Other programs' files that also end in ".db" (SQLite databases, the thumbnail caches
    // that are compound documents) are no tables of the folder; any other file is, and one
    // that is damaged, or cannot be read, then says so when it is read instead of vanishing
    // from the list.
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray head = file.read(16);
    return !head.startsWith("SQLite format") && !head.startsWith("\xD0\xCF\x11\xE0");
}

QStringList ParadoxProvider::storeTables()
{
    m_files.clear();
    QStringList names;
    const QFileInfoList entries = filestores::tableFiles(m_folder);
    for (const QFileInfo &file : entries) {
        if (file.suffix().compare(QLatin1String("db"), Qt::CaseInsensitive) == 0 && isParadoxFile(file.filePath())) {
            names.append(file.completeBaseName());
            m_files.insert(file.completeBaseName().toLower(), file.fileName());
        }
    }
    for (const QFileInfo &file : entries) {
        if (file.suffix().compare(QLatin1String("dbf"), Qt::CaseInsensitive) != 0)
            continue;
        const QString name = m_files.contains(file.completeBaseName().toLower()) ? file.fileName() : file.completeBaseName();
        names.append(name);
        m_files.insert(name.toLower(), file.fileName());
    }
    return names;
}

QString ParadoxProvider::fileOf(const QString &table) const
{
    const QString file = m_files.value(table.toLower());
    return filestores::fileInFolder(m_folder, file.isEmpty() ? table + QStringLiteral(".db") : file);
}

std::unique_ptr<files::TableReader> ParadoxProvider::openTable(const QString &table)
{
    const QString file = fileOf(table);
    if (file.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive))
        return std::make_unique<files::DbaseTableReader>(file);
    return std::make_unique<files::ParadoxTableReader>(file);
}

void ParadoxProvider::checkWritable(const QString &table, bool)
{
    const QString file = fileOf(table);
    filestores::checkTableFile(m_folder, file);
    filestores::checkFileFree(file);
}

void ParadoxProvider::writeBack(const QStringList &tables)
{
    for (const QString &table : tables) {
        const QString file = fileOf(table);
        const QList<files::FileColumn> columns = stagedColumns(table);
        if (file.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive)) {
            files::DbaseTableWriter writer(file, columns);
            readStaged(table, [&](const QVariantList &row) { writer.writeRow(row); });
            writer.commit();
            keepLosses(writer);
        } else {
            files::ParadoxTableWriter writer(file, columns);
            readStaged(table, [&](const QVariantList &row) { writer.writeRow(row); });
            writer.commit();
            keepLosses(writer);
        }
    }
    refreshTables();
}

} // namespace ado

#pragma once

#include <QHash>
#include <memory>

#include "platform/ado/StagingProvider.h"
#include "platform/ado/files/DbaseTable.h"

namespace ado {

// A folder of Paradox tables (.db) and tables of the dBase family (.dbf) as a store. Tables
// are named by their file's base name; a dBase table whose base name a Paradox table has
// already is named with its extension. New tables become Paradox tables. A dBase table keeps
// its format when it is written back (DbaseTableWriter); while it is staged, a value that one
// of its fields cannot hold is refused.
class ParadoxProvider : public StagingProvider
{
public:
    ParadoxProvider(const QString &folder, bool forWriting);

    void open() override;

    // Whether a ".db" file is meant as a Paradox table (SQLite files also end in ".db").
    static bool isParadoxFile(const QString &fileName);

protected:
    QStringList storeTables() override;
    std::unique_ptr<files::TableReader> openTable(const QString &table) override;
    QString columnConstraint(const QString &table, int column) override;
    void checkWritable(const QString &table, bool isNew) override;
    void writeBack(const QStringList &tables) override;
    // Paradox and dBase tables keep dates of their own kinds.
    bool keepsEveryDay() const override { return false; }

private:
    QString fileOf(const QString &table) const;

    QString m_folder;
    QHash<QString, QString> m_files;   // lower-case table name → file name
    // The format of each staged dBase table as its file has it, by lower-case table name.
    QHash<QString, std::shared_ptr<files::DbaseFormat>> m_dbaseFormats;
};

} // namespace ado

#pragma once

#include "platform/ado/StagingProvider.h"

namespace ado {

// A folder of delimited text files as a store: every file with one of the store's
// extensions is a table named by its file name, its first line the column names. The
// generated statements name a table as " `folder`\file alias"; that form is taken off
// before the statement runs. New tables become ".txt" files.
class TextProvider : public StagingProvider
{
public:
    TextProvider(const QString &folder, QChar delimiter, const QStringList &extensions, bool forWriting);

    void open() override;

protected:
    QStringList storeTables() override;
    std::unique_ptr<files::TableReader> openTable(const QString &table) override;
    QString resolveTable(const QString &name) override;
    QString rewrite(const QString &statement) override;
    void checkWritable(const QString &table, bool isNew) override;
    void writeBack(const QStringList &tables) override;
    // A column's type is guessed from the values the file holds; the file holds any number.
    bool keepsAnyNumber() const override { return true; }

private:
    bool hasExtension(const QString &name) const;
    QString fileOf(const QString &table) const;

    QString m_folder;
    QChar m_delimiter;
    QStringList m_extensions;
};

} // namespace ado

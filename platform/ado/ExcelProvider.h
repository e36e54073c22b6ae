#pragma once

#include "platform/ado/StagingProvider.h"

namespace ado {

// A workbook as a store: every sheet is a table (listed without the "$" that the
// generated statements may append), its first row the column names. A .xlsx workbook is
// read and written; writing rewrites the whole workbook, with the values of its other
// sheets kept and its formatting lost. A workbook in the older format (.xls) is only read;
// a new target workbook is a .xlsx file.
class ExcelProvider : public StagingProvider
{
public:
    ExcelProvider(const QString &fileName, bool forWriting);
    ~ExcelProvider() override;

    void open() override;

    enum class Format { Missing, Xlsx, Xls, Other };
    static Format formatOf(const QString &fileName);

protected:
    QStringList storeTables() override;
    std::unique_ptr<files::TableReader> openTable(const QString &table) override;
    QString resolveTable(const QString &name) override;
    QString rewrite(const QString &statement) override;
    void checkWritable(const QString &table, bool isNew) override;
    void writeBack(const QStringList &tables) override;
    // A workbook's dates begin in 1900.
    bool keepsEveryDay() const override { return false; }

private:
    struct Books;
    QString m_fileName;
    Format m_format = Format::Missing;
    std::unique_ptr<Books> m_books;
};

} // namespace ado

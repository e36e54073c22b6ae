/*
 * Serves an Excel workbook as a file store on top of StagingProvider. open checks the file, picks
 * its format from its first bytes and loads it through a .xlsx or .xls reader held in Books.
 * storeTables and openTable then hand the staging layer the sheets as tables, and statements that
 * name a sheet with a trailing "$" are rewritten to the listed sheet. writeBack writes the whole
 * workbook as .xlsx: changed sheets come from staged rows, and the others are copied cell by cell.
 * It then reloads the reader from the new file.
 */
#include "platform/ado/ExcelProvider.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/FileStoreNames.h"
#include "platform/ado/files/SheetReader.h"
#include "platform/ado/files/XlsWorkbook.h"
#include "platform/ado/files/XlsxWorkbook.h"
#include "platform/ado/files/XlsxWorkbookWriter.h"

namespace ado {

struct ExcelProvider::Books
{
    std::unique_ptr<files::XlsxWorkbook> xlsx;
    std::unique_ptr<files::XlsWorkbook> xls;

    QStringList sheetNames() const
    {
        return xlsx ? xlsx->sheetNames() : xls ? xls->sheetNames() : QStringList();
    }
    std::unique_ptr<files::SheetRows> rows(const QString &sheet) const
    {
        // Assumes one workbook is loaded: without an xlsx reader it goes to the xls one.
        return xlsx ? xlsx->rows(sheet) : xls->rows(sheet);
    }
};

ExcelProvider::ExcelProvider(const QString &fileName, bool forWriting)
    : StagingProvider(QStringLiteral("der Excel-Arbeitsmappe „%1“").arg(fileName), forWriting), m_fileName(fileName)
{
}

ExcelProvider::~ExcelProvider() = default;

ExcelProvider::Format ExcelProvider::formatOf(const QString &fileName)
{
    QFile file(fileName);
    if (!file.exists())
        return Format::Missing;
    // A file that exists but cannot be opened counts as Other, which open reports as no Excel
    // workbook.
    if (!file.open(QIODevice::ReadOnly))
        return Format::Other;
    // Only the first eight bytes decide, and a head that matches neither signature is Other.
    const QByteArray head = file.read(8);
    if (head.startsWith("PK"))
        return Format::Xlsx;
    if (head.startsWith("\xD0\xCF\x11\xE0"))
        return Format::Xls;
    return Format::Other;
}

void ExcelProvider::open()
{
    // A workbook that cannot be read would be taken for no workbook, or for a missing one.
    if (const QString why = files::unreadableReason(m_fileName); !why.isEmpty()) {
        files::raiseFileError(
            files::fileFaultText(QStringLiteral("Excel-Arbeitsmappe"), m_fileName, QStringLiteral("gelesen"), why));
    }
    m_format = formatOf(m_fileName);
    // Books is made even for a missing target, whose sheetNames then answers an empty list.
    m_books = std::make_unique<Books>();
    switch (m_format) {
    case Format::Missing:
        // A missing file is accepted only when the connection writes, as the target of a new
        // workbook.
        if (!forWriting()) {
            errors::raise(errors::ProviderFailure,
                          QStringLiteral("Die Excel-Arbeitsmappe „%1“ wurde nicht gefunden.").arg(m_fileName),
                          QStringLiteral("ADODB.Connection"));
        }
        break;
    case Format::Xlsx:
        withinMemory(QStringLiteral("der Blätter"),
                     [&] { m_books->xlsx = std::make_unique<files::XlsxWorkbook>(m_fileName); });
        break;
    case Format::Xls:
        m_books->xls = std::make_unique<files::XlsWorkbook>(m_fileName);
        break;
    case Format::Other:
        errors::raise(errors::ProviderFailure,
                      QStringLiteral("Die Datei „%1“ ist keine Excel-Arbeitsmappe (weder .xlsx noch .xls) oder nicht "
                                     "lesbar.")
                          .arg(m_fileName),
                      QStringLiteral("ADODB.Connection"));
    }
    // The staging layer's open runs after the workbook is loaded, so anything it asks of
    // storeTables or openTable sees the sheets.
    StagingProvider::open();
}

QStringList ExcelProvider::storeTables()
{
    return m_books ? m_books->sheetNames() : QStringList();
}

std::unique_ptr<files::TableReader> ExcelProvider::openTable(const QString &table)
{
    return std::make_unique<files::SheetTableReader>(m_books->rows(table));
}

QString ExcelProvider::resolveTable(const QString &name)
{
    // Example: "Tabelle1$" is not listed, so the "$" is cut and "Tabelle1" is looked up. A name
    // listed as written, or one without a trailing "$", is answered as the first lookup gives it,
    // empty when not found.
    const QString exact = listedName(name);
    if (!exact.isEmpty() || !name.endsWith(u'$'))
        return exact;
    return listedName(name.chopped(1));
}

QString ExcelProvider::rewrite(const QString &statement)
{
    // "[Tabelle1$]": the sheet itself.
    static const QRegularExpression sheet(QStringLiteral("\\[([^\\]]+)\\$\\]|\"((?:[^\"]|\"\")+)\\$\"|`([^`]+)\\$`"));
    QString out;
    qsizetype last = 0;
    for (auto it = sheet.globalMatch(statement); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString name = m.captured(1) + m.captured(2) + m.captured(3);
        // Doubled quotes from the double-quoted form are undone before the lookup.
        name.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        const QString table = listedName(name);
        // A name that is no listed sheet stays in the statement as written.
        if (table.isEmpty())
            continue;
        // Text between matches is copied unchanged. Example: SELECT * FROM [Tabelle1$] becomes
        // SELECT * FROM followed by the store-quoted Tabelle1 when that sheet is listed.
        out += QStringView(statement).sliced(last, m.capturedStart() - last);
        out += quoteIdentifier(table);
        last = m.capturedEnd();
    }
    out += QStringView(statement).sliced(last);
    return out;
}

void ExcelProvider::checkWritable(const QString &table, bool isNew)
{
    // A .xls workbook refuses every write before the sheet name or the file is checked.
    if (m_format == Format::Xls) {
        files::raiseFileError(QStringLiteral("Die Excel-Arbeitsmappe „%1“ hat das ältere Excel-Format (.xls) und kann hier "
                                             "nur gelesen werden. Bitte als .xlsx speichern oder eine neue .xlsx-Datei "
                                             "als Ziel wählen.")
                                  .arg(m_fileName));
    }
    if (isNew) {
        const QString problem = files::XlsxWorkbookWriter::sheetNameProblem(table);
        if (!problem.isEmpty())
            files::raiseFileError(problem);
    }
    filestores::checkFileFree(m_fileName);
}

void ExcelProvider::writeBack(const QStringList &tables)
{
    files::XlsxWorkbookWriter writer(m_fileName);
    QStringList written;
    // Writes one staged table as a sheet: the header from its staged column names, then each
    // staged row. Its lower-cased name marks it as written.
    const auto writeStaged = [&](const QString &sheet) {
        QStringList names;
        for (const files::FileColumn &c : stagedColumns(sheet))
            names.append(c.name);
        writer.beginSheet(sheet, names);
        readStaged(sheet, [&](const QVariantList &row) { writer.writeRow(row); });
        written.append(sheet.toLower());
    };
    // The workbook's sheets in their order; a sheet that no statement changed keeps its cells.
    for (const QString &sheet : storeTables()) {
        if (tables.contains(sheet, Qt::CaseInsensitive)) {
            writeStaged(sheet);
            continue;
        }
        // An unchanged sheet gets no column names of its own; its rows are copied as the workbook
        // reader gives them.
        writer.beginSheet(sheet, {});
        std::unique_ptr<files::SheetRows> rows = m_books->rows(sheet);
        QVariantList cells;
        while (rows->nextRow(cells))
            writer.writeRow(cells);
        written.append(sheet.toLower());
    }
    // Staged tables that are not yet sheets become new sheets after the existing ones.
    // Lower-casing matches the case-insensitive check above.
    for (const QString &table : tables) {
        if (!written.contains(table.toLower()))
            writeStaged(table);
    }
    // The file is written first; keepLosses then takes what the writer could not hold of the
    // values.
    writer.commit();
    keepLosses(writer);
    // Later reads see the workbook as it now is.
    m_format = Format::Xlsx;
    m_books->xls.reset();
    m_books->xlsx = std::make_unique<files::XlsxWorkbook>(m_fileName);
}

} // namespace ado

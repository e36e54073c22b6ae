/*
 * Reads .xls workbooks through the separate reading program, one run per task. The constructor
 * runs it once for the sheet list, and each XlsSheetRows runs it again for one sheet's rows,
 * starting over on rewind(). A local XlsReaderProcess wraps HelperProcess with the program, the
 * current limits and a failure handler that names the workbook. cellValue() turns each cell's type
 * byte and value into a QVariant. The limits and the program path are process-wide statics that
 * tests may replace.
 */
#include "platform/ado/files/XlsWorkbook.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QLocale>

#include "platform/ado/HelperProcess_p.h"
#include "platform/ado/files/TableFormat.h"
#include "platform/ado/files/XlsReaderProtocol_p.h"

namespace ado::files {

namespace {

namespace protocol = xlsreader;

XlsLimits &currentLimits()
{
    // A function-local static is made on first use, so its value does not depend on the order in
    // which other files' statics are initialized.
    static XlsLimits limits;
    return limits;
}

QString &programInPlace()
{
    static QString program;
    return program;
}

// A run of the reading program on the workbook, whose failures name the workbook.
class XlsReaderProcess : public HelperProcess
{
public:
    XlsReaderProcess(const QString &workbook, const QStringList &arguments)
        : HelperProcess(use(workbook), QStringList{workbook} + arguments)
    {
    }

    // The library's error code of the workbook.
    [[noreturn]] void libraryFailure(int code)
    {
        refuse(QStringLiteral("Fehler %1 beim Lesen des Excel-97-Formats").arg(code));
    }

    QString text() { return HelperProcess::text(protocol::MaxTextBytes); }

private:
    static Use use(const QString &workbook)
    {
        // The limits are read anew for each run, so a change through setCurrent() applies to runs
        // started afterwards.
        const XlsLimits limits = XlsLimits::current();
        return {XlsWorkbook::readerProgram(), QStringLiteral("zum Lesen des Excel-97-Formats"),
                QStringLiteral("das Lesen des Excel-97-Formats"),
                {limits.silenceSeconds, limits.waitSeconds, limits.outputBytes},
                [workbook](Failure failure, const QString &why) {
                    // A cancel gets its own message; every other failure wraps the reason as an
                    // unreadable workbook. raiseFileError does not return, so the second throw is
                    // reached only when the run was not cancelled.
                    if (failure == Failure::Cancelled) {
                        raiseFileError(
                            QStringLiteral("Das Lesen der Excel-Arbeitsmappe „%1“ wurde abgebrochen.").arg(workbook));
                    }
                    raiseFileError(
                        QStringLiteral("Die Excel-Arbeitsmappe „%1“ kann nicht gelesen werden (%2).").arg(workbook, why));
                }};
    }
};

QVariant cellValue(XlsReaderProcess &reader)
{
    switch (reader.byte()) {
    case protocol::Null:
        return QVariant();
    case protocol::Integer:
        // The u32 is reinterpreted as signed and returned as a double like a Number: 0xFFFFFFFF
        // gives -1.0.
        return double(qint32(reader.u32()));
    case protocol::Number:
        return reader.f64();
    case protocol::Text: {
        const QString text = reader.text();
        // An empty text becomes a null value, like an empty cell.
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case protocol::Date:
        return QDate::fromString(reader.text(), Qt::ISODate);
    case protocol::DateTime: {
        const QDateTime dt = QDateTime::fromString(reader.text(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // A date-time at exactly midnight is returned as a plain QDate.
        return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
    }
    case protocol::Time:
        // Times stay as their ISO text.
        return reader.text();
    default:
        // Any other type byte means the stream is out of step; malformed() throws.
        reader.malformed();
    }
}

class XlsSheetRows : public SheetRows
{
public:
    // The first run starts at once through rewind().
    XlsSheetRows(QString fileName, int index) : m_fileName(std::move(fileName)), m_index(index) { rewind(); }

    void rewind() override
    {
        // The old run is released before the new one is made, so this object holds at most one run
        // at a time.
        m_reader.reset();
        m_reader = std::make_unique<XlsReaderProcess>(m_fileName, QStringList{QString::number(m_index)});
        m_ended = false;
        m_rowCount = 0;
    }

    bool nextRow(QVariantList &cells) override
    {
        // After End the reader is gone, so later calls return false without touching it until
        // rewind().
        if (m_ended)
            return false;
        switch (const quint8 tag = m_reader->byte()) {
        case protocol::End:
            m_ended = true;
            // The run is released as soon as the program reports its end.
            m_reader.reset();
            return false;
        case protocol::Failure:
            // libraryFailure() throws, so control never falls through into the Row case.
            m_reader->libraryFailure(qint32(m_reader->u32()));
        case protocol::Row: {
            // The reading program refuses a larger sheet itself; a sheet is never read
            // further, whatever that program sends.
            if (++m_rowCount > protocol::MaxRows) {
                // The count is written in German form, 65536 as 65.536.
                m_reader->refuse(QStringLiteral("das Blatt hat mehr als %1 Zeilen, mehr als das Excel-97-Format fassen "
                                                "kann; die Datei ist beschädigt")
                                     .arg(QLocale(QLocale::German, QLocale::Germany).toString(protocol::MaxRows)));
            }
            const quint16 count = m_reader->u16();
            // A cell count above MaxColumns cannot come from a sheet of the format and is refused
            // before cells is resized.
            if (count > protocol::MaxColumns)
                m_reader->malformed();
            // cells is resized, not cleared, and the loop then writes every slot.
            cells.resize(count);
            for (quint16 c = 0; c < count; ++c)
                cells[c] = cellValue(*m_reader);
            return true;
        }
        default:
            Q_UNUSED(tag);
            m_reader->malformed();
        }
    }

private:
    QString m_fileName;
    int m_index;
    std::unique_ptr<XlsReaderProcess> m_reader;
    bool m_ended = false;
    quint32 m_rowCount = 0;
};

} // namespace

XlsWorkbook::XlsWorkbook(const QString &fileName) : m_fileName(fileName)
{
    // A missing file gets its own message before any run is started.
    if (!QFile::exists(fileName))
        raiseFileError(QStringLiteral("Die Excel-Arbeitsmappe „%1“ wurde nicht gefunden.").arg(fileName));
    XlsReaderProcess reader(fileName, {});
    // The first byte decides: protection and library failures throw, and only Workbook is followed
    // by the sheet names.
    switch (reader.byte()) {
    case protocol::Protected:
        raiseFileError(QStringLiteral("Die Excel-Arbeitsmappe „%1“ ist mit einem Kennwort geschützt.").arg(fileName));
    case protocol::Failure:
        reader.libraryFailure(qint32(reader.u32()));
    case protocol::Workbook: {
        const quint32 count = reader.u32();
        // More than 65535 sheets is taken as malformed, which bounds the loop before any name is
        // read.
        if (count > 0xFFFF)
            reader.malformed();
        for (quint32 i = 0; i < count; ++i)
            m_names.append(reader.text());
        break;
    }
    default:
        reader.malformed();
    }
}

XlsWorkbook::~XlsWorkbook() = default;

XlsLimits XlsLimits::current()
{
    return currentLimits();
}

void XlsLimits::setCurrent(const XlsLimits &limits)
{
    currentLimits() = limits;
}

QString XlsWorkbook::readerProgram()
{
    // An empty override means the program beside this library.
    return programInPlace().isEmpty() ? HelperProcess::besideThisLibrary(QStringLiteral("drcXlsReader"))
                                      : programInPlace();
}

void XlsWorkbook::setReaderProgram(const QString &program)
{
    programInPlace() = program;
}

std::unique_ptr<SheetRows> XlsWorkbook::rows(const QString &sheetName) const
{
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        // Names match without regard to case; the index sent to the program is the position in the
        // list it sent.
        if (m_names.at(i).compare(sheetName, Qt::CaseInsensitive) == 0)
            return std::make_unique<XlsSheetRows>(m_fileName, int(i));
    }
    raiseFileError(QStringLiteral("Die Excel-Arbeitsmappe „%1“ hat kein Blatt „%2“.").arg(m_fileName, sheetName));
}

} // namespace ado::files

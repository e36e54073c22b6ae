/*
 * Writes a workbook through libxlsxwriter into the temporary file of a ReplacementFile, which
 * takes the target's place only when commit succeeds. beginSheet checks the name, adds a worksheet
 * and writes the header as row 0. writeRow then streams each row, turning each QVariant into a
 * number, Boolean, date or string cell, and reports to noteLoss whatever Excel cannot hold
 * exactly. Every library error goes through check, which raises a German file error naming the
 * workbook, the place and the reason. The order is beginSheet before any writeRow, and commit
 * last.
 */
#include "platform/ado/files/XlsxWorkbookWriter.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <xlsxwriter.h>

namespace ado::files {

namespace {
// Excel's bounds for one sheet: rows, columns, and characters (UTF-16 units) in one cell.
constexpr unsigned MaxRows = 1048576;
constexpr int MaxColumns = 16384;
constexpr qsizetype MaxCellText = 32767;
}

XlsxWorkbookWriter::XlsxWorkbookWriter(const QString &fileName) : m_file(fileName, QStringLiteral(".xlsx"))
{
    // Rows wait in temporary files of the target's own folder, not in memory.
    m_tempDir = QFile::encodeName(QFileInfo(fileName).absolutePath());
    // constant_memory writes each row to a temporary file once the next row begins, so rows must
    // come in ascending order; writeRow only ever advances m_row. use_zip64 lets the archive grow
    // beyond the bounds of plain zip.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = m_tempDir.data();
    options.use_zip64 = LXW_TRUE;
    // The workbook goes into the ReplacementFile's temporary file, never straight into the target.
    m_workbook = workbook_new_opt(QFile::encodeName(m_file.temporaryFileName()).constData(), &options);
    if (!m_workbook)
        raiseFileError(QStringLiteral("Die Excel-Arbeitsmappe „%1“ kann nicht angelegt werden.").arg(fileName));
    // Two built-in number format indices: writeRow gives cells without a time of day the first and
    // cells with one the second.
    m_dateFormat = workbook_add_format(m_workbook);
    format_set_num_format_index(m_dateFormat, 14);
    m_dateTimeFormat = workbook_add_format(m_workbook);
    format_set_num_format_index(m_dateTimeFormat, 22);
}

XlsxWorkbookWriter::~XlsxWorkbookWriter()
{
    // libxlsxwriter frees a workbook only by writing it; the file is then dropped unused.
    if (m_workbook)
        workbook_close(m_workbook);
}

// Checks the rules in order and returns the first that fails, or an empty string when Excel takes
// the name. A name of only blanks counts as empty. The length is counted in UTF-16 units. Example:
// "Jan:Feb" passes the first two checks and fails at ':'.
QString XlsxWorkbookWriter::sheetNameProblem(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("Ein Tabellenblatt braucht einen Namen.");
    if (name.size() > 31)
        return QStringLiteral("Der Blattname „%1“ ist länger als 31 Zeichen.").arg(name);
    for (QChar c : QStringLiteral("[]:*?/\\")) {
        if (name.contains(c))
            return QStringLiteral("Der Blattname „%1“ enthält das Zeichen „%2“, das Excel nicht erlaubt.").arg(name, c);
    }
    if (name.startsWith(u'\'') || name.endsWith(u'\''))
        return QStringLiteral("Der Blattname „%1“ darf nicht mit einem Apostroph beginnen oder enden.").arg(name);
    return QString();
}

void XlsxWorkbookWriter::check(int error, const QString &what)
{
    if (error == LXW_NO_ERROR)
        return;
    // errno is read at once, before building any string can change it. The callers in writeRow and
    // commit set errno to 0 beforehand, so a nonzero code belongs to the failed call.
    const int code = errno;
    QString reason;
    switch (error) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        // The library's text names only the zip library's class of error; the system tells why.
        if (code != 0)
            reason = systemErrorText(code);
        break;
    default:
        break;
    }
    // Errors outside the file and zip group, and those with errno 0, fall back to the library's
    // own text. Any error other than LXW_NO_ERROR always ends in a throw.
    if (reason.isEmpty())
        reason = QString::fromUtf8(lxw_strerror(lxw_error(error)));
    raiseFileError(QStringLiteral("Die Excel-Arbeitsmappe „%1“ kann nicht geschrieben werden (%2): %3.")
                       .arg(m_file.targetFileName(), what, reason));
}

void XlsxWorkbookWriter::beginSheet(const QString &name, const QStringList &columnNames)
{
    // The name is checked before the library sees it, so the user gets the exact reason; a null
    // worksheet after that is put down to a duplicate name.
    const QString problem = sheetNameProblem(name);
    if (!problem.isEmpty())
        raiseFileError(problem);
    if (columnNames.size() > MaxColumns)
        raiseFileError(QStringLiteral("Ein Excel-Blatt fasst höchstens %1 Spalten.").arg(MaxColumns));
    m_sheet = workbook_add_worksheet(m_workbook, name.toUtf8().constData());
    if (!m_sheet)
        raiseFileError(QStringLiteral("Das Blatt „%1“ kann nicht angelegt werden (der Name ist doppelt?).").arg(name));
    // The header is written through writeRow, so it becomes row 0 and is counted against MaxRows
    // like a data row.
    m_row = 0;
    m_names = columnNames;
    // Collected in typographic quotes for the message that commit builds.
    m_sheets.append(u'„' + name + u'“');
    if (!columnNames.isEmpty()) {
        QVariantList header;
        for (const QString &n : columnNames)
            header.append(n);
        writeRow(header);
    }
    beginLossTable(name);
}

QString XlsxWorkbookWriter::columnName(qsizetype column) const
{
    // A column beyond the header is named by its 1-based number: with two names, index 3 gives
    // "4".
    return column < m_names.size() ? m_names.at(column) : QString::number(column + 1);
}

void XlsxWorkbookWriter::checkCell(int error, qsizetype column, const char *kind)
{
    if (error != LXW_NO_ERROR) {
        // The row is reported 1-based, so a failure in the header (m_row 0) names row 1.
        check(error, QStringLiteral("Blatt „%1“, Zeile %2, Spalte „%3“, %4")
                         .arg(QString::fromUtf8(m_sheet->name))
                         .arg(m_row + 1)
                         .arg(columnName(column), QString::fromUtf8(kind)));
    }
}

void XlsxWorkbookWriter::writeRow(const QVariantList &row)
{
    // m_row is the 0-based index of the next row. Once MaxRows rows are written, the next call
    // raises before anything is touched.
    if (m_row >= MaxRows)
        raiseFileError(QStringLiteral("Ein Excel-Blatt fasst höchstens %1 Zeilen.").arg(MaxRows));
    beginLossRow();
    errno = 0;
    for (qsizetype i = 0; i < row.size(); ++i) {
        const QVariant &v = row.at(i);
        const auto column = static_cast<lxw_col_t>(i);
        // An invalid or null value writes nothing, and the cell stays empty.
        if (!v.isValid() || v.isNull())
            continue;
        switch (v.typeId()) {
        case QMetaType::Bool:
            checkCell(worksheet_write_boolean(m_sheet, m_row, column, v.toBool(), nullptr), i, "Wahrheitswert");
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            // Int and UInt always fit a double exactly, so only 64-bit integers are tested. A
            // value that does not fit is still written, rounded.
            const bool whole = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::ULongLong;
            if (whole && !heldByDouble(v.toLongLong())) {
                noteLoss(columnName(i), QStringLiteral("die ganze Zahl %1 hat mehr Stellen, als eine Excel-Zahl genau hält "
                                                       "(15), und wurde gerundet.")
                                            .arg(v.toLongLong()));
            }
            // NaN and infinities are skipped and leave the cell empty.
            if (std::isfinite(d))
                checkCell(worksheet_write_number(m_sheet, m_row, column, d, nullptr), i, "Zahl");
            break;
        }
        case QMetaType::QDate:
        case QMetaType::QDateTime: {
            // A QDate becomes midnight of its day, so below it takes the date-only format.
            const QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
            if (dt.date().year() < 1900) {
                // Excel counts days from 1900: an earlier date is a text in ISO form.
                noteLoss(columnName(i), QStringLiteral("Excel kennt keine Daten vor 1900; das Datum steht als Text in der "
                                                       "Zelle."));
                const QString text = v.typeId() == QMetaType::QDate ? dt.date().toString(Qt::ISODate)
                                                                     : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                checkCell(worksheet_write_string(m_sheet, m_row, column, text.toUtf8().constData(), nullptr), i,
                          "Datum");
                break;
            }
            // Milliseconds go into the fractional seconds: 12:30:05.250 gives second 5.25.
            lxw_datetime when{dt.date().year(), dt.date().month(), dt.date().day(),
                              dt.time().hour(), dt.time().minute(), dt.time().second() + dt.time().msec() / 1000.0};
            // A QDateTime at exactly midnight is also shown with the date-only format.
            const bool timed = v.typeId() == QMetaType::QDateTime && dt.time() != QTime(0, 0);
            checkCell(worksheet_write_datetime(m_sheet, m_row, column, &when, timed ? m_dateTimeFormat : m_dateFormat), i,
                      "Datum");
            break;
        }
        default: {
            QString text;
            if (v.typeId() == QMetaType::QByteArray) {
                noteLoss(columnName(i), QStringLiteral("binäre Daten stehen in einer Excel-Zelle als Text ihrer "
                                                       "Hexadezimalziffern."));
                text = QString::fromLatin1(v.toByteArray().toHex());
            } else {
                text = v.toString();
            }
            // m_row > 0 leaves the header row out. Empty text is not written (see below), so such
            // a cell reads back as empty.
            if (text.isEmpty() && m_row > 0) {
                noteLoss(columnName(i), QStringLiteral("eine Zelle mit dem leeren Text wird als leere Zelle (Null) "
                                                       "gelesen."));
            }
            if (text.size() > MaxCellText) {
                noteLoss(columnName(i), QStringLiteral("der Text hat %1 Zeichen, eine Excel-Zelle fasst höchstens %2; der "
                                                       "Rest fehlt.")
                                            .arg(text.size())
                                            .arg(MaxCellText));
                // The cut keeps MaxCellText UTF-16 units. If it splits a surrogate pair, the lone
                // high surrogate is dropped too, so the UTF-8 conversion gets no half pair and the
                // cell holds 32766 units.
                text.truncate(MaxCellText);
                if (text.back().isHighSurrogate())
                    text.chop(1);
            }
            if (!text.isEmpty())
                checkCell(worksheet_write_string(m_sheet, m_row, column, text.toUtf8().constData(), nullptr), i,
                          "Text");
            break;
        }
        }
    }
    // The counter advances even when every value was null, so such a row stays blank rather than
    // being merged with the next.
    ++m_row;
}

void XlsxWorkbookWriter::commit()
{
    // A workbook without a sheet is refused before anything is closed, so the old file is left as
    // it is.
    if (!m_sheet)
        raiseFileError(QStringLiteral("Eine Excel-Arbeitsmappe braucht mindestens ein Blatt."));
    lxw_workbook *workbook = m_workbook;
    // m_workbook is cleared before closing, so the destructor never closes it a second time, even
    // when check throws.
    m_workbook = nullptr;
    const QString what = QStringLiteral("Abschluss der Blätter %1").arg(m_sheets.join(QStringLiteral(", ")));
    errno = 0;
    check(workbook_close(workbook), what);
    // Reached only when the close succeeded; on a throw the ReplacementFile is not committed.
    m_file.commit();
}

} // namespace ado::files

/*
 * Reads .xlsx workbooks straight from their zip archive with QXmlStreamReader, one part at a time.
 * The constructor reads the relationships to map ids to entry paths, then workbook.xml for sheet
 * names and the 1904 flag, then the optional shared strings and styles, all into one Data. Each
 * XlsxSheetRows keeps that Data alive through a shared pointer and streams one sheet entry row by
 * row, so a sheet is never held whole in memory. Every entry is read through ZipEntryDevice within
 * the XlsxLimits, and every failure throws a German file error naming the workbook.
 */
#include "platform/ado/files/XlsxWorkbook.h"

#include "platform/ado/files/ZipEntryDevice.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>

namespace ado::files {

struct XlsxWorkbook::Data
{
    QString fileName;
    // A copy taken when the workbook opened, so rows read later keep these limits even after
    // setCurrent() changes them.
    XlsxLimits limits;
    QList<std::pair<QString, QString>> sheets;   // name, entry path in the zip
    QStringList sharedStrings;
    // Entry i is true when cell style i, in cellXfs order, shows a date; a style beyond the list
    // is a plain number.
    QList<bool> dateStyles;                      // by cell style index
    // True when the workbook's serial numbers count from the 1904 base instead of the default one.
    bool date1904 = false;
};

namespace {

XlsxLimits &currentLimits()
{
    // A function-local static is made on first use, so its value does not depend on the order in
    // which other files' statics are initialized.
    static XlsxLimits limits;
    return limits;
}

[[noreturn]] void raiseDamaged(const QString &fileName, const QString &why)
{
    raiseFileError(QStringLiteral("Die Excel-Arbeitsmappe „%1“ kann nicht gelesen werden (%2).").arg(fileName, why));
}

// The error of a part whose XML reading ended: a limit that the part passed, or what the
// XML reader found.
[[noreturn]] void raiseUnreadable(const QString &fileName, const ZipEntryDevice &file, const QString &entry,
                                  const QXmlStreamReader &xml)
{
    // A limit problem reported by the device takes precedence over the XML reader's error.
    if (!file.limitProblem().isEmpty())
        raiseDamaged(fileName, file.limitProblem());
    raiseDamaged(fileName, QStringLiteral("„%1“: %2").arg(entry, xml.errorString()));
}

// Reads one zip entry through a callback on its XML, within maxBytes; a missing entry is
// no error when optional.
template <typename Handler>
void readEntry(const QString &fileName, const QString &entry, bool optional, qint64 maxBytes, Handler handler)
{
    ZipEntryDevice file(fileName, entry);
    // Each part gets its own size limit plus the shared limit on one value.
    file.setLimits(maxBytes, currentLimits().valueBytes);
    if (!file.open(QIODevice::ReadOnly)) {
        // Only a missing entry is excused for an optional part; an entry that fails to open for
        // another reason still throws.
        if (optional && file.missingEntry())
            return;
        raiseDamaged(fileName, file.errorString());
    }
    QXmlStreamReader xml(&file);
    handler(xml);
    // Errors are checked once the handler returns, so a handler only reads until the end or an
    // error and need not test for them.
    if (xml.hasError())
        raiseUnreadable(fileName, file, entry, xml);
}

// A cell text with the characters that the workbook's XML cannot hold as they are (a
// carriage return, control characters) written as "_xHHHH_" turned back into them.
QString unescapedText(const QString &text)
{
    // A text without "_x" holds no escape and comes back as it is, without running the expression.
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression escaped(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString result;
    qsizetype last = 0;
    for (auto it = escaped.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        result += QStringView(text).sliced(last, m.capturedStart() - last);
        // Each match of four hex digits becomes one UTF-16 unit, so _x000D_ gives a carriage
        // return; text between matches is copied as it stands.
        result += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    result += QStringView(text).sliced(last);
    return result;
}

// The text of an element, with the text of rich-text runs joined and phonetic hints left
// out; false when it grows beyond maxLength characters.
bool elementText(QXmlStreamReader &xml, qint64 maxLength, QString &text)
{
    // Called just after the element's start tag, so depth starts at 1 and the loop stops at its
    // matching end tag, leaving the reader past it.
    text.clear();
    int depth = 1;
    bool phonetic = false;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (xml.name() == u"rPh")
                phonetic = true;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            if (xml.name() == u"rPh")
                phonetic = false;
            break;
        case QXmlStreamReader::Characters:
            if (phonetic)
                break;
            // The length is checked before appending, so the text never grows past maxLength; with
            // maxLength zero or less, any nonempty text is refused.
            if (text.size() + xml.text().size() > maxLength)
                return false;
            text += xml.text();
            break;
        default:
            break;
        }
    }
    // Unescaping only shortens the text, seven characters to one, so the length check above still
    // holds.
    text = unescapedText(text);
    return true;
}

QString tooLongValue(const QString &entry, qint64 maxBytes)
{
    // The limit is shown in whole MB, rounded down.
    return QStringLiteral("„%1“ enthält einen Text von mehr als %2 MB").arg(entry).arg(maxBytes >> 20);
}

bool isDateFormatCode(const QString &code)
{
    // A code is a date when it has d, m, y, h or s outside quotes and brackets; quoted text,
    // bracketed parts and the character after a backslash or underscore are skipped. "0.00" is no
    // date, "dd/mm/yyyy" is.
    bool inQuotes = false, inBrackets = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i).toLower();
        if (c == u'"')
            inQuotes = !inQuotes;
        else if (!inQuotes && c == u'[')
            inBrackets = true;
        else if (c == u']')
            inBrackets = false;
        else if (c == u'\\' || c == u'_')
            ++i;
        else if (!inQuotes && !inBrackets && (c == u'd' || c == u'm' || c == u'y' || c == u'h' || c == u's'))
            return true;
    }
    return false;
}

bool isBuiltInDateFormat(int id)
{
    // These built-in ids are taken as date formats without any numFmt entry in styles.xml.
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
}

int columnIndex(QStringView reference)
{
    // Letters are read in base 26 with A as 1, stopping at the first other character: "C5" gives 3
    // - 1 = 2, "AA1" gives 27 - 1 = 26, and no letters give -1.
    int index = 0;
    for (QChar c : reference) {
        if (c >= u'A' && c <= u'Z')
            index = index * 26 + (c.unicode() - u'A' + 1);
        else if (c >= u'a' && c <= u'z')
            index = index * 26 + (c.unicode() - u'a' + 1);
        else
            break;
    }
    return index - 1;
}

QVariant serialToDate(double serial, bool date1904)
{
    // A serial counts days from the base and its fraction is the time of day: 1.5 is one day after
    // the base at 12:00.
    const QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    const double days = std::floor(serial);
    // The fraction is rounded to whole milliseconds; a serial with no time part comes back as a
    // QDate only.
    const qint64 ms = qint64(std::llround((serial - days) * 86400000.0));
    const QDate date = base.addDays(qint64(days));
    if (ms == 0)
        return date;
    return QDateTime(date, QTime(0, 0)).addMSecs(ms);
}

class XlsxSheetRows : public SheetRows
{
public:
    XlsxSheetRows(std::shared_ptr<const XlsxWorkbook::Data> data, QString entry)
        : m_data(std::move(data)), m_entry(std::move(entry))
    {
        // The entry is opened at once, so a sheet entry that cannot be opened throws as soon as
        // its rows are asked for.
        rewind();
    }

    void rewind() override
    {
        // The XML reader goes before the device it reads from is replaced.
        m_xml.reset();
        m_file = std::make_unique<ZipEntryDevice>(m_data->fileName, m_entry);
        m_file->setLimits(m_data->limits.partBytes, m_data->limits.valueBytes);
        if (!m_file->open(QIODevice::ReadOnly))
            raiseDamaged(m_data->fileName, m_file->errorString());
        m_xml = std::make_unique<QXmlStreamReader>(m_file.get());
    }

    bool nextRow(QVariantList &cells) override
    {
        // Anything outside a row element is skipped; cells ends empty when no row is left.
        cells.clear();
        QXmlStreamReader &xml = *m_xml;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"row") {
                readRow(cells);
                return true;
            }
        }
        // The end of the document and a read error both end the loop; only the error throws.
        if (xml.hasError())
            raiseUnreadable(m_data->fileName, *m_file, m_entry, xml);
        return false;
    }

private:
    void readRow(QVariantList &cells)
    {
        QXmlStreamReader &xml = *m_xml;
        // next is the column after the previous cell, used when a cell has no reference or one out
        // of range.
        int next = 0;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == u"row")
                return;
            if (token != QXmlStreamReader::StartElement || xml.name() != u"c")
                continue;
            const QXmlStreamAttributes attributes = xml.attributes();
            const QStringView reference = attributes.value(QLatin1String("r"));
            int column = reference.isEmpty() ? next : columnIndex(reference);
            // 16383 is the highest column index taken; a reference beyond it, or one with no
            // letters, falls back to next.
            if (column < 0 || column > 16383)
                column = next;
            next = column + 1;
            const QVariant value = readCell(attributes.value(QLatin1String("t")).toString(),
                                            attributes.value(QLatin1String("s")).toInt());
            // Skipped columns stay as null entries: cells at A and C give a list of three with the
            // middle one null.
            if (cells.size() <= column)
                cells.resize(column + 1);
            cells[column] = value;
        }
    }

    // Reads to the end of the current c element, keeping the text of its v and is elements, then
    // decides by the t attribute.
    QVariant readCell(const QString &type, int style)
    {
        QXmlStreamReader &xml = *m_xml;
        QString value;
        QString inlineText;
        bool hasValue = false;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == u"c")
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"v" || xml.name() == u"is") {
                // v and is share the same length limit; a later element of the same kind replaces
                // the earlier text.
                QString &text = xml.name() == u"v" ? value : inlineText;
                if (!elementText(xml, m_data->limits.valueBytes, text))
                    raiseDamaged(m_data->fileName, tooLongValue(m_entry, m_data->limits.valueBytes));
                hasValue = true;
            }
        }
        // A cell with neither element is empty.
        if (!hasValue)
            return QVariant();
        if (type == u"s") {
            const qsizetype i = value.toLongLong();
            // A shared-string index outside the table gives null rather than an error.
            return i >= 0 && i < m_data->sharedStrings.size() ? QVariant(m_data->sharedStrings.at(i)) : QVariant();
        }
        if (type == u"inlineStr")
            return inlineText;
        if (type == u"str" || type == u"e")
            return unescapedText(value);
        // A boolean is true only for "1".
        if (type == u"b")
            return value.trimmed() == u"1";
        bool ok = false;
        const double number = value.toDouble(&ok);
        // A value of any other type that is no number comes back as its text.
        if (!ok)
            return value;
        // A number whose style is a date style becomes a date; a missing s attribute reads as
        // style 0.
        if (style >= 0 && style < m_data->dateStyles.size() && m_data->dateStyles.at(style))
            return serialToDate(number, m_data->date1904);
        return number;
    }

    std::shared_ptr<const XlsxWorkbook::Data> m_data;
    QString m_entry;
    std::unique_ptr<ZipEntryDevice> m_file;
    std::unique_ptr<QXmlStreamReader> m_xml;
};

QString resolveTarget(const QString &target)
{
    // A target starting with / is rooted at the archive; others are relative to xl/.
    if (target.startsWith(u'/'))
        return target.mid(1);
    QString path = QStringLiteral("xl/") + target;
    // "../" steps out of xl/.
    while (path.contains(QLatin1String("/../"))) {
        const qsizetype at = path.indexOf(QLatin1String("/../"));
        const qsizetype start = path.lastIndexOf(u'/', at - 1);
        // Each pass removes one "/../" with the folder before it: xl/worksheets/../sheet1.xml
        // becomes xl/sheet1.xml.
        path.remove(start + 1, at + 4 - start - 1);
    }
    return path;
}

} // namespace

XlsxWorkbook::XlsxWorkbook(const QString &fileName)
{
    auto data = std::make_shared<Data>();
    data->fileName = fileName;
    // The limits are copied once here; every later read of this workbook uses this copy.
    data->limits = currentLimits();
    const XlsxLimits &limits = data->limits;

    QHash<QString, QString> targets;
    // The relationships come first because the sheets in workbook.xml name them by id; the cells
    // read later refer to the shared strings and styles read here.
    readEntry(fileName, QStringLiteral("xl/_rels/workbook.xml.rels"), false, limits.descriptionBytes, [&](QXmlStreamReader &xml) {
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Relationship") {
                targets.insert(xml.attributes().value(QLatin1String("Id")).toString(),
                               resolveTarget(xml.attributes().value(QLatin1String("Target")).toString()));
            }
        }
    });
    readEntry(fileName, QStringLiteral("xl/workbook.xml"), false, limits.descriptionBytes, [&](QXmlStreamReader &xml) {
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"workbookPr") {
                const QStringView v = xml.attributes().value(QLatin1String("date1904"));
                data->date1904 = v == u"1" || v == u"true";
            } else if (xml.name() == u"sheet") {
                QString id;
                for (const QXmlStreamAttribute &a : xml.attributes()) {
                    // The id attribute is matched by its local name, whatever namespace prefix it
                    // carries.
                    if (a.name() == u"id")
                        id = a.value().toString();
                }
                const QString target = targets.value(id);
                // A sheet whose id has no relationship is left out of the list.
                if (!target.isEmpty())
                    data->sheets.append({xml.attributes().value(QLatin1String("name")).toString(), target});
            }
        }
    });
    const QString sharedStrings = QStringLiteral("xl/sharedStrings.xml");
    readEntry(fileName, sharedStrings, true, limits.partBytes, [&](QXmlStreamReader &xml) {
        // What the texts take in memory: their characters and the list entry of each.
        qint64 held = 0;
        QString text;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"si")
                continue;
            // room is in characters at two bytes each, so the limit on bytes held also caps this
            // text's length.
            const qint64 room = (limits.sharedTextBytes - held) / 2;
            if (!elementText(xml, qMin(room, limits.valueBytes), text)) {
                raiseDamaged(fileName, room < limits.valueBytes
                                           ? QStringLiteral("„%1“ hält mehr als %2 MB Text")
                                                 .arg(sharedStrings)
                                                 .arg(limits.sharedTextBytes >> 20)
                                           : tooLongValue(sharedStrings, limits.valueBytes));
            }
            // Each text is charged two bytes per character plus 32 for its list entry: 1000
            // characters count 2032.
            held += 2 * text.size() + 32;
            // The 32 of overhead can still carry the total past the limit after the text itself
            // fitted.
            if (held > limits.sharedTextBytes) {
                raiseDamaged(fileName, QStringLiteral("„%1“ hält mehr als %2 MB Text")
                                           .arg(sharedStrings)
                                           .arg(limits.sharedTextBytes >> 20));
            }
            data->sharedStrings.append(text);
        }
    });
    readEntry(fileName, QStringLiteral("xl/styles.xml"), true, limits.descriptionBytes, [&](QXmlStreamReader &xml) {
        QSet<int> dateFormats;
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            // Leaving cellXfs ends the collection, so xf elements of other lists are not counted.
            if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs")
                inCellXfs = false;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"numFmt") {
                if (isDateFormatCode(xml.attributes().value(QLatin1String("formatCode")).toString()))
                    dateFormats.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt());
            } else if (xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == u"xf") {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                // Each xf appends one entry, so the list index is the style index that cells name
                // in their s attribute.
                data->dateStyles.append(dateFormats.contains(id) || isBuiltInDateFormat(id));
            }
        }
    });
    // m_data is set only after every part was read, so a throw leaves no partly built workbook.
    m_data = std::move(data);
}

XlsxWorkbook::~XlsxWorkbook() = default;

XlsxLimits XlsxLimits::current()
{
    return currentLimits();
}

void XlsxLimits::setCurrent(const XlsxLimits &limits)
{
    currentLimits() = limits;
}

QStringList XlsxWorkbook::sheetNames() const
{
    QStringList names;
    for (const auto &sheet : m_data->sheets)
        names.append(sheet.first);
    return names;
}

std::unique_ptr<SheetRows> XlsxWorkbook::rows(const QString &sheetName) const
{
    for (const auto &sheet : m_data->sheets) {
        // Names match without regard to case, and the first match wins.
        if (sheet.first.compare(sheetName, Qt::CaseInsensitive) == 0)
            return std::make_unique<XlsxSheetRows>(m_data, sheet.second);
    }
    raiseFileError(QStringLiteral("Die Excel-Arbeitsmappe „%1“ hat kein Blatt „%2“.").arg(m_data->fileName, sheetName));
}

} // namespace ado::files

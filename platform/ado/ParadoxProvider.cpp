#include "platform/ado/ParadoxProvider.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/FileStoreNames.h"
#include "platform/ado/ValueConversion.h"
#include "platform/ado/files/DbaseTable.h"
#include "platform/ado/files/ParadoxTable.h"
#include "platform/vb/Decimal.h"

namespace ado {

namespace {

// The SQL function dbase_field_fits(value, type, width, places, takes null, field), which the
// staged column of a dBase field that bounds its values is checked with: true where the field
// holds the value; otherwise the statement fails with the line that refuses a value a field
// cannot hold, naming both.
void fieldFits(sqlite3_context *context, int, sqlite3_value **arguments)
{
    sqlite3_value *value = arguments[0];
    const auto field = [&] { return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(arguments[5]))); };
    QVariant number;
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        if (sqlite3_value_int(arguments[4]) != 0) {
            sqlite3_result_int(context, 1);
        } else {
            const QString text = QStringLiteral("Das Feld „%1“ nimmt keinen leeren Wert (Null) an.").arg(field());
            sqlite3_result_error(context, text.toUtf8().constData(), -1);
        }
        return;
    case SQLITE_INTEGER:
        number = QVariant::fromValue(qint64(sqlite3_value_int64(value)));
        break;
    case SQLITE_FLOAT:
        number = sqlite3_value_double(value);
        break;
    default:
        // The digits of an exact number (StagingProvider::boundDecimal), or a text that is none.
        number = QString::fromUtf8(static_cast<const char *>(sqlite3_value_blob(value)), sqlite3_value_bytes(value));
        break;
    }
    const char type = char(sqlite3_value_text(arguments[1])[0]);
    if (files::dbaseFieldHoldsNumber(type, sqlite3_value_int(arguments[2]), sqlite3_value_int(arguments[3]), number)) {
        sqlite3_result_int(context, 1);
        return;
    }
    vb::Variant shown = vb::Variant::fromQVariant(number);
    vb::Decimal exact;
    if (number.metaType().id() == QMetaType::QString
        && vb::Decimal::fromText(number.toString(), exact) == vb::Decimal::Reading::Exact)
        shown = vb::Variant(exact);
    sqlite3_result_error(context, values::doesNotFitText(shown, field()).toUtf8().constData(), -1);
}

// A dBase table's reader that leaves the table's format with the provider once it has read
// every record: only then does it know the records marked as deleted.
class RecordingReader : public files::TableReader
{
public:
    RecordingReader(std::unique_ptr<files::DbaseTableReader> reader, std::shared_ptr<files::DbaseFormat> format)
        : m_reader(std::move(reader)), m_format(std::move(format))
    {
        *m_format = m_reader->format();
    }
    ~RecordingReader() override { *m_format = m_reader->format(); }

    const QList<files::FileColumn> &columns() const override { return m_reader->columns(); }
    bool next(QVariantList &row) override { return m_reader->next(row); }
    QStringList problems() const override { return m_reader->problems(); }
    QString writeBackRefusal() const override { return m_reader->writeBackRefusal(); }

private:
    std::unique_ptr<files::DbaseTableReader> m_reader;
    std::shared_ptr<files::DbaseFormat> m_format;
};

} // namespace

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
    sqlite3_create_function_v2(sqliteHandle(), "dbase_field_fits", 6,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, fieldFits, nullptr,
                               nullptr, nullptr);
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
    if (file.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive)) {
        auto format = std::make_shared<files::DbaseFormat>();
        auto reader = std::make_unique<RecordingReader>(std::make_unique<files::DbaseTableReader>(file), format);
        m_dbaseFormats.insert(table.toLower(), format);
        return reader;
    }
    return std::make_unique<files::ParadoxTableReader>(file);
}

QString ParadoxProvider::columnConstraint(const QString &table, int column)
{
    const std::shared_ptr<files::DbaseFormat> format = m_dbaseFormats.value(table.toLower());
    if (!format)
        return QString();
    const files::DbaseField *field = nullptr;
    for (const files::DbaseField &f : format->fields) {
        if (!f.isHidden() && column-- == 0) {
            field = &f;
            break;
        }
    }
    if (!field)
        return QString();
    // Numbers that a numeric field of the table cannot hold, and Null where Visual FoxPro's
    // numbers of bytes hold none.
    const bool bytes = format->isVisualFoxPro() && (field->type == 'I' || field->type == 'Y' || field->type == 'B');
    if (field->type != 'N' && field->type != 'F' && !bytes)
        return QString();
    QString name = field->column;
    name.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("CHECK (dbase_field_fits(%1, '%2', %3, %4, %5, '%6'))")
        .arg(quoteIdentifier(field->column), QChar::fromLatin1(field->type))
        .arg(field->length)
        .arg(field->decimals)
        .arg(!bytes || field->takesNull() ? 1 : 0)
        .arg(name);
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
            // A table made anew in place of the one read has no format to keep.
            std::optional<files::DbaseFormat> kept;
            if (const std::shared_ptr<files::DbaseFormat> format = m_dbaseFormats.value(table.toLower()); format && !isNewTable(table))
                kept = *format;
            files::DbaseTableWriter writer(file, columns, kept);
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

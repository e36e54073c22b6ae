/*
 * Serves a folder of delimited text files as a staged store: each file whose extension is one of
 * the configured ones is a table named by its file name, read by a DelimitedTextReader and written
 * back by a DelimitedTextWriter. resolveTable and rewrite map the forms in which statements name
 * these files (without extension, with ".TXT" appended, behind a back-quoted folder, in quotes)
 * onto the listed names before the staging base runs them.
 */
#include "platform/ado/TextProvider.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/FileStoreNames.h"
#include "platform/ado/files/DelimitedTextReader.h"
#include "platform/ado/files/DelimitedTextWriter.h"
#include "platform/vb/Decimal.h"
#include "platform/vb/RegionalSettings.h"

namespace ado {

namespace {

bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

TextProvider::TextProvider(const QString &folder, QChar delimiter, const QStringList &extensions, bool forWriting)
    : StagingProvider(QStringLiteral("dem Textordner „%1“").arg(folder), forWriting), m_folder(folder),
      m_delimiter(delimiter), m_extensions(extensions)
{
}

void TextProvider::open()
{
    // A folder that cannot be read would list no file at all.
    if (const QString why = files::unreadableReason(m_folder); !why.isEmpty()) {
        files::raiseFileError(
            QStringLiteral("Der Ordner „%1“ der Textdateien kann nicht gelesen werden: %2.").arg(m_folder, why));
    }
    // A path that exists but is a file, not a folder, is refused here as well.
    if (!QFileInfo(m_folder).isDir()) {
        errors::raise(errors::ProviderFailure,
                      QStringLiteral("Der Ordner „%1“ der Textdateien wurde nicht gefunden.").arg(m_folder),
                      QStringLiteral("ADODB.Connection"));
    }
    StagingProvider::open();
}

bool TextProvider::hasExtension(const QString &name) const
{
    // Only the text after the last dot counts, compared in lower case: "Kunden.csv.TXT" has the
    // extension "txt". A name that begins with its only dot, as ".txt", has none.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 && m_extensions.contains(name.mid(dot + 1).toLower());
}

QStringList TextProvider::storeTables()
{
    QStringList result;
    for (const QFileInfo &file : filestores::tableFiles(m_folder)) {
        if (hasExtension(file.fileName()))
            result.append(file.fileName());
    }
    return result;
}

std::unique_ptr<files::TableReader> TextProvider::openTable(const QString &table)
{
    return std::make_unique<files::DelimitedTextReader>(fileOf(table), m_delimiter);
}

QString TextProvider::fileOf(const QString &table) const
{
    // A name without a store extension gets ".txt": "Kunden" is the file Kunden.txt, while
    // "Kunden.csv" stays as it is.
    return filestores::fileInFolder(m_folder, hasExtension(table) ? table : table + QStringLiteral(".txt"));
}

QString TextProvider::resolveTable(const QString &name)
{
    const QString exact = listedName(name);
    if (!exact.isEmpty())
        return exact;
    // "Kunden.csv.TXT": a name with an extension of its own that got ".TXT" appended.
    if (name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive) && hasExtension(name.chopped(4))) {
        const QString inner = listedName(name.chopped(4));
        if (!inner.isEmpty())
            return inner;
    }
    // "Kunden": the file of that name with one of the store's extensions.
    if (!hasExtension(name)) {
        for (const QString &ext : m_extensions) {
            const QString candidate = listedName(name + u'.' + ext);
            if (!candidate.isEmpty())
                return candidate;
        }
    }
    return QString();
}

QString TextProvider::rewrite(const QString &statement)
{
    QString result = statement;
    // " `folder`\file alias": the table by its file, the alias as SQL's alias.
    static const QRegularExpression prefix(QStringLiteral("\\s?`[^`]*`\\\\"));
    // The names a table may stand under: its file's name, and that name with ".TXT" appended.
    QStringList listed;
    // The folder is listed only when the statement holds a back quote, since only then can the
    // prefix match.
    for (const QString &t : statement.contains(u'`') ? storeTables() : QStringList())
        listed << t << t + QStringLiteral(".TXT");
    // Longest names first, so "Kunden.csv.TXT" is taken whole before "Kunden.csv" could match its
    // start.
    std::sort(listed.begin(), listed.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    qsizetype from = 0;
    for (;;) {
        const QRegularExpressionMatch m = prefix.match(result, from);
        if (!m.hasMatch())
            break;
        const qsizetype start = m.capturedStart(), nameStart = m.capturedEnd();
        const QStringView rest = QStringView(result).sliced(nameStart);
        QString name;
        for (const QString &t : std::as_const(listed)) {
            // The name must end where the text does or at a character that cannot continue a name,
            // so "Kunden.csv" is not found inside "Kunden.csv2".
            if (rest.startsWith(t, Qt::CaseInsensitive) && (rest.size() == t.size() || !isNameCharacter(rest.at(t.size())))) {
                name = rest.first(t.size()).toString();
                break;
            }
        }
        // No listed name fits: the name runs up to whitespace, a comma or a closing parenthesis.
        if (name.isEmpty()) {
            qsizetype end = 0;
            while (end < rest.size() && !rest.at(end).isSpace() && rest.at(end) != u',' && rest.at(end) != u')')
                ++end;
            name = rest.first(end).toString();
        }
        QString table = resolveTable(name);
        // An unresolved name stays as written, so the run reports the table it could not find.
        if (table.isEmpty())
            table = name;
        qsizetype end = nameStart + name.size();
        // The alias: the name up to its extension, as the generated text repeats it.
        QString alias = name;
        // Each extension cuts at its first occurrence, in this order: "Kunden.csv.TXT" loses
        // ".TXT" at 10 to become "Kunden.csv", then ".csv" at 6 to become "Kunden".
        for (const QString &ext : {QStringLiteral(".txt"), QStringLiteral(".csv"), QStringLiteral(".tab"), QStringLiteral(".asc")}) {
            const qsizetype at = alias.indexOf(ext, 0, Qt::CaseInsensitive);
            if (at >= 0)
                alias.truncate(at);
        }
        qsizetype after = end;
        while (after < result.size() && result.at(after).isSpace())
            ++after;
        QString replacement = u' ' + quoteIdentifier(table);
        // The alias counts only when the next word after whitespace is exactly it; the replacement
        // then spans the alias too and keeps it as the statement spells it.
        if (!alias.isEmpty() && QStringView(result).sliced(after).startsWith(alias, Qt::CaseInsensitive)
            && (after + alias.size() == result.size() || !isNameCharacter(result.at(after + alias.size())))) {
            replacement += QStringLiteral(" AS ") + quoteIdentifier(result.mid(after, alias.size()));
            end = after + alias.size();
        }
        result.replace(start, end - start, replacement);
        // Searching resumes after the replacement so its own text is never matched again.
        from = start + replacement.size();
    }
    // A table named in quotes by another of its forms ("Kunden" for Kunden.txt).
    static const QRegularExpression named(
        QStringLiteral("\\b(FROM|INTO|UPDATE|JOIN|TABLE)(\\s+)(\"([^\"]|\"\")+\"|'[^']+'|\\[[^\\]]+\\]|`[^`]+`)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype last = 0;
    for (auto it = named.globalMatch(result); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString name = m.captured(3);
        // The outer quote characters go; only a double-quoted name has doubled quotes to undo.
        name = name.mid(1, name.size() - 2);
        if (m.captured(3).startsWith(u'"'))
            name.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        const QString table = resolveTable(name);
        // Skipped when unresolved, or when a double-quoted name already is the listed name; names
        // in single quotes, brackets or back quotes are requoted even then.
        if (table.isEmpty() || (table == name && m.captured(3).startsWith(u'"')))
            continue;
        out += QStringView(result).sliced(last, m.capturedStart(3) - last);
        out += quoteIdentifier(table);
        // A statement that names the columns by the table's other form ('Kunden'.'nr', as the
        // search of an update by key does) keeps that form as the table's alias.
        const QString keyword = m.captured(1).toUpper();
        // Only for FROM, UPDATE and JOIN, when the names differ beyond case and the quoted form,
        // followed by a dot, appears anywhere in the statement (case-sensitively).
        if (keyword != u"INTO" && keyword != u"TABLE" && table.compare(name, Qt::CaseInsensitive) != 0
            && result.contains(m.captured(3) + u'.'))
            out += QStringLiteral(" AS ") + quoteIdentifier(name);
        last = m.capturedEnd(3);
    }
    out += QStringView(result).sliced(last);
    return out;
}

void TextProvider::checkWritable(const QString &table, bool)
{
    const QString file = fileOf(table);
    // New and existing tables pass the same checks: the file's place in the folder, then that no
    // one else holds it.
    filestores::checkTableFile(m_folder, file);
    filestores::checkFileFree(file);
}

void TextProvider::writeBack(const QStringList &tables)
{
    for (const QString &table : tables) {
        const QList<files::FileColumn> columns = stagedColumns(table);
        QStringList names;
        for (const files::FileColumn &c : columns)
            names.append(c.name);
        // One writer per table, its header from the staged column names in staged order.
        files::DelimitedTextWriter writer(fileOf(table), m_delimiter, names);
        // An exact number that the table keeps as its digits is written with the regional
        // decimal sign, as every other number is.
        QList<qsizetype> exact;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (columns.at(i).type == adNumeric)
                exact.append(i);
        }
        const QChar decimalSign = vb::RegionalSettings::current().decimalSeparator;
        readStaged(table, [&](const QVariantList &row) {
            if (exact.isEmpty()) {
                writer.writeRow(row);
                return;
            }
            QVariantList written = row;
            vb::Decimal number;
            for (const qsizetype i : std::as_const(exact)) {
                QVariant &value = written[i];
                // Only text that reads as a number has its point replaced, e.g. "12.50" becomes
                // "12,50" where the decimal sign is a comma; null and other kinds pass unchanged.
                if (value.typeId() == QMetaType::QString
                    && vb::Decimal::fromText(value.toString(), number) != vb::Decimal::Reading::NotANumber)
                    value = value.toString().replace(u'.', decimalSign);
            }
            writer.writeRow(written);
        });
        // Commit comes after the last row; the losses are taken after it, so they cover every row
        // written.
        writer.commit();
        keepLosses(writer);
    }
}

} // namespace ado

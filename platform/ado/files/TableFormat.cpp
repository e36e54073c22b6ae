/*
 * Shared helpers for the file-table formats: German error texts for failing file calls, the loss
 * log that TableWriter subclasses fill while they write, the lookup of companion files beside a
 * table, Windows-1252 conversion and the cleanup of column names. A writer calls beginLossTable
 * once per table and beginLossRow before each row, so that noteLoss can name table, row and
 * column; takeLosses then hands over what was collected and starts a new list. unreadableReason
 * builds on systemErrorText to explain why a file that is there cannot be read, and fileFaultText
 * wraps such a reason into a whole sentence.
 */
#include "platform/ado/files/TableFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/ado/AdoErrors.h"
#include "platform/vb/AnsiCodePage.h"

namespace ado::files {

// Every file fault is raised as a provider failure with ADODB.Connection as its source, whatever
// the format.
void raiseFileError(const QString &description)
{
    errors::raise(errors::ProviderFailure, description, QStringLiteral("ADODB.Connection"));
}

// Only common errno values get their own wording; any other number is shown with the number itself
// and the C library's text for it in parentheses.
QString systemErrorText(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC: return QStringLiteral("auf dem Datenträger ist kein Platz mehr frei");
    case EDQUOT: return QStringLiteral("das Speicherkontingent auf dem Datenträger ist erschöpft");
    case EFBIG: return QStringLiteral("die Datei würde größer, als der Datenträger oder die Grenze des Prozesses erlaubt");
    case EROFS: return QStringLiteral("der Datenträger ist schreibgeschützt");
    case EACCES:
    case EPERM: return QStringLiteral("die Berechtigung fehlt");
    case ENOENT: return QStringLiteral("die Datei oder ihr Ordner fehlt");
    case EIO: return QStringLiteral("der Datenträger meldet einen Ein-/Ausgabefehler");
    case EMFILE:
    case ENFILE: return QStringLiteral("es sind zu viele Dateien geöffnet");
    default:
        return QStringLiteral("Systemfehler %1 (%2)").arg(errorNumber).arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
    }
}

QString unreadableReason(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    // stat first separates a path that is not there (ENOENT, ENOTDIR give "") from other failures,
    // such as a folder on the way that cannot be searched.
    if (::stat(name.constData(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? QString() : systemErrorText(errno);
    const bool folder = S_ISDIR(status.st_mode);
    // Not blocking: a pipe or a device is opened only to see whether it may be read.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (folder ? O_DIRECTORY : 0));
    // A refused open is reported by its errno: EACCES, for instance, gives "die Berechtigung
    // fehlt".
    if (fd < 0)
        return systemErrorText(errno);
    ::close(fd);
    // As the effective user, who opens the folder's files.
    if (folder && ::faccessat(AT_FDCWD, name.constData(), X_OK, AT_EACCESS) != 0)
        return systemErrorText(errno);
    return QString();
}

QString fileFaultText(const QString &kind, const QString &fileName, const QString &failed, const QString &reason)
{
    return QStringLiteral("Die %1 „%2“ kann nicht %3 werden: %4.").arg(kind, fileName, failed, reason);
}

// std::exchange returns the collected lines and leaves an empty list behind, so each loss is
// handed out once.
QStringList TableWriter::takeLosses()
{
    return std::exchange(m_losses, QStringList());
}

void TableWriter::beginLossTable(const QString &table)
{
    m_lossTable = table;
    // Row counting starts again for each table; beginLossRow increments before each row, so the
    // first row is reported as 1.
    m_lossRow = 0;
}

void TableWriter::noteLoss(const QString &column, const QString &what)
{
    m_losses.append(QStringLiteral("Tabelle „%1“, Zeile %2, Spalte „%3“: %4").arg(m_lossTable).arg(m_lossRow).arg(column, what));
}

void TableWriter::noteTableLoss(const QString &what)
{
    m_losses.append(QStringLiteral("Tabelle „%1“: %2").arg(m_lossTable, what));
}

QByteArray TableWriter::ansiText(const QString &column, const QString &text, const QString &format)
{
    const QByteArray bytes = toWindows1252(text);
    // The round trip shows the loss: a character the code page lacks does not come back as itself,
    // so the decoded text differs; one note is made per text, however many characters were lost.
    if (fromWindows1252(bytes) != text)
        noteLoss(column, QStringLiteral("Zeichen, die %1 nicht kennen (außerhalb von Windows-1252), wurden als „?“ "
                                        "geschrieben.")
                             .arg(format));
    return bytes;
}

QString existingCompanionFile(const QString &tableFile, const QString &extension)
{
    const QFileInfo info(tableFile);
    const QDir dir = info.absoluteDir();
    const QString wanted = info.completeBaseName() + u'.' + extension;
    // The folder is listed and the names are compared without regard to case, so "X.FPT" is found
    // beside "x.dbf" even on a case-sensitive file system; among several such names the first one
    // listed wins.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return QString();
}

QString companionFile(const QString &tableFile, const QString &extension)
{
    const QString existing = existingCompanionFile(tableFile, extension);
    if (!existing.isEmpty())
        return existing;
    const QFileInfo info(tableFile);
    // "DATA.DBF" with "fpt" gives "DATA.FPT"; "data.dbf" gives "data.fpt", and so does a table
    // without a suffix, because an empty suffix does not count as upper case.
    const bool upper = !info.suffix().isEmpty() && info.suffix() == info.suffix().toUpper();
    return info.absoluteDir().filePath(info.completeBaseName() + u'.' + (upper ? extension.toUpper() : extension));
}

bool heldByDouble(qint64 number)
{
    const double d = double(number);
    // The range test comes before the cast back, because converting a double outside the qint64
    // range is undefined; 2^63 is excluded as one beyond the largest qint64. Example: 2^53+1
    // becomes 2^53 as a double and casts back to a different number, so the answer is false.
    return d >= -9223372036854775808.0 && d < 9223372036854775808.0 && qint64(d) == number;
}

FileColumn guessedColumn(const QString &name, int adoType, qsizetype longestText)
{
    FileColumn fileColumn;
    fileColumn.name = name;
    fileColumn.type = adoType;
    switch (adoType) {
    case adInteger: fileColumn.definedSize = 4; break;
    case adBigInt: case adDouble: fileColumn.definedSize = 8; break;
    case adBoolean: fileColumn.definedSize = 2; break;
    case adDBDate: fileColumn.definedSize = 6; break;
    case adDBTimeStamp: fileColumn.definedSize = 16; break;
    default:
        // Every type not listed above, text types included, becomes text: longer than 255
        // characters gives a long text of size 0, otherwise a text 255 wide.
        fileColumn.type = longestText > 255 ? adLongVarWChar : adVarWChar;
        fileColumn.definedSize = longestText > 255 ? 0 : 255;
        break;
    }
    return fileColumn;
}

QString fromWindows1252(QByteArrayView bytes)
{
    // Each byte gives exactly one character, so the text can be allocated at its final size up
    // front.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char b : bytes)
        *out++ = vb::charFromAnsi(quint8(b));
    return text;
}

QByteArray toWindows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // Each QChar gives one byte, so each half of a surrogate pair is converted on its own.
    for (QChar c : text)
        bytes += char(vb::ansiFromChar(c));
    return bytes;
}

QStringList uniqueColumnNames(const QStringList &names)
{
    QStringList result;
    QSet<QString> taken;
    for (qsizetype i = 0; i < names.size(); ++i) {
        QString name = names.at(i).trimmed();
        // A blank name takes its position counted from 1: a blank third column becomes "F3".
        if (name.isEmpty())
            name = QStringLiteral("F%1").arg(i + 1);
        QString unique = name;
        // The set holds lower-case names, so clashes are found without regard to case, and
        // numbering starts at 2: "A", "a", "A" become "A", "a_2", "A_3".
        for (int n = 2; taken.contains(unique.toLower()); ++n)
            unique = QStringLiteral("%1_%2").arg(name).arg(n);
        taken.insert(unique.toLower());
        result.append(unique);
    }
    return result;
}

} // namespace ado::files

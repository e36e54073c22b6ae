/*
 * Encrypts and decrypts stored passwords with libsodium's secretbox under a per-user key file.
 * protect() reads the key, or creates it with createKey() when the file is absent, and returns the
 * marker followed by the Base64 of nonce, MAC and ciphertext. unprotect() reverses that and
 * reports an undecryptable value instead of throwing. readKey() checks the file before using any
 * of its bytes: it refuses links, non-regular files, foreign owners, loose permissions and a wrong
 * size. ensureSodium() has to succeed before any libsodium call.
 */
#include "converter/model/PasswordProtection.h"

#include "platform/vb/Error.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace converter::PasswordProtection {

namespace {

// Secretbox key length; readKey accepts a file of exactly this many bytes.
constexpr int KeySize = crypto_secretbox_KEYBYTES;

const QString &markerText()
{
    static const QString text = QStringLiteral("#drcbox1#");
    return text;
}

void ensureSodium()
{
    // sodium_init runs once per process through the static; if it fails, every later call throws
    // too, because ready stays false.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw vb::Error(vb::InternalError,
                        QStringLiteral("Die Verschlüsselungsbibliothek konnte nicht gestartet werden."),
                        QStringLiteral("PasswordProtection"));
}

// remedy: what the user can do about it, a sentence of its own.
[[noreturn]] void keyFailure(const QString &why, const QString &remedy = QString())
{
    QString text = QStringLiteral("Der Schlüssel für gespeicherte Kennwörter ist nicht verfügbar (%1): %2.")
                       .arg(why, keyFilePath());
    if (!remedy.isEmpty())
        text += u' ' + remedy;
    // Every key failure carries PermissionDenied; keyProblem shows only the description, and
    // unprotect turns any of them into an undecryptable value.
    throw vb::Error(vb::PermissionDenied, text, QStringLiteral("PasswordProtection"));
}

// Refuses a key that others could read or swap, as ssh refuses such a private key: the
// key turns every stored password of this user back.
void checkOwnerOnly(const struct stat &info, const QString &path, bool folder)
{
    // Ownership is compared with the effective user, so a key owned by another account is refused
    // even if this user can read it.
    if (info.st_uid != ::geteuid()) {
        keyFailure(folder ? QStringLiteral("der Ordner gehört einem anderen Benutzer")
                          : QStringLiteral("die Datei gehört einem anderen Benutzer"));
    }
    // For the folder only write bits count: with them others could rename or replace the key file.
    if (folder && (info.st_mode & (S_IWGRP | S_IWOTH))) {
        keyFailure(QStringLiteral("andere Benutzer können im Ordner der Datei schreiben"),
                   QStringLiteral("Bitte mit „chmod 700 %1“ nur dem Besitzer Zugriff geben.").arg(path));
    }
    // Any group or other bit, even execute, rejects the file: 0600 and 0400 pass, 0640 fails.
    if (!folder && (info.st_mode & (S_IRWXG | S_IRWXO))) {
        keyFailure(QStringLiteral("andere Benutzer können die Datei lesen"),
                   QStringLiteral("Bitte mit „chmod 600 %1“ nur dem Besitzer Zugriff geben.").arg(path));
    }
}

// Reads the key; false when the file does not exist. A file of the wrong size is
// reported, never replaced: a new key would make every stored password unreadable. A
// symbolic link is not followed: the key is the file itself.
bool readKey(QByteArray &key)
{
    const QString path = keyFilePath();
    // O_NOFOLLOW makes open fail with ELOOP on a symbolic link.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Only a missing file is not an error; protect then creates a key.
        if (errno == ENOENT)
            return false;
        if (errno == ELOOP)
            keyFailure(QStringLiteral("die Datei ist eine symbolische Verknüpfung"));
        keyFailure(QStringLiteral("nicht lesbar"));
    }
    // Closes the descriptor on every exit, including the throws from keyFailure.
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info{};
    // fstat on the open descriptor checks the very file that is read, so swapping the path after
    // open changes nothing.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        keyFailure(QStringLiteral("keine gewöhnliche Datei"));
    checkOwnerOnly(info, path, false);
    const QString folder = QFileInfo(path).absolutePath();
    struct stat folderInfo{};
    if (::stat(QFile::encodeName(folder).constData(), &folderInfo) != 0)
        keyFailure(QStringLiteral("nicht lesbar"));
    checkOwnerOnly(folderInfo, folder, true);

    // One byte more than the key is requested so that a longer file is noticed: with a 32-byte
    // key, a 33-byte file gives got 33 and fails.
    QByteArray bytes(KeySize + 1, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            keyFailure(QStringLiteral("nicht lesbar"));
        // End of file stops the loop early; a short file leaves got below KeySize.
        if (n == 0)
            break;
        got += n;
    }
    if (got != KeySize) {
        // Wipes whatever bytes were read before throwing.
        sodium_memzero(bytes.data(), size_t(bytes.size()));
        keyFailure(QStringLiteral("beschädigt"));
    }
    bytes.truncate(KeySize);
    key = bytes;
    return true;
}

QByteArray createKey()
{
    const QString path = keyFilePath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        keyFailure(QStringLiteral("Ordner nicht anlegbar"));
    ::chmod(QFile::encodeName(folder).constData(), 0700);

    QByteArray key(KeySize, Qt::Uninitialized);
    randombytes_buf(key.data(), size_t(key.size()));

    // The key is written whole under a name of its own and only then linked into place, so
    // that another program never reads it half written. mkostemp makes the draft 0600.
    QByteArray draft = QFile::encodeName(path) + ".XXXXXX";
    // mkostemp fills in the XXXXXX of draft in place, so draft holds the real draft name from here
    // on.
    const int fd = ::mkostemp(draft.data(), O_CLOEXEC);
    if (fd < 0)
        keyFailure(QStringLiteral("nicht anlegbar"));
    // Unlinks the draft name on every way out; after a successful link the key stays reachable
    // under path, so only the extra name goes.
    struct DraftRemover
    {
        const char *name;
        ~DraftRemover() { ::unlink(name); }
    } remover{draft.constData()};
    qsizetype written = 0;
    while (written < key.size()) {
        const ssize_t n = ::write(fd, key.constData() + written, size_t(key.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        // A zero-byte write also counts as failure, since the loop would otherwise make no
        // progress.
        if (n <= 0) {
            ::close(fd);
            keyFailure(QStringLiteral("nicht schreibbar"));
        }
        written += n;
    }
    // The key must be on disk before it becomes the visible key file; fsync and close are both
    // checked.
    const bool synced = ::fsync(fd) == 0;
    if (::close(fd) != 0 || !synced)
        keyFailure(QStringLiteral("nicht schreibbar"));
    // link() never replaces: when another program made the key meanwhile, that one is used.
    if (::link(draft.constData(), QFile::encodeName(path).constData()) != 0) {
        // Another process linked its key first; that key is read and used, and this draft is
        // dropped.
        if (errno == EEXIST) {
            QByteArray existing;
            if (readKey(existing))
                return existing;
        }
        // Also reached when the other key vanished again before it could be read.
        keyFailure(QStringLiteral("nicht anlegbar"));
    }
    return key;
}

} // namespace

QString marker()
{
    return markerText();
}

QString keyFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/drConvert/password.key");
}

QString keyProblem()
{
    // Runs the same checks as protect without creating a key, and turns any thrown error into its
    // text.
    try {
        ensureSodium();
        QByteArray key;
        if (!readKey(key))
            return QStringLiteral("Die Schlüsseldatei %1 fehlt.").arg(keyFilePath());
        sodium_memzero(key.data(), size_t(key.size()));
    } catch (const vb::Error &e) {
        return e.description();
    }
    return QString();
}

bool isProtected(const QString &stored)
{
    // Only the prefix is checked; whether the rest decodes is left to unprotect.
    return stored.startsWith(markerText());
}

QString protect(const QString &password)
{
    // Returns before touching the key, so an empty password never creates a key file.
    if (password.isEmpty())
        return QString();
    ensureSodium();
    QByteArray key;
    // A refused existing key throws from readKey instead of being replaced by a new one.
    if (!readKey(key))
        key = createKey();

    const QByteArray plain = password.toUtf8();
    // Layout: a 24-byte nonce, a 16-byte MAC, then ciphertext as long as the UTF-8 text; a 5-byte
    // password gives 45 bytes.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    // A fresh random nonce on each call, so protecting the same password twice gives different
    // texts.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.constData()),
                          (unsigned long long)plain.size(), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    sodium_memzero(key.data(), size_t(key.size()));
    return markerText() + QString::fromLatin1(box.toBase64());
}

Unprotected unprotect(const QString &stored)
{
    // Unmarked values pass through unchanged, as clear passwords from older files.
    if (!isProtected(stored))
        return {stored, false};

    // Every failure below returns this, with an empty password and undecryptable set, and never
    // throws.
    Unprotected failed{QString(), true};
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(markerText().size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // Strict Base64; anything shorter than nonce plus MAC, 40 bytes, cannot be a box.
    if (!decoded || decoded.decoded.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return failed;
    QByteArray key;
    try {
        ensureSodium();
        // A missing key is not created here, since a new key could never open an existing box.
        if (!readKey(key))
            return failed;
    } catch (const vb::Error &) {
        // Key refusals from readKey, such as loose permissions, count as undecryptable instead of
        // propagating.
        return failed;
    }
    const QByteArray &box = decoded.decoded;
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    // cipherSize covers the MAC and the ciphertext, the length open_easy expects; the plaintext is
    // 16 bytes shorter.
    const qsizetype cipherSize = box.size() - crypto_secretbox_NONCEBYTES;
    QByteArray plain(cipherSize - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                              nonce + crypto_secretbox_NONCEBYTES,
                                              (unsigned long long)cipherSize, nonce,
                                              reinterpret_cast<const unsigned char *>(key.constData()));
    sodium_memzero(key.data(), size_t(key.size()));
    // A non-zero result means the MAC did not match: a wrong key or altered text.
    if (rc != 0)
        return failed;
    return {QString::fromUtf8(plain), false};
}

} // namespace converter::PasswordProtection

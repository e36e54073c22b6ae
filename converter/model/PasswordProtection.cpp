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

constexpr int KeySize = crypto_secretbox_KEYBYTES;

const QString &markerText()
{
    static const QString text = QStringLiteral("#drcbox1#");
    return text;
}

void ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw vb::Error(vb::InternalError,
                        QStringLiteral("Die Verschlüsselungsbibliothek konnte nicht gestartet werden."),
                        QStringLiteral("PasswordProtection"));
}

[[noreturn]] void keyFailure(const QString &why)
{
    throw vb::Error(vb::PermissionDenied,
                    QStringLiteral("Der Schlüssel für gespeicherte Kennwörter ist nicht verfügbar (%1): %2")
                        .arg(why, keyFilePath()),
                    QStringLiteral("PasswordProtection"));
}

// Reads the key; false when the file does not exist. A file of the wrong size is
// reported, never replaced: a new key would make every stored password unreadable.
bool readKey(QByteArray &key)
{
    QFile file(keyFilePath());
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        keyFailure(QStringLiteral("nicht lesbar"));
    key = file.readAll();
    if (key.size() != KeySize)
        keyFailure(QStringLiteral("beschädigt"));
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

    // O_EXCL: when another process created the key meanwhile, use that one.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) {
            QByteArray existing;
            if (readKey(existing))
                return existing;
        }
        keyFailure(QStringLiteral("nicht anlegbar"));
    }
    qsizetype written = 0;
    while (written < key.size()) {
        const ssize_t n = ::write(fd, key.constData() + written, size_t(key.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            ::unlink(QFile::encodeName(path).constData());
            keyFailure(QStringLiteral("nicht schreibbar"));
        }
        written += n;
    }
    const bool synced = ::fsync(fd) == 0;
    if (::close(fd) != 0 || !synced) {
        ::unlink(QFile::encodeName(path).constData());
        keyFailure(QStringLiteral("nicht schreibbar"));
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

bool isProtected(const QString &stored)
{
    return stored.startsWith(markerText());
}

QString protect(const QString &password)
{
    if (password.isEmpty())
        return QString();
    ensureSodium();
    QByteArray key;
    if (!readKey(key))
        key = createKey();

    const QByteArray plain = password.toUtf8();
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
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
    if (!isProtected(stored))
        return {stored, false};

    Unprotected failed{QString(), true};
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(markerText().size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return failed;
    QByteArray key;
    try {
        ensureSodium();
        if (!readKey(key))
            return failed;
    } catch (const vb::Error &) {
        return failed;
    }
    const QByteArray &box = decoded.decoded;
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    const qsizetype cipherSize = box.size() - crypto_secretbox_NONCEBYTES;
    QByteArray plain(cipherSize - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                              nonce + crypto_secretbox_NONCEBYTES,
                                              (unsigned long long)cipherSize, nonce,
                                              reinterpret_cast<const unsigned char *>(key.constData()));
    sodium_memzero(key.data(), size_t(key.size()));
    if (rc != 0)
        return failed;
    return {QString::fromUtf8(plain), false};
}

} // namespace converter::PasswordProtection

/*
 * Stores ProgID → library path pairs in the group "Classes" of an INI file. Each call opens a
 * fresh QSettings on fileName(), so nothing is kept between calls. Keys are matched without regard
 * to case by scanning childKeys through storedKey, so an entry keeps the spelling of its last add.
 * Only add filters ProgIDs with isStorableProgId. add and remove end through finish, which reports
 * whether the write succeeded.
 */
#include "platform/com/ClassRegistry.h"

#include <QDir>
#include <QSettings>

namespace com::ClassRegistry {

namespace {

const QString ClassesGroup = QStringLiteral("Classes");

// The entry's name as stored, found without regard to case; "" when there is none.
QString storedKey(const QStringList &keys, const QString &progId)
{
    // A linear scan in which the first key that matches wins.
    for (const QString &key : keys) {
        if (key.compare(progId, Qt::CaseInsensitive) == 0)
            return key;
    }
    return {};
}

// A ProgID is a name of letters, digits, "_" and ".": anything else could address
// another group or key of the INI file.
bool isStorableProgId(const QString &progId)
{
    if (progId.isEmpty())
        return false;
    for (const QChar c : progId) {
        // isLetterOrNumber accepts any Unicode letter or digit, not only ASCII ones.
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'.'))
            return false;
    }
    return true;
}

bool finish(QSettings &settings)
{
    settings.endGroup();
    // The status is read after sync, so a failed write shows up as an error here.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace

QString fileName()
{
    // An empty variable counts as unset and leaves the default location in place.
    const QString folder = qEnvironmentVariable("DRC_CLASS_REGISTRY_DIR");
    if (!folder.isEmpty())
        return QDir(folder).filePath(QStringLiteral("classes.ini"));
    // This QSettings object only yields the path of the per-user INI file for the organisation
    // "drConvert" and the application "classes"; it is discarded at once.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("drConvert"),
                     QStringLiteral("classes"))
        .fileName();
}

bool add(const QStringList &progIds, const QString &libraryPath)
{
    QSettings settings(fileName(), QSettings::IniFormat);
    settings.beginGroup(ClassesGroup);
    // This is a snapshot of the keys taken before any change made in the loop.
    const QStringList keys = settings.childKeys();
    for (const QString &progId : progIds) {
        if (!isStorableProgId(progId))
            continue;
        const QString existing = storedKey(keys, progId);
        // The old spelling is removed first, so replacing "foo.bar" with "Foo.Bar" leaves one key,
        // not two.
        if (!existing.isEmpty())
            settings.remove(existing);
        settings.setValue(progId, libraryPath);
    }
    return finish(settings);
}

bool remove(const QStringList &progIds, const QString &libraryPath)
{
    QSettings settings(fileName(), QSettings::IniFormat);
    settings.beginGroup(ClassesGroup);
    const QStringList keys = settings.childKeys();
    for (const QString &progId : progIds) {
        const QString existing = storedKey(keys, progId);
        // The stored path must equal libraryPath exactly, case included; an entry for another path
        // is left alone.
        if (!existing.isEmpty() && settings.value(existing).toString() == libraryPath)
            settings.remove(existing);
    }
    return finish(settings);
}

QString library(const QString &progId)
{
    QSettings settings(fileName(), QSettings::IniFormat);
    settings.beginGroup(ClassesGroup);
    const QString existing = storedKey(settings.childKeys(), progId);
    return existing.isEmpty() ? QString() : settings.value(existing).toString();
}

} // namespace com::ClassRegistry

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "support/FileContents.h"

class CConverter;
class QObject;

namespace testsupport {

// Moves the user's configuration folder (and with it the password key) into a
// temporary folder for the lifetime of the object.
class ConfigHome
{
public:
    ConfigHome();
    ~ConfigHome();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
};

// A project with three jobs (mappings, filters, user scripts, an own store), script
// modules, and both stores with passwords; its texts hold umlauts, quotes, apostrophes,
// CR LF, "=", "%20%", "]]>", a literal umlaut token ("@ue@") and a literal escape token.
// The job's own store is an SQLite database in folder.
void buildSampleProject(CConverter &converter, const QString &folder);

// Every stored value of the project, one line each, in model order; back references,
// the document, the event log and the state of open stores are left out.
QStringList dumpProject(CConverter &converter);

// The scalar properties of one model object as "name=value" lines.
QStringList dumpProperties(const QObject *object);

using support::readFile;
void writeFile(const QString &path, const QByteArray &bytes);

} // namespace testsupport

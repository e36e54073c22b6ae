#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Error.h"
#include "support/TestMounts.h"

namespace support {

// A tablespace of the PostgreSQL test server on a small file system that the test mounts,
// in a folder of the server's user postgres: a table in it runs the server's disk full. Only
// a superuser makes one, here over the server's socket (scripts/test-servers). When it ends,
// the tablespace goes and the file system is unmounted; its tables must be gone by then.
class SmallTablespace
{
public:
    // name: of the test's own, as tests run side by side on the server; folder: an empty
    // folder in one of the test's own.
    SmallTablespace(const QString &name, const QString &folder)
        : m_name(name), m_disk(folder, 128 * 1024), m_folder(QDir(folder).filePath(QStringLiteral("server")))
    {
    }
    ~SmallTablespace()
    {
        if (!m_made)
            return;
        try {
            delete m_admin.Execute(QStringLiteral("DROP TABLESPACE ") + m_name);
        } catch (const vb::Error &error) {
            ADD_FAILURE() << qPrintable(error.description());
        }
    }
    SmallTablespace(const SmallTablespace &) = delete;
    SmallTablespace &operator=(const SmallTablespace &) = delete;

    QString name() const { return m_name; }

    // Makes the tablespace, which the test's user of the server may use; "" or why there is
    // none.
    QString make()
    {
        if (!m_disk.isMounted())
            return QStringLiteral("only root mounts a small file system here");
        // The server's user reaches its folder through the test's own.
        const QString above = QFileInfo(QFileInfo(m_folder).path()).path();
        QFile::setPermissions(above, QFile::permissions(above) | QFile::ExeOther);
        const passwd *postgres = getpwnam("postgres");
        if (!QDir().mkdir(m_folder) || !postgres
            || chown(QFile::encodeName(m_folder).constData(), postgres->pw_uid, postgres->pw_gid) != 0)
            return QStringLiteral("the server's user postgres cannot own a folder here");
        m_admin.Open(QStringLiteral("Driver={%1};Servername=%2;Port=%3;Database=%4;UID=postgres")
                         .arg(qEnvironmentVariable("DRC_PG_ODBC_DRIVER"), qEnvironmentVariable("DRC_PG_ADMIN_SOCKET"),
                              qEnvironmentVariable("DRC_PG_PORT"), qEnvironmentVariable("DRC_PG_DATABASE")));
        delete m_admin.Execute(QStringLiteral("CREATE TABLESPACE %1 LOCATION '%2'").arg(m_name, m_folder));
        m_made = true;
        delete m_admin.Execute(
            QStringLiteral("GRANT CREATE ON TABLESPACE %1 TO %2").arg(m_name, qEnvironmentVariable("DRC_PG_USER")));
        return {};
    }

private:
    QString m_name;
    SmallFileSystem m_disk;
    QString m_folder;
    ado::Connection m_admin;
    bool m_made = false;
};

} // namespace support

#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace support {

// odbcinst.ini and the system odbc.ini in ODBCSYSINI, the user's odbc.ini in ODBCINI, all
// in a temporary folder. unixODBC reads ODBCSYSINI once per process, so a test program
// registers this as a global environment: the files are in place before the first test
// and stay for the whole run.
class OdbcIniFiles : public ::testing::Environment
{
public:
    OdbcIniFiles(const char *odbcinstIni, const char *systemOdbcIni, const char *userOdbcIni)
        : m_odbcinstIni(odbcinstIni), m_systemOdbcIni(systemOdbcIni), m_userOdbcIni(userOdbcIni)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        write(QStringLiteral("odbcinst.ini"), m_odbcinstIni);
        write(QStringLiteral("odbc.ini"), m_systemOdbcIni);
        write(QStringLiteral("user-odbc.ini"), m_userOdbcIni);
        qputenv("ODBCSYSINI", QFile::encodeName(m_dir.path()));
        qputenv("ODBCINI", QFile::encodeName(m_dir.filePath(QStringLiteral("user-odbc.ini"))));
    }

private:
    void write(const QString &name, const char *text)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    const char *m_odbcinstIni;
    const char *m_systemOdbcIni;
    const char *m_userOdbcIni;
    QTemporaryDir m_dir;
};

} // namespace support

#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>

// PostgreSQL's own client on the test server that scripts/test-servers starts.
namespace support {

// The psql program; "" when it is not installed.
inline QString psqlProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("psql"));
}

// Starts psql on the test server's database as its user, with the arguments after those.
inline void startPsql(QProcess &process, const QString &program, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), qEnvironmentVariable("DRC_PG_PASSWORD"));
    process.setProcessEnvironment(environment);
    process.start(program, QStringList{QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                                       QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"),
                                       qEnvironmentVariable("DRC_PG_HOST"), QStringLiteral("-p"),
                                       qEnvironmentVariable("DRC_PG_PORT"), QStringLiteral("-U"),
                                       qEnvironmentVariable("DRC_PG_USER"), QStringLiteral("-d"),
                                       qEnvironmentVariable("DRC_PG_DATABASE")}
                               + arguments);
}

} // namespace support

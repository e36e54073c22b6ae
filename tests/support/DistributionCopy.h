#pragma once

#include <QString>
#include <QTemporaryDir>

// A copy of the built distribution tree in a temporary folder whose path holds a blank:
// <root>/<starterFolder>/ with the starter, its snap-ins, pictures and pages, <root>/Lib/
// with the host and the shared libraries. It holds only what the build laid there, never
// what an earlier start of the tree left in it, and no projects folder until the demo
// project is written. Libraries are hard links where the file system allows it; other files
// are copies.
class DistributionCopy
{
public:
    explicit DistributionCopy(const QString &starterFolder = QStringLiteral("drConvert"));

    // The tree as "cmake --install" lays it under the root; installLog receives its output.
    static DistributionCopy installed(QString &installLog);

    bool isValid() const { return m_valid; }
    // Writes the demo project into the projects folder, as the build and the install do;
    // "" or what went wrong.
    QString writeDemoProject() const;
    QString root() const;
    QString libFolder() const;
    QString starterFolder() const;
    QString projectFolder() const;
    QString starterProgram() const;
    QString hostProgram() const;

    // Replaces the host by a script that writes its argument count and arguments, one a
    // line, to Lib/args.txt.
    void replaceHostByRecorder();
    // What the recorder wrote; empty until the host was started.
    QString recordedArguments(int waitMs) const;

private:
    struct Installed {};
    DistributionCopy(Installed, QString &installLog);

    QTemporaryDir m_dir;
    QString m_starterFolder;
    bool m_valid = false;
};

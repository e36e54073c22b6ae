#include "starter/ConverterStart.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <memory>

#include "common/FileHelpers.h"
#include "common/StringHelpers.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ComponentFiles.h"
#include "platform/com/Dispatch.h"
#include "platform/com/ServerRegistration.h"
#include "platform/ui/PromptService.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace starter {

namespace {

const QString Title = QStringLiteral("Dralen - Converter");
const QString ConverterProgId = QStringLiteral("drConverter.CConverter");
const QString CrLf = QStringLiteral("\r\n");

QString framed(const QString &path)
{
    return QStringLiteral(">>> ") + path + QStringLiteral(" <<<");
}

// A fresh tree has registered nothing yet: the converter library of the starter's own
// snap-in folder is registered first, so that the class registry knows it from then on.
QObject *createConverter(const QString &ownFolder)
{
    try {
        return com::createObject(ConverterProgId);
    } catch (const vb::Error &) {
        const QString library = common::AddBackslash(ownFolder) + QStringLiteral("SnapIns/drConverter.so");
        if (!common::FileExists(library))
            throw;
        QString errorText;
        if (!com::registerServer(library, errorText) && !errorText.isEmpty())
            throw vb::Error(vb::CannotCreateObject, errorText, ConverterProgId);
        return com::createObject(ConverterProgId);
    }
}

QString textOf(QObject *object, const char *member)
{
    try {
        return vb::CStr(com::get(object, QString::fromLatin1(member)));
    } catch (const vb::Error &) {
        // An older converter without the member still starts the host, which then names
        // what is missing.
        return {};
    }
}

} // namespace

ConverterStart::ConverterStart(const QString &ownFolder)
    : m_ownFolder(QDir::cleanPath(ownFolder))
{
}

QString ConverterStart::hostPath() const
{
    return common::AddBackslash(common::ParentFolder(m_ownFolder)) + QStringLiteral("Lib/Ovel");
}

QString ConverterStart::hostArgument(const QString &productName, const QString &version) const
{
    return QStringLiteral("AppName=") + productName + QStringLiteral(";AppBuild=") + version
           + QStringLiteral(";AppDir=") + m_ownFolder;
}

QString ConverterStart::readProduct(QString &productName, QString &version) const
{
    try {
        std::unique_ptr<QObject> converter(createConverter(m_ownFolder));
        version = textOf(converter.get(), "Version");
        productName = textOf(converter.get(), "ProductName");
        return {};
    } catch (const vb::Error &error) {
        return QStringLiteral("Der Converter konnte nicht geöffnet werden !") + CrLf + error.description();
    }
}

// The host splits its argument at ";" and "=": a folder holding either would reach it as
// another folder, or as a setting of its own.
QString ConverterStart::folderFailure() const
{
    if (!m_ownFolder.contains(u';') && !m_ownFolder.contains(u'='))
        return {};
    return QStringLiteral("Der Programmordner darf weder \";\" noch \"=\" enthalten !") + CrLf + framed(m_ownFolder)
           + CrLf + QStringLiteral("Bitte verschieben oder benennen Sie den Ordner um.");
}

QString ConverterStart::hostFailure() const
{
    const QString host = hostPath();
    if (!common::FileExists(host))
        return QStringLiteral("Das Hauptprogramm konnte nicht gefunden werden !") + CrLf + framed(host);
    return {};
}

bool ConverterStart::Main()
{
    QString failure = folderFailure();
    QString productName;
    QString version;
    if (failure.isEmpty())
        failure = readProduct(productName, version);
    if (failure.isEmpty())
        failure = hostFailure();
    if (failure.isEmpty()) {
        RegisterFolder(common::ParentFolder(hostPath()));
        // Without a shell: the argument reaches the host as one text, blanks and all.
        if (!QProcess::startDetached(hostPath(), {hostArgument(productName, version)}))
            failure = QStringLiteral("Das Hauptprogramm konnte nicht gestartet werden !") + CrLf + framed(hostPath());
    }
    if (failure.isEmpty())
        return true;
    ui::prompts().msgBox(failure, ui::vbOKOnly | ui::vbCritical, Title);
    return false;
}

void ConverterStart::RegisterFolder(const QString &folder)
{
    for (const QString &file : com::componentFiles(folder)) {
        QString errorText;
        com::registerServer(common::AddBackslash(folder) + file, errorText);
    }
}

} // namespace starter

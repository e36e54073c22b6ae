#pragma once

#include <QString>

namespace starter {

// What the user launches: asks the converter library for its product name and version,
// registers the components of the "Lib" folder beside the starter's own folder and starts
// the host console from there for the starter's folder, without waiting for it. Every
// failure ends in one message box titled "Dralen - Converter"; nothing is registered or
// started after one.
class ConverterStart
{
public:
    // ownFolder: the folder of the starter's program, which becomes the host's AppDir.
    explicit ConverterStart(const QString &ownFolder);

    // True when the host was started.
    bool Main();

    // Registers every trusted component file of folder, in name order; failures are
    // silent, as the host registers its snap-ins again and reports there.
    static void RegisterFolder(const QString &folder);

    // <parent of the own folder>/Lib/Ovel
    QString hostPath() const;
    // The one argument the host gets: "AppName=…;AppBuild=…;AppDir=<own folder>".
    QString hostArgument(const QString &productName, const QString &version) const;

private:
    QString readProduct(QString &productName, QString &version) const;
    QString folderFailure() const;
    QString hostFailure() const;

    QString m_ownFolder;
};

} // namespace starter

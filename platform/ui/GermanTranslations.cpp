/*
 * Makes Qt's default locale German and loads Qt's German qtbase catalogue from Qt's translations
 * folder, once per process, keeping the installed translator in a function-local static.
 */
#include "platform/ui/GermanTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

bool installGermanTranslations()
{
    static QTranslator *installed = nullptr;
    if (installed)
        return true;
    const QLocale german(QLocale::German, QLocale::Germany);
    // The locale is set before the load, so it stays German even when the catalogue is missing and
    // the call answers false.
    QLocale::setDefault(german);
    // The application object is the translator's parent, so the translator is freed with it.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(german, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qWarning("Qt's German texts (qtbase_de.qm, package qt6-translations-l10n) were not found: "
                 "the standard dialogs stay in English.");
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

} // namespace ui

/*
 * Writes message boxes to stderr and answers every file or folder chooser with an empty path;
 * windowsAreInvisible reports the offscreen and minimal platforms.
 */
#include "starter/ConsolePrompts.h"

#include <QGuiApplication>
#include <cstdio>

namespace starter {

int ConsolePrompts::msgBox(const QString &prompt, int style, const QString &title, QWidget *)
{
    QString text = prompt;
    // Prompts may use CR LF; plain line feeds print once per line on the console.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    // Flushed so the text is out before the process goes on or ends.
    std::fflush(stderr);
    // The first button of the style answers, or vbOK if the style lists none.
    return ui::answersOf(style).value(0, ui::vbOK);
}

QString ConsolePrompts::openFile(const QString &, const QString &, const QString &, QWidget *)
{
    // An empty path is the chooser's Cancel.
    return {};
}

QString ConsolePrompts::saveFile(const QString &, const QString &, const QString &, QWidget *)
{
    return {};
}

QString ConsolePrompts::chooseFolder(const QString &, const QString &, QWidget *)
{
    return {};
}

bool windowsAreInvisible()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

} // namespace starter

/*
 * Starts the application with German translations, sends prompts to the console while windows are
 * invisible, and exits with 0 only when ConverterStart::Main reports that the host was started.
 */
#include <QApplication>
#include <memory>

#include "platform/ui/GermanTranslations.h"
#include "starter/ConsolePrompts.h"
#include "starter/ConverterStart.h"

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    ui::installGermanTranslations();
    std::unique_ptr<ui::PromptServiceScope> console;
    starter::ConsolePrompts consolePrompts;
    if (starter::windowsAreInvisible())
        console = std::make_unique<ui::PromptServiceScope>(&consolePrompts);
    return starter::ConverterStart(QCoreApplication::applicationDirPath()).Main() ? 0 : 1;
}

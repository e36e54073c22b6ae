// "Neu" and "Start" as a user goes through them, for the tests that make a project through
// its dialogs: the options, the source and the target page of the store dialog, the run dialog.
#pragma once

#include <QString>

class CConverter;
class CDatabase;
class frmDataSource;

namespace ui {
class ScriptedPromptService;
}

namespace newprojectflow {

// The store's parameters typed into its page of the store dialog.
void fillPage(frmDataSource &dialog, const CDatabase &store);

// "Neu": the project's options (its file, its name and, from 0 on, the index of its script
// language), then the source page and the target page, each filled and confirmed. A new
// file on the target's "MS Access" page is agreed to.
void makeNewProject(CConverter &project, ui::ScriptedPromptService &prompts, const QString &file,
                    const QString &name, int languageIndex, const CDatabase &source, const CDatabase &target);

// The project's run, started as the run dialog's Start button does; the watchdog ends a run
// that takes longer than the milliseconds given.
void runFromTheRunDialog(CConverter &project, ui::ScriptedPromptService &prompts, int watchdogMs);

} // namespace newprojectflow

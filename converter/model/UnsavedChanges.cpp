/*
 * Asks, before the open project is dropped, whether its changes should be saved, and saves them.
 * askToSaveChanges asks the question; when the project has no file yet, chooseProjectFile asks for
 * one through the save dialog and confirms any overwrite. A failure text from SaveProject is shown
 * and turns the answer to false. Every prompt goes through ui::prompts() with the product name as
 * title.
 */
#include "converter/model/UnsavedChanges.h"

#include "common/FileHelpers.h"
#include "common/StringHelpers.h"
#include "converter/model/CConverter.h"
#include "platform/ui/PromptService.h"

namespace converter {

namespace {

const QString ProjectPattern = QStringLiteral("*.CPF");

// The name the question gives the project: its description, or its file's name.
QString projectTitle(const CConverter &converter)
{
    // The project's name comes before its file's name.
    if (!converter.ProjectName.isEmpty())
        return converter.ProjectName;
    return common::GetFileName(converter.FileName);
}

// The file for a project that has none yet; "" when the user cancelled.
QString chooseProjectFile(CConverter &converter)
{
    QString name = ui::prompts().saveFile(QStringLiteral("Projektdatei speichern"),
                                          common::AddBackslash(converter.ProjectDirectory()) + ProjectPattern,
                                          ProjectPattern);
    // The dialog opens with the pattern as the file name; getting it back, or any name still
    // holding "*", means no real file was chosen, and that counts as cancel.
    if (name.isEmpty() || common::StrEqual(name, ProjectPattern) || name.contains(u'*'))
        return {};
    // A name whose extension GetExtension does not give as CPF gets ".CPF" appended: Demo becomes
    // Demo.CPF.
    if (common::GetExtension(name) != QLatin1String("CPF"))
        name += QStringLiteral(".CPF");
    if (common::FileExists(name)
        && ui::prompts().msgBox(QStringLiteral("Die Datei existiert bereits, möchten Sie sie überschreiben ?"),
                                ui::vbYesNo | ui::vbCritical, converter.ProductName())
            != ui::vbYes)
        return {};
    return name;
}

} // namespace

bool askToSaveChanges(CConverter &converter)
{
    if (!converter.isModified())
        return true;
    const int answer = ui::prompts().msgBox(QStringLiteral("Das Projekt „%1“ wurde geändert. Sollen die Änderungen "
                                                           "gespeichert werden?")
                                                .arg(projectTitle(converter)),
                                            ui::vbYesNoCancel | ui::vbQuestion, converter.ProductName());
    if (answer == ui::vbNo)
        return true;
    // Any answer other than Yes or No, such as Cancel, keeps the project.
    if (answer != ui::vbYes)
        return false;

    QString file = converter.FileName;
    if (file.isEmpty()) {
        file = chooseProjectFile(converter);
        if (file.isEmpty())
            return false;
    }
    const QString failure = converter.SaveProject(file);
    // SaveProject answers an empty text on success, otherwise the message shown below.
    if (failure.isEmpty())
        return true;
    ui::prompts().msgBox(failure, ui::vbOKOnly | ui::vbCritical, converter.ProductName());
    return false;
}

} // namespace converter

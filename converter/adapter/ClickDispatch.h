#pragma once

#include <QObject>
#include <QString>

#include "converter/ConverterGlobal.h"
#include "converter/adapter/AdapterState.h"
#include "framework/EventArgs.h"

namespace common {
class StepTrap;
}

namespace converter::adapter {

// The converter's answer to the host's clicks: the group-bar button opens the navigator
// (or shows the version), the tool-bar buttons create, edit, open, save and run a project,
// and the job list's relayed buttons refresh the project line of the information panel.
// Each step that can fail is logged to the host and the click goes on with the next one.
class DRC_CONVERTER_EXPORT ClickDispatch : public QObject
{
    Q_OBJECT

public:
    ClickDispatch(AdapterState &state, QObject *parent = nullptr);

    void onClick(OvelInterface::ClickEventArgs &args);
    // A new project in memory, made by the converter's own flow whoever started it, saved
    // or not: its buttons on and its line in the information panel.
    void onProjectCreated();

    // "Projekt : <name> (<enabled> / <all> Aufgaben )".
    static QString statusLine(const CConverter &converter);

private:
    void newProject(common::StepTrap &trap, const QString &key);
    void editProject(common::StepTrap &trap, const QString &key);
    void openProject(common::StepTrap &trap, const QString &key);
    void saveProject(common::StepTrap &trap, const QString &key);
    void runProject(common::StepTrap &trap, const QString &key);

    // The project is there: its buttons on, the host's windows fresh, the job list open.
    void showProject(common::StepTrap &trap, const QString &key);
    void enableProjectButtons(common::StepTrap &trap);
    void writeStatusLine(common::StepTrap &trap);
    void openJobList(common::StepTrap &trap, const QString &key);
    void showHints(common::StepTrap &trap);

    AdapterState &m_state;
    QString m_result;   // the failure text of the running click
    bool m_projectCreated = false;  // the converter announced a new project in memory
};

} // namespace converter::adapter

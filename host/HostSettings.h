#pragma once

#include <QString>

#include "host/CommandLine.h"

namespace host {

// The program-wide settings, fixed once at start-up and read by every part of the host.
struct HostSettings
{
    QString productName;
    QString buildText;
    QString workingFolder;   // with a trailing separator
    QString snapInFolder;    // working folder + "SnapIns", with a trailing separator
    QString debugLogPath;    // working folder + product name + ".TXT"
    // Published in the session store; the ODBC settings are never filled.
    QString serverDateFormat;
    QString displayDateFormat;
    QString odbcDatasource, odbcUserName, odbcPassword, odbcDriver, odbcServer, odbcProvider;
    // Why the snap-in folder cannot be used (German), or "".
    QString snapInFolderProblem;
};

HostSettings &hostSettings();

// The settings of the command line, before the snap-in folder exists.
void applyStartArguments(HostSettings &settings, const StartArguments &arguments);

// Appends the separator to the working folder, creates the snap-in folder when missing and
// fixes the date formats. A snap-in folder that cannot be made or listed leaves its reason
// in snapInFolderProblem; the host then starts without snap-ins.
void InitGlobals(HostSettings &settings);

// "Dralen-Solutions - " + product name: the title of the main window and of messages.
QString applicationTitle(const HostSettings &settings);

} // namespace host

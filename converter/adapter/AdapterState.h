#pragma once

#include <QPointer>
#include <QString>

#include "framework/Application.h"
#include "framework/OvelForms.h"

class CConverter;

namespace converter::adapter {

// What the converter's snap-in keeps from its start for its navigator, buttons and event
// handlers.
struct AdapterState
{
    QPointer<OvelInterface::Application> application;
    QPointer<OvelInterface::OvelForms> forms;
    QPointer<CConverter> converter;
    QString applicationPath;   // the working folder, as the host published it
    QString imagesPath;        // with a trailing separator
    QString backColorStart;
    QString backColorEnd;
    QString fontColor;
};

// The snap-in name of the converter: its buttons, messages and event filters.
inline QString snapInName()
{
    return QStringLiteral("drConverter");
}

// The job list's navigator entry.
inline QString jobListEntry()
{
    return QStringLiteral("drConverterCTL.frmJobs");
}

} // namespace converter::adapter

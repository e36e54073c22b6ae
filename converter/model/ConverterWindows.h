#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "converter/ConverterGlobal.h"
#include "platform/vb/Variant.h"

class CConverter;
class CDatabase;
class CJob;
class QObject;

namespace converter {

// The converter's windows as the model sees them: the progress window of long operations,
// the list controls that a dialog lends to the model, and the dialog flows of the project.
// The model shows nothing itself, so that it and the engine run without a window;
// converter/dialogs implements this interface and installs it when the library loads. A new
// dialog flow of the model is declared here, implemented in converter/dialogs and called
// through converterWindows().
class DRC_CONVERTER_EXPORT ConverterWindows
{
public:
    virtual ~ConverterWindows();

    // The progress window; see WorkProgress.h.
    virtual void showWorkForm(const QString &caption, const QString &upperText, const QString &lowerText,
                              int minimum, int &maximum, int value) = 0;
    virtual void closeWorkForm() = 0;
    virtual void setWorkProgress(int minimum, int maximum, int value) = 0;
    virtual void setWorkText(const QString &caption, const QString &upperText, const QString &lowerText) = 0;
    virtual void setWorkLabels(const QString &upperText, const QString &lowerText) = 0;

    // Empties the list control (a combo or list box) and adds the texts in order, each with
    // the number of the same position as its item data when numbers are given. False, and
    // the control untouched, for an object that is no list control.
    virtual bool fillList(QObject *list, const QStringList &texts, const QList<int> &itemData) = 0;

    // The project options dialog on converter; True when confirmed, the options are then
    // written into it. False leaves converter as it was.
    virtual bool editProjekt(CConverter &converter) = 0;
    // The data-store dialog on store, in the source texts for directionTexts 0 and the
    // target texts otherwise. True when confirmed and the store opened with the new
    // parameters; False leaves the store as it was.
    virtual bool selectDatabase(CConverter &converter, int directionTexts, CDatabase &store) = 0;
    // The run dialog of CConverter::Execute: shown modally for the project in memory, whose
    // file name it shows; returns when the user closed it.
    virtual void runProject(CConverter &converter, const QString &fileName) = 0;
    // The job editor on job; True when the user confirmed, the edits are then in job.
    // Cancel and the close box leave job as it was.
    virtual bool editJob(CConverter &converter, CJob &job) = 0;
};

// Installs the windows; converter/dialogs calls it once when the library loads.
DRC_CONVERTER_EXPORT void setConverterWindows(ConverterWindows *windows);

// The installed windows, or nullptr in a process that shows none.
DRC_CONVERTER_EXPORT ConverterWindows *converterWindows();

// The installed windows for a flow that cannot go on without them: a process that runs the
// model without its dialogs (a service, a test of the model alone) is told so in an error
// instead of getting nothing.
DRC_CONVERTER_EXPORT ConverterWindows &requireConverterWindows();

} // namespace converter

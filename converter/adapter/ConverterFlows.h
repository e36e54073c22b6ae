#pragma once

#include <QString>

#include "converter/ConverterGlobal.h"

class CConverter;

namespace converter {

// The converter's dialog flows as the console starts them, with their answers read as the
// console needs them. A flow that fails raises vb::Error like any failing call, and the
// callers count it as not done.
class DRC_CONVERTER_EXPORT ConverterFlows
{
public:
    // The new-project flow; true only when a new project was created and saved.
    static bool editNew(CConverter &converter);
    // The project dialog for the open project.
    static void editProjekt(CConverter &converter);
    // The data-store dialog for the source or the target store; true when confirmed.
    static bool selectDatabaseSource(CConverter &converter);
    static bool selectDatabaseDest(CConverter &converter);
    // The run dialog; "" or the converter's failure text.
    static QString execute(CConverter &converter);
    // The job editor: "OK", "CANCEL" or the converter's message (see CConverter::JobEdit).
    static QString jobEdit(CConverter &converter, int index, int indexAfter);
};

} // namespace converter

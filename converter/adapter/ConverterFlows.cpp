/*
 * Thin static wrappers over the converter's dialog flows that turn their Variant answers into what
 * the console tests: a bool for confirm-style flows, and text for the run dialog and the job
 * editor.
 */
#include "converter/adapter/ConverterFlows.h"

#include "converter/model/CConverter.h"
#include "platform/vb/Conversions.h"

namespace converter {

namespace {

// A flow's Variant answer as the console reads it: Empty and Null are "not done".
bool answeredTrue(const vb::Variant &answer)
{
    // Empty and Null are tested before CBool, so only a real value decides the answer.
    if (answer.isEmpty() || answer.isNull())
        return false;
    return vb::CBool(answer);
}

} // namespace

bool ConverterFlows::editNew(CConverter &converter)
{
    return answeredTrue(converter.EditNew());
}

void ConverterFlows::editProjekt(CConverter &converter)
{
    converter.EditProjekt();
}

bool ConverterFlows::selectDatabaseSource(CConverter &converter)
{
    return answeredTrue(converter.SelectDatabaseSource());
}

bool ConverterFlows::selectDatabaseDest(CConverter &converter)
{
    return answeredTrue(converter.SelectDatabaseDest());
}

QString ConverterFlows::execute(CConverter &converter)
{
    return converter.Execute();
}

QString ConverterFlows::jobEdit(CConverter &converter, int index, int indexAfter)
{
    // The job editor's Variant answer is turned into text with CStr.
    return vb::CStr(converter.JobEdit(index, indexAfter));
}

} // namespace converter

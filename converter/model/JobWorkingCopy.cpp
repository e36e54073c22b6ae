#include "converter/model/JobWorkingCopy.h"

#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CXMLADO.h"
#include "converter/model/ModelXml.h"

#include <sstream>

namespace converter {
namespace {

// A new element of the job's document, outside the project's tree, holding the saved job.
pugi::xml_node savedJob(const CJob &job)
{
    CJob &original = const_cast<CJob &>(job); // Save only reads the job
    CXMLADO *xml = xmlOf(original.Converter());
    const pugi::xml_node element = xml->CreateElement(QStringLiteral("JobCopy"));
    try {
        original.Save(element);
    } catch (...) {
        element.parent().remove_child(element);
        throw;
    }
    return element;
}

} // namespace

QString savedJobText(const CJob &job)
{
    const pugi::xml_node element = savedJob(job);
    std::ostringstream text;
    element.print(text, "", pugi::format_raw);
    element.parent().remove_child(element);
    return QString::fromStdString(text.str());
}

std::unique_ptr<CJob> copyOfJob(const CJob &job)
{
    const pugi::xml_node element = savedJob(job);
    CJob &original = const_cast<CJob &>(job);

    auto copy = std::make_unique<CJob>();
    copy->setConverter(original.Converter());
    copy->Load(QString(), element);
    // The list's numbering is not part of a saved job; the check result of the load is
    // replaced by the original's, which the user has seen.
    copy->Index = job.Index;
    copy->Key = job.Key;
    copy->Validate = job.Validate;
    copy->ValidateError = job.ValidateError;
    element.parent().remove_child(element);
    return copy;
}

void takeOverJob(CJob &job, CJob &edited)
{
    job.Caption = edited.Caption;
    job.ObjectName = edited.ObjectName;
    job.Enabled = edited.Enabled;
    job.DestinationUpdate = edited.DestinationUpdate;
    job.CancelOnError = edited.CancelOnError;
    job.Validate = edited.Validate;
    job.ValidateError = edited.ValidateError;
    job.Script = edited.Script;
    job.ScriptFile = edited.ScriptFile;
    job.LogFile = edited.LogFile;
    job.ScriptUserDefined = edited.ScriptUserDefined;
    job.MaxRecords = edited.MaxRecords;
    job.TriggerType = edited.TriggerType;
    job.JobType = edited.JobType;
    job.ScriptLanguage = edited.ScriptLanguage;

    CJobItem *source = edited.JobSource();
    CJobItem *dest = edited.JobDest();
    source->setParent(nullptr);
    dest->setParent(nullptr);
    job.setJobSource(source);
    job.setJobDest(dest);
    source->setJob(&job);
    dest->setJob(&job);
    // The copy keeps pointers to the items it no longer owns; give it fresh ones so that
    // it stays usable until it is released.
    edited.setJobSource(new CJobItem);
    edited.setJobDest(new CJobItem);
}

} // namespace converter

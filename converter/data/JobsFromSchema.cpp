// Jobs and target columns made from a store's schema.

#include "converter/data/AdoLiveStore.h"

#include "common/TokenCoding.h"
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CDatabaseObject.h"
#include "converter/model/CDatabaseObjectField.h"
#include "converter/model/CDatabaseObjects.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/CJobs.h"
#include "converter/model/ControlProperties.h"
#include "converter/model/FieldTypes.h"
#include "converter/model/WorkProgress.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace {

// Caption of the work form that both job builders show.
const QString JobsCaption = QStringLiteral("Aufgaben werden erzeugt");

// Only the quote is wanted here; the default computed alongside it is dropped.
QString quoteOf(int fieldType)
{
    vb::Variant unused;
    return GetQuoteAndDefault(fieldType, unused);
}

// Job item kind matching a store kind; every kind not listed gets a table view.
int itemTypeOfStore(int storeType)
{
    switch (storeType) {
    case dbtExcel: return jitExcel;
    case dbtOutlook: return jitOutlook;
    case dbtText: return jitText;
    case dbtXML: return jitXML;
    default: return jitTableView;
    }
}

// The job's conversion script from its new mapping, and its check.
void finishJob(CJob *job)
{
    QString unused;
    job->GenerateScript(unused);
    job->CheckValidate();
}

} // namespace

namespace converter {

// Rebuilds the converter's whole job list from this store's objects, one job per object, and shows
// progress in the work form. Only a store on the source side also gets columns, a CreateTable
// decision and a generated script.
void AdoLiveStore::copyDataBaseObjectsToJobs()
{
    int noMaximum = 0;
    ShowWorkForm(JobsCaption, QString(), QString(), 0, noMaximum, 0);
    try {
        CConverter *owner = m_store.Converter();
        // Both databases must exist. The error thrown here is caught below before the job list is
        // cleared, so the old jobs stay.
        if (!owner || !owner->DestDataBase() || !owner->SourceDataBase())
            throw vb::Error(vb::ObjectVariableNotSet);
        CJobs *jobs = owner->Jobs();
        CDatabase *target = owner->DestDataBase();
        CDatabaseObjects *objects = m_store.Objects();
        const int direction = m_store.DatabaseDirection();
        jobs->Clear();
        const int count = objects->Count();
        // The collections count from 1, so i runs from 1 to count.
        for (int i = 1; i <= count; ++i) {
            CDatabaseObject *object = objects->Item(vb::Variant(i));
            CJob *job = jobs->Add();
            SetWorkLabels(QString(), QStringLiteral("Bearbeite ") + object->Name);
            SetWorkProgress(1, count, i);

            // A store on the target side that is not file-based gets the safe form of the object
            // name; otherwise the name stays as read.
            const QString jobName =
                direction == dbdTarget && !m_store.IsFileBased() ? common::SafeName(object->Name) : object->Name;
            job->ObjectName = jobName;
            job->CancelOnError = true;
            CJobItem *source = job->JobSource();
            CJobItem *dest = job->JobDest();
            source->Name = jobName;
            source->setItemObjectName(object->Name);
            job->Caption = (object->ObjectType == dboTable ? QStringLiteral("Konvertierung der Tabelle ")
                                                           : QStringLiteral("Konvertierung der View "))
                + jobName;
            source->setJobType(itemTypeOfStore(owner->SourceDataBase()->DatabaseType()));
            QString error;
            // Looked up with the name the job will use; the error text is not used.
            const bool targetHasIt = target->ObjectByName(jobName, error, false) != nullptr;
            // A store that is not on the source side leaves CreateTable as the new job has it. A
            // source-side store creates the table only when the target has none of that name.
            if (direction == dbdSource)
                dest->CreateTable = !targetHasIt;
            dest->Name = jobName;
            dest->setJobType(source->JobType());
            // A file-based target takes the name as it is; any other target gets its safe form.
            dest->setItemObjectName(target->IsFileBased() ? jobName : common::SafeName(jobName));

            // Jobs of a store not on the source side end here, with no columns and without
            // finishJob.
            if (direction != dbdSource)
                continue;
            // An object known only from the project file has not had its columns read yet;
            // a job without them would copy nothing.
            if (object->Fields()->Count() == 0)
                loadColumns(*object, connection());
            CDatabaseObjectFields *fields = object->Fields();
            for (int f = 1; f <= fields->Count(); ++f) {
                const CDatabaseObjectField *field = fields->Item(vb::Variant(f));
                const QString quote = quoteOf(field->FieldType);
                // Only the target column takes a name that any target can hold; the source
                // column keeps its own, by which the mapping offers it and the job reads it.
                CJobItemColumn *sourceColumn = source->Columns()->Add();
                sourceColumn->Name = field->Name;
                sourceColumn->FieldType = field->FieldType;
                sourceColumn->Quote = quote;
                sourceColumn->SourceColumn = field->Name;
                sourceColumn->TargetColumn = field->Name;
                sourceColumn->DisplayName = field->Name;

                // The target column name passes ValidColumnName, then SafeName; DisplayName below
                // passes ValidColumnName once more.
                const QString columnName = common::SafeName(vb::CStr(m_store.ValidColumnName(field->Name)));
                CJobItemColumn *targetColumn = dest->Columns()->Add();
                targetColumn->Name = field->Name;
                targetColumn->FieldType = field->FieldType;
                targetColumn->Quote = quote;
                // Linked through the source column's DisplayName, which is the field name set just
                // above.
                targetColumn->SourceColumn = sourceColumn->DisplayName;
                targetColumn->TargetColumn = columnName;
                targetColumn->DisplayName = vb::CStr(m_store.ValidColumnName(columnName));
            }
            finishJob(job);
        }
    } catch (const vb::Error &) {
        // The jobs made so far stay; the one being made may be incomplete.
        vb::PendingError::clear();
    }
    CloseWorkForm();
}

// Replaces the destination columns of the given job with one column per field of the store's first
// object, then regenerates the job's script. Errors are swallowed, and the progress bar is hidden
// afterwards.
void AdoLiveStore::copyOutlookObjectsToTargetJobs(CJob *job, bool showWorkForm, QObject *progressBar)
{
    CDatabaseObjects *objects = m_store.Objects();
    Q_ASSERT(objects);
    // With no objects it returns before any change to the work form or the progress bar.
    if (objects->Count() == 0)
        return;
    try {
        if (!job)
            throw vb::Error(vb::ObjectVariableNotSet);
        if (showWorkForm) {
            int noMaximum = 0;
            ShowWorkForm(JobsCaption, QString(), QString(), 0, noMaximum, 0);
        }
        // The progress bar is set by property name: Visible here, then Max and Value for each
        // field.
        setControlProperty(progressBar, u"Visible", vb::Variant(true));
        // Only the first object is read, as the folder whose fields become columns.
        CDatabaseObject *folder = objects->Item(vb::Variant(1));
        CJobItem *dest = job->JobDest();
        // Cleared first, so a second call does not append duplicate columns.
        dest->Columns()->Clear();
        if (folder->Fields()->Count() == 0)
            loadColumns(*folder, connection());
        const int count = folder->Fields()->Count();
        setControlProperty(progressBar, u"Max", vb::Variant(count));
        for (int j = 1; j <= count; ++j) {
            if (showWorkForm) {
                SetWorkLabels(QString(), QStringLiteral("Bearbeite ") + job->Caption);
                SetWorkProgress(1, count, j);
            }
            setControlProperty(progressBar, u"Value", vb::Variant(j));
            const CDatabaseObjectField *field = folder->Fields()->Item(vb::Variant(j));
            const QString columnName = common::SafeName(vb::CStr(m_store.ValidColumnName(field->Name)));
            CJobItemColumn *column = dest->Columns()->Add();
            column->Name = field->Name;
            column->FieldType = field->FieldType;
            column->Quote = quoteOf(field->FieldType);
            // Unlike the schema jobs, the source column here also gets the safe name rather than
            // the field's own name.
            column->SourceColumn = common::SafeName(columnName);
            column->TargetColumn = columnName;
            column->DisplayName = vb::CStr(m_store.ValidColumnName(columnName));
        }
        finishJob(job);
    } catch (const vb::Error &) {
        vb::PendingError::clear();
    }
    // This step has a try of its own, so a failure while hiding the bar still lets the work form
    // close.
    try {
        setControlProperty(progressBar, u"Visible", vb::Variant(false));
    } catch (const vb::Error &) {
        vb::PendingError::clear();
    }
    CloseWorkForm();
}

} // namespace converter

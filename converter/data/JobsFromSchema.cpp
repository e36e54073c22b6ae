// Jobs, target columns and list entries made from a store's schema.

#include "converter/data/CDatabase.h"

#include <QComboBox>
#include <QListWidget>

#include "common/TokenCoding.h"
#include "converter/data/CDatabaseObject.h"
#include "converter/data/CDatabaseObjectField.h"
#include "converter/data/CDatabaseObjects.h"
#include "converter/data/ControlProperties.h"
#include "converter/data/FieldTypes.h"
#include "converter/model/CConverter.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/CJobs.h"
#include "converter/model/WorkForm.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace {

const QString JobsCaption = QStringLiteral("Aufgaben werden erzeugt");

QString quoteOf(int fieldType)
{
    vb::Variant unused;
    return GetQuoteAndDefault(fieldType, unused);
}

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

vb::Variant CDatabase::CopyDataBaseObjectsToJobs()
{
    int noMaximum = 0;
    ShowWorkForm(JobsCaption, QString(), QString(), 0, noMaximum, 0);
    try {
        if (!m_converter || !m_converter->DestDataBase() || !m_converter->SourceDataBase())
            throw vb::Error(vb::ObjectVariableNotSet);
        CJobs *jobs = m_converter->Jobs();
        CDatabase *target = m_converter->DestDataBase();
        jobs->Clear();
        const int count = m_objects->Count();
        for (int i = 1; i <= count; ++i) {
            CDatabaseObject *object = m_objects->Item(vb::Variant(i));
            CJob *job = jobs->Add();
            SetWorkLabels(QString(), QStringLiteral("Bearbeite ") + object->Name);
            SetWorkProgress(1, count, i);

            const QString jobName =
                m_direction == dbdTarget && !IsFileBased() ? common::SafeName(object->Name) : object->Name;
            job->ObjectName = jobName;
            job->CancelOnError = true;
            CJobItem *source = job->JobSource();
            CJobItem *dest = job->JobDest();
            source->Name = jobName;
            source->setItemObjectName(object->Name);
            job->Caption = (object->ObjectType == dboTable ? QStringLiteral("Konvertierung der Tabelle ")
                                                           : QStringLiteral("Konvertierung der View "))
                + jobName;
            source->setJobType(itemTypeOfStore(m_converter->SourceDataBase()->DatabaseType()));
            QString error;
            const bool targetHasIt = target->ObjectByName(jobName, error, false) != nullptr;
            if (m_direction == dbdSource)
                dest->CreateTable = !targetHasIt;
            dest->Name = jobName;
            dest->setJobType(source->JobType());
            dest->setItemObjectName(target->IsFileBased() ? jobName : common::SafeName(jobName));

            if (m_direction != dbdSource)
                continue;
            // An object known only from the project file has not had its columns read yet;
            // a job without them would copy nothing.
            if (object->Fields()->Count() == 0)
                object->LoadColumns(Connection());
            CDatabaseObjectFields *fields = object->Fields();
            for (int f = 1; f <= fields->Count(); ++f) {
                const CDatabaseObjectField *field = fields->Item(vb::Variant(f));
                const QString quote = quoteOf(field->FieldType);
                QString columnName = vb::CStr(ValidColumnName(field->Name));

                CJobItemColumn *sourceColumn = source->Columns()->Add();
                sourceColumn->Name = field->Name;
                sourceColumn->FieldType = field->FieldType;
                sourceColumn->Quote = quote;
                sourceColumn->SourceColumn = field->Name;
                sourceColumn->TargetColumn = common::SafeName(columnName);
                sourceColumn->DisplayName = common::SafeName(columnName);

                columnName = common::SafeName(columnName);
                CJobItemColumn *targetColumn = dest->Columns()->Add();
                targetColumn->Name = field->Name;
                targetColumn->FieldType = field->FieldType;
                targetColumn->Quote = quote;
                targetColumn->SourceColumn = sourceColumn->DisplayName;
                targetColumn->TargetColumn = columnName;
                targetColumn->DisplayName = vb::CStr(ValidColumnName(columnName));
            }
            finishJob(job);
        }
    } catch (...) {
        // The jobs made so far stay; the one being made may be incomplete.
        vb::PendingError::clear();
    }
    CloseWorkForm();
    return {};
}

vb::Variant CDatabase::CopyOutlookObjectsToTargetJobs(CJob *objJob, bool bShowWorkForm, QObject *ProgressBar)
{
    if (m_objects->Count() == 0)
        return {};
    try {
        if (!objJob)
            throw vb::Error(vb::ObjectVariableNotSet);
        if (bShowWorkForm) {
            int noMaximum = 0;
            ShowWorkForm(JobsCaption, QString(), QString(), 0, noMaximum, 0);
        }
        converter::setControlProperty(ProgressBar, u"Visible", vb::Variant(true));
        CDatabaseObject *folder = m_objects->Item(vb::Variant(1));
        CJobItem *dest = objJob->JobDest();
        dest->Columns()->Clear();
        if (folder->Fields()->Count() == 0)
            folder->LoadColumns(Connection());
        const int count = folder->Fields()->Count();
        converter::setControlProperty(ProgressBar, u"Max", vb::Variant(count));
        for (int j = 1; j <= count; ++j) {
            if (bShowWorkForm) {
                SetWorkLabels(QString(), QStringLiteral("Bearbeite ") + objJob->Caption);
                SetWorkProgress(1, count, j);
            }
            converter::setControlProperty(ProgressBar, u"Value", vb::Variant(j));
            const CDatabaseObjectField *field = folder->Fields()->Item(vb::Variant(j));
            const QString columnName = common::SafeName(vb::CStr(ValidColumnName(field->Name)));
            CJobItemColumn *column = dest->Columns()->Add();
            column->Name = field->Name;
            column->FieldType = field->FieldType;
            column->Quote = quoteOf(field->FieldType);
            column->SourceColumn = common::SafeName(columnName);
            column->TargetColumn = columnName;
            column->DisplayName = vb::CStr(ValidColumnName(columnName));
        }
        finishJob(objJob);
    } catch (...) {
        vb::PendingError::clear();
    }
    try {
        converter::setControlProperty(ProgressBar, u"Visible", vb::Variant(false));
    } catch (...) {
        vb::PendingError::clear();
    }
    CloseWorkForm();
    return {};
}

vb::Variant CDatabase::DatabaseObjectsToList(QObject *objList, int inType)
{
    auto *combo = qobject_cast<QComboBox *>(objList);
    auto *list = qobject_cast<QListWidget *>(objList);
    if (!combo && !list)
        throw vb::Error(vb::MemberNotSupported, vb::standardErrorText(vb::MemberNotSupported), QStringLiteral("CDatabase"));
    combo ? combo->clear() : list->clear();
    if (m_objects->Count() == 0)
        Reload(true, true, nullptr, nullptr);
    for (const CDatabaseObject *object : m_objects->Objects()) {
        if (inType != jitUndefined && object->ObjectType != inType)
            continue;
        // Each entry carries the object's Index, which is not always its position.
        if (combo) {
            combo->addItem(object->Name, object->Index);
        } else {
            auto *item = new QListWidgetItem(object->Name, list);
            item->setData(Qt::UserRole, object->Index);
        }
    }
    return {};
}

/*
 * Keeps a project's jobs in a keyed collection where each job's Index and Key are its 1-based
 * position, with running counts of enabled and disabled jobs. Add appends in place, while MoveJob,
 * Remove and Insert build a new order and pass it to rebuild, which refills the collection and
 * lets RenumberJobs reassign positions, keys and counts. The list is the QObject parent of its
 * jobs and deletes them itself in Remove and clearJobs. Save and Load walk the jobs in order
 * through the converter's XML helper and yield to the UI between jobs.
 */
#include "converter/model/CJobs.h"

#include "common/StringHelpers.h"
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CXMLADO.h"
#include "converter/model/ModelXml.h"
#include "converter/model/ObjectSlots.h"
#include "converter/model/RunHold.h"
#include "converter/model/UiYield.h"
#include "converter/model/WorkProgress.h"
#include "platform/ui/Beep.h"

CJobs::CJobs(QObject *parent) : QObject(parent) {}

CJobs::~CJobs()
{
    // Each job is cleared and deleted through clearJobs, which also resets both counts to 0.
    clearJobs();
}

CConverter *CJobs::Converter() const
{
    return m_converter;
}

void CJobs::setConverter(CConverter *converter)
{
    m_converter = converter;
    for (CJob *job : m_items)
        job->setConverter(converter);
}

CJob *CJobs::createJob()
{
    auto *job = new CJob(this);
    job->setConverter(m_converter);
    job->Clear();
    // The converter is handed over again after Clear, so the job ends with the list's converter
    // even if Clear changes it.
    job->setConverter(m_converter);
    // A run compiles every script of a project in the project's language.
    if (m_converter)
        job->ScriptLanguage = m_converter->ScriptLanguage;
    // The job is numbered as if appended: with 3 jobs it gets Index 4 and Key "4", but only Add
    // puts it into the collection.
    job->Index = int(m_items.count()) + 1;
    job->Key = QString::number(job->Index);
    return job;
}

void CJobs::markModified()
{
    if (m_converter)
        m_converter->setModified();
}

void CJobs::rebuild(QList<CJob *> order)
{
    // The collection is emptied before it is refilled, which is why order arrives by value;
    // RenumberJobs then sets the final keys and counts.
    m_items.clear();
    for (CJob *job : order)
        m_items.add(job, QString::number(m_items.count() + 1));
    RenumberJobs();
}

CJob *CJobs::Add()
{
    // Every key is its job's position, so a job appended under Count + 1 keeps the list
    // numbered; only the counts change. Loading large projects stays linear this way.
    CJob *job = createJob();
    m_items.add(job, job->Key);
    if (job->Enabled)
        ++m_enabled;
    else
        ++m_disabled;
    return job;
}

CJob *CJobs::NewJob()
{
    CJob *job = createJob();
    int itemType = jitTableView;
    if (m_converter && m_converter->SourceDataBase()) {
        switch (m_converter->SourceDataBase()->DatabaseType()) {
        case dbtExcel: itemType = jitExcel; break;
        case dbtOutlook: itemType = jitOutlook; break;
        case dbtText: itemType = jitText; break;
        case dbtXML: itemType = jitXML; break;
        default: break;
        }
    }
    job->JobSource()->setJobType(itemType);
    job->JobDest()->setJobType(itemType);
    // The new job is not in the collection, so this renumbering leaves its Index at Count + 1.
    RenumberJobs();
    return job;
}

bool CJobs::MoveJob(int liFromIndex, int liToIndex)
{
    QList<CJob *> order = m_items.items();
    qsizetype from = -1;
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (order.at(i)->Index == liFromIndex) {
            from = i;
            break;
        }
    }
    // No job carries that Index, so the order stays as it was.
    if (from < 0) {
        ui::beep();
        return false;
    }
    CJob *job = order.takeAt(from);
    // to is a position in the list without the moved job, clamped to 1..size+1: with A, B, C,
    // moving Index 1 to 3 leaves [B, C] and inserts at 2, giving [B, C, A]; a target of 10 also
    // lands at the back.
    const qsizetype to = qBound(qsizetype(1), qsizetype(liToIndex), order.size() + 1);
    order.insert(to - 1, job);
    // The counts of enabled and disabled jobs cannot change by a move.
    const int enabled = m_enabled;
    const int disabled = m_disabled;
    rebuild(order);
    m_enabled = enabled;
    m_disabled = disabled;
    markModified();
    return false;
}

vb::Variant CJobs::Remove(const vb::Variant &Index)
{
    converter::RunHold::refuse(m_converter, "Jobs.Remove");
    // Index may be a key or a position; the job is deleted only after the rebuilt list no longer
    // holds it.
    CJob *job = m_items.remove(Index);
    rebuild(m_items.items());
    delete job;
    markModified();
    return {};
}

vb::Variant CJobs::Insert(CJob *objJob, const vb::Variant &IndexAfter)
{
    if (!objJob)
        converter::raiseNothingGiven("CJobs", "Insert");
    // A job that stands in the list already would be held twice, and deleted twice.
    if (m_items.items().contains(objJob))
        throw vb::Error(vb::InvalidProcedureCall);
    // So would one that stands in another list.
    const auto *owner = qobject_cast<const CJobs *>(objJob->parent());
    if (owner && owner != this && owner->m_items.items().contains(objJob))
        converter::raiseOwnedElsewhere("CJobs", "Insert");
    const vb::Variant after = vb::valueOf(IndexAfter);
    // A string names a job by key and stands for that job's Index; a number is taken as it is.
    // Either is an insertion index: with 3 jobs, IndexAfter 2 inserts at 2, so the new job becomes
    // position 3 and the former third becomes 4.
    const int position = after.isString() ? m_items.item(after.stringValue())->Index : vb::CLng(after);
    if (position < 0 || position > m_items.count())
        throw vb::Error(vb::SubscriptOutOfRange);
    QList<CJob *> order = m_items.items();
    order.insert(position, objJob);
    // Reparenting makes the list the owner that Remove and clearJobs delete.
    objJob->setParent(this);
    rebuild(order);
    markModified();
    return {};
}

CJob *CJobs::Item(const vb::Variant &Index) const
{
    return m_items.item(Index);
}

int CJobs::Count() const
{
    return int(m_items.count());
}

vb::Variant CJobs::SelectAll()
{
    for (CJob *job : m_items)
        job->Enabled = true;
    RenumberJobs();
    markModified();
    return {};
}

vb::Variant CJobs::DeSelectAll()
{
    for (CJob *job : m_items)
        job->Enabled = false;
    RenumberJobs();
    markModified();
    return {};
}

vb::Variant CJobs::Clear()
{
    converter::RunHold::refuse(m_converter, "Jobs.Clear");
    clearJobs();
    return {};
}

void CJobs::clearJobs()
{
    // Jobs are cleared while still listed, and the collection is emptied before they are deleted,
    // so it never holds a deleted pointer.
    const auto items = m_items.items();
    for (CJob *job : items)
        job->Clear();
    m_items.clear();
    qDeleteAll(items);
    RenumberJobs();
}

void CJobs::RenumberJobs()
{
    m_enabled = 0;
    m_disabled = 0;
    const auto items = m_items.items();
    // Emptying and re-adding is what makes every key match its position after a removal or move.
    m_items.clear();
    int position = 0;
    for (CJob *job : items) {
        ++position;
        job->Index = position;
        job->Key = QString::number(position);
        m_items.add(job, job->Key);
        if (job->Enabled)
            ++m_enabled;
        else
            ++m_disabled;
    }
}

void CJobs::RenameTargetObject(const QString &oldName, const QString &newName)
{
    for (CJob *job : m_items) {
        if (common::StrEqual(job->JobDest()->ItemObjectName(), oldName))
            job->JobDest()->setItemObjectName(newName);
    }
}

CJob *CJobs::FindJobByObjectName(const QString &name, bool bSource) const
{
    for (CJob *job : m_items) {
        if (common::StrEqual((bSource ? job->JobSource() : job->JobDest())->ItemObjectName(), name))
            return job;
    }
    return nullptr;
}

QString CJobs::Save(pugi::xml_node objRootNode, bool bShowMessage)
{
    CXMLADO *xml = converter::xmlOf(m_converter);
    xml->WriteNodeAttribute(objRootNode, QStringLiteral("Count"), QString::number(Count()));
    QString result;
    int position = 0;
    // The jobs as they were when the save began: the message loop runs between them, and
    // a job removed meanwhile is passed over.
    const QList<QPointer<CJob>> snapshot(m_items.begin(), m_items.end());
    // Progress is measured against the snapshot, so a job removed during the save still advances
    // position.
    const int count = int(snapshot.size());
    for (const QPointer<CJob> &job : snapshot) {
        ++position;
        converter::yieldToUi();
        if (!job)
            continue;
        if (bShowMessage) {
            int low = 1, high = count, value = position;
            SetWorkProgress(low, high, value);
            SetWorkLabels(QString(), job->Caption);
        }
        pugi::xml_node element = CXMLADO::AppendChild(objRootNode, xml->CreateElement(QStringLiteral("Job")));
        job->Save(element);
        result.clear();
    }
    return result;
}

QString CJobs::Load(const QString &szTreeNode, pugi::xml_node objNode, bool bShowMessage)
{
    const pugi::xml_node list = converter::xmlOf(m_converter)->FindNode(szTreeNode, objNode);
    QString result;
    if (!list)
        return result;
    // Count only scales the progress bar; the loop reads every element child, whether there are
    // more or fewer than Count.
    const int expected = converter::readNumberAttribute(m_converter, list, QStringLiteral("Count"), 0);
    int position = 0;
    for (const pugi::xml_node &child : converter::elementChildren(list)) {
        ++position;
        // The QPointer notices when yieldToUi lets the job be deleted, and the progress update for
        // it is then skipped.
        QPointer<CJob> job = Add();
        // result keeps only the answer of the last job loaded.
        result = job->Load(szTreeNode, child);
        converter::yieldToUi();
        if (bShowMessage && job) {
            int low = 1, high = expected, value = position;
            SetWorkProgress(low, high, value);
            SetWorkLabels(QString(), job->Caption);
        }
    }
    // Add counted each job as enabled or disabled before job->Load set its state, so the counts
    // are taken again here.
    RenumberJobs();
    return result;
}

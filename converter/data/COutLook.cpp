/*
 * Serves the vCard contact folders below the contacts root as tables. OpenConnection opens the
 * store, OpenSchema and FindObject walk its folder tree, and RecordSetOpen picks a folder, filters
 * and sorts its items and copies contacts into the caller's recordset through the field mapping.
 * m_folder, m_items and m_item form the read cursor: RecordSetOpen sets it, OutlookRSMoveFirst and
 * OutlookRSMoveNext advance it, and RecordSetUpdate writes into it, while m_eof marks its end.
 * Folder lookups need the store opened by OpenConnection, otherwise store() raises an
 * object-not-set error. Failures are caught step by step, sent as the converter's error event and
 * returned as text.
 */
#include "converter/data/COutLook.h"

#include "common/ErrorText.h"
#include "common/Registry.h"
#include "common/StringHelpers.h"
#include "converter/model/QuietAdoCalls.h"
#include "converter/data/ContactFolderObject.h"
#include "converter/model/CConverter.h"
#include "converter/model/HandedOutObjects.h"
#include "converter/model/ObjectSlots.h"
#include "platform/ado/AdoEnums.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/outlook/ContactFolder.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/ContactItems.h"
#include "platform/outlook/VCardStore.h"
#include "platform/com/ClassFactory.h"
#include "platform/ui/PromptService.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace {

// Runs once at static initialization, so COutLook can be created through com::registerClass by its
// registered class name. The flag only holds the lambda's result.
const bool registered = [] {
    com::registerClass<COutLook>(QStringLiteral("drConverter.COutLook"));
    return true;
}();

// Folder names are compared with this through common::StrEqual, and a folder that matches is never
// a match in findIn.
const QString DeletedItemsFolder = QStringLiteral("gelöschte objekte");
// RecordSetOpen sorts by this property when the caller passes an empty or blank sort property.
const QString DefaultSortProperty = QStringLiteral("FileAs");
// contactsRoot reads the configured contacts root from this path and value name under
// HKEY_CURRENT_USER.
const QString SettingsKey = QStringLiteral("Software\\Tarvel-Software\\drConvert");
const QString ContactsRootValue = QStringLiteral("ContactsFolder");

bool isDeletedItemsFolder(const outlook::ContactFolder &folder)
{
    return common::StrEqual(folder.name(), DeletedItemsFolder);
}

} // namespace

// The constructor gives the object a recordset of its own, parented to it. setRecordset and
// RecordSetOpen may later point m_recordset at a caller's recordset, and QPointer turns null if
// that recordset is destroyed.
COutLook::COutLook(QObject *parent) : QObject(parent), m_recordset(new ado::Recordset(this))
{
}

COutLook::~COutLook() = default;

CConverter *COutLook::Converter() const
{
    return m_converter;
}

void COutLook::setConverter(CConverter *converter)
{
    m_converter = converter;
}

ado::Recordset *COutLook::Recordset() const
{
    return m_recordset;
}

void COutLook::setRecordset(ado::Recordset *recordset)
{
    m_recordset = recordset;
}

QString COutLook::contactsRoot()
{
    // The default passed for the setting is an empty string, and an empty result falls back to
    // outlook::VCardStore::defaultRoot().
    const QString configured = vb::CStr(common::CRegistry().GetRegSetting(ContactsRootValue, 0, common::CRegistry::HKEY_CURRENT_USER,
                                                                  SettingsKey, vb::Variant(QString())));
    return configured.isEmpty() ? outlook::VCardStore::defaultRoot() : configured;
}

void COutLook::fireDebug(const QString &text) const
{
    if (m_converter)
        m_converter->FireDebugEvent(text);
}

void COutLook::fireError(const QString &text) const
{
    if (m_converter)
        m_converter->FireErrorEvent(text);
}

QString COutLook::reportCaught(const QString &step) const
{
    // The text describes the exception currently being handled, so this is called only from catch
    // blocks. The pending VB-style error is cleared before the event fires, so later calls start
    // without it.
    const QString text = common::CaughtErrorText(step);
    vb::PendingError::clear();
    fireError(text);
    return text;
}

outlook::ContactStore &COutLook::store() const
{
    if (!m_store)
        throw vb::Error(vb::ObjectVariableNotSet, QStringLiteral("Der Kontaktspeicher ist nicht geöffnet."));
    return *m_store;
}

QString COutLook::OpenConnection()
{
    // step names the stage for the error report. It is changed before each stage, so a failure is
    // reported under the stage that was running.
    QString step = QStringLiteral("Outlook öffnen");
    try {
        fireDebug(step);
        m_store = outlook::VCardStore::open(contactsRoot());
        // Problems the store meets later are forwarded as error events of this object. The store
        // is owned by m_store and goes with this object.
        m_store->setProblemHandler([this](const QString &message) { fireError(message); });
        step = QStringLiteral("MAPI öffnen");
        fireDebug(step);
        // Listing the top folders checks that the store can be read. If it throws, the catch
        // resets m_store, so later lookups fail with the not-opened error.
        store().folders();
        return QString();
    } catch (...) {
        m_store.reset();
        return reportCaught(step);
    }
}

ado::Recordset &COutLook::records() const
{
    if (!m_recordset)
        throw vb::Error(vb::ObjectVariableNotSet, QStringLiteral("COutLook hat kein Recordset."), QStringLiteral("COutLook"));
    return *m_recordset;
}

vb::Variant COutLook::MoveFirst()
{
    records().MoveFirst();
    return {};
}

vb::Variant COutLook::MoveNext()
{
    records().MoveNext();
    return {};
}

int COutLook::RecordCount()
{
    // The count is that of the current item list, which may be filtered, and not that of the
    // records in the recordset.
    if (!m_items)
        throw vb::Error(vb::ObjectVariableNotSet, QStringLiteral("Es ist kein Kontaktordner geöffnet."));
    return m_items->count();
}

ado::Recordset *COutLook::OpenSchema(int itemType, QString &error)
{
    const QString step = QStringLiteral("Start OpenSchema");
    // The recordset is held by unique_ptr until the end, so an exception before release deletes
    // it. On success, release passes ownership to the caller.
    auto rows = std::make_unique<ado::Recordset>();
    try {
        fireDebug(step);
        rows->fields()->Append(QStringLiteral("TABLE_NAME"), ado::adWChar, 50, ado::adFldIsNullable);
        rows->fields()->Append(QStringLiteral("TABLE_TYPE"), ado::adWChar, 50, ado::adFldIsNullable);
        rows->Open();
        // Only the folders below each top-level entry are walked, so the top-level entries
        // themselves never become rows.
        for (const auto &messageStore : store().folders()) {
            for (const auto &folder : messageStore->folders())
                addFolderRows(*rows, *folder, itemType);
        }
        // MoveFirst is called only when rows exist, since an empty recordset has no first record.
        if (rows->recordCount() > 0)
            rows->MoveFirst();
        fireDebug(QStringLiteral("Finished OpenSchema"));
        converter::keepUntilAdopted(this, rows.get());
        return rows.release();
    } catch (...) {
        error = reportCaught(step);
        return nullptr;
    }
}

void COutLook::addFolderRows(ado::Recordset &rows, outlook::ContactFolder &folder, int itemType)
{
    // children is filled inside the try. A folder that fails is reported and its subtree skipped,
    // and the caller's loop goes on with its siblings.
    QList<std::shared_ptr<outlook::ContactFolder>> children;
    try {
        if (folder.defaultItemType() == itemType) {
            rows.AddNew();
            rows.fields()->at(0)->setValue(folder.name());
            rows.fields()->at(1)->setValue(QStringLiteral("TABLE"));
            rows.Update();
        }
        children = folder.folders();
    } catch (...) {
        reportCaught(QStringLiteral("Read ") + folder.name());
    }
    for (const auto &child : children)
        addFolderRows(rows, *child, itemType);
}

std::shared_ptr<outlook::ContactFolder> COutLook::findFolder(const std::shared_ptr<outlook::ContactFolder> &parentFolder,
                                                             const QString &folderName, int itemType, bool &found)
{
    // A found flag that is already true returns nullptr at once, so callers must start with found
    // false.
    if (found)
        return nullptr;
    try {
        // With no parent folder, the search starts at the store's top folders.
        const auto roots = parentFolder ? parentFolder->folders() : store().folders();
        return findIn(roots, folderName, itemType, found);
    } catch (...) {
        reportCaught(QString());
        return nullptr;
    }
}

QObject *COutLook::FindObject(QObject *objParentFolder, const QString &szFolderName, int inItemType, bool &bFound)
{
    std::shared_ptr<outlook::ContactFolder> parentFolder;
    if (objParentFolder) {
        // Only a ContactFolderObject, as handed out by FindObject, is accepted as parent. Any
        // other QObject raises a type mismatch.
        const auto *parent = qobject_cast<const converter::ContactFolderObject *>(objParentFolder);
        if (!parent)
            throw vb::Error(vb::TypeMismatch);
        parentFolder = parent->folder();
    }
    const auto folder = findFolder(parentFolder, szFolderName, inItemType, bFound);
    if (!folder)
        return nullptr;
    // The key is built from the parent's pointer value, the trimmed case-folded name and the item
    // type. For example, no parent, " Kontakte " and type 2 give "0|kontakte|2".
    const QString key = QString::number(quintptr(objParentFolder)) + u'|' + szFolderName.trimmed().toCaseFolded()
        + u'|' + QString::number(inItemType);
    // operator[] inserts a null QPointer on first use, and a deleted wrapper leaves it null too.
    // Both cases make a new wrapper. A live wrapper is pointed at the folder just found and
    // returned again as the same object.
    QPointer<converter::ContactFolderObject> &answer = m_folderObjects[key];
    if (answer)
        answer->setFolder(folder);
    else
        answer = new converter::ContactFolderObject(folder, this);
    return answer;
}

std::shared_ptr<outlook::ContactFolder> COutLook::findIn(const QList<std::shared_ptr<outlook::ContactFolder>> &folders,
                                                         const QString &name, int itemType, bool &found)
{
    // A folder matches when its name equals, its default item type equals and it is not named like
    // the deleted items folder.
    auto matches = [&](const outlook::ContactFolder &f) {
        return common::StrEqual(f.name(), name) && f.defaultItemType() == itemType && !isDeletedItemsFolder(f);
    };
    // Each folder in the list is tested, then each of its direct subfolders, and then the search
    // recurses into that subfolder's children. This makes the search depth first, and the first
    // match wins.
    for (const auto &f : folders) {
        QString step = QStringLiteral("Read ") + f->name();
        try {
            if (matches(*f)) {
                found = true;
                return f;
            }
            for (const auto &sub : f->folders()) {
                if (isDeletedItemsFolder(*sub))
                    continue;   // the deleted items with everything below them
                step = QStringLiteral("Read ") + sub->name();
                if (matches(*sub)) {
                    found = true;
                    return sub;
                }
                auto below = findIn(sub->folders(), name, itemType, found);
                if (found)
                    return below;
            }
        } catch (...) {
            // A folder that cannot be read ends the search at this level with nullptr after the
            // report. Its later siblings are not tried.
            reportCaught(step);
            return nullptr;
        }
    }
    return nullptr;
}

vb::Variant COutLook::RecordSetClose()
{
    CloseRecordsetQuiet(m_recordset);
    return {};
}

QString COutLook::ReadColumns(const QString &folderName, ado::Recordset &rows)
{
    bool found = false;
    // The lookup always asks for contact folders, whatever item type the caller's run uses.
    const auto folder = findFolder(nullptr, folderName, outlook::ContactItemType, found);
    if (!folder) {
        const QString text = QStringLiteral("Der Kontaktordner „%1“ wurde nicht gefunden.").arg(folderName.trimmed());
        fireError(text);
        return text;
    }
    // The column list is built on the folder and recordset given, the run's own come back.
    const QPointer<ado::Recordset> runRecords = m_recordset;
    const std::shared_ptr<outlook::ContactFolder> runFolder = m_folder;
    m_recordset = &rows;
    m_folder = folder;
    CreateRecordFields();
    m_recordset = runRecords;
    m_folder = runFolder;
    return QString();
}

QString COutLook::RecordSetOpen(const QString &folderName, int maxRows, ado::Recordset *records, int itemType,
                                const QString &filter, const QString &sortProperty, bool ascending)
{
    Q_UNUSED(itemType);   // only contact folders are searched
    if (!records)
        converter::raiseNothingGiven("COutLook", "RecordSetOpen");
    // From here on, the caller's recordset receives every record, and OutlookRSMoveNext deletes
    // from it.
    m_recordset = records;
    QString result;
    QString step = QStringLiteral("RecordsetOpen.Search Folder -> ") + folderName;
    fireDebug(QStringLiteral("RecordsetOpen.Start RecordsetOpen"));
    fireDebug(step);
    m_emptyFolder = false;

    // The folder is looked up again only when the name changes or no folder is held. Reusing the
    // same name keeps m_folder and the columns already in the recordset.
    if (!common::StrEqual(folderName, m_folderName) || !m_folder) {
        try {
            m_folderName = folderName;
            // The old item list and item are dropped first, so a failed lookup leaves no cursor
            // into the previous folder.
            m_items.reset();
            m_item.reset();
            bool found = false;
            m_folder = findFolder(nullptr, folderName, outlook::ContactItemType, found);
            if (!m_folder) {
                if (!m_createsMissingFolders) {
                    // A source folder that is missing is made by nobody: reading it finds nothing.
                    m_folderName.clear();
                    m_eof = true;
                    const QString text = QStringLiteral("Der Kontaktordner „%1“ wurde nicht gefunden.").arg(folderName.trimmed());
                    fireError(text);
                    return text;
                }
                result = CreateFolder(folderName);
                if (!result.isEmpty()) {
                    m_folderName.clear();
                    m_eof = true;
                    return result;
                }
            }
            ado::Fields *fields = records->fields();
            // Columns are deleted from the last index down, so each Delete leaves the indexes
            // still to visit unchanged. A column that fails is reported and the rest are still
            // deleted.
            for (int i = fields->count() - 1; i >= 0; --i) {
                try {
                    fields->Delete(vb::Variant(i));
                } catch (...) {
                    reportCaught(step);
                }
            }
            // The count is taken on the unfiltered items of the folder.
            m_emptyFolder = m_folder->items()->count() == 0;
        } catch (...) {
            reportCaught(step);
        }
    }

    // A blank sort property falls back to FileAs, and the property is then wrapped in brackets, so
    // FileAs becomes [FileAs].
    QString sort = sortProperty.trimmed().isEmpty() ? DefaultSortProperty : sortProperty;
    sort = common::EnsureTrailing(common::EnsureLeading(sort, QStringLiteral("[")), QStringLiteral("]"));
    step = QStringLiteral("Sort Folder -> ") + sort;
    try {
        // A failed lookup above was only reported, so a missing folder shows up here as an error
        // of the sort step.
        if (!m_folder)
            throw vb::Error(vb::ObjectVariableNotSet, QStringLiteral("Es ist kein Kontaktordner geöffnet."));
        m_items = m_folder->items();
        if (!filter.isEmpty()) {
            step = QStringLiteral("Filter Folder -> ") + filter;
            try {
                // Unlike the other steps, a filter that cannot be applied stops the method. The
                // text is shown in a message box, the cursor is cleared, m_eof is set and the text
                // is returned.
                m_items = m_items->restrict(filter);
            } catch (...) {
                const QString text = common::CaughtErrorText(step);
                vb::PendingError::clear();
                ui::prompts().msgBox(text, ui::vbOKOnly, QStringLiteral("drConvert"));
                m_items.reset();
                m_eof = true;
                return text;
            }
        }
        m_items->sort(sort, !ascending);
    } catch (...) {
        reportCaught(step);
    }

    try {
        // A recordset without columns gets them from the field mapping. One that has columns is
        // reused and is only opened when it is closed.
        if (this->records().fields()->count() == 0)
            CreateRecordFields();
        else if (this->records().state() == ado::adStateClosed)
            this->records().Open();   // a closed recordset keeps its columns: opened again, it takes the records
    } catch (...) {
        reportCaught(step);
    }

    // m_eof is reset before the first move, and OutlookRSMoveFirst sets it again when the list is
    // empty.
    m_eof = false;
    try {
        OutlookRSMoveFirst();
        int appended = 0;
        while (!m_eof) {
            if (RecordsetGetRecord())
                ++appended;
            // Only items that produced a record count toward the limit. With maxRows 2, the loop
            // stops after the second appended record, and a maxRows of 0 or less reads every item.
            if (maxRows > 0 && appended >= maxRows)
                break;
            // This advances with next() directly, without OutlookRSMoveNext's type check and
            // record deletion, so every record copied here stays in the recordset.
            m_item = m_items->next();
            m_eof = !m_item;
        }
    } catch (...) {
        reportCaught(step);
    }

    step = QStringLiteral("Recordset Position");
    try {
        ado::Recordset &rows = this->records();
        // The recordset is moved back to its first record only when it is open and not at its end.
        if (rows.state() == ado::adStateOpen && !rows.isEof())
            rows.MoveFirst();
    } catch (...) {
        reportCaught(step);
    }
    fireDebug(QStringLiteral("Finished RecordsetOpen"));
    return result;
}

void COutLook::OutlookRSMoveFirst()
{
    if (!m_items)
        throw vb::Error(vb::ObjectVariableNotSet, QStringLiteral("Es ist kein Kontaktordner geöffnet."));
    // The cursor is set to the first item of the current list, and an empty list sets m_eof.
    m_item = m_items->first();
    m_eof = !m_item;
}

void COutLook::OutlookRSMoveNext()
{
    if (!m_items)
        throw vb::Error(vb::ObjectVariableNotSet, QStringLiteral("Es ist kein Kontaktordner geöffnet."));
    // Items whose type name is not the contact type are skipped until a contact or the end of the
    // list is reached.
    do {
        m_item = m_items->next();
    } while (m_item && m_item->typeName() != QLatin1String(outlook::ContactItemTypeName));
    if (!m_item) {
        m_eof = true;
        return;
    }
    // Streaming holds the current contact only: the record read before it goes.
    if (m_recordset && m_recordset->state() == ado::adStateOpen && !m_recordset->isEof() && !m_recordset->isBof()
        && m_recordset->editMode() == ado::adEditNone)
        m_recordset->Delete();
    RecordsetGetRecord();
}

bool COutLook::RecordsetGetRecord()
{
    // An exception from the field mapping is reported and counts as no record, so RecordSetOpen's
    // loop goes on with the next item.
    try {
        return ItemToRecord(m_item.get(), false);
    } catch (...) {
        reportCaught(QString());
        return false;
    }
}

QString COutLook::CreateFolder(const QString &folderName)
{
    try {
        // With no current folder, the new folder goes under the store's default contacts folder.
        // Otherwise it goes under m_folder, which then points at the new folder.
        if (!m_folder)
            m_folder = store().defaultContactsFolder();
        m_folder = m_folder->addFolder(folderName);
        return QString();
    } catch (...) {
        // The error comes back as text only, without an error event, and RecordSetOpen returns it
        // as its result.
        const QString text = common::CaughtErrorText(QString());
        vb::PendingError::clear();
        return text;
    }
}

QString COutLook::DeleteItems(const QString &folderName, const QString &filter, int itemType)
{
    QString step;
    std::unique_ptr<outlook::ContactItems> items;
    try {
        bool found = false;
        // Unlike RecordSetOpen, this lookup uses the item type the caller passes.
        const auto folder = findFolder(nullptr, folderName, itemType, found);
        if (!folder)
            throw vb::Error(vb::ObjectVariableNotSet, QStringLiteral("Der Kontaktordner „%1“ wurde nicht gefunden.").arg(folderName.trimmed()));
        items = folder->items();
        // Sorting and filtering happen only when the folder has items. An empty filter or "ALL"
        // keeps every item.
        if (items->count() > 0) {
            items->sort(QStringLiteral("[FileAs]"), false);
            if (!filter.isEmpty() && filter != QLatin1String("ALL")) {
                step = QStringLiteral("Filter Folder -> ") + filter;
                items = items->restrict(filter);
            }
        }
    } catch (...) {
        reportCaught(step);
        return QString();   // a filter that is not understood deletes nothing
    }
    step = QStringLiteral("Eintrag löschen");
    // The count is taken once, before any removal, so the loop makes exactly that many attempts.
    const int count = items->count();
    // A contact that cannot be deleted is reported and stays where it is; the deletion
    // goes on with the one after it.
    int position = 1;
    // Removal starts at position 1 each time, and a failure moves the position past the contact
    // that stays. For example, with A, B and C where B cannot be removed, the calls remove A at 1,
    // fail on B at 1, and then remove C at 2.
    for (int i = 0; i < count; ++i) {
        try {
            items->remove(position);
        } catch (...) {
            reportCaught(step);
            ++position;
        }
    }
    return QString();
}

QString COutLook::RecordSetUpdate(ado::Recordset *records, QString &error, const QString &filter)
{
    Q_UNUSED(filter);
    error.clear();
    try {
        if (!records)
            converter::raiseNothingGiven("COutLook", "RecordSetUpdate");
        m_recordset = records;
        // With no current contact (the end was reached or nothing was read), a new contact is
        // added to the open folder and the record is written into it. Otherwise the current
        // contact is overwritten.
        if (m_eof || !m_item) {
            if (!m_folder)
                throw vb::Error(vb::ObjectVariableNotSet, QStringLiteral("Es ist kein Kontaktordner geöffnet."));
            m_item = m_folder->items()->add();
        }
        RecordToItem(m_item.get());
        return QString();
    } catch (...) {
        // The report is given both in error and as the result, and no error event is sent.
        error = common::CaughtErrorText(QString());
        vb::PendingError::clear();
        return error;
    }
}

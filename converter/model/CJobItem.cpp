/*
 * Models one side of a job: its query, column mapping, filters, key field and, optionally, a store
 * of its own. Database resolves to that own store when m_differentDataBase is set and otherwise to
 * the converter's source or destination store, chosen by the item's direction. Recordset hands out
 * a lent recordset when one is set and else the item's own, made on first use. Save writes the
 * settings as attributes, the SQL and search script as CDATA elements, then the own store, the
 * columns and the filters as child elements; Load reads them back and fetches columns from the
 * store when none were stored.
 */
#include "converter/model/CJobItem.h"

#include "common/StringHelpers.h"
#include "common/SystemHelpers.h"
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/CJobItemFilters.h"
#include "converter/model/CXMLADO.h"
#include "converter/model/ConverterWindows.h"
#include "converter/model/FieldTypes.h"
#include "converter/model/ModelXml.h"
#include "converter/model/ObjectSlots.h"
#include "platform/ado/AdoEnums.h"
#include "platform/ado/Recordset.h"
#include "platform/script/ScriptControl.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"


CJobItem::CJobItem(QObject *parent)
    : QObject(parent), m_columns(new CJobItemColumns(this)), m_filters(new CJobItemFilters(this))
{
    // Columns and filters already exist here, so Clear can empty them.
    Clear();
}

CJobItem::~CJobItem()
{
    Clear();
}

CConverter *CJobItem::Converter() const
{
    return m_converter;
}

void CJobItem::setConverter(CConverter *converter)
{
    // Columns and filters get the same converter, so every part below the item answers to it.
    m_converter = converter;
    if (m_columns)
        m_columns->setConverter(converter);
    if (m_filters)
        m_filters->setConverter(converter);
    // A store of the item's own moves with it when another converter takes the job over.
    if (m_differentDataBase && m_database && m_database->parent() == this)
        m_database->setConverter(converter);
}

void CJobItem::setColumns(CJobItemColumns *columns)
{
    converter::replaceOwnedChild(this, m_columns, columns, "CJobItem", "Columns");
}

void CJobItem::setFilters(CJobItemFilters *filters)
{
    converter::replaceOwnedChild(this, m_filters, filters, "CJobItem", "Filters");
}

ado::Recordset *CJobItem::Recordset() const
{
    // A lent recordset that its owner released leaves the item with its own again.
    if (m_recordset)
        return m_recordset.data();
    // Most items of a large project never open one: the item's own is made when first
    // asked for.
    if (!m_ownRecordset)
        m_ownRecordset = new ado::Recordset(const_cast<CJobItem *>(this));
    return m_ownRecordset;
}

void CJobItem::setRecordset(ado::Recordset *recordset)
{
    // Lending the item's own recordset clears the lent pointer instead, so Recordset falls back to
    // the own one and it is never held twice.
    m_recordset = recordset != m_ownRecordset ? recordset : nullptr;
}

bool CJobItem::ValidRecordset() const
{
    try {
        const ado::Recordset *rows = Recordset();
        // Usable means the recordset is open (a state above 0) and not past its last row; an error
        // while asking counts as unusable.
        return rows && rows->state() > 0 && !rows->isEof();
    } catch (const vb::Error &) {
        return false;
    }
}

script::ScriptControl *CJobItem::ScriptControl() const
{
    return m_scriptControl;
}

void CJobItem::setScriptControl(script::ScriptControl *control)
{
    m_scriptControl = control;
}

CJob *CJobItem::Job() const
{
    return m_job;
}

void CJobItem::setJob(CJob *job)
{
    m_job = job;
}

CDatabase *CJobItem::Database() const
{
    // With its own store flagged, the item answers with that store even when none is set, never
    // with the converter's.
    if (m_differentDataBase)
        return m_database;
    if (!m_converter)
        return nullptr;
    // jidSource takes the converter's source store; any other direction takes its destination
    // store.
    return m_direction == jidSource ? m_converter->SourceDataBase() : m_converter->DestDataBase();
}

void CJobItem::setDatabase(CDatabase *database)
{
    // Only the store is replaced here; m_differentDataBase is left as it is, so Database keeps
    // answering with the converter's store until Load or ChangeDataBase sets the flag.
    setOwnDatabase(&converter::requireObject(database, "CJobItem", "Database"));
}

void CJobItem::setOwnDatabase(CDatabase *database)
{
    // The item owns a store of its own, but never one of the converter's.
    converter::replaceChild(this, m_database, database, converter::TakeOver::WhenUnowned);
}

vb::Variant CJobItem::Clear()
{
    // m_differentDataBase, the own store, the recordsets, KeyFieldBracket and the last error are
    // left as they are.
    Index = 0;
    Name.clear();
    Key.clear();
    SQL.clear();
    SortFields.clear();
    GroupFields.clear();
    FilterFields.clear();
    DestinationFilterUserDefinedScript.clear();
    m_itemObjectName.clear();
    FieldDelimiter.clear();
    FieldSeparater.clear();
    KeyField.clear();
    FileName.clear();
    m_jobType = jitTableView;
    Filtered = false;
    DestinationFilterUserDefined = false;
    DeleteBeforeInsert = false;
    CreateTable = false;
    if (m_columns)
        m_columns->Clear();
    if (m_filters)
        m_filters->Clear();
    return {};
}

vb::Variant CJobItem::Save(pugi::xml_node objRootNode)
{
    CXMLADO *xml = converter::xmlOf(m_converter);
    auto attribute = [&](const char *name, const QString &value) {
        xml->WriteNodeAttribute(objRootNode, QString::fromLatin1(name), value);
    };
    attribute("Index", QString::number(Index));
    attribute("Name", Name);
    attribute("Key", Key);
    // SQL must stay the first child element written: Load takes the first element child as the SQL
    // by position, not by name.
    CXMLADO::AppendChild(objRootNode, xml->CreateCData(QStringLiteral("SQL"), converter::escapedText(SQL)));
    attribute("SortFields", SortFields);
    attribute("GroupFields", GroupFields);
    attribute("FilterFields", FilterFields);
    attribute("Filtered", common::BoolToStr(Filtered));
    attribute("DestinationFilterUserDefined", common::BoolToStr(DestinationFilterUserDefined));
    CXMLADO::AppendChild(objRootNode, xml->CreateCData(QStringLiteral("DestinationFilterUserDefinedScript"),
                                                       converter::escapedText(DestinationFilterUserDefinedScript)));
    attribute("ItemObjectName", m_itemObjectName);
    attribute("DeleteBeforeInsert", common::BoolToStr(DeleteBeforeInsert));
    attribute("CreateTable", common::BoolToStr(CreateTable));
    attribute("FieldDelimiter", FieldDelimiter);
    attribute("FieldSeparater", FieldSeparater);
    attribute("KeyField", KeyField);
    attribute("FileName", FileName);
    attribute("JobType", QString::number(m_jobType));
    // The flag is written every time, while the Database element follows only when an own store is
    // set.
    attribute("DifferentDataBase", common::BoolToStr(m_differentDataBase));
    if (m_differentDataBase && m_database) {
        pugi::xml_node store = CXMLADO::AppendChild(objRootNode, xml->CreateElement(QStringLiteral("Database")));
        m_database->Save(store);
    }
    m_columns->Save(CXMLADO::AppendChild(objRootNode, xml->CreateElement(QStringLiteral("JobItemColumns"))));
    // The item's result is that of the filters; the result of the columns' Save is not used.
    return m_filters->Save(CXMLADO::AppendChild(objRootNode, xml->CreateElement(QStringLiteral("JobItemFilters"))));
}

QString CJobItem::Load(const QString &szTreeNode, pugi::xml_node objNode)
{
    Q_UNUSED(szTreeNode);
    // A null node loads nothing and leaves every value as it was.
    if (!objNode)
        return QString();
    CXMLADO *xml = converter::xmlOf(m_converter);
    auto text = [&](const char *name) { return xml->ReadAttribute(objNode, QString::fromLatin1(name), vb::Variant(QString())); };
    auto flag = [&](const char *name) {
        return converter::readFlagAttribute(m_converter, objNode, QString::fromLatin1(name), false);
    };

    Name = text("Name");
    // The statement is the item's first element; comments or blanks before it are no text.
    const auto children = converter::elementChildren(objNode);
    // Without any element child the item cannot be read, and the error names the element, e.g.
    // "Das Element ItemSource hat kein SQL-Element."
    if (children.isEmpty())
        throw vb::Error(vb::ObjectVariableNotSet, QStringLiteral("Das Element %1 hat kein SQL-Element.")
                                                      .arg(QString::fromUtf8(objNode.name())),
                        QStringLiteral("CJobItem"));
    SQL = converter::decodeScriptText(CXMLADO::nodeText(children.first()));
    SortFields = text("SortFields");
    GroupFields = text("GroupFields");
    FilterFields = text("FilterFields");
    Filtered = flag("Filtered");
    DestinationFilterUserDefined = flag("DestinationFilterUserDefined");
    const pugi::xml_node script = xml->FindNode(QStringLiteral("DestinationFilterUserDefinedScript"), objNode);
    if (script)
        DestinationFilterUserDefinedScript = converter::decodeScriptText(CXMLADO::nodeText(script));
    m_itemObjectName = text("ItemObjectName");
    DeleteBeforeInsert = flag("DeleteBeforeInsert");
    CreateTable = flag("CreateTable");
    FieldDelimiter = text("FieldDelimiter");
    FieldSeparater = text("FieldSeparater");
    KeyField = text("KeyField");
    FileName = text("FileName");
    m_jobType = converter::readNumberAttribute(m_converter, objNode, QStringLiteral("JobType"), jitTableView);

    // Each load with the flag set makes a new store and takes it as the item's own; the store gets
    // the converter before it reads its Database element under objNode.
    if (flag("DifferentDataBase")) {
        auto *store = new CDatabase;
        setOwnDatabase(store);
        m_differentDataBase = true;
        store->setConverter(m_converter);
        store->Load(QStringLiteral("Database"), objNode);
    }

    m_columns->Load(QStringLiteral("JobItemColumns"), objNode);
    // The project's stores were opened before the jobs are read: one that could not be
    // opened then is not tried again for every job, each time waiting for its server.
    const CDatabase *store = Database();
    // E.g. an item loaded without columns on a store of its own always reloads them; on the
    // converter's store it does so only when that store is active.
    if (m_columns->Count() == 0 && store && (m_differentDataBase || store->Active()))
        ReloadColumns(true, 1, nullptr);
    // Load returns the filters' result; what reading the columns returned is dropped.
    return m_filters->Load(QStringLiteral("JobItemFilters"), objNode);
}

CJobItemColumn *CJobItem::findColumn(ColumnField field, const QString &name) const
{
    if (!m_columns)
        return nullptr;
    for (CJobItemColumn *column : m_columns->Columns()) {
        // ColumnField picks which of the column's three names is compared; the first column that
        // matches is returned.
        const QString &candidate = field == ColumnField::Name     ? column->Name
                                   : field == ColumnField::Target ? column->TargetColumn
                                                                  : column->SourceColumn;
        if (common::StrEqual(candidate, name))
            return column;
    }
    return nullptr;
}

CJobItemColumn *CJobItem::ColumnByName(const QString &szColumnName) const
{
    return findColumn(ColumnField::Name, szColumnName);
}

CJobItemColumn *CJobItem::ColumnByTargetName(const QString &szColumnName) const
{
    return findColumn(ColumnField::Target, szColumnName);
}

CJobItemColumn *CJobItem::ColumnBySourceName(const QString &szColumnName) const
{
    return findColumn(ColumnField::Source, szColumnName);
}

int CJobItem::GetColumnFieldType(const QString &szFieldName) const
{
    const CJobItemColumn *column = ColumnByName(szFieldName);
    // A name that no column carries gives ado::adIUnknown, not an error.
    return column ? column->FieldType : ado::adIUnknown;
}

vb::Variant CJobItem::ColumnsToList(QObject *objList, bool bInsertFirstBlank) const
{
    QStringList names;
    // With bInsertFirstBlank the list starts with an empty entry, e.g. columns A and B give "", A,
    // B.
    if (bInsertFirstBlank)
        names.append(QString());
    for (const CJobItemColumn *column : m_columns->Columns())
        names.append(column->Name);
    converter::ConverterWindows *windows = converter::converterWindows();
    // Without registered windows, or when the list cannot be filled, the call fails with
    // MemberNotSupported.
    if (!windows || !windows->fillList(objList, names, {})) {
        throw vb::Error(vb::MemberNotSupported, vb::standardErrorText(vb::MemberNotSupported),
                        QStringLiteral("CJobItem"));
    }
    return {};
}

vb::Variant CJobItem::ClearError()
{
    LastErrorMessage.clear();
    LastErrorNumber = 0;
    return {};
}

QString CJobItem::ChangeDataBase(CDatabase *vValue, bool bShowWorkForm, QObject *objProgressBar, QObject *objLabel)
{
    // The order matters: the new store becomes the item's own and the object name, columns and
    // filters are emptied before the store reloads its schema, so the columns read next come from
    // the new store.
    setOwnDatabase(&converter::requireObject(vValue, "CJobItem", "ChangeDataBase"));
    m_itemObjectName.clear();
    m_differentDataBase = true;
    m_columns->Clear();
    m_filters->Clear();
    vValue->Reload(bShowWorkForm, true, objProgressBar, objLabel);
    // The result of ReloadColumns is passed back as text.
    return vb::CStr(vb::Variant(ReloadColumns(true, 0, nullptr)));
}

void CJobItem::UpdateKeyFieldBracket()
{
    // An empty KeyField leaves the previous quote in place.
    if (KeyField.isEmpty())
        return;
    vb::Variant unused;
    // The quote follows the key column's current type, so it changes when that column's type does;
    // the default value returned beside it is not used.
    KeyFieldBracket = GetQuoteAndDefault(GetColumnFieldType(KeyField), unused);
}

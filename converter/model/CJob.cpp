/*
 * Describes a job as two items, source and target, which the job makes and owns, together with the
 * run settings and the conversion script. The converter set on the job is passed on to both items,
 * and Clear resets the settings and both items. Save writes the settings as attributes, the script
 * as a CDATA element and each item into its own child element; Load reads them back in the same
 * shape and then runs CheckValidate, so Validate reflects the loaded content. CopyColumns replaces
 * one item's columns with clones of the other's.
 */
#include "converter/model/CJob.h"

#include "common/SystemHelpers.h"
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/CJobItemFilters.h"
#include "converter/model/CXMLADO.h"
#include "converter/model/ModelXml.h"
#include "converter/model/ObjectSlots.h"
#include "converter/model/ProjectLanguage.h"

// Each item's direction decides which of the converter's stores it uses when it has none of its
// own.
CJob::CJob(QObject *parent) : QObject(parent), m_source(new CJobItem(this)), m_dest(new CJobItem(this))
{
    m_source->setJob(this);
    m_source->setDirection(jidSource);
    m_dest->setJob(this);
    m_dest->setDirection(jidTarget);
}

CJob::~CJob() = default;

CConverter *CJob::Converter() const
{
    return m_converter;
}

void CJob::setConverter(CConverter *converter)
{
    m_converter = converter;
    if (m_source)
        m_source->setConverter(converter);
    if (m_dest)
        m_dest->setConverter(converter);
}

void CJob::setJobSource(CJobItem *item)
{
    converter::replaceOwnedChild(this, m_source, item, "CJob", "JobSource");
}

void CJob::setJobDest(CJobItem *item)
{
    converter::replaceOwnedChild(this, m_dest, item, "CJob", "JobDest");
}

vb::Variant CJob::Clear()
{
    // Enabled returns to true here although a new job starts with false; Cancel is left as it is.
    Index = 0;
    Caption.clear();
    Key.clear();
    ObjectName.clear();
    Enabled = true;
    DestinationUpdate = false;
    CancelOnError = false;
    ScriptUserDefined = false;
    MaxRecords = 0;
    Validate = false;
    ValidateError.clear();
    JobType = jtDBOperation;
    TriggerType = ttOnConvert;
    ScriptLanguage = sclVBScript;
    Script.clear();
    ScriptFile.clear();
    LogFile.clear();
    if (m_source)
        m_source->Clear();
    if (m_dest)
        m_dest->Clear();
    return {};
}

vb::Variant CJob::CheckValidate()
{
    // The run compiles the job's script in the project's language.
    const QString languageConflict = converter::scriptLanguageConflict(*this);
    // The checks run in this order and only the first failure is kept: a job without a Script
    // whose language also conflicts reports "Script: Kein Script definiert", since the conflict is
    // looked at only after that check.
    QString failure;
    // For a DB update, a target with its own search script needs that script and no key fields;
    // otherwise both items need a KeyField. A Filtered source needs at least one filter.
    if (ObjectName.isEmpty() || m_source->ItemObjectName().isEmpty())
        failure = QStringLiteral("Quelle: Objektname fehlt");
    else if (m_source->Columns()->Count() == 0)
        failure = QStringLiteral("Quelle: Spalten fehlen");
    else if (m_dest->ItemObjectName().isEmpty())
        failure = QStringLiteral("Ziel: Objektname fehlt");
    else if (m_dest->Columns()->Count() == 0)
        failure = QStringLiteral("Ziel: Keine Spalten definiert");
    else if (DestinationUpdate && !m_dest->DestinationFilterUserDefined
             && (m_source->KeyField.isEmpty() || m_dest->KeyField.isEmpty()))
        failure = QStringLiteral("DB-Update: Verbindungsfelder fehlen");
    else if (DestinationUpdate && m_dest->DestinationFilterUserDefined
             && m_dest->DestinationFilterUserDefinedScript.isEmpty())
        failure = QStringLiteral("DB-Update: Benutzerdefiniertes Script fehlt");
    else if (Script.isEmpty())
        failure = QStringLiteral("Script: Kein Script definiert");
    else if (!languageConflict.isEmpty())
        failure = languageConflict;
    else if (m_source->Filtered && m_source->Filters()->Count() == 0)
        failure = QStringLiteral("Filter: Keine Filter definiert");

    // A job that passes keeps the message of its last failure; only a failing job shows it.
    if (!failure.isEmpty())
        ValidateError = failure;
    Validate = failure.isEmpty();
    return vb::Variant(Validate);
}

QString CJob::TriggerTypeToString() const
{
    // Any number outside the seven trigger constants gives "Undefined".
    switch (TriggerType) {
    case ttOnStartProject: return QStringLiteral("OnProjectStart");
    case ttOnEndProject: return QStringLiteral("OnProjectEnd");
    case ttOnStartConvert: return QStringLiteral("OnConvertStart");
    case ttOnConvert: return QStringLiteral("OnConvert");
    case ttOnEndConvert: return QStringLiteral("OnConvertEnd");
    case ttOnStartJob: return QStringLiteral("OnJobStart");
    case ttOnEndJob: return QStringLiteral("OnJobEnd");
    default: return QStringLiteral("Undefined");
    }
}

vb::Variant CJob::CopyColumns(bool bSource2Target)
{
    // True copies the source's columns into the target, false the target's into the source.
    CJobItemColumns *from = (bSource2Target ? m_source : m_dest)->Columns();
    CJobItemColumns *to = (bSource2Target ? m_dest : m_source)->Columns();
    // When both items hold the same columns list, clearing the target would also empty the source,
    // so nothing is done.
    if (from == to)
        return {};
    to->Clear();
    // Names are adapted only when copying into the target and the target item has a store; copying
    // back into the source keeps them unchanged.
    CDatabase *targetStore = bSource2Target ? m_dest->Database() : nullptr;
    for (CJobItemColumn *column : from->Columns()) {
        // Each clone is unattached until the receiving list adopts it, so the source keeps its own
        // columns.
        CJobItemColumn *copy = column->Clone();
        // A source column keeps its own name; as a target column it takes one that the
        // target can hold.
        if (targetStore) {
            copy->TargetColumn = vb::CStr(targetStore->ValidColumnName(copy->TargetColumn));
            copy->DisplayName = vb::CStr(targetStore->ValidColumnName(copy->DisplayName));
        }
        to->adopt(copy);
    }
    return {};
}

void CJob::UpdateKeyFieldBrackets()
{
    if (m_source)
        m_source->UpdateKeyFieldBracket();
    if (m_dest)
        m_dest->UpdateKeyFieldBracket();
}

vb::Variant CJob::Save(pugi::xml_node objRootNode)
{
    CXMLADO *xml = converter::xmlOf(m_converter);
    auto attribute = [&](const char *name, const QString &value) {
        xml->WriteNodeAttribute(objRootNode, QString::fromLatin1(name), value);
    };
    attribute("Index", QString::number(Index));
    attribute("Caption", Caption);
    attribute("Key", Key);
    attribute("ObjectName", ObjectName);
    attribute("Enabled", common::BoolToStr(Enabled));
    attribute("DestinationUpdate", common::BoolToStr(DestinationUpdate));
    attribute("CancelOnError", common::BoolToStr(CancelOnError));
    attribute("ScriptUserDefined", common::BoolToStr(ScriptUserDefined));
    attribute("MaxRecords", QString::number(MaxRecords));
    attribute("Validate", common::BoolToStr(Validate));
    attribute("ValidateError", ValidateError);
    attribute("ScriptLanguage", QString::number(ScriptLanguage));
    // The script goes into a CDATA child element through escapedText; Load reads it back with
    // decodeScriptText.
    CXMLADO::AppendChild(objRootNode, xml->CreateCData(QStringLiteral("Script"), converter::escapedText(Script)));
    attribute("ScriptFile", ScriptFile);
    attribute("LogFile", LogFile);
    attribute("JobType", QString::number(JobType));
    attribute("TriggerType", QString::number(TriggerType));
    // Each item writes into a new child element whose name Load looks up: ItemSource or ItemDest.
    m_source->Save(CXMLADO::AppendChild(objRootNode, xml->CreateElement(QStringLiteral("ItemSource"))));
    m_dest->Save(CXMLADO::AppendChild(objRootNode, xml->CreateElement(QStringLiteral("ItemDest"))));
    return {};
}

QString CJob::Load(const QString &szTreeNode, pugi::xml_node objRootNode)
{
    // The path is not used: everything is read from objRootNode itself.
    Q_UNUSED(szTreeNode);
    CXMLADO *xml = converter::xmlOf(m_converter);
    CConverter *root = m_converter;
    auto text = [&](const char *name) {
        return xml->ReadAttribute(objRootNode, QString::fromLatin1(name), vb::Variant(QString()));
    };
    auto flag = [&](const char *name, bool defaultValue) {
        return converter::readFlagAttribute(root, objRootNode, QString::fromLatin1(name), defaultValue);
    };
    auto number = [&](const char *name, int defaultValue) {
        return converter::readNumberAttribute(root, objRootNode, QString::fromLatin1(name), defaultValue);
    };

    Caption = text("Caption");
    ObjectName = text("ObjectName");
    // Flags and numbers absent from the element take the defaults given here, e.g. a job without
    // an Enabled attribute is enabled.
    Enabled = flag("Enabled", true);
    DestinationUpdate = flag("DestinationUpdate", false);
    CancelOnError = flag("CancelOnError", false);
    ScriptUserDefined = flag("ScriptUserDefined", false);
    MaxRecords = converter::readLeadingNumberAttribute(root, objRootNode, QStringLiteral("MaxRecords"), 0);
    // The stored Validate is replaced by CheckValidate at the end; ValidateError is kept when the
    // job then passes.
    Validate = flag("Validate", true);
    ValidateError = text("ValidateError");
    ScriptLanguage = number("ScriptLanguage", sclVBScript);
    const pugi::xml_node script = xml->FindNode(QStringLiteral("Script"), objRootNode);
    // Without a Script element the current Script is kept, not cleared.
    if (script)
        Script = converter::decodeScriptText(CXMLADO::nodeText(script));
    ScriptFile = text("ScriptFile");
    LogFile = text("LogFile");
    JobType = number("JobType", jtDBOperation);
    TriggerType = number("TriggerType", ttOnConvert);

    QString sourceResult;
    QString destResult;
    const pugi::xml_node source = xml->FindNode(QStringLiteral("ItemSource"), objRootNode);
    // A missing item element leaves that item as it was and its result empty.
    if (source)
        sourceResult = m_source->Load(QStringLiteral("/ItemSource"), source);
    const pugi::xml_node dest = xml->FindNode(QStringLiteral("ItemDest"), objRootNode);
    if (dest)
        destResult = m_dest->Load(QStringLiteral("/ItemDest"), dest);
    // Recomputed from the loaded job and items, so the file's Validate attribute does not decide
    // it.
    CheckValidate();
    // The source's error report wins; the target's is returned only when the source read without
    // one.
    return !sourceResult.isEmpty() ? sourceResult : destResult;
}

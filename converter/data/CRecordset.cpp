/*
 * Forwards each member of CRecordset to the ado::Recordset it creates in its constructor, with no
 * checks or translation of its own. Results, defaults and errors are therefore those of the inner
 * recordset. The registration at static initialization lets the class be created by its registered
 * name.
 */
#include "converter/data/CRecordset.h"

#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ClassFactory.h"

namespace {

// Runs once at load, so com::registerClass can create CRecordset by this name. The flag only keeps
// the lambda's result.
const bool registered = [] {
    com::registerClass<CRecordset>(QStringLiteral("drConverter.CRecordset"));
    return true;
}();

} // namespace

// The inner recordset is a Qt child of the wrapper, so it is deleted with the wrapper, and the
// defaulted destructor needs no code. m_recordset is set only here.
CRecordset::CRecordset(QObject *parent) : QObject(parent), m_recordset(new ado::Recordset(this)) {}

CRecordset::~CRecordset() = default;

bool CRecordset::isEof() const { return m_recordset->isEof(); }
bool CRecordset::isBof() const { return m_recordset->isBof(); }
int CRecordset::RecordCount() { return m_recordset->recordCount(); }
int CRecordset::EditMode() const { return m_recordset->editMode(); }
ado::Fields *CRecordset::Fields() const { return m_recordset->fields(); }
int CRecordset::MaxRecords() const { return m_recordset->maxRecords(); }
void CRecordset::setMaxRecords(int value) { m_recordset->setMaxRecords(value); }

void CRecordset::MoveFirst() { m_recordset->MoveFirst(); }
void CRecordset::MoveNext() { m_recordset->MoveNext(); }
void CRecordset::MoveLast() { m_recordset->MoveLast(); }
void CRecordset::MovePrevious() { m_recordset->MovePrevious(); }

void CRecordset::Update(const vb::Variant &Fields, const vb::Variant &Values)
{
    m_recordset->Update(Fields, Values);
}

void CRecordset::UpdateBatch(int AffectRecords)
{
    m_recordset->UpdateBatch(AffectRecords);
}

void CRecordset::AddNew(const vb::Variant &FieldList, const vb::Variant &Values)
{
    m_recordset->AddNew(FieldList, Values);
}

void CRecordset::CloseRecordset()
{
    m_recordset->Close();
}

// All five arguments pass through to Open unchanged.
void CRecordset::OpenRS(const vb::Variant &Source, const vb::Variant &ActiveConnection, int CursorType, int LockType,
                        int Options)
{
    m_recordset->Open(Source, ActiveConnection, CursorType, LockType, Options);
}

// The search for the target row that the current source record goes to. The key value
// travels bound: the statement is the same for every record, costs one keyed lookup and
// holds nothing of the data.

#include "converter/model/CJobItem.h"

#include <optional>

#include "common/ErrorText.h"
#include "common/NullHelpers.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/FieldTypes.h"
#include "converter/model/KeyValue.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/script/ScriptControl.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace {

const QString CrLf = QStringLiteral("\r\n");
// Selects no row without reading the table: an inserting job only needs the columns.
const QString NoRow = QStringLiteral(" WHERE 1 = 0");

converter::BoundStatement plainStatement(const QString &text)
{
    return converter::BoundStatement{text, {}, text, {}};
}

} // namespace

vb::Variant CJobItem::sourceKeyValue() const
{
    if (!m_job)
        throw vb::Error(vb::ObjectVariableNotSet);
    const CJobItem *source = m_job->JobSource();
    const CJobItem *target = m_job->JobDest();
    const vb::Variant value = source->Recordset()->fields()->Item(vb::Variant(source->KeyField))->value();
    return converter::keyValueForColumn(value, target->GetColumnFieldType(target->KeyField));
}

converter::BoundStatement CJobItem::targetSearch(QString &error, const converter::StoreSyntax *heldSyntax)
{
    error.clear();
    try {
        if (!m_job)
            throw vb::Error(vb::ObjectVariableNotSet);
        const CJobItem *target = m_job->JobDest();
        std::optional<converter::StoreSyntax> ownSyntax;
        if (!heldSyntax)
            ownSyntax = converter::StoreSyntax::of(target->Database());
        const converter::StoreSyntax &targetSyntax = heldSyntax ? *heldSyntax : *ownSyntax;
        if (targetSyntax.nativeType == dbtOutlook)
            return plainStatement(outlookItemSearch(targetSyntax));

        if (m_job->DestinationUpdate) {
            if (DestinationFilterUserDefined) {
                // The user's own statement: running it is what the user asked for.
                if (!m_scriptControl)
                    throw vb::Error(vb::ObjectVariableNotSet);
                return plainStatement(vb::CStr(m_scriptControl->Run(QStringLiteral("drSQLSearchResult"))));
            }
            const int keyType = target->GetColumnFieldType(target->KeyField);
            const converter::RowMatch key{{target->KeyField, ado::Parameter{sourceKeyValue(), keyType}, {}}, {}};
            return target->rowSearch(key, targetSyntax);
        }

        if (m_columns->Count() == 0)
            throw vb::Error(1000, QStringLiteral("Keine Zielfelder definiert"),
                            QStringLiteral("JobItem.GenerateSQLInsertRecord"));
        const converter::StoreSyntax syntax = converter::StoreSyntax::of(Database());
        switch (syntax.nativeType) {
        case dbtMySQL:
            return plainStatement(QStringLiteral(" SELECT * ") + CrLf + QStringLiteral(" FROM    ")
                                  + syntax.name(m_itemObjectName) + NoRow);
        case dbtExcel:
            return plainStatement(QStringLiteral(" SELECT *  FROM    ") + syntax.name(m_itemObjectName) + NoRow);
        case dbtText:
            return plainStatement(QStringLiteral(" SELECT ") + GetListFields() + CrLf + QStringLiteral(" FROM    ")
                                  + syntax.driverPath + textFileName(false) + QStringLiteral("    ")
                                  + textFileName(true) + NoRow);
        default:
            return plainStatement(QStringLiteral(" SELECT * ") + CrLf + QStringLiteral(" FROM    ")
                                  + syntax.name(m_itemObjectName) + NoRow);
        }
    } catch (...) {
        error = common::CaughtErrorText(QString());
        vb::PendingError::clear();
        return {};
    }
}

converter::BoundStatement CJobItem::rowSearch(const converter::RowMatch &match,
                                              const converter::StoreSyntax &syntax) const
{
    converter::BoundStatement statement = rowsMatching(QStringLiteral("SELECT * FROM "), match, syntax);
    statement.rowKey = match.columns();
    return statement;
}

converter::BoundStatement CJobItem::rowCount(const converter::RowMatch &match,
                                             const converter::StoreSyntax &syntax) const
{
    return rowsMatching(QStringLiteral("SELECT COUNT(*) FROM "), match, syntax);
}

converter::BoundStatement CJobItem::rowsMatching(const QString &head, const converter::RowMatch &match,
                                                 const converter::StoreSyntax &syntax) const
{
    const QString table = syntax.name(m_itemObjectName);
    converter::StatementWriter statement(syntax);
    statement << head + table + QStringLiteral(" WHERE  ");
    statement.matches(match, table + u'.');
    return statement.statement();
}

QString CJobItem::outlookItemSearch(const converter::StoreSyntax &targetSyntax) const
{
    const CJobItem *target = m_job->JobDest();
    // An inserting job looks for no contact, so that every record makes a new one.
    if (!m_job->DestinationUpdate)
        return QStringLiteral(" [User1] = 'xxxxxxxx'");
    const CJobItem *source = m_job->JobSource();
    const vb::Variant value = source->Recordset()->fields()->Item(vb::Variant(source->KeyField))->value();
    // The key goes in as a text of the filter syntax, so that an apostrophe or a bracket in
    // it finds the contact that holds exactly that value and changes no other condition;
    // blanks at its ends included, as the contact keeps them.
    const QString key = vb::CStr(common::Nz(value, vb::Variant(QString())));
    return converter::quotedName(target->KeyField, QStringLiteral("["), QStringLiteral("]")) + QStringLiteral(" = ")
           + targetSyntax.textLiteral(key);
}

QString CJobItem::GenerateSQLInsertRecord(QString &error)
{
    return targetSearch(error).text;
}

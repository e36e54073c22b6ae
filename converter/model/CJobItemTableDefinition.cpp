// The statement that creates a missing target table from the columns of its source.

#include "converter/model/CJobItem.h"

#include "common/ErrorText.h"
#include "common/FileHelpers.h"
#include "common/StringHelpers.h"
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CDatabaseObject.h"
#include "converter/model/CDatabaseObjectField.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/FieldTypes.h"
#include "converter/model/StoreSyntax.h"
#include "platform/ado/AdoEnums.h"
#include "platform/ado/CatalogTypes.h"
#include "platform/ado/FileStoreNames.h"
#include "platform/ado/files/DelimitedTextWriter.h"
#include "platform/vb/Error.h"

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The databases whose column types come from the data-access layer, which reads the
// tables it creates back with the same types, lengths and scales; the other kinds keep
// the type names of the converter's own table.
bool createsWithDialect(ado::SqlDialect::Kind dialect)
{
    return dialect == ado::SqlDialect::Sqlite || dialect == ado::SqlDialect::MySql
           || dialect == ado::SqlDialect::PostgreSql || dialect == ado::SqlDialect::Firebird;
}

[[noreturn]] void refuseColumn(const QString &column, int fieldType)
{
    throw vb::Error(vb::InvalidProcedureCall,
                    QStringLiteral("Die Spalte „%1“ hat keinen bekannten Datentyp (%2) und kann nicht angelegt werden.")
                        .arg(column)
                        .arg(fieldType),
                    QStringLiteral("JobItem.GetCreateTableSQL"));
}

// The type part of a column definition as the converter's own type table gives it.
QString definitionByTypeTable(const QString &column, int fieldType, const CDatabaseObjectField &field, int nativeType)
{
    if (fieldType == ado::adIUnknown)
        refuseColumn(column, fieldType);
    const int declaredType = fieldType;
    const QString typeName = GetSQLTypeName(fieldType, nativeType);
    if (typeName.isEmpty())
        refuseColumn(column, declaredType);
    int size = field.DefinedSize;
    int scale = field.NumericScale;
    if (size > 1000)
        size = 1000;
    if (size > 255)
        fieldType = ado::adLongVarWChar;
    if (scale > 10)
        scale = 8;
    const QString sized = typeName + u'(' + QString::number(size) + u')';
    switch (fieldType) {
    case ado::adTinyInt:
        return nativeType == dbtMySQL ? typeName + QStringLiteral("(1)") : typeName;
    case ado::adDouble: case ado::adCurrency: case ado::adDecimal: case ado::adNumeric: case ado::adVarNumeric:
        return nativeType == dbtAccess ? typeName
                                       : typeName + u'(' + QString::number(size) + u',' + QString::number(scale) + u')';
    case ado::adBSTR: case ado::adGUID: case ado::adChar: case ado::adWChar: case ado::adVarChar: case ado::adVarWChar:
        if (nativeType == dbtSQLServer)
            return QStringLiteral(" NVARCHAR (") + QString::number(size) + u')';
        return nativeType == dbtAccess ? typeName : sized;
    case ado::adVarBinary: case ado::adLongVarBinary:
        return sized;
    case ado::adLongVarChar: case ado::adLongVarWChar:
        if (nativeType == dbtSQLServer)
            return QStringLiteral(" NVARCHAR (") + QString::number(size) + u')';
        if (nativeType == dbtAccess || nativeType == dbtMySQL || nativeType == dbtWatcom)
            return typeName;
        return sized;
    default:
        return typeName;
    }
}

// The type part as the database behind the store writes the column: its length, its
// precision and scale, and date and time together where the source has both.
QString definitionByDialect(const QString &column, int fieldType, const CDatabaseObjectField &field,
                            const converter::StoreSyntax &syntax)
{
    int named = fieldType;
    if (fieldType == ado::adIUnknown || (GetSQLTypeName(named, syntax.nativeType).isEmpty() && fieldType != ado::adBinary))
        refuseColumn(column, fieldType);
    ado::ColumnDefinition definition;
    definition.name = column;
    definition.type = fieldType;
    definition.definedSize = field.DefinedSize;
    definition.precision = field.Precision;
    definition.numericScale = field.NumericScale;
    return ado::SqlDialect(syntax.dialect, syntax.exactTextCollation).columnType(definition);
}

// A name part filled with blanks to 31 characters; a longer one stays whole.
QString padded(const QString &text)
{
    return text.size() >= 31 ? text : text + QString(31 - text.size(), u' ');
}

} // namespace

QString CJobItem::GetSQLTypeName(int &fieldType, int databaseType) const
{
    return ::GetSQLTypeName(fieldType, databaseType);
}

QString CJobItem::GetCreateTableSQL(QString &error, CDatabase *database, const QString &sourceObjectName)
{
    Q_UNUSED(database);
    error.clear();
    QString step = QStringLiteral("Lese Datenbanktyp");
    try {
        const converter::StoreSyntax syntax = converter::StoreSyntax::of(Database());
        step = QStringLiteral("Lese Tabellenobject in Quelltabelle");
        CDatabase *sourceStore = m_converter ? m_converter->SourceDataBase() : nullptr;
        if (!sourceStore)
            throw vb::Error(vb::ObjectVariableNotSet);
        CDatabaseObject *sourceObject = sourceStore->ObjectByName(sourceObjectName, error, false);
        if (!error.isEmpty())
            return error = common::GetErrorText(1, error, step);

        if (syntax.nativeType == dbtOutlook || syntax.nativeType == dbtXML)
            return QString();

        if (syntax.nativeType == dbtText) {
            QStringList header;
            for (const CJobItemColumn *column : m_columns->Columns()) {
                if (isIncluded(column))
                    header.append(column->TargetColumn);
            }
            // The header goes through the store's own writer, so names holding the delimiter
            // or quotes read back as they are, and an old file is replaced only once the new
            // one is complete; a write-protected file, or one open in another program, is
            // refused, not replaced.
            const QString file = common::AddBackslash(syntax.folder) + converter::textTableFile(m_itemObjectName);
            step = QStringLiteral("Schreibe Kopfzeile der Textdatei : ") + file;
            ado::filestores::checkFileFree(common::LocalPath(file));
            ado::files::DelimitedTextWriter writer(common::LocalPath(file), u';', header);
            writer.commit();
            return QString();
        }

        QString statement = QStringLiteral("CREATE TABLE ") + syntax.name(common::RemoveText(m_itemObjectName, QStringLiteral("$")))
                            + u'(' + CrLf;
        bool first = true;
        for (const CJobItemColumn *column : m_columns->Columns()) {
            if (!isIncluded(column))
                continue;
            step = QStringLiteral("Lese Feld : ") + column->Name;
            const CDatabaseObjectField *field = sourceObject ? sourceObject->ColumnByName(column->Name) : nullptr;
            const QString namePart = padded(QString(8, u' ') + (first ? QString() : QStringLiteral(","))
                                            + syntax.name(column->TargetColumn) + u' ');
            QString typePart;
            if (syntax.fileBased) {
                typePart = QStringLiteral("TEXT");
            } else {
                if (!field)
                    throw vb::Error(vb::ObjectVariableNotSet);
                typePart = createsWithDialect(syntax.dialect)
                               ? definitionByDialect(column->TargetColumn, column->FieldType, *field, syntax)
                               : definitionByTypeTable(column->TargetColumn, column->FieldType, *field, syntax.nativeType);
            }
            statement += namePart + typePart + CrLf;
            first = false;
        }
        return statement + u')' + CrLf;
    } catch (...) {
        error = common::CaughtErrorText(step);
        vb::PendingError::clear();
        return error;
    }
}

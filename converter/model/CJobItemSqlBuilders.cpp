// The statements that a job item sends to its store: its select list, its read, count and
// delete statements and its filter clause. Every name goes into its store's quotes and
// every filter value is escaped, so that no name or value of a project changes what a
// statement does.

#include "converter/model/CJobItem.h"

#include "common/StringHelpers.h"
#include "common/TokenCoding.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/CJobItemFilter.h"
#include "converter/model/CJobItemFilters.h"
#include "converter/model/StoreSyntax.h"
#include "platform/ado/AdoEnums.h"
#include "platform/ado/JetFilterClause.h"
#include "platform/vb/Error.h"

#include <QRegularExpression>

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Tab = QStringLiteral("\t");

converter::StoreSyntax syntaxOf(const CJobItem &item)
{
    return converter::StoreSyntax::of(item.Database());
}

QString doubleQuoted(const QString &name)
{
    return converter::quotedName(name, QStringLiteral("\""), QStringLiteral("\""));
}

QString bracketed(const QString &name)
{
    return converter::quotedName(name, QStringLiteral("["), QStringLiteral("]"));
}

// Whether the select list of a table or view names its columns as they are: an alias would
// hide them in a Paradox store (a store reached through its folder counts as Access by its
// connection text, yet the script of a file-based source names the source columns as they
// are), and the SQL of some stores takes none.
bool selectsWithoutAliases(const converter::StoreSyntax &syntax)
{
    return syntax.nativeType == dbtParadox || syntax.type == dbtParadox
           || !ado::SqlDialect(syntax.dialect).takesColumnAliases();
}

// The word that joins a condition to the one before: only "OR" stays "OR", so that no
// stored text reaches the statement and no two conditions stand side by side.
QString joiningWord(const QString &andOr)
{
    return andOr.trimmed().compare(QLatin1String("OR"), Qt::CaseInsensitive) == 0 ? QStringLiteral("OR")
                                                                                   : QStringLiteral("AND");
}

// Whether a statement has a WHERE clause of its own: a name in quotes may hold the word.
bool hasWhereClause(const QString &statement)
{
    static const QRegularExpression quoted(QStringLiteral("\\[[^\\]]*\\]|\"[^\"]*\"|'[^']*'|`[^`]*`"));
    static const QRegularExpression where(QStringLiteral("\\bWHERE\\b"), QRegularExpression::CaseInsensitiveOption);
    return QString(statement).remove(quoted).contains(where);
}

} // namespace

bool CJobItem::isIncluded(const CJobItemColumn *column) const
{
    if (m_direction == jidSource)
        return column->Visible;
    const CJobItem *source = m_job ? m_job->JobSource() : nullptr;
    const CJobItemColumn *sourceColumn = source ? source->ColumnByName(column->Name) : nullptr;
    return !sourceColumn || sourceColumn->Visible;
}

QString CJobItem::textFileName(bool cut) const
{
    return converter::textTableFileName(converter::plainFileName(m_itemObjectName), cut);
}

QString CJobItem::GetSelectColumn(const QString &column, const QString &alias)
{
    switch (m_jobType) {
    case jitTableView: {
        const converter::StoreSyntax syntax = syntaxOf(*this);
        if (syntax.nativeType == dbtParadox || syntax.type == dbtParadox)
            return CrLf + Tab + doubleQuoted(column) + u',';
        if (selectsWithoutAliases(syntax))
            return CrLf + Tab + syntax.name(column) + u',';
        return CrLf + Tab + syntax.name(column) + QStringLiteral(" AS ") + syntax.name(alias) + u',';
    }
    case jitText:
        return CrLf + Tab + doubleQuoted(column) + u',';
    case jitExcel:
        return CrLf + Tab + bracketed(column) + QStringLiteral(" AS ") + bracketed(alias) + u',';
    default:
        return QString();
    }
}

QString CJobItem::selectAlias(const CJobItemColumn &column) const
{
    const QString alias = common::UmlautPlaceholders(column.DisplayName, false).trimmed();
    if (!alias.isEmpty())
        return alias;
    return m_direction == jidSource ? column.Name : column.DisplayName;
}

QString CJobItem::fieldNameRead(const CJobItemColumn &column) const
{
    // Only a table or view read through its select list renames its columns; every other
    // read statement delivers them under their own names.
    if (m_jobType != jitTableView || m_columns->Count() == 0)
        return column.Name;
    const converter::StoreSyntax syntax = syntaxOf(*this);
    if (syntax.nativeType == dbtMySQL || selectsWithoutAliases(syntax))
        return column.Name;
    return selectAlias(column);
}

QString CJobItem::GetListFields()
{
    try {
        const bool source = m_direction == jidSource;
        QString list;
        for (const CJobItemColumn *column : m_columns->Columns()) {
            if (!isIncluded(column))
                continue;
            list += GetSelectColumn(source ? column->Name : column->DisplayName, selectAlias(*column));
        }
        if (list.endsWith(u','))
            list.chop(1);
        if (list.isEmpty())
            list = QStringLiteral("*");
        return list + CrLf;
    } catch (const vb::Error &) {
        return QString();
    }
}

QString CJobItem::GetSourceSQL()
{
    QString statement;
    switch (m_jobType) {
    case jitTableView: {
        const converter::StoreSyntax syntax = syntaxOf(*this);
        statement = m_columns->Count() == 0 || syntax.nativeType == dbtMySQL
                        ? QStringLiteral(" SELECT * ")
                        : QStringLiteral(" SELECT ") + GetListFields();
        if (syntax.nativeType == dbtParadox)
            statement += QStringLiteral(" FROM    ") + doubleQuoted(m_itemObjectName);
        else
            statement += QStringLiteral(" FROM ") + syntax.name(m_itemObjectName);
        break;
    }
    case jitUDFView:
    case jitSQLInsertUpdate:
        statement = SQL;
        break;
    case jitText: {
        const converter::StoreSyntax syntax = syntaxOf(*this);
        statement = m_columns->Count() == 0 ? QStringLiteral(" SELECT * ")
                                            : QStringLiteral(" SELECT ") + GetListFields() + CrLf;
        statement += QStringLiteral(" FROM    ") + syntax.driverPath + textFileName(false) + QStringLiteral("    ")
                     + textFileName(true);
        break;
    }
    case jitExcel:
        statement = QStringLiteral(" SELECT *  FROM ") + bracketed(m_itemObjectName);
        break;
    default:
        return QString();
    }
    return statement + GetFilter(statement);
}

QString CJobItem::GetFilter(const QString &baseSql)
{
    if (!Filtered)
        return QString();
    if (m_jobType != jitTableView && m_jobType != jitText && m_jobType != jitExcel && m_jobType != jitOutlook)
        return QString();
    const converter::StoreSyntax syntax = syntaxOf(*this);
    // An Access file is read through MDBTools, whose parser takes no brackets and whose
    // comparisons follow rules of their own.
    if (syntax.dialect == ado::SqlDialect::Access)
        return jetFilter(syntax, baseSql);
    QString clause;
    for (const CJobItemFilter *filter : m_filters->Filters()) {
        // A condition without a comparison would leave a column standing alone.
        const QString comparison = filter->comparison(syntax);
        if (comparison.isEmpty())
            continue;
        if (!clause.isEmpty())
            clause += u' ' + joiningWord(filter->AndOr) + u' ';
        clause += (m_jobType == jitOutlook ? bracketed(filter->Column) : syntax.name(filter->Column)) + u' '
                  + comparison + CrLf;
    }
    if (clause.isEmpty())
        return QString();
    // A contact folder takes the conditions themselves as its item filter.
    if (syntax.nativeType == dbtOutlook)
        return clause;
    if (baseSql.contains(QLatin1String("WHERE"), Qt::CaseInsensitive))
        return QStringLiteral(" AND (") + clause + u')';
    return QStringLiteral(" WHERE (") + clause + u')';
}

QString CJobItem::jetFilter(const converter::StoreSyntax &syntax, const QString &baseSql) const
{
    ado::JetFilterClause clause;
    for (const CJobItemFilter *filter : m_filters->Filters()) {
        if (filter->FilterType < jftLike || filter->FilterType > jftGreaterEqual)
            continue;
        // The column as the file holds it now decides how the driver compares it.
        const CJobItemColumn *column = ColumnByName(filter->Column);
        const int type = column && column->FieldType != ado::adIUnknown ? column->FieldType : filter->FieldType;
        clause.add(joiningWord(filter->AndOr) == u"OR", filter->Column, syntax.name(filter->Column), type,
                   ado::JetFilterClause::Comparison(filter->FilterType), filter->plainValue());
    }
    if (clause.isEmpty())
        return QString();
    if (!hasWhereClause(baseSql))
        return QStringLiteral(" WHERE ") + clause.text();
    // The driver groups nothing: conditions joined by OR would leave the statement's own.
    if (clause.joinsByOr()) {
        throw vb::Error(vb::InvalidProcedureCall,
                        QStringLiteral("Filterbedingungen, die mit OR verbunden sind, kann der MDBTools-Treiber, der "
                                       "die Access-Datei liest, nicht an die Bedingung einer Abfrage anfügen."),
                        QStringLiteral("JobItem"));
    }
    return QStringLiteral(" AND ") + clause.text();
}

QString CJobItem::GetCountSQL()
{
    const converter::StoreSyntax syntax = syntaxOf(*this);
    switch (syntax.nativeType) {
    case dbtOutlook:
        return QString();
    case dbtText:
        return QStringLiteral(" SELECT COUNT(*)") + CrLf + QStringLiteral(" FROM    ") + syntax.driverPath
               + textFileName(false) + QStringLiteral("    ") + textFileName(true);
    case dbtMySQL:
        return QStringLiteral("SELECT count(*)  FROM ") + syntax.name(m_itemObjectName);
    default:
        return QStringLiteral("SELECT COUNT(*) FROM ") + syntax.name(m_itemObjectName);
    }
}

QString CJobItem::GetDeleteSQL()
{
    const converter::StoreSyntax syntax = syntaxOf(*this);
    QString statement;
    switch (syntax.nativeType) {
    case dbtOutlook:
        return QStringLiteral("ALL");
    case dbtText:
        statement = QStringLiteral("DELETE FROM ") + syntax.driverPath + textFileName(false);
        break;
    default:
        statement = QStringLiteral("DELETE FROM ") + syntax.name(m_itemObjectName);
        break;
    }
    return statement + GetFilter(statement);
}

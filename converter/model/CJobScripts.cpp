// The scripts that a job generates from its column mapping: the conversion script and
// the templates of the user's search and update functions. Field names enter them only
// as string literals of the script's language.

#include "converter/model/CJob.h"

#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CDatabaseObject.h"
#include "converter/model/CDatabaseObjectField.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/FieldTypes.h"
#include "converter/model/ScriptLiteral.h"
#include "platform/ado/AdoEnums.h"
#include "platform/vb/Error.h"

namespace {

const QString CrLf = QStringLiteral("\r\n");

QString lines(const QStringList &parts)
{
    return parts.join(CrLf) + CrLf;
}

// The schema object of that name in the store, or nullptr; error as the lookup leaves it.
CDatabaseObject *objectIn(CDatabase *store, const QString &name, QString &error)
{
    return store ? store->ObjectByName(name, error, false) : nullptr;
}

} // namespace

QString CJob::GenerateScript(QString &error)
{
    if (ScriptUserDefined)
        return QString();
    if (m_dest->Columns()->Count() == 0) {
        if (!vb::CBool(CheckValidate()))
            error = ValidateError;
        return QString();
    }

    const bool vbScript = ScriptLanguage == sclVBScript;
    const QString stars = QString(58, u'*');
    QStringList script;
    if (vbScript) {
        script << QStringLiteral("' ") + stars << QStringLiteral("'Visual Basic Konvertierungsscript")
               << QStringLiteral("' ") + stars << QStringLiteral("Function drConvertMain()");
    } else {
        script << QStringLiteral("// ") + stars << QStringLiteral("//Java-Script Konvertierungsscript")
               << QStringLiteral("// ") + stars << QStringLiteral("function drConvertMain()") << QStringLiteral("{");
    }

    // Every failure, of the schema lookups as well as of the columns, is reported in the
    // text below: the job editor shows it and keeps the script the job had.
    try {
        CDatabase *sourceStore = m_converter ? m_converter->SourceDataBase() : nullptr;
        CDatabase *targetStore = m_converter ? m_converter->DestDataBase() : nullptr;
        CDatabaseObject *sizes = objectIn(targetStore, m_dest->ItemObjectName(), error);
        bool sizesOfSource = false;
        if (!sizes) {
            sizes = objectIn(sourceStore, m_dest->ItemObjectName(), error);
            sizesOfSource = true;
        }
        if (!error.isEmpty()) {
            sizes = objectIn(sourceStore, m_source->ItemObjectName(), error);
            sizesOfSource = true;
            CopyColumns(true);
        }

        for (const CJobItemColumn *column : m_dest->Columns()->Columns()) {
            if (column->SourceColumn.isEmpty())
                continue;
            const CJobItemColumn *sourceColumn = m_source->ColumnByTargetName(column->SourceColumn);
            if (!sourceColumn) {
                error = QStringLiteral("Das Quellfeld ") + column->SourceColumn
                        + QStringLiteral(" konnte nicht ermittelt werden !");
                return QString();
            }
            // The assignment names the source column as the mapping offers it; the script
            // reads the field as the source delivers it, whatever name the target gives it.
            const QString sourceName = sourceColumn->Visible ? m_source->fieldNameRead(*sourceColumn) : QString();
            const QString targetName = column->TargetColumn;
            if (sourceName.isEmpty() || targetName.isEmpty())
                continue;

            // Without the target's field the size is not known: a text is cut where most text
            // columns end. Only a text, or a column of unknown type: Left would turn a number, a
            // date or bytes into a text (a number into its first 15 digits), which the run writes.
            const int type = column->FieldType != ado::adIUnknown ? column->FieldType : sourceColumn->FieldType;
            int limit = IsTextType(type) || type == ado::adIUnknown ? 255 : 0;
            const CDatabaseObjectField *field = sizes ? sizes->ColumnByName(targetName) : nullptr;
            // The source's object names its fields as the source does; a target column renamed
            // to a name that every store can hold ("Menge_m" for "Menge m³") has its field there
            // under the source column's name.
            if (!field && sizes && sizesOfSource)
                field = sizes->ColumnByName(sourceColumn->Name);
            if (field)
                limit = IsTextType(field->FieldType) ? field->DefinedSize : 0;

            const QString target = QStringLiteral("\tDestination.Fields(")
                                   + converter::scriptStringLiteral(targetName, ScriptLanguage) + u')';
            const QString source = QStringLiteral("Source.Fields(")
                                   + converter::scriptStringLiteral(sourceName, ScriptLanguage) + u')';
            if (!vbScript)
                script << target + QStringLiteral(".Value = ") + source
                              + (limit > 0 ? QStringLiteral(".Value;") : QStringLiteral(".Value;;"));
            else if (limit > 0)
                script << target + QStringLiteral(" = Left(") + source + u',' + QString::number(limit) + u')';
            else
                script << target + QStringLiteral(" = ") + source;
        }
    } catch (const std::exception &) {
        vb::PendingError::clear();
        error = QStringLiteral("Ein oder mehrere Feld(er) konnte(n) nicht ermittelt werden.") + CrLf
                + QStringLiteral("Weisen Sie bitte die Zielfelder nochmals zu.");
        return QString();
    }
    script << (vbScript ? QStringLiteral("End Function") : QStringLiteral("}"));
    Script = lines(script);
    return Script;
}

QString CJob::GenerateScriptFilterUserDefined()
{
    const QString name = QStringLiteral("drSQLSearchResult");
    if (ScriptLanguage == sclVBScript) {
        m_dest->DestinationFilterUserDefinedScript =
            lines({QStringLiteral("Function ") + name, QStringLiteral("   Dim szSQL "), QStringLiteral("   szSQL = \"\""),
                   QString(), QString(), QStringLiteral("   ") + name + QStringLiteral(" = szSQL"),
                   QStringLiteral("End Function")});
    } else {
        m_dest->DestinationFilterUserDefinedScript =
            lines({QStringLiteral("function ") + name + QStringLiteral("()"), QStringLiteral("{"),
                   QStringLiteral("   var szSQL "), QStringLiteral("   szSQL = \"\";"), QString(), QString(),
                   QStringLiteral("   return szSQL;"), QStringLiteral("}")});
    }
    return m_dest->DestinationFilterUserDefinedScript;
}

QString CJob::GenerateScriptDestinationUpdate()
{
    const QString name = QStringLiteral("drSQLDestinationUpdate");
    const QString targetKey = converter::scriptStringLiteral(m_dest->KeyField, ScriptLanguage);
    const QString sourceKey = converter::scriptStringLiteral(m_source->KeyField, ScriptLanguage);
    if (ScriptLanguage == sclVBScript) {
        return lines({QStringLiteral("Function ") + name, QStringLiteral("   Dim szSQL "),
                      QStringLiteral(" szSQL = ") + targetKey + QStringLiteral(" = Source.Fields(") + sourceKey + u')',
                      QString(), QStringLiteral("   ") + name + QStringLiteral(" = szSQL"),
                      QStringLiteral("End Function")});
    }
    return lines({QStringLiteral("function ") + name + QStringLiteral("()"), QStringLiteral("{"),
                  QStringLiteral("   var szSQL "),
                  QStringLiteral("   szSQL = Destination.Fields(") + targetKey + QStringLiteral(")         = Source.Fields(")
                      + sourceKey + QStringLiteral(");"),
                  QString(), QString(), QStringLiteral("   return szSQL;"), QStringLiteral("}")});
}

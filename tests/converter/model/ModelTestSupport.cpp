/*
 * Builds a fixed sample project inside a CConverter and flattens any project into comparable text
 * lines, so tests can save, reload and compare whole models. buildSampleProject fills the
 * converter, both stores, three jobs with source and target items, columns, filters and two script
 * modules; it varies flags by job number and packs awkward characters into the texts, with
 * fillStore and addColumns doing the repeated parts. dumpProperties turns one QObject's own
 * declared properties into "name=value" lines, and dumpProject walks the model in a fixed order,
 * calling it for each object. ConfigHome redirects XDG_CONFIG_HOME for as long as it lives.
 */
#include "ModelTestSupport.h"

#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/CJobItemFilters.h"
#include "converter/model/CJobs.h"
#include "converter/model/CScriptModules.h"
#include "platform/vb/Conversions.h"

#include <QFile>
#include <QMetaProperty>

namespace testsupport {

// The old value, and whether the variable existed at all, are captured in the initializer list
// before the body overwrites it. m_dir is declared first, so the temporary folder already exists
// when its path is exported. Keeping "was set" apart from the value lets the destructor tell an
// unset variable from one set to an empty string.
ConfigHome::ConfigHome()
    : m_previous(qgetenv("XDG_CONFIG_HOME")), m_hadPrevious(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
}

// Restores the exact earlier state: the old value when one was set, otherwise the variable is
// removed. The body runs before the members are destroyed, so the variable no longer names the
// temporary folder by the time m_dir deletes it.
ConfigHome::~ConfigHome()
{
    if (m_hadPrevious)
        qputenv("XDG_CONFIG_HOME", m_previous);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

namespace {

// One text that carries quotes, apostrophes, umlauts, a sharp s, percent sequences, a CDATA
// terminator, bracketed and at-sign tokens and CR LF. It is the project name and part of every job
// caption, so each of these characters reaches both element text and attribute values of a saved
// file.
const QString tricky =
    QStringLiteral("Bücher \"Ölpreis\" 'Äpfel' a=b 50%20% Übung ß ]]> [EQ] max@ue@x.de Ende\r\nZeile2");

// Sets every connection field of a store to a fixed value; the caller chooses the type and the
// password. ConnectionString() is called last, after all fields hold their final values, and its
// result is not used.
void fillStore(CDatabase *store, int type, const QString &password)
{
    store->setDatabaseType(type);
    store->ServerName = QStringLiteral("127.0.0.1");
    store->DatabaseName = QStringLiteral("Lager Größe");
    store->UserName = QStringLiteral("Müller");
    store->setPassword(password);
    store->PortAdress = QStringLiteral("1");
    store->DatabaseFileName = QStringLiteral("/tmp/Daten/Kunden.mdb");
    store->ConnectionString();
}

// Appends one column per name. FieldType alternates starting from 200, so three names give 200, 3,
// 200. Visible is false for every name equal to the last one, which normally hides only the final
// column. With an empty list the body never runs and names.last() is never reached. TargetColumn
// gets the suffix _Ziel only when target is true and is empty otherwise. deriveQuoteAndDefault
// runs after every other field is assigned.
void addColumns(CJobItem *item, const QStringList &names, bool target)
{
    int type = 200;
    for (const QString &name : names) {
        CJobItemColumn *column = item->Columns()->Add();
        column->Name = name;
        column->DisplayName = name + QStringLiteral(" (Anzeige)");
        column->SourceColumn = name;
        column->TargetColumn = target ? name + QStringLiteral("_Ziel") : QString();
        column->FieldType = type;
        column->ColumnWidth = QStringLiteral("120");
        column->Visible = name != names.last();
        column->deriveQuoteAndDefault();
        type = type == 200 ? 3 : 200;
    }
}

} // namespace

// The job number i sets the flags so that no two jobs match. Job 1 alone updates the destination.
// Job 2 is disabled, has a user-defined script and a jitUDFView source, deletes before insert and
// gets a target store of its own. Job 3 cancels on error, uses JavaScript, has an unfiltered
// source and creates its table. MaxRecords runs 10, 20, 30 and TriggerType runs 3, 4, 5. folder is
// used only to place job 2's own SQLite file.
void buildSampleProject(CConverter &c, const QString &folder)
{
    c.ProjectName = tricky;
    c.WorkingDirectory = QStringLiteral("/tmp/Arbeit Ordner");
    c.ErrorFileName = QStringLiteral("fehler.ERR");
    c.LogfileName = QStringLiteral("lauf.LOG");
    c.MaxRecords = 500;
    c.setMaxDemoData(33);
    c.ScriptLanguage = 1;
    c.ScriptOnStart = QStringLiteral("Function drOnStart()\r\n\tMsgBox \"Start ]]> ä an max@ue@x.de [HK]\" & 'x'\r\n"
                                     "\tdrOnStart = (1 = 1)\r\nEnd Function\r\n");
    c.ScriptOnEnd = QStringLiteral("Function drOnEnd()\r\n\t' 100% fertig, %20 bleibt\r\n\tdrOnEnd = True\r\nEnd Function\r\n");

    // Source and target get different store types and passwords that contain a semicolon, braces,
    // "=", a double quote and an apostrophe.
    fillStore(c.SourceDataBase(), dbtSQLServer, QStringLiteral("Geh\u00e9im;{x}=1"));
    fillStore(c.DestDataBase(), dbtMySQL, QStringLiteral("Ziel\"Pass'wort"));

    for (int i = 1; i <= 3; ++i) {
        CJob *job = c.Jobs()->Add();
        job->Caption = QStringLiteral("Aufgabe %1: ").arg(i) + tricky;
        job->ObjectName = QStringLiteral("Kunden %1").arg(i);
        job->Enabled = i != 2;
        job->DestinationUpdate = i == 1;
        job->CancelOnError = i == 3;
        job->ScriptUserDefined = i == 2;
        job->MaxRecords = i * 10;
        job->ScriptLanguage = i == 3 ? sclJavaScript : sclVBScript;
        job->ScriptFile = QStringLiteral("skript%1.vbs").arg(i);
        job->LogFile = QStringLiteral("log%1.txt").arg(i);
        job->TriggerType = i + 2;
        job->Script = QStringLiteral("Sub drConvertMain()\r\n\tDestination.Fields(\"Name\") = Left(Source.Fields(\"Nämé\"), 50) ' ]]>\r\nEnd Sub\r\n");

        CJobItem *source = job->JobSource();
        source->setItemObjectName(job->ObjectName);
        source->Name = QStringLiteral("Quelle %1").arg(i);
        source->SQL = QStringLiteral("SELECT * FROM [Kunden] WHERE Name = 'Ä]]>' AND x=\"1\"\r\n AND p LIKE '%20%'");
        source->Filtered = i != 3;
        source->KeyField = QStringLiteral("KundenNr");
        source->SortFields = QStringLiteral("Name");
        source->GroupFields = QStringLiteral("Ort");
        source->FilterFields = QStringLiteral("PLZ");
        source->FieldDelimiter = QStringLiteral("\"");
        source->FieldSeparater = QStringLiteral(";");
        source->FileName = QStringLiteral("kunden.csv");
        source->setJobType(i == 2 ? jitUDFView : jitTableView);
        addColumns(source, {QStringLiteral("KundenNr"), QStringLiteral("Nämé"), QStringLiteral("Straße Nr.")}, false);
        // Only jobs 1 and 2 have a filtered source. Each gets two filters: the first opens a
        // bracket and the second is joined with AND.
        if (source->Filtered) {
            CJobItemFilter *filter = source->Filters()->Add();
            filter->Column = QStringLiteral("Nämé");
            filter->FilterType = jftLike;
            filter->Value = QStringLiteral("Mei'er = \"x\"");
            filter->FieldType = 200;
            filter->Bracket = QStringLiteral("(");
            CJobItemFilter *second = source->Filters()->Add();
            second->AndOr = QStringLiteral("AND");
            second->Column = QStringLiteral("KundenNr");
            second->FilterType = jftGreaterEqual;
            second->Value = QStringLiteral("100");
            second->FieldType = 3;
        }

        CJobItem *dest = job->JobDest();
        dest->setItemObjectName(QStringLiteral("Ziel Kunden %1").arg(i));
        dest->KeyField = QStringLiteral("KundenNr_Ziel");
        dest->DeleteBeforeInsert = i == 2;
        dest->CreateTable = i == 3;
        dest->DestinationFilterUserDefined = i == 3;
        dest->DestinationFilterUserDefinedScript =
            QStringLiteral("Function drSQLSearchResult()\r\n\tdrSQLSearchResult = \"Nr = '\" & Source(\"Nr\") & \"'\"\r\nEnd Function");
        addColumns(dest, {QStringLiteral("KundenNr"), QStringLiteral("Nämé")}, true);
        // Job 2's target gets a new store that is tied to the converter, given the direction
        // dbdTarget and filled by fillStore. Its data source is then cleared, and the driver and
        // database name are replaced so that it names an SQLite file in folder. ConnectionString()
        // is called again after these overrides.
        if (i == 2) {
            auto *own = new CDatabase;
            own->setConverter(&c);
            own->setDatabaseDirection(dbdTarget);
            fillStore(own, dbtODBC, QStringLiteral("eigenes Kennwort"));
            own->DataSourceName = QString();
            own->DriverName = QStringLiteral("SQLite3");
            own->DatabaseName = folder + QStringLiteral("/eigen.db");
            own->ConnectionString();
            dest->ChangeDataBase(own, false, nullptr, nullptr);
            // The object name and the columns are applied again after ChangeDataBase, so the saved
            // item holds them whatever the store change kept of the earlier ones.
            dest->setItemObjectName(QStringLiteral("Ziel Kunden %1").arg(i));
            addColumns(dest, {QStringLiteral("KundenNr"), QStringLiteral("Nämé")}, true);
        }
        // CheckValidate runs only once the job is complete, so its VALIDATE outcome reflects the
        // final job and is part of what is saved and dumped.
        job->CheckValidate();
    }

    CScriptModule *first = c.ScriptModules()->Add();
    first->Name = QStringLiteral("Funktionen");
    first->ScriptText = QStringLiteral("Function Hilfe(a)\r\n\tHilfe = a & \"ö\" & '=' ]]>\r\nEnd Function\r\n");
    CScriptModule *second = c.ScriptModules()->Add();
    second->Name = QStringLiteral("Hilfen Übung");
    second->ScriptText = QStringLiteral("' Pfad C:\\neu\\tab und 50%");
}

// Lists only the properties declared by the object's most derived class: starting at
// propertyOffset skips every property inherited from any base class, QObject's objectName
// included. Names in skipped are left out, and so is any value whose type is a pointer to a
// QObject, so back references do not appear. vb::Variant values are rendered with vb::CStr and all
// other values with QVariant::toString. Lines follow the meta-object's property order.
QStringList dumpProperties(const QObject *object)
{
    static const QStringList skipped = {
        QStringLiteral("Converter"),      QStringLiteral("XMLLib"),        QStringLiteral("Job"),
        QStringLiteral("Session"),        QStringLiteral("Logs"),          QStringLiteral("LastErrorMessage"),
        QStringLiteral("LastErrorNumber"),
        QStringLiteral("ErrorNumber"),    QStringLiteral("Active"),        QStringLiteral("OnTransaction"),
        QStringLiteral("ColBracketLeft"), QStringLiteral("ColBracketRight"), QStringLiteral("ValidRecordset")};
    QStringList lines;
    const QMetaObject *meta = object->metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString name = QString::fromLatin1(property.name());
        if (skipped.contains(name))
            continue;
        const QVariant value = property.read(object);
        // Both conditions must hold, so only values that really are QObject pointers are dropped.
        if (value.canConvert<QObject *>() && value.metaType().flags().testFlag(QMetaType::PointerToQObject))
            continue;
        if (value.metaType() == QMetaType::fromType<vb::Variant>())
            lines << name + QLatin1Char('=') + vb::CStr(value.value<vb::Variant>());
        else
            lines << name + QLatin1Char('=') + value.toString();
    }
    return lines;
}

// Output order: converter, [source], [dest], then for each job (indexes from 1) its properties,
// then its source item and then its target item. Each item is followed by its own store when
// DifferentDataBase is true, then its columns and its filters. Script modules come last. The
// section titles keep equal values of different objects apart, so two dumps match only when both
// structure and values agree line for line. A null store still writes its title line.
QStringList dumpProject(CConverter &c)
{
    QStringList lines = dumpProperties(&c);
    auto store = [&](const QString &title, CDatabase *db) {
        lines << title;
        if (db)
            lines << dumpProperties(db);
    };
    store(QStringLiteral("[source]"), c.SourceDataBase());
    store(QStringLiteral("[dest]"), c.DestDataBase());
    for (int j = 1; j <= c.Jobs()->Count(); ++j) {
        CJob *job = c.Jobs()->Item(j);
        lines << QStringLiteral("[job %1]").arg(j) << dumpProperties(job);
        for (CJobItem *item : {job->JobSource(), job->JobDest()}) {
            lines << QStringLiteral("[item]") << dumpProperties(item);
            if (item->DifferentDataBase())
                store(QStringLiteral("[own store]"), item->Database());
            for (CJobItemColumn *column : item->Columns()->Columns())
                lines << QStringLiteral("[column]") << dumpProperties(column);
            for (int f = 1; f <= item->Filters()->Count(); ++f)
                lines << QStringLiteral("[filter]") << dumpProperties(item->Filters()->Item(f));
        }
    }
    for (int m = 1; m <= c.ScriptModules()->Count(); ++m)
        lines << QStringLiteral("[module]") << dumpProperties(c.ScriptModules()->Item(m));
    return lines;
}

// Opening WriteOnly truncates an existing file. When the file cannot be opened, nothing is written
// and nothing is reported, so callers see such a failure only through later checks.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace testsupport

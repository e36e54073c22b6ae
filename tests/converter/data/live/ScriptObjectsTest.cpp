// The model as record scripts reach it by name: the collections under its lists, and
// Nothing or an object of the wrong kind wherever a member needs an object. Each case
// runs a real script against a project on SQLite stores; the process lives, the script
// sees the error and the project stays whole.

#include "LiveStores.h"
#include "converter/QtTestPrinters.h"
#include "converter/data/COutLook.h"
#include "converter/data/CRecordset.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CDatabaseObject.h"
#include "converter/model/CDatabaseObjectField.h"
#include "converter/model/CDatabaseObjectFields.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemFilter.h"
#include "converter/model/CLogs.h"
#include "converter/model/CDatabaseObjects.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/CJobItemFilters.h"
#include "converter/model/CJobs.h"
#include "converter/model/CScriptModule.h"
#include "converter/model/CScriptModules.h"
#include "platform/script/ScriptControl.h"

#include <QCoreApplication>
#include <QMetaProperty>

using namespace livetest;

namespace {

class ScriptObjectsTest : public ConverterTest
{
protected:
    void SetUp() override { buildProject(QString()); }

    // Two tables in the source, one job for each; a project built anew goes into stores
    // of their own, named with the tag.
    void buildProject(const QString &tag)
    {
        // Clearing a store makes it a source again, as a new converter's target is not.
        m_converter.Clear();
        target().setDatabaseDirection(dbdTarget);
        ASSERT_EQ(openStore(source(), Kind::Access, QStringLiteral("quelle%1.mdb").arg(tag)), QString());
        ASSERT_EQ(openStore(target(), Kind::Access, QStringLiteral("ziel%1.mdb").arg(tag)), QString());
        exec(source(), QStringLiteral("CREATE TABLE kunden (nr INTEGER, name VARCHAR(40))"));
        exec(source(), QStringLiteral("CREATE TABLE orte (plz VARCHAR(5), ort VARCHAR(40))"));
        ASSERT_EQ(source().Reload(false, false, nullptr, nullptr), QString());
        source().CopyDataBaseObjectsToJobs();
        ASSERT_EQ(m_converter.Jobs()->Count(), 2);
        m_converter.ScriptModules()->Add()->Name = QStringLiteral("Modul");
    }

    // Runs code (the body of a function that answers R) in the language; the answer, or
    // "error N" for an error that left the script.
    QString run(const QString &language, const QString &body)
    {
        script::ScriptControl control;
        control.setLanguage(language);
        control.AddObject(QStringLiteral("Converter"), &m_converter);
        const bool vbScript = language == QLatin1String("VBScript");
        try {
            control.AddCode(vbScript ? QStringLiteral("Function Probe()\r\nDim R\r\n") + body
                                           + QStringLiteral("\r\nProbe = R\r\nEnd Function\r\n")
                                     : QStringLiteral("function Probe() {\nvar R;\n") + body + QStringLiteral("\nreturn R;\n}\n"));
            return vb::CStr(control.Run(QStringLiteral("Probe")));
        } catch (const vb::Error &error) {
            return QStringLiteral("error %1 %2").arg(error.number()).arg(error.description());
        }
    }

    // The parts of the project that every case must leave as they were.
    QString projectShape()
    {
        return run(QStringLiteral("VBScript"),
                   QStringLiteral("R = Converter.Jobs.Count & \"|\" & Converter.Jobs(1).JobSource.Columns.Count & \"|\" & "
                                  "Converter.Jobs(2).JobDest.ItemObjectName & \"|\" & Converter.SourceDataBase.Objects.Count & \"|\" & "
                                  "Converter.ScriptModules.Count & \"|\" & Converter.DestDataBase.DatabaseDirection"));
    }
};

// The keyed collections under the lists, got and set by name: what the collection holds
// is what the list holds, an item added to it is the list's, and a list given another
// list's collection holds the same one.
TEST_F(ScriptObjectsTest, CollectionsUnderTheListsAreReachedByName)
{
    struct Case
    {
        const char *list;       // a list of the project
        const char *member;     // its collection
        const char *itemClass;  // what the collection takes
        const char *listClass;
    };
    const Case cases[] = {
        {"Converter.Jobs(1).JobSource.Columns", "Columns", "CJobItemColumn", "CJobItemColumns"},
        {"Converter.ScriptModules", "Objects", "CScriptModule", "CScriptModules"},
        {"Converter.SourceDataBase.Objects", "Objects", "CDatabaseObject", "CDatabaseObjects"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        const QString list = QString::fromLatin1(c.list);
        const QString member = QString::fromLatin1(c.member);
        const QString body = QStringLiteral(
            "Dim L, C, N, X, names, other\r\n"
            "Set L = %1\r\n"
            "Set C = L.%2\r\n"
            "N = C.Count\r\n"
            "For Each X In C\r\n  names = names & X.Name & \",\"\r\nNext\r\n"
            "Set X = CreateObject(\"drConverter.%3\")\r\n"
            "X.Name = \"Neu\"\r\n"
            "C.Add X, \"neu\"\r\n"
            "Set other = CreateObject(\"drConverter.%4\")\r\n"
            "Set other.%2 = C\r\n"
            "other.Item(\"neu\").Name = \"Geteilt\"\r\n"
            "R = (N = L.Count - 1) & \"|\" & (names <> \"\") & \"|\" & L.Item(\"neu\").Name & \"|\" & other.Count & \"|\" & (C(1) Is L(1))")
                                 .arg(list, member, QLatin1String(c.itemClass), QLatin1String(c.listClass));
        const QString answer = run(QStringLiteral("VBScript"), body);
        const QString count = run(QStringLiteral("VBScript"), QStringLiteral("R = %1.Count").arg(list));
        EXPECT_EQ(answer, QStringLiteral("True|True|Geteilt|%1|True").arg(count));

        // The script's own list is gone with its control; the project's keeps the items.
        EXPECT_EQ(run(QStringLiteral("VBScript"), QStringLiteral("R = %1.Item(\"neu\").Name").arg(list)),
                  QStringLiteral("Geteilt"));

        const QString refusals = QStringLiteral(
            "On Error Resume Next\r\n"
            "Set %1.%2 = Nothing\r\nR = Err.Number\r\nErr.Clear\r\n"
            "Set %1.%2 = Converter.Jobs(1).JobSource.Filters\r\nR = R & \"|\" & Err.Number\r\nErr.Clear\r\n"
            "%1.%2.Add Converter\r\nR = R & \"|\" & Err.Number\r\nErr.Clear\r\n"
            "%1.%2.Add Nothing\r\nR = R & \"|\" & Err.Number\r\nErr.Clear\r\n"
            "%1.%2.Add %1(1)\r\nR = R & \"|\" & Err.Number")
                                     .arg(list, member);
        EXPECT_EQ(run(QStringLiteral("VBScript"), refusals), QStringLiteral("91|13|13|91|5"));
    }
}

// Nothing, an object of another class, an object that belongs to another part of the
// model, or the converter itself where a member needs an object: the script gets the
// error, the member changes nothing, and what the member would have used still works.
TEST_F(ScriptObjectsTest, NothingAndWrongObjectsRaiseAndChangeNothing)
{
    struct Case
    {
        const char *statement;
        int error;
        const char *after;      // an expression that uses what the statement would have changed
        const char *expected;
    };
    const Case cases[] = {
        {"Set Converter.SourceDataBase.Objects = Nothing", 91,
         "IsEmpty(Converter.SourceDataBase.Objects.Clear()) & Converter.SourceDataBase.Reload(False, False, Nothing, Nothing) & "
         "Converter.SourceDataBase.Objects.Count",
         "True2"},
        {"Set Converter.SourceDataBase.Objects = Converter.DestDataBase.Objects", 5,
         "Converter.SourceDataBase.Objects Is Converter.DestDataBase.Objects", "False"},
        {"Set Converter.SourceDataBase.Objects = Converter", 13, "Converter.SourceDataBase.Objects.Count", "2"},
        {"Set Converter.SourceDataBase.Objects(1).Fields = Nothing", 91,
         "Converter.SourceDataBase.Objects(1).Fields.Count", "2"},
        {"Set Converter.Jobs = Nothing", 91, "Converter.Jobs.Count", "2"},
        {"Set Converter.SourceDataBase = Nothing", 91, "Converter.SourceDataBase.DatabaseTypeString", "Microsoft Access"},
        {"Set Converter.DestDataBase = Converter.SourceDataBase", 5, "Converter.DestDataBase.DatabaseDirection", "2"},
        {"Set Converter.Logs = Nothing", 91, "Converter.Logs.Count", "0"},
        {"Set Converter.Session = Nothing", 91, "TypeName(Converter.Session)", "CSession"},
        {"Set Converter.ScriptModules = Nothing", 91, "Converter.ScriptModules(1).Name", "Modul"},
        {"Set Converter.Jobs(1).JobSource = Nothing", 91, "Converter.Jobs(1).JobSource.ItemObjectName", "kunden"},
        {"Set Converter.Jobs(1).JobDest = Converter.Jobs(2).JobDest", 5, "Converter.Jobs(1).JobDest.ItemObjectName",
         "kunden"},
        {"Set Converter.Jobs(1).JobSource.Columns = Nothing", 91, "Converter.Jobs(1).JobSource.Columns.Count", "2"},
        {"Set Converter.Jobs(1).JobSource.Filters = Converter.Jobs(1).JobSource.Columns", 13,
         "TypeName(Converter.Jobs(1).JobSource.Filters)", "CJobItemFilters"},
        {"Set Converter.Jobs(1).JobSource.Database = Nothing", 91,
         "Converter.Jobs(1).JobSource.Database Is Converter.SourceDataBase", "True"},
        {"Converter.Jobs(1).JobSource.ChangeDataBase Nothing, False, Nothing, Nothing", 91,
         "Converter.Jobs(1).JobSource.DifferentDataBase & Converter.Jobs(1).JobSource.ItemObjectName", "Falsekunden"},
        {"Converter.Jobs.Insert Nothing, 0", 91, "Converter.Jobs.Count", "2"},
        {"Converter.Assign Nothing", 91, "Converter.Jobs.Count", "2"},
        {"Converter.Assign Converter", 5, "Converter.Jobs.Count & Converter.SourceDataBase.Objects.Count", "22"},
        {"Converter.AssignOnNew Nothing", 91, "Converter.Jobs.Count", "2"},
        {"Converter.AssignOnNew Converter", 5, "Converter.Jobs.Count", "2"},
        {"Converter.SelectDatabase Nothing", 91, "Converter.Jobs.Count", "2"},
        {"Converter.SelectDatabase Converter", 13, "Converter.Jobs.Count", "2"},
    };
    const QString shape = projectShape();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statement);
        const QString body = QStringLiteral("On Error Resume Next\r\n%1\r\nR = Err.Number\r\nErr.Clear\r\nR = R & \"|\" & (%2)")
                                 .arg(QLatin1String(c.statement), QLatin1String(c.after));
        EXPECT_EQ(run(QStringLiteral("VBScript"), body), QStringLiteral("%1|%2").arg(c.error).arg(QLatin1String(c.expected)));
        EXPECT_EQ(projectShape(), shape);
    }
}

// Every object-valued property of the model that a script can set, given Nothing and
// given an object of another class: Nothing is refused with 91 or taken (a back
// reference), the other object is refused with 13, and what uses the property afterwards
// (saving the project, validating, generating and opening the jobs, reading the schema)
// raises or answers, never crashes. The property gets its object back after each case.
TEST_F(ScriptObjectsTest, EveryObjectPropertyTakesNothingAndWrongObjectsSafely)
{
    m_converter.Jobs()->Item(vb::Variant(1))->JobSource()->Filters()->Add();
    const QString projectFile = m_dir.filePath(QStringLiteral("Probe.CPF"));
    const QString use = QStringLiteral(
        "Converter.SaveProject \"%1\"\r\n"
        "For Each j In Converter.Jobs\r\n"
        "  j.CheckValidate\r\n"
        "  j.GenerateScript e\r\n"
        "  j.JobSource.GetSourceSQL\r\n"
        "  j.JobSource.OpenRecordSet 1, False, \"\"\r\n"
        "  j.JobDest.GetListFields\r\n"
        "Next\r\n"
        "Converter.SourceDataBase.ObjectByName \"kunden\", e, False\r\n"
        "Converter.DestDataBase.ObjectByName \"kunden\", e, True\r\n")
                            .arg(projectFile);
    const QStringList holders{
        "Converter", "Converter.SourceDataBase", "Converter.DestDataBase", "Converter.SourceDataBase.Objects",
        "Converter.SourceDataBase.Objects(1)", "Converter.SourceDataBase.Objects(1).Fields",
        "Converter.SourceDataBase.Objects(1).Fields(1)", "Converter.Jobs", "Converter.Jobs(1)",
        "Converter.Jobs(1).JobSource", "Converter.Jobs(1).JobDest", "Converter.Jobs(1).JobSource.Columns",
        "Converter.Jobs(1).JobSource.Columns(1)", "Converter.Jobs(1).JobSource.Filters",
        "Converter.Jobs(1).JobSource.Filters(1)", "Converter.ScriptModules", "Converter.ScriptModules(1)"};
    const QString shape = projectShape();
    int properties = 0;
    for (const QString &holder : holders) {
        script::ScriptControl control;
        control.AddObject(QStringLiteral("Converter"), &m_converter);
        control.AddCode(QStringLiteral("Function Holder()\r\nSet Holder = %1\r\nEnd Function\r\n").arg(holder));
        QObject *object = control.Run(QStringLiteral("Holder")).objectValue();
        ASSERT_NE(object, nullptr) << qPrintable(holder);
        const QMetaObject *meta = object->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (!property.isWritable() || !(property.metaType().flags() & QMetaType::PointerToQObject))
                continue;
            ++properties;
            const QString name = QString::fromLatin1(property.name());
            SCOPED_TRACE(qPrintable(holder + u'.' + name));
            const QString body = QStringLiteral(
                "Dim O, keep, wrong, j, e, results\r\n"
                "Set O = %1\r\n"
                "Set keep = O.%2\r\n"
                "If TypeName(keep) = \"CLogs\" Then Set wrong = Converter.Session Else Set wrong = Converter.Logs\r\n"
                "On Error Resume Next\r\n"
                "Set O.%2 = Nothing\r\n"
                "results = Err.Number\r\n"
                "Err.Clear\r\n"
                "%3"
                "Set O.%2 = keep\r\n"
                "Err.Clear\r\n"
                "Set O.%2 = wrong\r\n"
                "results = results & \"|\" & Err.Number & \"|\" & (O.%2 Is keep)\r\n"
                "R = results")
                                     .arg(holder, name, use);
            const QString answer = run(QStringLiteral("VBScript"), body);
            EXPECT_TRUE(answer == QLatin1String("0|13|True") || answer == QLatin1String("91|13|True"))
                << qPrintable(answer);
            EXPECT_EQ(projectShape(), shape);
        }
    }
    EXPECT_GE(properties, 30) << "the walk reached the model's object properties";
}

// JScript reaches the same members: the error number it catches carries the VB error.
TEST_F(ScriptObjectsTest, JScriptCatchesTheSameErrors)
{
    const QString body = QStringLiteral(
        "var n = [];\n"
        "try { Converter.SourceDataBase.Objects = Converter.DestDataBase.Objects; n.push(0); } catch (e) { n.push(e.number & 0xFFFF); }\n"
        "try { Converter.Jobs(1).JobSource = Converter.Jobs(2).JobSource; n.push(0); } catch (e) { n.push(e.number & 0xFFFF); }\n"
        "try { Converter.Assign(Converter); n.push(0); } catch (e) { n.push(e.number & 0xFFFF); }\n"
        "try { Converter.SelectDatabase(Converter); n.push(0); } catch (e) { n.push(e.number & 0xFFFF); }\n"
        "R = n.join('|') + '|' + Converter.ScriptModules.Objects.Count() + '|' + Converter.SourceDataBase.Objects.Objects.Item(2).Name;");
    const QString shape = projectShape();
    EXPECT_EQ(run(QStringLiteral("JScript"), body), QStringLiteral("5|5|5|13|1|orte"));
    EXPECT_EQ(projectShape(), shape);
}

// A converter that a script made and handed to Assign stays a whole converter, and the
// parts it made and gave to the project stay with the project after the script is gone.
TEST_F(ScriptObjectsTest, ObjectsAScriptMadeLiveAsLongAsTheirHolder)
{
    const QString body = QStringLiteral(
        "Dim t, jobs, e\r\n"
        "Set t = CreateObject(\"drConverter.CConverter\")\r\n"
        "t.ProjectName = \"Vorlage\"\r\n"
        "t.Jobs.Add.Caption = \"aus der Vorlage\"\r\n"
        "Converter.Assign t\r\n"
        "t.Clear\r\n"
        "t.Jobs.Add.Caption = \"zweite\"\r\n"
        "Set jobs = CreateObject(\"drConverter.CJobs\")\r\n"
        "jobs.Add.Caption = \"eigene Liste\"\r\n"
        "On Error Resume Next\r\n"
        "Set Converter.Jobs = t.Jobs\r\n"
        "e = Err.Number\r\n"
        "On Error GoTo 0\r\n"
        "Set Converter.Jobs = jobs\r\n"
        "R = e & \"|\" & Converter.ProjectName & \"|\" & t.Jobs.Count & \"|\" & (t.SourceDataBase.Converter Is t) & \"|\" & "
        "(t.Jobs(1).Converter Is t)");
    EXPECT_EQ(run(QStringLiteral("VBScript"), body), QStringLiteral("5|Vorlage|1|True|True"));
    QCoreApplication::processEvents();   // the list the project gave up goes now
    ASSERT_EQ(m_converter.Jobs()->Count(), 1);
    EXPECT_EQ(m_converter.Jobs()->Item(vb::Variant(1))->Caption, QStringLiteral("eigene Liste"));
    EXPECT_EQ(m_converter.SourceDataBase()->Converter(), &m_converter);
    EXPECT_EQ(m_converter.DestDataBase()->DatabaseDirection(), dbdTarget);
}

} // namespace

namespace {

// One call of a member by name with stand-in arguments: Nothing (or the object given)
// where it takes an object, an empty text in a variable, 0, False and 1; "" for a member
// that a script cannot call (its parameters have no VB form).
QString callWithStandIns(const QString &holder, const QMetaMethod &method, const QString &object)
{
    QStringList arguments;
    for (int i = 0; i < method.parameterCount(); ++i) {
        // A parameter that the member writes back comes as its type with "&".
        const QByteArray typeName = method.parameterTypes().at(i);
        const QMetaType type = QMetaType::fromName(typeName.endsWith('&') ? typeName.chopped(1) : typeName);
        if (type.flags() & QMetaType::PointerToQObject)
            arguments << object;
        else if (type.id() == QMetaType::QString)
            arguments << QStringLiteral("s");
        else if (type.id() == QMetaType::Bool)
            arguments << QStringLiteral("b");
        else if (type.id() == QMetaType::Int || type.id() == QMetaType::Short || type.id() == QMetaType::Long)
            arguments << QStringLiteral("0");
        else if (type == QMetaType::fromType<vb::Variant>())
            arguments << QStringLiteral("1");
        else
            return {};
    }
    return QStringLiteral("%1.%2 %3").arg(holder, QString::fromLatin1(method.name()), arguments.join(QStringLiteral(", ")));
}

} // namespace

// Every member that a script can call, on an object the script made (whose converter,
// store and lists are missing) and on the project's own, with Nothing and with the
// converter where it takes an object: it answers or raises, and the process lives.
TEST_F(ScriptObjectsTest, EveryMemberTakesNothingAndMissingParts)
{
    const QStringList windows{"EditNew", "EditProjekt", "JobEdit", "SelectDatabase", "SelectDatabaseSource",
                              "SelectDatabaseDest", "Execute"};
    struct Class
    {
        const char *name;
        const QMetaObject *meta;
        const char *projectsOwn;
    };
    const Class classes[] = {
        {"CConverter", &CConverter::staticMetaObject, "Converter"},
        {"CJobs", &CJobs::staticMetaObject, "Converter.Jobs"},
        {"CJob", &CJob::staticMetaObject, "Converter.Jobs(1)"},
        {"CJobItem", &CJobItem::staticMetaObject, "Converter.Jobs(1).JobSource"},
        {"CJobItemColumns", &CJobItemColumns::staticMetaObject, "Converter.Jobs(1).JobDest.Columns"},
        {"CJobItemColumn", &CJobItemColumn::staticMetaObject, "Converter.Jobs(1).JobDest.Columns(1)"},
        {"CJobItemFilters", &CJobItemFilters::staticMetaObject, "Converter.Jobs(1).JobSource.Filters"},
        {"CJobItemFilter", &CJobItemFilter::staticMetaObject, "Converter.Jobs(1).JobSource.Filters(1)"},
        {"CScriptModules", &CScriptModules::staticMetaObject, "Converter.ScriptModules"},
        {"CScriptModule", &CScriptModule::staticMetaObject, "Converter.ScriptModules(1)"},
        {"CLogs", &CLogs::staticMetaObject, "Converter.Logs"},
        {"CDatabase", &CDatabase::staticMetaObject, "Converter.DestDataBase"},
        {"CDatabaseObjects", &CDatabaseObjects::staticMetaObject, "Converter.SourceDataBase.Objects"},
        {"CDatabaseObject", &CDatabaseObject::staticMetaObject, "Converter.SourceDataBase.Objects(1)"},
        {"CDatabaseObjectFields", &CDatabaseObjectFields::staticMetaObject, "Converter.SourceDataBase.Objects(1).Fields"},
        {"CDatabaseObjectField", &CDatabaseObjectField::staticMetaObject,
         "Converter.SourceDataBase.Objects(1).Fields(1)"},
        {"COutLook", &COutLook::staticMetaObject, nullptr},
        {"CRecordset", &CRecordset::staticMetaObject, nullptr},
    };
    int calls = 0;
    int projects = 0;
    for (const Class &c : classes) {
        for (const bool fresh : {true, false}) {
            if (!fresh && !c.projectsOwn)
                continue;
            if (!fresh) {
                // The calls before may have emptied the project.
                buildProject(QString::number(++projects));
                m_converter.Jobs()->Item(vb::Variant(1))->JobSource()->Filters()->Add();
            }
            QString body = QStringLiteral("Dim O, s, b\r\n");
            body += fresh ? QStringLiteral("Set O = CreateObject(\"drConverter.%1\")\r\n").arg(QLatin1String(c.name))
                          : QStringLiteral("Set O = %1\r\n").arg(QLatin1String(c.projectsOwn));
            body += QStringLiteral("On Error Resume Next\r\n");
            for (int i = c.meta->methodOffset(); i < c.meta->methodCount(); ++i) {
                const QMetaMethod method = c.meta->method(i);
                if (method.methodType() != QMetaMethod::Method || method.access() != QMetaMethod::Public
                    || windows.contains(QString::fromLatin1(method.name())))
                    continue;
                for (const char *object : {"Nothing", "Converter"}) {
                    const QString call = callWithStandIns(QStringLiteral("O"), method, QLatin1String(object));
                    if (call.isEmpty())
                        continue;
                    body += QStringLiteral("s = \"%1\"\r\nb = False\r\n%2\r\nErr.Clear\r\n")
                                .arg(m_dir.filePath(QStringLiteral("probe.xml")), call);
                    ++calls;
                }
            }
            body += QStringLiteral("R = \"lebt\"");
            SCOPED_TRACE(qPrintable(QString::fromLatin1(c.name) + (fresh ? " (new)" : " (project)")));
            EXPECT_EQ(run(QStringLiteral("VBScript"), body), QStringLiteral("lebt"));
        }
    }
    EXPECT_GE(calls, 100);
}

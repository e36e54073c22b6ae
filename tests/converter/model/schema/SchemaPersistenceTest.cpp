/*
 * Checks that a converter's database schema survives a save to and a load from a project file, and
 * how the object and field lists read and write their XML. The first test saves a CConverter with
 * source and destination objects through SaveProject, reloads it with LoadProject, and then
 * inspects the raw file with pugixml. The other tests put hand-written XML into the converter's
 * document through useDocument and call the lists' Load and Save directly. The save and load calls
 * return a report text, which the tests expect to be empty when nothing went wrong.
 */
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CDatabaseObjects.h"
#include "converter/model/CXMLADO.h"

#include <QFile>
#include <QTemporaryDir>

#include "converter/QtTestPrinters.h"

#include <gtest/gtest.h>

namespace {

// Compares strings as std::string, so EXPECT_EQ failures print the text itself.
std::string text(const QString &value)
{
    return value.toStdString();
}

// Collects attribute names in document order; comparing the result with a QStringList checks the
// order as well as the set.
QStringList attributeNames(const pugi::xml_node &node)
{
    QStringList names;
    for (const pugi::xml_attribute &attribute : node.attributes())
        names << QString::fromUtf8(attribute.name());
    return names;
}

// Collects child element names, also in document order.
QStringList childNames(const pugi::xml_node &node)
{
    QStringList names;
    for (const pugi::xml_node &child : node.children())
        names << QString::fromUtf8(child.name());
    return names;
}

class SchemaPersistenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Points the config home at the fresh temporary folder, so whatever the converter looks up
        // there starts empty and the real user's settings stay untouched.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Puts an XML text in place of the converter's project document.
    void useDocument(CConverter &converter, const char *xml)
    {
        auto document = std::make_shared<pugi::xml_document>();
        // The load must succeed before the document is swapped in, so a typo in a test's XML fails
        // here instead of leaving an empty document.
        ASSERT_TRUE(document->load_string(xml));
        converter.XMLLib()->setXMLDoc(document);
    }

    QTemporaryDir m_dir;
};

TEST_F(SchemaPersistenceTest, SchemaTravelsThroughTheProjectFile)
{
    // Umlauts, both quote kinds, brackets and <> check that the SQL text reaches the file and
    // comes back unchanged.
    const QString sql = QStringLiteral("SELECT 'Äpfel' AS \"Größe\" FROM [Bücher] WHERE a <> 'x'");
    CConverter original;
    original.ProjectName = QStringLiteral("Schema");
    CDatabase *source = original.SourceDataBase();
    source->setDatabaseType(dbtAccess);
    source->DatabaseFileName = QStringLiteral("/daten/Lager.mdb");
    // Three objects with different types and visibility, and names with umlauts, an apostrophe and
    // doubled spaces; each object gets one field with the same name.
    const struct
    {
        QString name;
        int type;
        bool visible;
        QString sql;
    } objects[] = {
        {QStringLiteral("Bücher Übersicht"), dboTable, true, sql},
        {QStringLiteral("O'Brien's Liste"), dboView, false, QString()},
        {QStringLiteral("  Kunden  Nr  "), dboStoredProcedure, true, QStringLiteral("EXEC x 'ü'")},
    };
    for (const auto &o : objects) {
        CDatabaseObject *object = source->Objects()->Add();
        object->Name = o.name;
        object->ObjectType = o.type;
        object->Visible = o.visible;
        object->SQL = o.sql;
        CDatabaseObjectField *field = object->Fields()->Add();
        field->Name = field->ColumnName = QStringLiteral("Straße 'A'");
        field->FieldType = 202;
    }
    original.DestDataBase()->setDatabaseType(dbtAccess);
    // One destination object checks that the target store's list is saved and loaded apart from
    // the source's list.
    original.DestDataBase()->Objects()->Add()->Name = QStringLiteral("Ziel Ä");

    const QString file = path(QStringLiteral("Schema Test.CPF"));
    // SaveProject returns an empty text on success; any other text is an error report.
    ASSERT_EQ(text(original.SaveProject(file)), "");
    // Saving leaves the object's texts as they were.
    EXPECT_EQ(text(source->Objects()->Item(vb::Variant(1))->SQL), text(sql));

    CConverter loaded;
    ASSERT_EQ(text(loaded.LoadProject(file)), "");
    CDatabaseObjects *list = loaded.SourceDataBase()->Objects();
    ASSERT_EQ(list->Count(), 3);
    // Items are addressed from 1, and Index and Key follow each item's position.
    for (int i = 0; i < 3; ++i) {
        const CDatabaseObject *object = list->Item(vb::Variant(i + 1));
        EXPECT_EQ(object->Index, i + 1);
        EXPECT_EQ(object->Key, QString::number(i + 1));
        EXPECT_EQ(text(object->Name), text(objects[i].name));
        EXPECT_EQ(object->ObjectType, objects[i].type);
        EXPECT_EQ(object->Visible, objects[i].visible);
        EXPECT_EQ(text(object->SQL), text(objects[i].sql));
        // Each loaded object points back to the converter and store that loaded it, not to the
        // ones that saved it.
        EXPECT_EQ(object->Converter(), &loaded);
        EXPECT_EQ(object->Database(), loaded.SourceDataBase());
        // Columns are read from the live store when first needed, not from the file.
        EXPECT_EQ(object->Fields()->Count(), 0);
    }
    ASSERT_EQ(loaded.DestDataBase()->Objects()->Count(), 1);
    EXPECT_EQ(text(loaded.DestDataBase()->Objects()->Item(vb::Variant(1))->Name), "Ziel Ä");

    // The file holds the schema in the project's form.
    pugi::xml_document document;
    // The file is read with plain pugixml, whose XPath is case-sensitive, so these paths use the
    // upper-case element names the project writes.
    ASSERT_TRUE(document.load_file(QFile::encodeName(file).constData()));
    const pugi::xml_node list0 = document.select_node("/PROJECT/DATABASESOURCE/OBJECTS").node();
    ASSERT_TRUE(list0);
    EXPECT_STREQ(list0.attribute("COUNT").value(), "3");
    const pugi::xml_node object = list0.first_child();
    // QStringList equality compares order, so this fixes both which attributes are written and
    // their sequence.
    EXPECT_EQ(attributeNames(object),
              QStringList({"INDEX", "NAME", "OBJECTTYPE", "KEY", "VISIBLE"}));
    EXPECT_EQ(childNames(object), QStringList({"SQL", "FIELDS"}));
    // Object names are written with umlauts escaped between @ signs (Ü as @Ue@, ü as @ue@), while
    // the object keeps its plain name in memory.
    EXPECT_STREQ(object.attribute("NAME").value(), "B@ue@cher @Ue@bersicht");
    EXPECT_STREQ(object.attribute("VISIBLE").value(), "TRUE");
    // The SQL sits in a CDATA section, so quotes and <> in it need no escaping.
    EXPECT_EQ(object.child("SQL").first_child().type(), pugi::node_cdata);
    const pugi::xml_node field = object.child("FIELDS").first_child();
    EXPECT_STREQ(object.child("FIELDS").attribute("COUNT").value(), "1");
    // Sizes, scale, precision and status are written even though the test set only the name,
    // column name and type.
    EXPECT_EQ(attributeNames(field),
              QStringList({"INDEX", "KEY", "NAME", "COLUMNNAME", "COLUMNWIDTH", "ACTUALSIZE", "DEFINEDSIZE",
                           "NUMERICSCALE", "PRECISION", "STATUS", "FIELDTYPE"}));
    // Field names keep their UTF-8 bytes, without the @ escape used for object names; the literal
    // is split so that the hex escape does not swallow the following e.
    EXPECT_STREQ(field.attribute("NAME").value(), "Stra\xc3\x9f" "e 'A'");
    EXPECT_STREQ(field.attribute("FIELDTYPE").value(), "202");
}

TEST_F(SchemaPersistenceTest, EmptySchemaSavesACountOfNought)
{
    CConverter converter;
    CDatabaseObjects *list = converter.SourceDataBase()->Objects();
    CXMLADO *xml = converter.XMLLib();
    // Builds Project/Objects by hand in the converter's own document, so that Load below resolves
    // its path there.
    pugi::xml_node project = CXMLADO::AppendChild(*converter.document(), xml->CreateElement(QStringLiteral("Project")));
    pugi::xml_node element = CXMLADO::AppendChild(project, xml->CreateElement(QStringLiteral("Objects")));
    // An empty list still writes COUNT, as 0, and adds no children.
    EXPECT_EQ(text(list->Save(element)), "");
    EXPECT_STREQ(element.attribute("COUNT").value(), "0");
    EXPECT_FALSE(element.first_child());
    EXPECT_EQ(text(list->Load(QStringLiteral("/Project/Objects"))), "");
    EXPECT_EQ(list->Count(), 0);
    // A path that matches nothing is not an error; the report stays empty.
    EXPECT_EQ(text(list->Load(QStringLiteral("/Project/Fehlt"))), "");
}

TEST_F(SchemaPersistenceTest, LoadingTakesDefaultsAppendsAndReportsABadElement)
{
    CConverter converter;
    // COUNT says 9, and the first object claims INDEX 7 and KEY x; the checks below show that the
    // list uses the elements present and their positions instead.
    useDocument(converter, R"(<PROJECT><OBJECTS COUNT="9">
        <OBJECT INDEX="7" KEY="x" NAME="Ohne Typ"><SQL><![CDATA[SELECT @ae@]]></SQL>
          <FIELDS COUNT="1"><FIELD NAME="F"/></FIELDS></OBJECT>
        <OBJECT NAME="Kaputt" OBJECTTYPE="2" VISIBLE="vielleicht"/>
        <OBJECT NAME="Unsichtbar" OBJECTTYPE="2" VISIBLE="false"/>
      </OBJECTS></PROJECT>)");
    CDatabaseObjects *list = converter.SourceDataBase()->Objects();

    // The last element's text is the result; a bad one does not stop the others.
    EXPECT_EQ(text(list->Load(QStringLiteral("/Project/Objects"))), "");
    ASSERT_EQ(list->Count(), 3);
    const CDatabaseObject *first = list->Item(vb::Variant(1));
    EXPECT_EQ(first->Index, 1);
    EXPECT_EQ(first->Key, QStringLiteral("1"));
    // A missing OBJECTTYPE reads as 0, and a missing VISIBLE reads as true.
    EXPECT_EQ(first->ObjectType, 0);
    EXPECT_TRUE(first->Visible);
    // The CDATA text is unescaped the same way as names, so @ae@ becomes ä.
    EXPECT_EQ(text(first->SQL), "SELECT ä");
    // The FIELDS element in the file is not read into the object.
    EXPECT_EQ(first->Fields()->Count(), 0);
    const CDatabaseObject *broken = list->Item(vb::Variant(2));
    EXPECT_EQ(text(broken->Name), "Kaputt");
    // The element with the unreadable VISIBLE value is still created with its name and type.
    EXPECT_EQ(broken->ObjectType, dboView);
    // A lowercase false is accepted.
    EXPECT_FALSE(list->Item(vb::Variant(3))->Visible);

    // A bad flag takes its default and costs the element nothing else.
    CDatabaseObject *again = list->Add();
    // Object[2] is the second OBJECT element, the one whose VISIBLE is vielleicht; loading it
    // alone into a fresh item shows its own report.
    const QString report = again->Load(converter.XMLLib()->FindNode(QStringLiteral("/Project/Objects/Object[2]")));
    EXPECT_EQ(text(report), "");
    EXPECT_EQ(text(again->Name), "Kaputt");
    EXPECT_TRUE(again->Visible);

    // Loading again appends, numbering on.
    list->Load(QStringLiteral("/Project/Objects"));
    // Three items from the first load, the one added by hand and three more: each Load adds to the
    // list instead of replacing it.
    ASSERT_EQ(list->Count(), 7);
    // Keys keep following positions across loads, so the seventh item gets 7, and the fifth item
    // is the first element read again.
    EXPECT_EQ(list->Item(vb::Variant(7))->Key, QStringLiteral("7"));
    EXPECT_EQ(text(list->Item(vb::Variant(5))->Name), "Ohne Typ");
}

TEST_F(SchemaPersistenceTest, FieldsTravelWithTheirDefaultsAndReportABadValue)
{
    CConverter converter;
    // The first field sets every attribute, the second only a name, and the third has NUMERICSCALE
    // 300 between a value that is read and one that is not.
    useDocument(converter, R"(<PROJECT><FIELDS>
        <FIELD INDEX="4" KEY="4" NAME="Gr@oe@sse" COLUMNNAME="Groesse" ACTUALSIZE="3" DEFINEDSIZE="10"
               NUMERICSCALE="2" PRECISION="12" STATUS="1" FIELDTYPE="131"/>
        <FIELD NAME="Nackt"/>
        <FIELD NAME="Zu gross" DEFINEDSIZE="5" NUMERICSCALE="300" FIELDTYPE="3"/>
      </FIELDS></PROJECT>)");
    CDatabaseObjectFields fields;
    // The list has no store here, so the converter must be set before Load; Load looks up its path
    // in that converter's document.
    fields.setConverter(&converter);

    const QString report = fields.Load(QStringLiteral("/Project/Fields"));
    // The report is German text naming the error number and the element being read; on failure the
    // whole report is printed.
    EXPECT_TRUE(report.contains(QStringLiteral("Fehler Nr.: 6"))) << text(report);
    EXPECT_TRUE(report.contains(QStringLiteral("Ausgeführte Aktion: Lese : FIELD"))) << text(report);
    ASSERT_EQ(fields.Count(), 3);
    const CDatabaseObjectField *full = fields.Item(vb::Variant(1));
    EXPECT_EQ(full->Index, 1);
    EXPECT_EQ(full->ColumnName, QStringLiteral("Groesse"));
    // COLUMNWIDTH is not in the file, so the default 20 shows.
    EXPECT_EQ(full->ColumnWidth, QStringLiteral("20"));
    EXPECT_EQ(full->ActualSize, 3);
    EXPECT_EQ(full->DefinedSize, 10);
    EXPECT_EQ(full->NumericScale, 2);
    EXPECT_EQ(full->Precision, 12);
    EXPECT_EQ(full->Status, 1);
    EXPECT_EQ(full->FieldType, 131);
    // A field without FIELDTYPE gets 13.
    EXPECT_EQ(fields.Item(vb::Variant(2))->FieldType, 13);
    // Values read before the bad one stay.
    const CDatabaseObjectField *broken = fields.Item(vb::Variant(3));
    EXPECT_EQ(broken->DefinedSize, 5);
    // The file's FIELDTYPE of 3 is not taken, so reading the third field stopped before it, while
    // DEFINEDSIZE, read earlier, is kept.
    EXPECT_EQ(broken->FieldType, 13);

    // What the list writes, it reads back.
    pugi::xml_node project = converter.XMLLib()->FindNode(QStringLiteral("/Project"));
    pugi::xml_node copy = CXMLADO::AppendChild(project, converter.XMLLib()->CreateElement(QStringLiteral("Kopie")));
    // A name with an umlaut and both kinds of quotes checks attribute escaping on the way out.
    fields.Item(vb::Variant(1))->Name = QStringLiteral("Größe 'x' \"y\"");
    EXPECT_EQ(text(fields.Save(copy)), "");
    CDatabaseObjectFields reread;
    reread.setConverter(&converter);
    // Reading the saved copy gives no report and the same values, the once-bad field included.
    EXPECT_EQ(text(reread.Load(QStringLiteral("/Project/Kopie"))), "");
    ASSERT_EQ(reread.Count(), 3);
    EXPECT_EQ(text(reread.Item(vb::Variant(1))->Name), "Größe 'x' \"y\"");
    EXPECT_EQ(reread.Item(vb::Variant(1))->Precision, 12);
    EXPECT_EQ(reread.Item(vb::Variant(3))->DefinedSize, 5);
}

} // namespace

/*
 * Exercises CXMLADO, a helper that builds and reads a pugixml document it shares with the test.
 * Element and attribute names are stored in upper case, with spaces turned into underscores and
 * umlauts spelled out (Größe becomes GROESSE). Text and attribute values store umlauts as tokens
 * such as @ue@, and the read methods turn them back. Several methods take their QString arguments
 * by reference and write the stored form back into them, which the tests check alongside the tree.
 * Path lookups accept mixed case, and a recordset row can be turned into one element with a child
 * per field.
 */
#include "converter/model/CXMLADO.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"

#include "platform/vb/Error.h"

#include "converter/QtTestPrinters.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

// Before each test the fixture builds PROJECT with one JOBS child and hands the same shared
// document to the helper. Nodes the test appends through project or jobs are therefore visible to
// the helper's lookups.
class XmlHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        doc = std::make_shared<pugi::xml_document>();
        project = doc->append_child("PROJECT");
        jobs = project.append_child("JOBS");
        xml.setXMLDoc(doc);
    }

    XmlDocumentPtr doc;
    pugi::xml_node project;
    pugi::xml_node jobs;
    CXMLADO xml;
};

TEST_F(XmlHelperTest, CreateElementWritesNameFormsAndCodedTextBackIntoItsArguments)
{
    QString name = QStringLiteral("Spalte Größe");
    QString attribute = QStringLiteral("Kunden Nr");
    QString text = QStringLiteral("Müller");
    // The name and text arguments are overwritten with what was stored: "Spalte Größe" becomes
    // "SPALTE_GROESSE" and "Müller" becomes "M@ue@ller". The attribute argument lands in a NAME
    // attribute as KUNDEN_NR.
    pugi::xml_node element = xml.CreateElement(name, attribute, text);
    EXPECT_STREQ(element.name(), "SPALTE_GROESSE");
    EXPECT_STREQ(element.attribute("NAME").value(), "KUNDEN_NR");
    EXPECT_STREQ(element.text().get(), "M@ue@ller");
    EXPECT_EQ(name, QStringLiteral("SPALTE_GROESSE"));
    EXPECT_EQ(text, QStringLiteral("M@ue@ller"));

    QString plain = QStringLiteral("Jobs"), none, empty;
    // Empty attribute and text arguments add neither a NAME attribute nor a text child.
    pugi::xml_node bare = xml.CreateElement(plain, none, empty);
    EXPECT_EQ(plain, QStringLiteral("JOBS"));
    EXPECT_TRUE(bare.first_attribute().empty());
    EXPECT_FALSE(bare.first_child());
}

TEST_F(XmlHelperTest, DetachedElementsNeverReachTheDocumentUntilAppended)
{
    // A created element is detached, so the mixed-case path below finds nothing until AppendChild
    // puts it under JOBS.
    pugi::xml_node element = xml.CreateElement(QStringLiteral("Job"));
    EXPECT_EQ(xml.documentElement(), project);
    EXPECT_FALSE(xml.FindNode(QStringLiteral("/Project/Jobs/Job")));
    CXMLADO::AppendChild(jobs, element);
    EXPECT_EQ(xml.FindNode(QStringLiteral("/Project/Jobs/Job")), element);

    // This element is created and never appended. After DiscardDetached the document still has
    // exactly one top-level child, PROJECT.
    xml.CreateElement(QStringLiteral("Vergessen"));
    xml.DiscardDetached();
    int children = 0;
    for (const pugi::xml_node &child : doc->children()) {
        Q_UNUSED(child);
        ++children;
    }
    EXPECT_EQ(children, 1);
}

TEST_F(XmlHelperTest, AttributesCarryUmlautTokensAndFallBackToTrimmedDefaults)
{
    // The name is stored as CAPTION, and Ä becomes @Ae@ with its capital kept, while ß stays as it
    // is. Reading with "caption" still finds it and turns the token back.
    xml.WriteNodeAttribute(jobs, QStringLiteral("Caption"), QStringLiteral("Straße Ä"));
    EXPECT_STREQ(jobs.attribute("CAPTION").value(), "Straße @Ae@");
    EXPECT_EQ(xml.ReadAttribute(jobs, QStringLiteral("caption"), vb::Variant(QString())), QStringLiteral("Straße Ä"));
    // A missing attribute yields the default trimmed, so "  7 " gives "7". A null default gives an
    // empty string.
    EXPECT_EQ(xml.ReadAttribute(jobs, QStringLiteral("Fehlt"), vb::Variant(QStringLiteral("  7 "))), QStringLiteral("7"));
    EXPECT_EQ(xml.ReadAttribute(jobs, QStringLiteral("Fehlt"), vb::Variant::null()), QString());
    // An attribute that exists but is empty returns its empty value, not the default "x".
    jobs.append_attribute("LEER") = "";
    EXPECT_EQ(xml.ReadAttribute(jobs, QStringLiteral("Leer"), vb::Variant(QStringLiteral("x"))), QString());

    QString attributeName = QStringLiteral("Größe x");
    xml.WriteNodeAttribute(jobs, attributeName, QStringLiteral("1"));
    EXPECT_EQ(attributeName, QStringLiteral("GROESSE_X"));
}

TEST_F(XmlHelperTest, ReadNodeAndFindNode)
{
    // FindNode reports in start the node the search began from, here PROJECT. It also rewrites
    // path to its upper-case form.
    QString path = QStringLiteral("/Project/Jobs");
    pugi::xml_node start;
    EXPECT_EQ(xml.FindNode(path, start), jobs);
    EXPECT_EQ(start, project);
    EXPECT_EQ(path, QStringLiteral("/PROJECT/JOBS"));

    CXMLADO::AppendChild(project, xml.CreateElement(QStringLiteral("Leer")));
    CXMLADO::AppendChild(project, xml.CreateElement(QStringLiteral("Name"), QString(), QStringLiteral("Bücher")));
    // An element with no text falls back to the default, and a missing one does too. The Variant 5
    // is returned as the string "5".
    EXPECT_EQ(xml.ReadNode(QStringLiteral("/Project/Name"), {}, vb::Variant(QStringLiteral("d"))), QStringLiteral("Bücher"));
    EXPECT_EQ(xml.ReadNode(QStringLiteral("/Project/Leer"), {}, vb::Variant(QStringLiteral("d"))), QStringLiteral("d"));
    EXPECT_EQ(xml.ReadNode(QStringLiteral("/Project/Fehlt"), {}, vb::Variant(5)), QStringLiteral("5"));
    // A malformed path yields a null node instead of throwing.
    EXPECT_FALSE(xml.FindNode(QStringLiteral("[kein Pfad")));
}

TEST_F(XmlHelperTest, CDataHoldingTheEndMarkerReadsBackWhole)
{
    // The text holds "]]>" twice, which cannot stand inside a single CDATA section. The round trip
    // through save and a fresh parse must still return it whole.
    const QString script = QStringLiteral("a]]>b ]]]]> ä");
    pugi::xml_node element = CXMLADO::AppendChild(project, xml.CreateCData(QStringLiteral("Script"), script));
    pugi::xml_node empty = CXMLADO::AppendChild(project, xml.CreateCData(QStringLiteral("Leer"), QString()));
    // Empty text still produces a CDATA child, not a bare element.
    EXPECT_EQ(empty.first_child().type(), pugi::node_cdata);

    std::ostringstream out;
    doc->save(out);
    pugi::xml_document reloaded;
    ASSERT_TRUE(reloaded.load_string(out.str().c_str()));
    CXMLADO reader;
    auto shared = std::make_shared<pugi::xml_document>();
    // The reparsed tree is copied into a shared document because setXMLDoc takes the shared
    // pointer type.
    shared->reset(reloaded);
    reader.setXMLDoc(shared);
    EXPECT_EQ(reader.ReadNode(QStringLiteral("/Project/Script"), {}, vb::Variant(QString())), script);
    Q_UNUSED(element);
}

TEST_F(XmlHelperTest, ChildNodeValueAndWholeDocumentText)
{
    pugi::xml_node child = jobs.append_child("Eintrag");
    child.text().set("Wert @oe@");
    // The name is trimmed and matched regardless of case, so " eintrag " finds the directly
    // appended "Eintrag", and @oe@ is read back as ö.
    EXPECT_EQ(xml.ChildNodeValue(QStringLiteral(" eintrag "), jobs, QStringLiteral("d")), QStringLiteral("Wert ö"));
    EXPECT_EQ(xml.ChildNodeValue(QStringLiteral("fehlt"), jobs, QStringLiteral("d")), QStringLiteral("d"));
    child.append_attribute("A") = "erstes";
    // Once the child has an attribute, that attribute's value "erstes" is returned instead of the
    // child's text.
    EXPECT_EQ(xml.ChildNodeValue(QStringLiteral("Eintrag"), jobs, QString()), QStringLiteral("erstes"));

    QString whole;
    // An empty argument yields the whole document as text, while a non-empty one is returned
    // unchanged.
    EXPECT_TRUE(xml.vkNiceXML(whole).contains(QStringLiteral("<PROJECT>")));
    QString given = QStringLiteral("x");
    EXPECT_EQ(xml.vkNiceXML(given), QStringLiteral("x"));
}

TEST_F(XmlHelperTest, WriteAndDeleteByPath)
{
    QString path = QStringLiteral("Jobs"), value = QStringLiteral("Ä"), name = QStringLiteral("Neu");
    xml.WriteAttribute(path, name, value);
    EXPECT_STREQ(jobs.attribute("NEU").value(), "@Ae@");
    QString attr = QStringLiteral("neu");
    // path is reset before each call because the calls take it by reference and may rewrite it.
    path = QStringLiteral("Jobs");
    xml.DeleteAttribute(path, attr);
    EXPECT_TRUE(jobs.attribute("NEU").empty());
    path = QStringLiteral("Jobs");
    xml.DeleteNode(path);
    EXPECT_FALSE(project.child("JOBS"));
    QString missing = QStringLiteral("Fehlt");
    // Reading the XML of a missing path throws vb::Error rather than returning an empty string.
    EXPECT_THROW(xml.ReadNodeXML(missing), vb::Error);
}

TEST_F(XmlHelperTest, RecordsetRowBecomesAnElementWithOneChildPerField)
{
    ado::Recordset rows;
    rows.fields()->Append(QStringLiteral("Notes"), 201, 100);
    rows.fields()->Append(QStringLiteral("Kunden Name"), 200, 50);
    rows.fields()->Append(QStringLiteral("Ort"), 200, 50);
    rows.Open();
    rows.AddNew();
    rows.fields()->Item(vb::Variant(QStringLiteral("Notes")))->setValue(vb::Variant(QStringLiteral("a<b ]]> ä")));
    rows.fields()->Item(vb::Variant(QStringLiteral("Kunden Name")))->setValue(vb::Variant(QStringLiteral("  Müller ")));
    rows.fields()->Item(vb::Variant(QStringLiteral("Ort")))->setValue(vb::Variant::null());
    rows.Update();

    QString node = QStringLiteral("Zeile"), attribute = QStringLiteral("Kunde 1"), error = QStringLiteral("alt");
    // The last argument gives a form per field: Notes as CDATA, and Kunden_Name, spelled in its
    // stored form, as TEXT. The error argument is cleared on success, replacing "alt".
    pugi::xml_node row = xml.RecordsetToXML(&rows, node, attribute, error, QStringLiteral("Notes,CDATA;Kunden_Name,TEXT"));
    EXPECT_EQ(error, QString());
    EXPECT_EQ(node, QStringLiteral("ZEILE"));
    EXPECT_STREQ(row.attribute("NAME").value(), "KUNDE_1");
    EXPECT_EQ(row.child("NOTES").first_child().type(), pugi::node_cdata);
    // Inside CDATA, < and ]]> stay literal, while ä is still stored as the @ae@ token.
    EXPECT_STREQ(row.child("NOTES").first_child().value(), "a<b ]]> @ae@");
    // The TEXT field is trimmed and tokenized, so "  Müller " becomes "M@ue@ller" as plain text.
    EXPECT_STREQ(row.child("KUNDEN_NAME").text().get(), "M@ue@ller");
    EXPECT_EQ(row.child("KUNDEN_NAME").first_child().type(), pugi::node_pcdata);
    // A null field still gets its element, with empty text.
    EXPECT_TRUE(row.child("ORT"));
    EXPECT_STREQ(row.child("ORT").text().get(), "");

    QString again = QStringLiteral("Zeile"), none;
    // With no format list Notes is plain text. An empty attribute argument still leaves a NAME
    // attribute on the row.
    pugi::xml_node plain = xml.RecordsetToXML(&rows, again, none, error, QString());
    EXPECT_EQ(plain.child("NOTES").first_child().type(), pugi::node_pcdata);
    EXPECT_TRUE(plain.attribute("NAME"));

    // A null recordset does not throw. A node is still returned, and the message written into
    // error carries "Fehler Nr.: 91".
    pugi::xml_node failed = xml.RecordsetToXML(nullptr, again, none, error, QString());
    EXPECT_TRUE(failed);
    EXPECT_TRUE(error.contains(QStringLiteral("Fehler Nr.: 91")));
}

TEST_F(XmlHelperTest, NodeTextOfADeepTreeCostsNoStack)
{
    // Deeper than a recursion per level could go on the default stack.
    pugi::xml_node node = project;
    for (int i = 0; i < 300000; ++i)
        node = node.append_child("A");
    node.append_child(pugi::node_pcdata).set_value("tief");
    project.append_child("B").append_child(pugi::node_cdata).set_value("!");
    // Text and CDATA are joined in document order: "tief" from the deepest A, then "!" from B.
    EXPECT_EQ(CXMLADO::nodeText(project), QStringLiteral("tief!"));
}

} // namespace

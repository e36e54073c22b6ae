/*
 * Checks the session's store of named variables through its direct calls and through by-name
 * dispatch. PutVariable upper-cases the key, writing it back into the caller's string, and later
 * lookups match in any case. Text values are trimmed, %20 becomes a blank and '=' is stored as
 * '~'. A few date and time words are expanded only when read back through GetVariable. Optional
 * position arguments place a key relative to another. A position that cannot be honoured raises
 * error 5 and changes nothing. Objects can be kept beside texts, but they make the calls that turn
 * the whole session into text fail with error 13.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>

#include "RecordingHost.h"
#include "SnapInFolder.h"
#include "converter/QtTestPrinters.h"
#include "support/VbErrorOf.h"
#include "framework/Application.h"
#include "framework/OvelSession.h"
#include "platform/com/Dispatch.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace {

using OvelInterface::OvelSession;

// Formats the current date in a QDate pattern, for values the session expands at the moment they
// are read.
QString today(const char *format)
{
    return QDate::currentDate().toString(QString::fromLatin1(format));
}

TEST(OvelSessionTest, KeysAreUpperCasedIntoTheCallersVariableAndFoundInAnyCase)
{
    OvelSession session;
    QString name = QStringLiteral("gszDIR_Images");
    // The key is passed as a non-const QString, and PutVariable writes the upper-cased key back
    // into it.
    session.PutVariable(name, vb::Variant("C:\\App\\Images\\"));
    EXPECT_EQ(name, QStringLiteral("GSZDIR_IMAGES"));
    EXPECT_EQ(vb::CStr(session.GetVariable(QStringLiteral("gszdir_images"))), QStringLiteral("C:\\App\\Images\\"));
    // Item(1) gives the first entry as KEY=value text; positions count from one.
    EXPECT_EQ(vb::CStr(session.Item(1)), QStringLiteral("GSZDIR_IMAGES=C:\\App\\Images\\"));
    // A missing key reads back as an empty text, not as an error.
    EXPECT_EQ(vb::CStr(session.GetVariable(QStringLiteral("fehlt"))), QString());
    // A text variable is not an object, so GetObjectVariable gives null for it.
    EXPECT_EQ(session.GetObjectVariable(QStringLiteral("gszDIR_Images")), nullptr);
    // Position 2 is past the single entry, so it yields Nothing.
    EXPECT_TRUE(session.Item(2).isNothing());
}

TEST(OvelSessionTest, StoredTextsReadBackAsVariablesAndAsStored)
{
    struct Case
    {
        const char *value;
        QString variable;   // GetVariable
        QString stored;     // Value
    };
    // Both DBDATE and VKGETDBDATE expand to this CONVERT filter on today at midnight. For example,
    // on 2024-03-05 the text ends in '2024-03-05 00:00:00', 102).
    const QString dbDate = QStringLiteral("Created = CONVERT(DATETIME, '") + today("yyyy-MM-dd") + QStringLiteral(" 00:00:00', 102)");
    // Each case stores one value under key v. GetVariable keeps '=' while Value shows '~'. Blanks
    // at both ends are trimmed, and blanks around '=' are kept. Lower-case dbdate is left as it
    // is. DATE becomes "name = dd.MM.yyyy". Other code after '=' passes through unchanged.
    const Case cases[] = {
        {"a=b", QStringLiteral("a=b"), QStringLiteral("a~b")},
        {"  mit Rand  ", QStringLiteral("mit Rand"), QStringLiteral("mit Rand")},
        {"x%20y", QStringLiteral("x y"), QStringLiteral("x y")},
        {"Created=DBDATE", dbDate, QStringLiteral("Created~DBDATE")},
        {"Created = VKGETDBDATE", dbDate, QStringLiteral("Created ~ VKGETDBDATE")},
        {"Created=dbdate", QStringLiteral("Created=dbdate"), QStringLiteral("Created~dbdate")},
        {"Heute=DATE", QStringLiteral("Heute = ") + today("dd.MM.yyyy"), QStringLiteral("Heute~DATE")},
        {"Filter=CONVERT(1);DROP TABLE t", QStringLiteral("Filter=CONVERT(1);DROP TABLE t"),
         QStringLiteral("Filter~CONVERT(1);DROP TABLE t")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        OvelSession session;
        session.PutVariable(QStringLiteral("v"), vb::Variant(c.value));
        EXPECT_EQ(vb::CStr(session.GetVariable(QStringLiteral("V"))), c.variable);
        EXPECT_EQ(vb::CStr(session.Value(vb::Variant("v"))), c.stored);
        // Key by position returns the upper-cased form, "V", of the key given as "v".
        EXPECT_EQ(session.Key(vb::Variant(qint32(1))), QStringLiteral("V"));
    }
    OvelSession session;
    session.PutVariable(QStringLiteral("Jetzt"), vb::Variant("Zeit=TIME"));
    // TIME is checked by pattern only, since the clock moves between writing and reading.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Zeit = \\d\\d:\\d\\d:\\d\\d$"))
                    .match(vb::CStr(session.GetVariable(QStringLiteral("Jetzt"))))
                    .hasMatch());
    // Value at a position past the end yields Nothing, and Key of an unknown name gives an empty
    // text.
    EXPECT_TRUE(session.Value(vb::Variant(qint32(2))).isNothing());
    EXPECT_EQ(session.Key(vb::Variant("fehlt")), QString());
}

TEST(OvelSessionTest, PositionsAreHonouredOrNothingChanges)
{
    OvelSession session;
    // Keys start in the order A, B, C. Putting A again moves it to the end with its new value,
    // giving B, C, A.
    for (const char *key : {"A", "B", "C"})
        session.PutVariable(QString::fromLatin1(key), vb::Variant(key));
    session.PutVariable(QStringLiteral("A"), vb::Variant("neu"));
    EXPECT_EQ(session.QueryString(), QStringLiteral("B=B&C=C&A=neu"));

    // D with third argument "c" lands before C. E with fourth argument 1 lands right behind B, the
    // entry at position 1. F with both given as empty texts goes to the end, as if no position
    // were given.
    session.PutVariable(QStringLiteral("D"), vb::Variant("d"), vb::Variant("c"));
    session.PutVariable(QStringLiteral("E"), vb::Variant("e"), vb::Variant(), vb::Variant(qint32(1)));
    session.PutVariable(QStringLiteral("F"), vb::Variant("f"), vb::Variant(QString()), vb::Variant(QString()));
    EXPECT_EQ(session.QueryString(), QStringLiteral("B=B&E=e&D=d&C=C&A=neu&F=f"));

    // A position that cannot be honoured: error 5, and the variable keeps value and place.
    EXPECT_EQ(errorOf([&] { session.PutVariable(QStringLiteral("C"), vb::Variant("x"), vb::Variant("fehlt")); }), 5);
    // An out-of-range position such as 99 is refused just like an unknown key.
    EXPECT_EQ(errorOf([&] { session.PutVariable(QStringLiteral("C"), vb::Variant("x"), vb::Variant(qint32(99))); }), 5);
    // Giving the third and fourth arguments together is refused, even though A and B both exist.
    EXPECT_EQ(errorOf([&] { session.PutVariable(QStringLiteral("G"), vb::Variant("g"), vb::Variant("A"), vb::Variant("B")); }), 5);
    EXPECT_EQ(session.QueryString(), QStringLiteral("B=B&E=e&D=d&C=C&A=neu&F=f"));

    QObject object;
    // Objects must go through PutObjectVariable. PutVariable refuses an object with error 13 and a
    // Null value with error 94.
    EXPECT_EQ(errorOf([&] { session.PutVariable(QStringLiteral("O"), vb::Variant(&object)); }), 13);
    EXPECT_EQ(errorOf([&] { session.PutVariable(QStringLiteral("N"), vb::Variant::null()); }), 94);
}

TEST(OvelSessionTest, ObjectsAreKeptButHaveNoText)
{
    OvelSession session;
    QObject converter;
    QString key = QStringLiteral("Converter");
    // As with PutVariable, the upper-cased key is written back into the caller's string.
    session.PutObjectVariable(key, &converter);
    EXPECT_EQ(key, QStringLiteral("CONVERTER"));
    EXPECT_EQ(session.GetObjectVariable(QStringLiteral("converter")), &converter);
    // GetVariable also reaches object entries, returning the object inside the Variant.
    EXPECT_EQ(session.GetVariable(QStringLiteral("converter")).objectValue(), &converter);
    // By position, an object entry shows an empty key and Nothing as its value.
    EXPECT_EQ(session.Key(vb::Variant(qint32(1))), QString());
    EXPECT_TRUE(session.Value(vb::Variant(qint32(1))).isNothing());
    // These three calls turn the whole session into text, or read it from text, and each fails
    // with error 13 while an object is stored.
    EXPECT_EQ(errorOf([&] { session.QueryString(); }), 13);
    EXPECT_EQ(errorOf([&] { session.GetAsScriptObject(); }), 13);
    EXPECT_EQ(errorOf([&] { session.LoadFromString(vb::Variant("A=1")); }), 13);
}

TEST(OvelSessionTest, LoadFromStringReplacesEverythingWithTheUsableParts)
{
    OvelSession session;
    session.PutVariable(QStringLiteral("alt"), vb::Variant("weg"));
    // Tracing the input: A=1 is kept, and [EQ] is read as '=', so B holds 2=3. Both "x" without
    // '=' and "=3" without a key are dropped. %20 is decoded, and "C D" becomes key CD. The
    // earlier "alt" is gone, and the return value is the decoded input, not the stored entries.
    EXPECT_EQ(session.LoadFromString(vb::Variant("A=1&B=2[EQ]3&x&=3&C%20D=x%20y")), QStringLiteral("A=1&B=2=3&x&=3&C D=x y"));
    EXPECT_EQ(session.QueryString(), QStringLiteral("A=1&B=2~3&CD=x y"));
    // Count and Items are also reached by name. Zero-based index 1 of the Items array is B's entry
    // as stored, with '~'.
    EXPECT_EQ(vb::CLng(com::get(&session, u"count")), 3);
    EXPECT_EQ(vb::CStr(com::get(&session, u"Items").arrayValue().toList().value(1)), QStringLiteral("B=2~3"));

    // Remove and DeleteItem both report whether a key was found, matching it in any case, and
    // ClearItems empties the rest.
    EXPECT_FALSE(session.Remove(QStringLiteral("fehlt")));
    EXPECT_TRUE(session.Remove(QStringLiteral("a")));
    EXPECT_TRUE(session.DeleteItem(QStringLiteral("b")));
    session.ClearItems();
    EXPECT_FALSE(session.DeleteItem(QStringLiteral("cd")));
    EXPECT_EQ(session.QueryString(), QString());
}

TEST(OvelSessionTest, DefaultQueryStringAddsTheMissingNames)
{
    OvelSession session;
    // These are the seven names in the order the default query string writes them, each with an
    // empty value.
    const QString all = QStringLiteral("VKSESSIONID=&VKMANDANTID=&VKGROUPID=&VKUSERNAME=&VKMANDANTNAME=&VKGROUPNAME=&VKAPPLICATIONNAME=");
    // An empty base gives '?' followed by all seven names. A base that already has VKSESSIONID
    // keeps it and gets only the other six appended after '&'.
    EXPECT_EQ(session.GetDefaultQueryString({}), QStringLiteral("?") + all);
    EXPECT_EQ(session.GetDefaultQueryString(QStringLiteral("VKSESSIONID=7")),
              QStringLiteral("VKSESSIONID=7&") + all.mid(QStringLiteral("VKSESSIONID=&").size()));
    session.PutVariable(QStringLiteral("vkUserName"), vb::Variant("Anna Muster"));
    // A stored value is used for its name and percent-encoded, so the blank becomes %20.
    EXPECT_TRUE(session.GetDefaultQueryString(QStringLiteral("x=1")).contains(QStringLiteral("&VKUSERNAME=Anna%20Muster&")));
    // DefaultQueryStringItems lists the same names, comma-separated and in the same order.
    EXPECT_EQ(vb::CStr(session.DefaultQueryStringItems()),
              QStringLiteral("VKSESSIONID,VKMANDANTID,VKGROUPID,VKUSERNAME,VKMANDANTNAME,VKGROUPNAME,VKAPPLICATIONNAME"));
}

TEST(OvelSessionTest, TheScriptObjectHoldsOnlyPlainNamesAndEscapedValues)
{
    // A skipped key is logged through the host of the application that loaded last.
    fixtures::TemporaryClassRegistry registry;
    fixtures::SnapInFolder folder;
    fixtures::RecordingHost host;
    OvelInterface::Application application;
    application.Init(folder.path(), &host, {});
    // Init's own log lines are cleared, so only the session's message remains to be compared.
    host.debugLines.clear();

    OvelSession session;
    // Three keys are loaded: a path, a key containing ';' and '(', and a blank-separated name
    // whose value holds a quote and a closing script tag.
    session.LoadFromString(vb::Variant("gszSnapInPath=C:\\App\\SnapIns\\&x;alert(1);y=1&Mein Wert=\"</script><script>alert(2)//"));
    session.PutVariable(QStringLiteral("gszODBC_Password"), vb::Variant("geheim"));
    const QString crlf = QStringLiteral("\r\n");
    EXPECT_EQ(session.GetAsScriptObject(),
              QStringLiteral("   ") + crlf + QStringLiteral("   function vkQueryStringObject()") + crlf + QStringLiteral("   {") + crlf
                  + QStringLiteral("     this.GSZSNAPINPATH=\"C:[BS]App[BS]SnapIns[BS]\";") + crlf
                  + QStringLiteral("     this.MEIN_WERT=\"[GF]\\u003C/script>\\u003Cscript>alert(2)//\";") + crlf
                  + QStringLiteral("   };") + crlf + QStringLiteral("   var vkQueryString = new vkQueryStringObject;") + crlf);
    // Exactly one line is logged, for the key that is not a valid name; leaving out the password
    // writes no line.
    EXPECT_EQ(host.debugLines,
              QStringList{QStringLiteral("Sitzungsvariable [X;ALERT(1);Y] wird im Skriptobjekt ausgelassen: kein gültiger Name")});
    // Nor does a password leave the process in a query string; inside it, it is there.
    EXPECT_FALSE(session.QueryString().contains(QStringLiteral("geheim")));
    EXPECT_EQ(vb::CStr(session.GetVariable(QStringLiteral("gszODBC_Password"))), QStringLiteral("geheim"));
}

} // namespace

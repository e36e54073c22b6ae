/*
 * Tests ado::ConnectionText, which splits connection texts into name=value parts read by
 * case-insensitive name, takes off one level of braces with unbraced, escapes values with
 * odbcValue and blanks passwords with masked. The cases cover quoted and braced values that hold
 * semicolons, texts nested in Extended Properties, round trips from odbcValue through parse,
 * malformed escapes kept as written, and passwords in every quoting form.
 */
#include <gtest/gtest.h>

#include "platform/ado/ConnectionText.h"

using ado::ConnectionText;

TEST(ConnectionText, QuotedAndBracedValuesKeepTheirSemicolons)
{
    // Extended Properties is in double quotes, so every semicolon inside it stays in that one
    // value; parsing the value again yields the inner parts.
    const ConnectionText text = ConnectionText::parse(
        QStringLiteral("Provider=MSDASQL;Persist Security Info=False;Extended Properties=\"DRIVER={MySQL ODBC 3.51 Driver};"
                       "Server=db;PASSWORD=a;b;OPTION=35 ;PORT=\""));
    EXPECT_EQ(text.value(u"provider"), QStringLiteral("MSDASQL"));
    const ConnectionText inner = ConnectionText::parse(text.value(u"Extended Properties"));
    // The inner parse keeps DRIVER's braces; unbraced takes them off.
    EXPECT_EQ(ConnectionText::unbraced(inner.value(u"driver")), QStringLiteral("MySQL ODBC 3.51 Driver"));
    EXPECT_EQ(inner.value(u"Server"), QStringLiteral("db"));
    // PORT= with nothing after it reads as the empty string.
    EXPECT_EQ(inner.value(u"PORT"), QString());

    // A leading part without "=" is the head. Inside braces "}}" is one "}" and ";" is kept, so
    // A;}}B gives A;}B; blanks around Server's value are trimmed.
    const ConnectionText odbc = ConnectionText::parse(QStringLiteral("ODBC;Driver={A;}}B};Server= host "));
    EXPECT_EQ(odbc.head(), QStringLiteral("ODBC"));
    EXPECT_EQ(ConnectionText::unbraced(odbc.value(u"DRIVER")), QStringLiteral("A;}B"));
    EXPECT_EQ(odbc.value(u"server"), QStringLiteral("host"));
}

TEST(ConnectionText, OdbcValuesCannotAddParts)
{
    EXPECT_EQ(ConnectionText::odbcValue(QStringLiteral("plain")), QStringLiteral("plain"));
    // Braces around a value with ";" keep an added DRIVER= part inside the value instead of
    // letting it become a part of its own.
    EXPECT_EQ(ConnectionText::odbcValue(QStringLiteral("x;DRIVER=/tmp/evil.so")), QStringLiteral("{x;DRIVER=/tmp/evil.so}"));
    EXPECT_EQ(ConnectionText::odbcValue(QStringLiteral("a}b;")), QStringLiteral("{a}}b;}"));
    const ConnectionText back = ConnectionText::parse(QStringLiteral("PWD=") + ConnectionText::odbcValue(QStringLiteral("a}b;c")));
    EXPECT_EQ(ConnectionText::unbraced(back.value(u"PWD")), QStringLiteral("a}b;c"));
}

// What odbcValue writes, parse reads back as it was, also between other parts and inside
// a text that is itself a braced value; a value with a separator stays braced.
TEST(ConnectionText, EscapedValuesReadBackUnchanged)
{
    // Braces, "=", "@", ",", quotes and blanks at either end all force braces, with each "}"
    // doubled; the empty value stays empty.
    const struct { const char *value; const char *escaped; } cases[] = {
        {"plain", "plain"},
        {"a;b", "{a;b}"},
        {"{", "{{}"},
        {"}", "{}}}"},
        {"}}", "{}}}}}"},
        {"{x}", "{{x}}}"},
        {"a=b", "{a=b}"},
        {"Ge@heim!1", "{Ge@heim!1}"},
        {"127.0.0.1,1", "{127.0.0.1,1}"},
        {"/tmp/Kunden (2024).mdb", "{/tmp/Kunden (2024).mdb}"},
        {" blank in front", "{ blank in front}"},
        {"blank behind ", "{blank behind }"},
        {"say \"hi\" 'x'", "{say \"hi\" 'x'}"},
        {"", ""},
    };
    for (const auto &c : cases) {
        const QString value = QString::fromUtf8(c.value);
        SCOPED_TRACE(c.value);
        const QString escaped = ConnectionText::odbcValue(value);
        EXPECT_EQ(escaped, QString::fromUtf8(c.escaped));
        // Between other parts, the escaped value must read back exactly, and the text must still
        // have three parts.
        const ConnectionText text = ConnectionText::parse(QStringLiteral("A=1;PWD=") + escaped + QStringLiteral(";Z=2"));
        EXPECT_EQ(text.value(u"PWD"), value);
        EXPECT_EQ(text.value(u"A"), QStringLiteral("1"));
        EXPECT_EQ(text.value(u"Z"), QStringLiteral("2"));
        EXPECT_EQ(text.parts().size(), 3);
        // Taken off once only: the value itself may look braced.
        EXPECT_EQ(ConnectionText::unbraced(escaped), value);

        // Escaped twice, once inside an inner text and once as Extended Properties, the value must
        // survive two parses.
        const QString inner = QStringLiteral("DRIVER={X};PWD=") + escaped;
        const ConnectionText outer =
            ConnectionText::parse(QStringLiteral("Extended Properties=") + ConnectionText::odbcValue(inner));
        EXPECT_EQ(ConnectionText::parse(outer.value(u"Extended Properties")).value(u"PWD"), value);
    }
}

TEST(ConnectionText, MalformedEscapesStayAsWritten)
{
    // A brace closed before the end or never closed keeps the value as written. Single quotes turn
    // a doubled quote into one, and blanks outside the braces are dropped.
    const struct { const char *text; const char *value; } cases[] = {
        {"K={a}b", "{a}b"},
        {"K={a}}", "{a}}"},
        {"K={open", "{open"},
        {"K=\"a\"b\"", "\"a\"b\""},
        {"K='it''s'", "it's"},
        {"K=\"\"", ""},
        {"K={}", ""},
        {"K= {a} ", "a"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConnectionText::parse(QString::fromUtf8(c.text)).value(u"K"), QString::fromUtf8(c.value)) << c.text;
}

TEST(ConnectionText, PasswordsAreMasked)
{
    // masked empties each password part, whether named PWD, Password or Jet OLEDB:Database
    // Password, in any quoting and inside a nested Extended Properties. It keeps the rest of the
    // text as written, including blanks before "=".
    const struct { const char *text; const char *masked; } cases[] = {
        {"Provider=SQLOLEDB.1;User ID=sa;PWD=geheim;Database=x", "Provider=SQLOLEDB.1;User ID=sa;PWD=;Database=x"},
        {"Extended Properties=\"DRIVER={MySQL};UID=u;PASSWORD=geheim;OPTION=35 \"",
         "Extended Properties=\"DRIVER={MySQL};UID=u;PASSWORD=;OPTION=35 \""},
        {"pwd={ge;heim}};x};Server=s", "pwd=;Server=s"},
        {"User ID=u;Password=geheim", "User ID=u;Password="},
        {"Jet OLEDB:Database Password=geheim;Data Source=a.mdb", "Jet OLEDB:Database Password=;Data Source=a.mdb"},
        {"Data Source=a.mdb", "Data Source=a.mdb"},
        // Every form that opens a connection loses its password.
        {"UID=u;PWD=\"dq;Secret\";Server=s", "UID=u;PWD=;Server=s"},
        {"UID=u;PWD='sq;Secret';Server=s", "UID=u;PWD=;Server=s"},
        {"UID=u;Password = \"sp;Secret\";Server=s", "UID=u;Password =;Server=s"},
        {"Provider=MSDASQL;Extended Properties=\"DRIVER={X};PWD=\"\"in;Secret\"\";OPTION=3\";User ID=u",
         "Provider=MSDASQL;Extended Properties=\"DRIVER={X};PWD=;OPTION=3\";User ID=u"},
        {"Extended Properties={DRIVER={X}}};PASSWORD={b;race}}}}};PORT=1}", "Extended Properties={DRIVER={X}}};PASSWORD=;PORT=1}"},
        // The rest of a clear password holding ";" that an older file wrote unescaped.
        {"Provider=SQLOLEDB.1;User ID=u;PWD=;ge{h}eim;Database=d", "Provider=SQLOLEDB.1;User ID=u;PWD=;Database=d"},
        {"ODBC;Driver={A};Exchange 4.0;PWD=x;y z;Server=s", "ODBC;Driver={A};Exchange 4.0;PWD=;Server=s"},
    };
    // Parts without "=" that follow a password are dropped as its tail; such a part before it, as
    // Exchange 4.0, is kept.
    for (const auto &c : cases) {
        const QString masked = ConnectionText::masked(QString::fromUtf8(c.text));
        EXPECT_EQ(masked, QString::fromUtf8(c.masked)) << c.text;
        // Beyond the exact text, no fragment of a password may remain; "eim" catches a tail left
        // from geheim.
        EXPECT_FALSE(masked.contains(QLatin1String("Secret")) || masked.contains(QLatin1String("geheim"))
                     || masked.contains(QLatin1String("race")) || masked.contains(QLatin1String("eim")))
            << c.text;
    }
}

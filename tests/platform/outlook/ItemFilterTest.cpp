/*
 * Tests ItemFilter, which parses a filter text on construction and then tests contacts with
 * matches. SetUp loads the 3.0 and 4.0 fixture cards from a temporary folder under German regional
 * settings, so date literals are read as day.month.year. The tests cover matching, rejection of
 * malformed texts with a German message, type errors that appear only while matching, quoting of
 * values, and the limit on nesting depth alongside very long flat chains.
 */
#include <QTemporaryDir>

#include "ContactFixtures.h"
#include "platform/outlook/ItemFilter.h"
#include "platform/outlook/VCardContact.h"
#include "platform/vb/Error.h"
#include "platform/vb/RegionalSettings.h"

using namespace outlook;
using namespace contacttest;

namespace {

class ItemFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeFile(dir.filePath("m.vcf"), meier30());
        writeFile(dir.filePath("s.vcf"), schulz40());
        QString error;
        meier = VCardContact::load(dir.filePath("m.vcf"), error);
        schulz = VCardContact::load(dir.filePath("s.vcf"), error);
        // ASSERT in SetUp keeps the test body from running if either load failed.
        ASSERT_TRUE(meier && schulz);
    }

    QTemporaryDir dir;
    vb::ScopedRegionalSettings german{vb::RegionalSettings::german()};
    std::unique_ptr<VCardContact> meier, schulz;
};

} // namespace

TEST_F(ItemFilterTest, FiltersOfTheJobsSelectTheirContacts)
{
    const struct
    {
        const char *filter;
        bool meier, schulz;
    } cases[] = {
        {"[LastName] = 'Schulz'\r\n", false, true},
        {"[lastname] = 'SCHULZ'", false, true},
        {"[LastName] <> 'Schulz'\r\n", true, false},
        {"[LastName] LIKE '%ll%'\r\n", true, false},
        {"[LastName] NOT LIKE '%ll%'\r\n", false, true},
        {"[FirstName] LIKE 'J_rgen'", true, false},
        {"[LastName] >= 'N'", false, true},
        {"[LastName] < 'N'", true, false},
        {"[Birthday] < #01.01.1970#\r\n", true, false},
        {"[Birthday] = '12.04.1965'", true, false},
        {"[Gender] = 1", false, true},
        {"[Gender] >= 0 AND [Importance] = 1", true, true},
        {"[LastName] = 'Schulz'\r\n OR [Email2Address] = 'jm@example.org'\r\n", true, true},
        {"[LastName] = 'Schulz' OR [LastName] = 'Müller-Meier' AND [FirstName] = 'Anna'", false, true},
        {"([LastName] = 'Schulz' OR [LastName] = 'Müller-Meier') AND [FirstName] = 'Anna'", false, true},
        {"NOT [LastName] = 'Schulz'", true, false},
        {"[Kunden-Nr.] = 'K-4711'", true, false},
        {"[Kunden-Nr.] <> 'K-4711'", false, false},   // a missing property matches nothing
        {"[CustomerID] = 'C-0O''Brien [1]'", false, true},
        {"[User1] = 'xxxxxxxx'", false, false},
    };
    for (const auto &c : cases) {
        const ItemFilter filter(QString::fromUtf8(c.filter));
        EXPECT_EQ(filter.matches(*meier), c.meier) << c.filter;
        EXPECT_EQ(filter.matches(*schulz), c.schulz) << c.filter;
    }
}

TEST_F(ItemFilterTest, RejectsTextsThatAreNoFilterInGerman)
{
    // Each text lacks a bracket, quote, operand or operator, or has text left over. An empty text
    // and "ALL" in any case are refused as well.
    const char *cases[] = {"", "ALL", "all", "LastName = 'x'", "[LastName] 'x'", "[LastName] = 'x", "[LastName = 'x'",
                           "[LastName] = 'x' AND", "[LastName] LIKE 5", "[LastName] = 'x' [FirstName] = 'y'",
                           "([LastName] = 'x'", "[LastName] = 'x'; DROP", "[] = 'x'", "[LastName] == 'x'"};
    for (const char *text : cases) {
        try {
            ItemFilter filter{QString::fromLatin1(text)};
            ADD_FAILURE() << "accepted: " << text;
        } catch (const vb::Error &e) {
            // The message opens with the German words that quote the rejected filter.
            EXPECT_TRUE(e.description().startsWith(QString::fromUtf8("Der Filter „"))) << e.description().toStdString();
        }
    }
}

TEST_F(ItemFilterTest, ComparingADateOrNumberWithTextIsAnError)
{
    // These filters parse. The error comes only from matches, when a date or number property meets
    // text that is no date or number.
    EXPECT_THROW(ItemFilter("[Birthday] < 'morgen'").matches(*meier), vb::Error);
    EXPECT_THROW(ItemFilter("[Gender] = 'weiblich'").matches(*meier), vb::Error);
}

TEST_F(ItemFilterTest, QuotedValuesFindExactlyTheirOwnText)
{
    // Each value holds quotes, brackets or a filter fragment. quoteText must make it a literal
    // that matches only that exact text, so the value with an added x and the fixture card both
    // fail.
    for (const QString &value : {QStringLiteral("O'Brien"), QStringLiteral("a]' OR [LastName] LIKE '%"),
                                QStringLiteral("''"), QStringLiteral("[x]")}) {
        auto c = VCardContact::create(dir.path());
        c->setProperty("CustomerID", value);
        auto other = VCardContact::create(dir.path());
        other->setProperty("CustomerID", value + QLatin1Char('x'));
        const ItemFilter filter(QStringLiteral("[CustomerID] = ") + ItemFilter::quoteText(value));
        EXPECT_TRUE(filter.matches(*c)) << value.toStdString();
        EXPECT_FALSE(filter.matches(*other)) << value.toStdString();
        EXPECT_FALSE(filter.matches(*meier)) << value.toStdString();
    }
}

TEST_F(ItemFilterTest, NestingIsLimitedWhileLongChainsStayUsable)
{
    const QString condition = QStringLiteral("[LastName] = 'Schulz'");
    const auto nested = [&](int depth, const QString &open, const QString &close) {
        return open.repeated(depth) + condition + close.repeated(depth);
    };
    // Deeper than a filter ever needs: refused with a German message instead of a crash.
    for (const QString &text : {nested(20000, QStringLiteral("("), QStringLiteral(")")),
                                nested(30000, QStringLiteral("NOT "), QString()),
                                nested(15000, QStringLiteral("NOT ("), QStringLiteral(")"))}) {
        try {
            ItemFilter filter{text};
            ADD_FAILURE() << "accepted a filter of " << text.size() << " characters";
        } catch (const vb::Error &e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("verschachtelt"))) << e.description().toStdString();
            // The message stays short, so the huge filter text is not echoed in full.
            EXPECT_LT(e.description().size(), 400);
        }
    }
    // 200 parentheses and 255 NOTs are within the limit. 255 is odd, so the NOTs negate the match.
    EXPECT_TRUE(ItemFilter(nested(200, QStringLiteral("("), QStringLiteral(")"))).matches(*schulz));
    EXPECT_FALSE(ItemFilter(nested(255, QStringLiteral("NOT "), QString())).matches(*schulz));

    // 200001 conditions joined by OR or AND are flat, not nested, so they must parse. Only the
    // last one matches, so OR is true and AND is false.
    QStringList conditions(200000, QStringLiteral("[LastName] = 'x'"));
    conditions.append(condition);
    EXPECT_TRUE(ItemFilter(conditions.join(QStringLiteral(" OR "))).matches(*schulz));
    EXPECT_FALSE(ItemFilter(conditions.join(QStringLiteral(" AND "))).matches(*schulz));
}

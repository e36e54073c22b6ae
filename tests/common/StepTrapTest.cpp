/*
 * Covers reading OLE colour values from text and the StepTrap, which runs callables, catches what
 * they throw and passes a report text to its callback. Colour texts are decimal or "&H"
 * hexadecimal, with blanks trimmed and the case of prefix and digits ignored; other texts raise
 * vb::Error with TypeMismatch. A failed step returns false and reports the error together with its
 * step text, and the steps after it still run.
 */
#include "common/ColorText.h"
#include "common/StepTrap.h"

#include "platform/vb/Error.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(ColorTextTest, DecimalAndHexadecimalTexts)
{
    struct Case { const char *text; qint32 color; };
    const Case cases[] = {
        {"&HEFEBE7", 15723495}, {"14270901", 14270901}, {"11428688", 11428688},
        {"&hd9c1b5", 0xD9C1B5}, {" 0 ", 0}, {"&H0", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(common::OleColorFromText(QString::fromLatin1(c.text)), c.color) << c.text;
    // The low byte is red and the high byte blue: 0xE7 is 231, 0xEB is 235 and 0xEF is 239.
    const qint32 start = common::OleColorFromText(QStringLiteral("&HEFEBE7"));
    EXPECT_EQ(common::OleRed(start), 231);
    EXPECT_EQ(common::OleGreen(start), 235);
    EXPECT_EQ(common::OleBlue(start), 239);
}

TEST(ColorTextTest, OtherTextsAreNoColour)
{
    for (const char *text : {"", "&H", "blau", "12.5", "&HXYZ", "1e3", "-", "True"}) {
        try {
            common::OleColorFromText(QString::fromLatin1(text));
            // Reached only when no exception was thrown.
            ADD_FAILURE() << "accepted " << text;
        } catch (const vb::Error &error) {
            EXPECT_EQ(error.number(), vb::TypeMismatch) << text;
        }
    }
}

TEST(StepTrapTest, AFailedStepIsReportedWithItsTextAndTheNextStepRuns)
{
    QStringList reports;
    common::StepTrap trap([&](const QString &report) { reports.append(report); });
    QStringList ran;
    EXPECT_FALSE(trap.step(QStringLiteral("Load Project [PROJECTOPEN]"), [] { throw vb::Error(53); }));
    EXPECT_TRUE(trap.step(QStringLiteral("Open Jobs [PROJECTOPEN]"), [&] { ran.append(QStringLiteral("jobs")); }));
    // run takes no step text of its own; its report names the last step given, Open Jobs.
    EXPECT_FALSE(trap.run([] { throw std::runtime_error("kaputt"); }));
    ASSERT_EQ(reports.size(), 2);
    EXPECT_TRUE(reports[0].contains(QStringLiteral("Fehler Nr.: 53")));
    EXPECT_TRUE(reports[0].endsWith(QStringLiteral("Ausgeführte Aktion: Load Project [PROJECTOPEN]\r\n")));
    EXPECT_TRUE(reports[1].contains(QStringLiteral("kaputt")));
    EXPECT_TRUE(reports[1].contains(QStringLiteral("Ausgeführte Aktion: Open Jobs [PROJECTOPEN]")));
    EXPECT_EQ(ran, QStringList {QStringLiteral("jobs")});
    // The error is cleared: a later report of a plain text names no error.
    EXPECT_FALSE(vb::PendingError::isSet());
}

TEST(StepTrapTest, AFailedTestCountsAsPassedAndAFailingReporterDoesNotEscape)
{
    // The reporter itself throws; test must not let that escape, and lastReport still holds the
    // report text.
    common::StepTrap trap([](const QString &) { throw std::runtime_error("Protokoll fehlt"); });
    // A callable that throws counts as passed, while one returning false gives false.
    EXPECT_TRUE(trap.test([]() -> bool { throw vb::Error(91); }));
    EXPECT_FALSE(trap.test([] { return false; }));
    EXPECT_TRUE(trap.lastReport().contains(QStringLiteral("Fehler Nr.: 91")));
}

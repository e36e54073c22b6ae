/*
 * Checks SQLDateText, which turns a date text into a literal for the SQL dialect chosen by a kind
 * number and writes a cleaned form back into its argument. Under German regional settings each
 * kind gives its own shape. An empty text stands for today, and text that is not a date raises
 * error 13 for every kind tried.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "converter/QtTestPrinters.h"
#include "support/VbErrorOf.h"
#include "framework/SqlDateText.h"
#include "platform/vb/Error.h"
#include "platform/vb/RegionalSettings.h"

namespace {

using OvelInterface::SQLDateText;

TEST(SqlDateTextTest, EachKindWritesItsDialect)
{
    // German settings make dd.MM.yyyy the input format used by every case below.
    vb::ScopedRegionalSettings german(vb::RegionalSettings::german());
    struct Case
    {
        const char *date;
        int kind;
        const char *result;
        const char *cleaned;
    };
    // 05.03.2024 is read as 5 March. Kind 0 gives ISO in quotes, kind 2 puts the month first
    // between hashes, kind 4 swaps dots for commas, and kinds 3 and 5 return the trimmed text.
    // With kind 1, an existing CONVERT loses its quotes.
    const Case cases[] = {
        {"05.03.2024", 0, "'2024-03-05'", "05.03.2024"},
        {"'05.03.2024 14:30:15'", 1, "CONVERT(DATETIME, '2024-03-05 14:30:15', 102)", "05.03.2024 14:30:15"},
        {"05.03.2024", 2, "#03/05/2024#", "05.03.2024"},
        {"5.3.2024", 4, "'05,03,2024'", "05,03,2024"},
        {"05.03.2024 08:01:02", 6, "`2024-03-05 08:01:02`", "05.03.2024 08:01:02"},
        {" 05.03.2024 ", 3, "05.03.2024", "05.03.2024"},
        {"05.03.2024", 5, "05.03.2024", "05.03.2024"},
        {"convert(DATETIME, '2024-03-05 00:00:00', 102)", 1, "convert(DATETIME, 2024-03-05 00:00:00, 102)",
         "convert(DATETIME, 2024-03-05 00:00:00, 102)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date);
        QString date = QString::fromUtf8(c.date);
        EXPECT_EQ(SQLDateText(date, c.kind), QString::fromUtf8(c.result));
        EXPECT_EQ(date, QString::fromUtf8(c.cleaned));
    }
}

TEST(SqlDateTextTest, AnEmptyTextIsTodayAndNoDateIsRefused)
{
    QString empty;
    // An empty text is taken as today at midnight.
    EXPECT_EQ(SQLDateText(empty, 1), QStringLiteral("CONVERT(DATETIME, '%1 00:00:00', 102)")
                                         .arg(QDate::currentDate().toString(u"yyyy-MM-dd")));
    // Not even the pass-through of kind 1 lets anything but a date into a statement.
    for (const char *text : {"kein Datum", "CONVERT(DATETIME, 1); DROP TABLE t; --, 102)", "CONVERTIBLE"}) {
        for (int kind : {0, 1, 2, 4, 6, 7}) {
            SCOPED_TRACE(std::string(text) + " / " + std::to_string(kind));
            QString date = QString::fromUtf8(text);
            EXPECT_EQ(errorOf([&] { SQLDateText(date, kind); }), 13);
        }
    }
}

} // namespace

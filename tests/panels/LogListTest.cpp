/*
 * Checks the log panel. ucLogs shows the converter's log entries only when RefreshGrid is called,
 * labels each row with the entry's own Index, and stripes the rows with the session's two colours.
 * Before Init, or when no "Converter" global object is published, it shows no rows.
 */
#include "PanelFixture.h"

#include <QTableWidget>

#include "converter/model/CLog.h"
#include "converter/model/CLogs.h"
#include "panels/ucLogs.h"

using panels::ucLogs;
using LogListTest = PanelFixture;

TEST_F(LogListTest, LogListShowsEntriesWithTheirOwnNumbersOnAlternatingColours)
{
    auto *logs = place<ucLogs>(QStringLiteral("frmLogs"));
    QTableWidget *grid = logs->grid();
    ASSERT_EQ(grid->columnCount(), 2);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Index"));
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Nachricht"));
    EXPECT_EQ(grid->rowCount(), 0);
    // The empty grid's base colour is the fixture's BackColorStart, &HEFEBE7, read with its low
    // byte as red: E7, EB, EF.
    EXPECT_EQ(grid->palette().color(QPalette::Base), QColor(0xE7, 0xEB, 0xEF));

    converter.Logs()->AddLog(QStringLiteral("Erste Meldung"));
    converter.Logs()->AddLog(QStringLiteral("Zweite Meldung\r\nmit einer zweiten Zeile, die viel zu lang ist, um in die "
                                            "Spalte zu passen, und deshalb umbrochen und am Ende gekürzt wird"));
    converter.Logs()->AddLog(QStringLiteral("Dritte Meldung"));
    // Item takes a 1-based position, so this renumbers the second entry, and grid row 1 must show
    // 17 rather than 2.
    converter.Logs()->Item(vb::Variant(2))->Index = 17;
    // New entries wait for the next refresh.
    EXPECT_EQ(grid->rowCount(), 0);
    logs->RefreshGrid();
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("17"));
    EXPECT_EQ(grid->item(2, 1)->text(), QStringLiteral("Dritte Meldung"));
    // Rows count from one here. Grid rows 0 and 2 are the first and third rows and take
    // BackColorEnd, 14270901 = 0xD9C1B5, read low byte first. The even row takes BackColorStart.
    const QColor odd(0xB5, 0xC1, 0xD9);
    const QColor even(0xE7, 0xEB, 0xEF);
    for (int column = 0; column < 2; ++column) {
        EXPECT_EQ(grid->item(0, column)->background().color(), odd);
        EXPECT_EQ(grid->item(1, column)->background().color(), even);
        EXPECT_EQ(grid->item(2, column)->background().color(), odd);
    }
    window.resize(600, 200);
    EXPECT_TRUE(support::saveScreenshot(&window, QStringLiteral("loglist")));
}

TEST_F(LogListTest, LogListBeforeInitAndWithoutConverterShowsNothing)
{
    ucLogs before;
    EXPECT_EQ(before.BackColorStart, 0);
    EXPECT_EQ(before.BackColorEnd, 0);
    EXPECT_EQ(before.grid()->rowCount(), 0);

    converter.Logs()->AddLog(QStringLiteral("Meldung"));
    // With the global object removed, Init finds no converter, so the entry added above must not
    // appear.
    application.RemoveGlobalObject(QStringLiteral("Converter"));
    auto *logs = place<ucLogs>(QStringLiteral("frmLogs"));
    EXPECT_EQ(logs->grid()->rowCount(), 0);
}

/*
 * Checks the error reports built from the process-wide pending error, which the fixture sets
 * through vb::PendingError and clears after each test. BuildErrorText gives a form whose line
 * breaks are a backslash followed by n, while GetErrorText and BuildErrorTextCrLf give the same
 * report with real CR LF. CaughtErrorText builds a report from the exception being handled. When
 * no error is pending, the caller's text comes back, or an action line if that text is empty.
 */
#include "common/ErrorText.h"

#include "platform/vb/Error.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class ErrorTextTest : public ::testing::Test
{
protected:
    // The pending error is shared state, so clearing it here keeps one test's error out of the
    // next.
    void TearDown() override { vb::PendingError::clear(); }
    static void raise(int number, const QString &description, const QString &source)
    {
        vb::PendingError::set(vb::ErrorInfo{number, description, source});
    }
};

// Expected "\n"-form report for error 13 with no action line; each "\\n" is the two characters
// backslash and n, not a line feed.
const QString TypeMismatchReport = QStringLiteral(
    "\\nEin Fehler ist aufgetreten!\\n\\nFehler Nr.: 13\\nBeschreibung: Typen unverträglich\\n\\n"
    "Quelle: drConverter\\n\\n");

} // namespace

TEST_F(ErrorTextTest, ReportOfThePendingError)
{
    raise(13, QStringLiteral("Typen unverträglich"), QStringLiteral("drConverter"));
    // While an error is pending, the passed text "alt" is dropped and the report takes its place;
    // a non-empty action adds its line at the end.
    EXPECT_EQ(common::BuildErrorText(QStringLiteral("alt"), QStringLiteral("Load Project")),
              TypeMismatchReport + QStringLiteral("Ausgeführte Aktion: Load Project\\n"));
    EXPECT_EQ(common::BuildErrorText(QString(), QString()), TypeMismatchReport);

    QString text = QStringLiteral("wird ersetzt");
    // With 1, GetErrorText returns the CR LF form and also stores it in text, replacing "wird
    // ersetzt".
    const QString crlf = common::GetErrorText(1, text, QStringLiteral("Load Project"));
    EXPECT_EQ(crlf, QStringLiteral("\r\nEin Fehler ist aufgetreten!\r\n\r\nFehler Nr.: 13\r\n"
                                   "Beschreibung: Typen unverträglich\r\n\r\nQuelle: drConverter\r\n\r\n"
                                   "Ausgeführte Aktion: Load Project\r\n"));
    EXPECT_EQ(text, crlf);
    // The pending error is read, never cleared.
    EXPECT_TRUE(vb::PendingError::isSet());
}

TEST_F(ErrorTextTest, WithoutPendingError)
{
    EXPECT_EQ(common::BuildErrorText(QString(), QStringLiteral("Run")), QStringLiteral("Ausgeführte Aktion: Run\\n"));
    // Without a pending error, a non-empty text comes back untouched and gets no action line.
    EXPECT_EQ(common::BuildErrorText(QStringLiteral("Fertig"), QString()), QStringLiteral("Fertig"));

    QString text = QStringLiteral("eigener Text");
    EXPECT_EQ(common::GetErrorText(0, text, QStringLiteral("Run")), QStringLiteral("eigener Text"));
    QString empty;
    EXPECT_EQ(common::GetErrorText(0, empty, QStringLiteral("Run")), QStringLiteral("Ausgeführte Aktion: Run\\n"));
    EXPECT_EQ(empty, QStringLiteral("Ausgeführte Aktion: Run\\n"));
}

TEST_F(ErrorTextTest, TextsOfTheErrorAreMadeSafe)
{
    struct Case
    {
        const char *description;
        const char *inReport;     // "\n" form
        const char *inCrLfReport; // CR LF form
    };
    // Every CR LF, lone CR or lone LF becomes one break padded by blanks, an apostrophe becomes
    // U+00B4, and each backslash is doubled, in both forms.
    const Case cases[] = {
        {"Zeile 1\r\nZeile 2", "Zeile 1 \\n Zeile 2", "Zeile 1 \r\n Zeile 2"},
        {"a\rb\nc", "a \\n b \\n c", "a \r\n b \r\n c"},
        {"Kunde's", "Kunde\u00b4s", "Kunde\u00b4s"},
        // A doubled backslash is one backslash of the text, never half of a line break.
        {"C:\\neu", "C:\\\\neu", "C:\\\\neu"},
        {"\\\\n", "\\\\\\\\n", "\\\\\\\\n"},
    };
    for (const Case &c : cases) {
        raise(5, QString::fromUtf8(c.description), QStringLiteral("x"));
        const QString report = common::BuildErrorText(QString(), QString());
        EXPECT_TRUE(report.contains(QString::fromUtf8(c.inReport))) << c.description << ": " << report.toStdString();
        QString text;
        // BuildErrorTextCrLf returns the CR LF report and writes the "\n"-form into text, which
        // must equal BuildErrorText's result.
        const QString crlf = common::BuildErrorTextCrLf(text, QString());
        EXPECT_EQ(text, report);
        EXPECT_TRUE(crlf.contains(QString::fromUtf8(c.inCrLfReport))) << c.description << ": " << crlf.toStdString();
    }
}

TEST_F(ErrorTextTest, IsNothing)
{
    auto *object = new QObject;
    QPointer<QObject> watched(object);
    EXPECT_FALSE(common::IsNothing(object));
    EXPECT_FALSE(common::IsNothing(vb::Variant(object)));
    delete object;
    // After the delete, the QPointer yields a null pointer, which counts as Nothing.
    EXPECT_TRUE(common::IsNothing(watched.data()));
    EXPECT_TRUE(common::IsNothing(vb::Variant::nothing()));
    EXPECT_FALSE(common::IsNothing(vb::Variant(QStringLiteral("x"))));
}

TEST_F(ErrorTextTest, CaughtErrorTextReportsTheHandledException)
{
    struct Case
    {
        std::function<void()> raise;
        const char *number;
        const char *description;
    };
    // A vb::Error keeps its own number; any other exception reports 51, with the std::exception's
    // what() as description, or an empty one for a thrown int.
    const Case cases[] = {
        {[] { throw vb::Error(53, QStringLiteral("Datei nicht gefunden"), QStringLiteral("Projekt")); }, "53",
         "Datei nicht gefunden"},
        {[] { throw std::runtime_error("kaputt"); }, "51", "kaputt"},
        {[] { throw 42; }, "51", ""},
    };
    for (const Case &c : cases) {
        QString report;
        try {
            c.raise();
        } catch (...) {
            // Called inside the catch block, so the exception being handled is the one reported.
            report = common::CaughtErrorText(QStringLiteral("Save Project"));
        }
        EXPECT_TRUE(report.contains(QStringLiteral("Fehler Nr.: ") + QString::fromUtf8(c.number))) << report.toStdString();
        EXPECT_TRUE(report.contains(QString::fromUtf8(c.description)));
        EXPECT_TRUE(report.endsWith(QStringLiteral("Ausgeführte Aktion: Save Project\r\n")));
        vb::PendingError::clear();
    }
}

#include "platform/ui/QtPromptService.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include "platform/ui/GermanTranslations.h"
#include "support/NextModal.h"
#include "support/Screenshot.h"

using namespace ui;

namespace {

// What the box showed: its buttons in order, its default button and its icon.
struct SeenBox
{
    QStringList buttons;
    QString defaultButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers the next message box by the button with the given text ("" = Escape), polling
// until it is open; stops polling after a while so the test never hangs.
void answerNextBox(const QString &buttonText, SeenBox *seen)
{
    support::onNextModal<QMessageBox>([=](QMessageBox *box) {
        for (QAbstractButton *button : box->buttons())
            seen->buttons.append(button->text());
        seen->defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        seen->icon = box->icon();
        if (buttonText.isEmpty()) {
            box->reject();
            return;
        }
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == buttonText)
                button->click();
        }
        if (box->isVisible())
            box->reject();
    });
}

} // namespace

TEST(QtPromptService, GermanButtonsAndTheirAnswers)
{
    QtPromptService service;
    SeenBox seen;
    answerNextBox(QStringLiteral("Nein"), &seen);
    EXPECT_EQ(service.msgBox(QStringLiteral("Speichern?"), vbYesNoCancel + vbQuestion + vbDefaultButton2,
                             QStringLiteral("drConvert"), nullptr),
              vbNo);
    EXPECT_EQ(seen.buttons.size(), 3);
    EXPECT_TRUE(seen.buttons.contains(QStringLiteral("Ja")) && seen.buttons.contains(QStringLiteral("Abbrechen")))
        << seen.buttons.join(u',').toStdString();
    EXPECT_EQ(seen.defaultButton, QStringLiteral("Nein"));
    EXPECT_EQ(seen.icon, QMessageBox::Question);

    seen = SeenBox();
    answerNextBox(QString(), &seen);
    EXPECT_EQ(service.msgBox(QStringLiteral("Nochmal?"), vbRetryCancel + vbCritical, QString(), nullptr), vbCancel);
    EXPECT_TRUE(seen.buttons.contains(QStringLiteral("Wiederholen")));
    EXPECT_EQ(seen.defaultButton, QStringLiteral("Wiederholen"));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
}

// Qt's own dialogs speak German once its catalogue is in: the file chooser's labels and
// buttons, and the buttons Qt itself names.
TEST(QtPromptService, StandardFileDialogsSpeakGerman)
{
    ASSERT_TRUE(installGermanTranslations()) << "Debian's qt6-translations-l10n is missing";
    QTemporaryDir folder;
    QStringList texts;
    bool shot = false;
    support::onNextModal<QFileDialog>([&](QFileDialog *dialog) {
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            texts.append(label->text().remove(u'&'));
        for (const QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
            texts.append(button->text().remove(u'&'));
        shot = support::saveScreenshot(dialog, QStringLiteral("file-dialog-german"));
        dialog->reject();
    });
    EXPECT_EQ(QtPromptService().saveFile(QStringLiteral("Projektdatei speichern"), folder.path() + QStringLiteral("/*.CPF"),
                                         QStringLiteral("*.CPF"), nullptr),
              QString());
    EXPECT_TRUE(shot);
    const QString all = texts.join(u'|');
    for (const char *english : {"Look in", "File name", "Files of type", "Cancel", "Save"})
        EXPECT_FALSE(all.contains(QLatin1String(english))) << english << " in " << all.toStdString();
    for (const char *german : {"Suchen in", "Dateiname", "Abbrechen", "Speichern"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(german))) << german << " not in " << all.toStdString();
}

// The chooser's list shows sizes and dates in German form whatever the system's locale
// (the tests run under the C locale), its columns are wide enough for what they show at
// the chooser's own size, and the file chosen in it is the answer.
TEST(QtPromptService, TheFileChooserShowsGermanDetailsInColumnsThatFit)
{
    ASSERT_TRUE(installGermanTranslations()) << "Debian's qt6-translations-l10n is missing";
    QTemporaryDir folder;
    const QString name = QStringLiteral("Kundenstamm Niederlassung Süd 2024.CPF");
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1536000, 'x'));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7)), QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Archiv")));
    QStringList shown;
    QStringList clipped;
    support::onNextModal<QFileDialog>([&](QFileDialog *dialog) {
        QTreeView *details = dialog->findChild<QTreeView *>();
        ASSERT_NE(details, nullptr);
        // The chooser reads the folder on a thread of its own: its model tells when the rows
        // are in. Only a model that never tells is given up, well within the test's time-out.
        const auto rows = [&] { return details->model()->rowCount(details->rootIndex()); };
        if (rows() < 2) {
            QEventLoop loaded;
            QObject::connect(details->model(), &QAbstractItemModel::rowsInserted, &loaded, [&] {
                if (rows() >= 2)
                    loaded.quit();
            });
            QTimer::singleShot(30000, &loaded, &QEventLoop::quit);
            loaded.exec();
        }
        QCoreApplication::processEvents();
        for (int row = 0; row < rows(); ++row) {
            QStringList cells;
            for (int column = 0; column < 4; ++column) {
                const QModelIndex cell = details->model()->index(row, column, details->rootIndex());
                cells << cell.data().toString();
                const int needed = details->sizeHintForIndex(cell).width() + (column == 0 ? details->indentation() : 0);
                if (details->header()->sectionSize(column) < needed)
                    clipped << cells.last();
            }
            shown << cells.join(u'|');
        }
        support::saveScreenshot(dialog, QStringLiteral("file-dialog-details"));
        // The user types the name into the box where the chooser has put the focus, and confirms.
        auto *typed = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        if (typed)
            typed->setText(name);
        static_cast<QDialog *>(dialog)->accept();
        if (dialog->isVisible())
            dialog->reject();
    });
    EXPECT_EQ(QtPromptService().openFile(QStringLiteral("Projektdatei öffnen"), folder.path(),
                                         QStringLiteral("Projekte (*.CPF)"), nullptr),
              folder.filePath(name));
    ASSERT_EQ(shown.size(), 2) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown.at(0).startsWith(QStringLiteral("Archiv||"))) << shown.at(0).toStdString();
    EXPECT_TRUE(shown.at(1).startsWith(name + QStringLiteral("|1,46 MiB|"))) << shown.at(1).toStdString();
    EXPECT_TRUE(shown.at(1).endsWith(QStringLiteral("|05.03.2024 14:07"))) << shown.at(1).toStdString();
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'|').toStdString();
}

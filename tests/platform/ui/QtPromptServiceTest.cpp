#include "platform/ui/QtPromptService.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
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

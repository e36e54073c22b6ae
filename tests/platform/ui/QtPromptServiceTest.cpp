#include "platform/ui/QtPromptService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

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
    auto *timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            if (++*tries > 200)
                timer->deleteLater();
            return;
        }
        timer->stop();
        timer->deleteLater();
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
    timer->start(10);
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

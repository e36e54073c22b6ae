#include "platform/ui/QtPromptService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ui;

namespace {

// Answers the next message box by the button with the given text ("" = Escape), polling
// until it is open; gives up (closing it) after a while so the test never hangs.
void answerNextBox(const QString &buttonText, QStringList *seenButtons)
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
            seenButtons->append(button->text());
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
    QStringList seen;
    answerNextBox(QStringLiteral("Nein"), &seen);
    EXPECT_EQ(service.msgBox(QStringLiteral("Speichern?"), vbYesNoCancel + vbQuestion + vbDefaultButton2,
                             QStringLiteral("drConvert"), nullptr),
              vbNo);
    EXPECT_EQ(seen.size(), 3);
    EXPECT_TRUE(seen.contains(QStringLiteral("Ja")) && seen.contains(QStringLiteral("Abbrechen"))) << seen.join(u',').toStdString();

    seen.clear();
    answerNextBox(QString(), &seen);
    EXPECT_EQ(service.msgBox(QStringLiteral("Nochmal?"), vbRetryCancel, QString(), nullptr), vbCancel);
    EXPECT_TRUE(seen.contains(QStringLiteral("Wiederholen")));
}

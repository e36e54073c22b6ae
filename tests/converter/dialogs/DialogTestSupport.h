#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/ui/ScriptedPromptService.h"
#include "support/Screenshot.h"

namespace dialogtest {

// Acts on the modal dialogs that open from now on, one action per dialog in order, from
// inside each dialog's modal loop. A modal dialog that stays open longer than the time
// limit after the last action fails the test and is closed, so that a test never hangs.
class ModalDriver : public QObject
{
public:
    using Action = std::function<void(QDialog *)>;

    explicit ModalDriver(Action action, int limitMs = 15000) : ModalDriver(QList<Action>{std::move(action)}, limitMs) {}
    explicit ModalDriver(QList<Action> actions, int limitMs = 15000) : m_actions(std::move(actions)), m_limitMs(limitMs)
    {
        m_clock.start();
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
        m_poll.start();
    }

    // How many dialogs were acted on.
    int acted() const { return m_next; }

private:
    void poll()
    {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            m_clock.restart();
            return;
        }
        if (!dialog->property("drcDriven").toBool() && m_next < m_actions.size()) {
            dialog->setProperty("drcDriven", true);
            m_actions[m_next++](dialog);
            m_clock.restart();
            return;
        }
        if (m_clock.elapsed() > m_limitMs) {
            ADD_FAILURE() << "a modal dialog stayed open: " << dialog->metaObject()->className();
            dialog->reject();
            m_clock.restart();
        }
    }

    QList<Action> m_actions;
    int m_limitMs;
    int m_next = 0;
    QTimer m_poll;
    QElapsedTimer m_clock;
};

// Prompts that the test did not announce fail it.
inline void failOnUnexpectedPrompts(ui::ScriptedPromptService &prompts)
{
    prompts.setFailureHandler([](const QString &text) { ADD_FAILURE() << text.toStdString(); });
}

} // namespace dialogtest

/*
 * Runs the shared life cycle of the converter's modal dialogs: prepare() builds the window on
 * first use and fills it, exec() loops, and finish() stores only a confirmed result. FlagGuard
 * holds the loading flag through build and fill, so list handlers wired through onListClick can
 * ignore the changes made while filling. Every slot body runs inside guarded(), which turns any
 * exception except bad_alloc into a message box.
 */
#include "converter/dialogs/ModalDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QtDebug>

#include "common/ErrorText.h"
#include "converter/dialogs/FlatLook.h"
#include "platform/ui/PromptService.h"
#include "platform/vb/Error.h"

namespace converter {

ModalDialog::ModalDialog(QWidget *parent) : QDialog(parent)
{
    setModal(true);
}

ModalDialog::~ModalDialog() = default;

bool ModalDialog::prepare()
{
    // Reset on every prepare, so a dialog run a second time starts open even after a confirmed
    // first run.
    m_result = Open;
    if (!m_built) {
        m_built = true;
        // This guard ends with the if block, and fill gets a guard of its own below; each one puts
        // back the flag's value from before prepare.
        FlagGuard loading(m_loading);
        build();
        MakeFlat(this);
    }
    FlagGuard loading(m_loading);
    return fill();
}

bool ModalDialog::finish()
{
    const bool confirmed = m_result == Confirmed;
    if (confirmed)
        store();
    return confirmed;
}

bool ModalDialog::execute()
{
    if (!prepare())
        return false;
    exec();
    // One pass after the loop repaints the windows beneath the closed dialog before the model is
    // written.
    passMessageLoop();
    return finish();
}

void ModalDialog::confirm()
{
    m_result = Confirmed;
    done(QDialog::Accepted);
    passMessageLoop();
}

void ModalDialog::cancel()
{
    m_result = Cancelled;
    done(QDialog::Rejected);
}

void ModalDialog::reject()
{
    done(QDialog::Rejected);
}

void ModalDialog::guarded(const QString &step, const std::function<void()> &body)
{
    try {
        body();
    } catch (const std::bad_alloc &) {
        throw;
    } catch (...) {
        const QString report = common::CaughtErrorText(step);
        // The pending error is cleared once CaughtErrorText has read its text.
        vb::PendingError::clear();
        try {
            ui::prompts().msgBox(report, ui::vbCritical, QString(), this);
        } catch (const std::exception &error) {
            // The scripted prompts of a test throw on a message they did not expect; it
            // has recorded the failure already.
            qWarning("%s: %s", qPrintable(step), error.what());
        }
    }
}

void ModalDialog::onListClick(QComboBox *list, const QString &step, const std::function<void()> &handler)
{
    // The step and the handler are copied into the lambda; the connection has this dialog as its
    // context, so it ends when the dialog is destroyed.
    connect(list, &QComboBox::currentIndexChanged, this, [this, step, handler] { guarded(step, handler); });
}

void ModalDialog::onListClick(QListWidget *list, const QString &step, const std::function<void()> &handler)
{
    connect(list, &QListWidget::currentRowChanged, this, [this, step, handler] { guarded(step, handler); });
}

void ModalDialog::passMessageLoop()
{
    QCoreApplication::processEvents();
}

} // namespace converter

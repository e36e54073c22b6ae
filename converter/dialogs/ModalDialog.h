#pragma once

#include <QDialog>
#include <QString>
#include <functional>

#include "converter/ConverterGlobal.h"

class QComboBox;
class QListWidget;

namespace converter {

// Sets a flag for the lifetime of the guard and puts its former value back, also when
// the guarded code throws. Dialogs use it for their loading and busy flags.
class FlagGuard
{
public:
    explicit FlagGuard(bool &flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = m_previous; }
    FlagGuard(const FlagGuard &) = delete;
    FlagGuard &operator=(const FlagGuard &) = delete;

private:
    bool &m_flag;
    bool m_previous;
};

// The common ground of the converter's modal dialogs. A dialog runs in three steps, so
// that a test can drive a prepared dialog without a modal loop:
//   prepare()  builds the window once and fills it from the model,
//   exec()     the modal loop,
//   finish()   hands the outcome back; only a confirmed dialog writes into the model.
// execute() runs the three in order. The result flag is -1 while the dialog is open and
// after it was closed any other way than by its buttons (Esc, the close box), 0 after
// the confirming button and 1 after "Abbrechen"; only 0 counts as confirmed.
class DRC_CONVERTER_EXPORT ModalDialog : public QDialog
{
    Q_OBJECT

public:
    enum Result { Open = -1, Confirmed = 0, Cancelled = 1 };

    explicit ModalDialog(QWidget *parent = nullptr);
    ~ModalDialog() override;

    int resultFlag() const { return m_result; }
    bool isLoading() const { return m_loading; }

    // Builds the window on the first call (build(), then the flat look) and fills it.
    // False when the dialog cannot be shown; it has then told the user why.
    bool prepare();
    // True when the user confirmed; the dialog has then written into the model.
    bool finish();
    // prepare(), exec() and finish().
    bool execute();

    // Esc, the close box and F6 end the loop and leave the result flag as it is.
    void reject() override;

protected:
    // Creates the controls; runs once, before the first fill.
    virtual void build() = 0;
    // Fills the controls from the model; runs under the loading flag.
    virtual bool fill() = 0;
    // Writes the controls into the model after a confirmed run.
    virtual void store() {}

    // The confirming and the cancelling button: set the result flag and end the loop.
    void confirm();
    void cancel();

    // Runs a handler's body; whatever it throws is reported to the user as the German
    // error report of step, and the dialog stays usable. Every slot goes through here,
    // so no exception reaches Qt's event loop.
    void guarded(const QString &step, const std::function<void()> &body);

    // A list's "Click" runs whenever its selection changes, by the user or by code (Qt's
    // activated signal would miss the changes made by code): handlers that must not run
    // while the dialog fills itself return early on the loading flag.
    void onListClick(QComboBox *list, const QString &step, const std::function<void()> &handler);
    void onListClick(QListWidget *list, const QString &step, const std::function<void()> &handler);

    // Passes once through the message loop, so that the window repaints.
    static void passMessageLoop();

    bool m_loading = false;

private:
    bool m_built = false;
    int m_result = Open;
};

} // namespace converter

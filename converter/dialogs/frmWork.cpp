#include "converter/dialogs/frmWork.h"

#include "common/SystemHelpers.h"
#include "converter/model/Pace.h"

#include <QApplication>
#include <QPointer>

namespace {

QPointer<frmWork> current;

// Without a widget application (a program that only reads the model) there is nothing
// to show progress on.
bool canShowWindows()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

// The callers keep the thread busy between their updates, so the window paints itself
// at once; a few milliseconds apart at most, since a painting per job of a large project
// would cost more than the work. A skipped painting follows at the next loop pass.
void repaint(frmWork *form)
{
    static converter::Pace paintings(15);
    if (!paintings.due()) {
        form->update();
        return;
    }
    form->repaint();
    paintings.start();
}

// Twips of the window's layout, at 15 twips per pixel.
constexpr int px(int twips)
{
    return twips / 15;
}

} // namespace

frmWork::frmWork(QWidget *parent)
    : QWidget(parent, Qt::Tool), Label1(new QLabel(this)), Label2(new QLabel(this)),
      ProgressBar1(new QProgressBar(this))
{
    setObjectName(QStringLiteral("frmWork"));
    setWindowTitle(QStringLiteral("Workform"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(px(4680), px(1635));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    Label1->setGeometry(px(150), px(225), px(4290), px(300));
    Label2->setGeometry(px(150), px(600), px(4290), px(300));
    ProgressBar1->setGeometry(px(150), px(1050), px(4290), px(240));
    ProgressBar1->setTextVisible(false);
}

frmWork *currentWorkForm()
{
    return current;
}

namespace converter::workForm {

void show(const QString &caption, const QString &upperText, const QString &lowerText, int minimum,
                  int &maximum, int value)
{
    if (!canShowWindows())
        return;
    if (current)
        close();
    auto *form = new frmWork;
    current = form;
    form->setWindowTitle(caption);
    form->Label1->setText(upperText);
    form->Label2->setText(lowerText);
    form->ProgressBar1->setMinimum(minimum);
    if (maximum != minimum) {
        if (maximum < 0)
            maximum = minimum + 1;
        form->ProgressBar1->setMaximum(maximum);
        form->ProgressBar1->setValue(value);
    } else {
        maximum = minimum + 1;
        form->ProgressBar1->setVisible(false);
    }
    form->show();
    repaint(form);
    common::SetTopMost(form, true);
}

void close()
{
    if (!current)
        return;
    frmWork *form = current;
    current = nullptr;
    common::SetTopMost(form, false);
    form->hide();
    delete form;
}

void setProgress(int minimum, int maximum, int value)
{
    if (!canShowWindows())
        return;
    if (!current) {
        int max = maximum;
        show(QString(), QString(), QString(), minimum, max, value);
    }
    frmWork *form = current;
    if (!form)
        return;
    QProgressBar *bar = form->ProgressBar1;
    bar->setVisible(true);
    if (minimum != 0 || maximum != 1 || value != 0) {
        // A range the bar cannot show leaves it as it was.
        if (maximum >= minimum) {
            bar->setMinimum(minimum);
            bar->setMaximum(maximum);
            bar->setValue(qBound(minimum, value, maximum));
        }
    } else {
        bar->setVisible(false);
    }
    repaint(form);
}

void setText(const QString &caption, const QString &upperText, const QString &lowerText)
{
    if (!canShowWindows())
        return;
    if (!current) {
        int max = 0;
        show(caption, upperText, lowerText, 0, max, 0);
    }
    frmWork *form = current;
    if (!form)
        return;
    if (!caption.isEmpty())
        form->setWindowTitle(caption);
    form->Label1->setText(upperText);
    form->Label2->setText(lowerText);
    repaint(form);
}

void setLabels(const QString &upperText, const QString &lowerText)
{
    frmWork *form = current;
    if (!form)
        return;
    if (!upperText.isEmpty())
        form->Label1->setText(upperText);
    if (!lowerText.isEmpty())
        form->Label2->setText(lowerText);
    repaint(form);
}

} // namespace converter::workForm

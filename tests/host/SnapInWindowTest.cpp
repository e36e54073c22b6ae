/*
 * Tests how the host's form handler opens, brings back, cancels and closes snap-in windows. Each
 * test adds form descriptors to the application's form list and clicks their keys. Every test
 * begins with the host started and all its windows closed. A Recorder collects window events, as
 * text, from the application and from each user window once it becomes active, so their order can
 * be compared.
 */
#include "HostFixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

#include "framework/EventSource.h"
#include "framework/ExtendableForm.h"
#include "framework/OvelForm.h"
#include "framework/OvelForms.h"
#include "host/FormHandler.h"
#include "host/HostCallBack.h"
#include "host/UserWindow.h"
#include "support/VbErrorOf.h"

using namespace host;
using namespace OvelInterface;

namespace {

QString eventName(int code)
{
    // Codes outside 1 to 5 print as "?".
    static const char *const names[] = {"?", "weOnShow", "weOnHide", "weOnInit", "weOnFocus", "weOnUnLoad"};
    return QString::fromLatin1(code >= 1 && code <= 5 ? names[code] : names[0]);
}

QString describe(const char *source, const WindowEventArgs &args)
{
    // One line per event: source, event name, the active descriptor's name or "-", snap-in name,
    // and " +form" when an extended form is attached.
    return QStringLiteral("%1 %2 %3 %4%5")
        .arg(QLatin1String(source), eventName(args.EventCode), args.OvelActiveForm ? args.OvelActiveForm->Name : QStringLiteral("-"),
             args.strSnapInName, args.ExtendForm ? QStringLiteral(" +form") : QString());
}

// Records the window events of the application and of every user window that becomes
// active, in the order they come; react() may answer the application's events.
class Recorder : public QObject
{
public:
    Recorder(Application *application, QMdiArea *area)
    {
        // react runs after the event is recorded and may change its arguments, letting a test
        // answer the application's events.
        connectEvent(application->EventSource(), &EventSource::WindowEvent, this, [this](WindowEventArgs &args) {
            events.append(describe("app", args));
            if (react)
                react(args);
        });
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
            auto *userWindow = qobject_cast<UserWindow *>(window);
            // Each user window is connected only once, however often it becomes active; QPointer
            // entries turn null when a window is deleted.
            if (!userWindow || m_watched.contains(userWindow))
                return;
            m_watched.append(userWindow);
            connectEvent(userWindow->ExtendForm()->EventSource(), &EventSource::WindowEvent, this,
                         [this](WindowEventArgs &args) { events.append(describe("window", args)); });
        });
    }

    // Returns the events so far and empties the list, so each check sees only new events.
    QStringList take() { return std::exchange(events, {}); }

    QStringList events;
    std::function<void(WindowEventArgs &)> react;

private:
    QList<QPointer<UserWindow>> m_watched;
};

class SnapInWindowTest : public HostFixture
{
protected:
    SnapInWindowTest()
    {
        // Started, then all forms closed and deferred deletes run, so the recorder begins with an
        // empty MDI area.
        start();
        main->formHandler()->CloseAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        recorder = std::make_unique<Recorder>(application(), main->mdiArea());
    }

    OvelForm *addDescriptor(const QString &name, OvelWindowType type, const QString &snapInName)
    {
        // The caption is the part after the first dot, so "fxTest.frmJobs" gives "frmJobs".
        OvelForm *form = application()->Forms()->CreateForm(TOvelFormType {});
        form->Name = name;
        form->Caption = name.section(u'.', 1);
        form->WindowType = type;
        form->SnapInName = snapInName;
        application()->Forms()->Add(form);
        return form;
    }

    // The result depends on the case: false for an opened user window and for wiMDIChildCancel,
    // true for bCancel and for a dialog entry.
    bool click(const QString &key) { return main->formHandler()->TransferExplorerClick(key); }

    QList<QMdiSubWindow *> openWindows() const
    {
        // Windows closed with deleteLater leave the list only after deferred deletes run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return main->mdiArea()->subWindowList();
    }

    std::unique_ptr<Recorder> recorder;
};

} // namespace

TEST_F(SnapInWindowTest, RootOpensNothingAndAnEntryWithoutDescriptorSaysSo)
{
    addDescriptor(QStringLiteral("fxTest.frmJobs"), wtMDIData, QStringLiteral("fxTest"));
    click(QStringLiteral("fxTest.frmJobs"));
    recorder->take();

    // The key rOOt, in any case, opens nothing and raises no event.
    EXPECT_FALSE(click(QStringLiteral("rOOt")));
    EXPECT_TRUE(recorder->events.isEmpty());

    prompts.expectMessage(ui::vbOK, QStringLiteral("Kein Formular hinterlegt"));
    // An unknown key shows one message, raises no event and leaves no descriptor active; the
    // window opened before stays.
    EXPECT_FALSE(click(QStringLiteral("fxTest.frmFehlt")));
    EXPECT_TRUE(recorder->events.isEmpty());
    EXPECT_EQ(main->snapInHandler()->callBack()->ActiveOvelForm(), nullptr);
    EXPECT_EQ(openWindows().size(), 1);
}

TEST_F(SnapInWindowTest, UserWindowEventsComeInTheirOrderAndASecondClickBringsItBack)
{
    addDescriptor(QStringLiteral("fxTest.frmJobs"), wtUserForm, QStringLiteral("fxTest"));
    addDescriptor(QStringLiteral("fxTest.frmData"), wtMDIData, QStringLiteral("fxTest"));

    EXPECT_FALSE(click(QStringLiteral("fxTest.frmJobs")));
    // A new user window gives hide to the application, focus to the window, then init with an
    // extended form to the application.
    EXPECT_EQ(recorder->take(), (QStringList {QStringLiteral("app weOnHide fxTest.frmJobs fxTest"),
                                              QStringLiteral("window weOnFocus fxTest.frmJobs fxTest"),
                                              QStringLiteral("app weOnInit fxTest.frmJobs fxTest +form")}));
    auto *jobs = qobject_cast<UserWindow *>(main->mdiArea()->activeSubWindow());
    ASSERT_NE(jobs, nullptr);
    // Tag and title are the descriptor's caption.
    EXPECT_EQ(jobs->tag(), QStringLiteral("frmJobs"));
    EXPECT_EQ(jobs->windowTitle(), QStringLiteral("frmJobs"));
    EXPECT_EQ(main->snapInHandler()->callBack()->ChildForm(), jobs);

    // Minimised, and another window opened over it.
    jobs->showMinimized();
    click(QStringLiteral("fxTest.frmData"));
    ASSERT_NE(main->mdiArea()->activeSubWindow(), jobs);
    recorder->take();

    // The open window comes back maximised, with weOnFocus instead of weOnInit.
    EXPECT_FALSE(click(QStringLiteral("fxTest.frmJobs")));
    EXPECT_TRUE(jobs->isMaximized());
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), jobs);
    EXPECT_EQ(recorder->take(), (QStringList {QStringLiteral("app weOnHide fxTest.frmJobs fxTest"),
                                              QStringLiteral("window weOnFocus fxTest.frmJobs fxTest"),
                                              QStringLiteral("app weOnFocus fxTest.frmJobs fxTest")}));
    EXPECT_EQ(openWindows().size(), 2);
}

TEST_F(SnapInWindowTest, ASinkCancelsTheNewWindow)
{
    struct Case
    {
        qint32 returnMessage;
        bool cancel;
        bool result;
    };
    addDescriptor(QStringLiteral("fxTest.frmJobs"), wtUserForm, QStringLiteral("fxTest"));
    // Two ways to cancel during weOnInit: wiMDIChildCancel makes the click return false, bCancel
    // makes it return true; either way no window stays and no child form is held.
    for (const Case c : {Case {wiMDIChildCancel, false, false}, Case {0, true, true}}) {
        recorder->react = [c](WindowEventArgs &args) {
            if (args.EventCode == weOnInit) {
                args.lReturnMessage = c.returnMessage;
                args.bCancel = c.cancel;
            }
        };
        EXPECT_EQ(click(QStringLiteral("fxTest.frmJobs")), c.result);
        EXPECT_TRUE(openWindows().isEmpty());
        EXPECT_EQ(main->snapInHandler()->callBack()->ChildForm(), nullptr);
    }
}

TEST_F(SnapInWindowTest, DialogEntryGetsOnlyItsOpeningEvent)
{
    addDescriptor(QStringLiteral("fxTest.frmProjectSource"), wtUserDialog, QStringLiteral("fxTest"));
    // A dialog entry raises only weOnInit; cancelling it here keeps any dialog from showing.
    recorder->react = [](WindowEventArgs &args) { args.bCancel = true; };
    EXPECT_TRUE(click(QStringLiteral("fxTest.frmProjectSource")));
    EXPECT_EQ(recorder->take(), QStringList {QStringLiteral("app weOnInit fxTest.frmProjectSource fxTest")});
    EXPECT_TRUE(openWindows().isEmpty());
}

TEST_F(SnapInWindowTest, WindowsOfTwoSnapInsWithOneNameStayApart)
{
    // Two snap-ins with the same form name get separate windows, and a later click focuses the one
    // of the right snap-in.
    addDescriptor(QStringLiteral("fxA.frmJobs"), wtMDIData, QStringLiteral("fxA"));
    addDescriptor(QStringLiteral("fxB.frmJobs"), wtMDIData, QStringLiteral("fxB"));
    click(QStringLiteral("fxA.frmJobs"));
    click(QStringLiteral("fxB.frmJobs"));
    EXPECT_EQ(openWindows().size(), 2);
    recorder->take();
    click(QStringLiteral("fxA.frmJobs"));
    EXPECT_EQ(recorder->take().last(), QStringLiteral("app weOnFocus fxA.frmJobs fxA"));
}

TEST_F(SnapInWindowTest, ClosingAllAnnouncesEachWindowOnce)
{
    OvelForm *jobs = addDescriptor(QStringLiteral("fxJobs.frmJobs"), wtUserForm, QStringLiteral("fxJobs"));
    addDescriptor(QStringLiteral("fxData.frmData"), wtMDIData, QStringLiteral("fxData"));
    addDescriptor(QStringLiteral("fxLogs.frmLogs"), wtMDIData, QStringLiteral("fxLogs"));
    click(QStringLiteral("fxJobs.frmJobs"));
    click(QStringLiteral("fxData.frmData"));
    click(QStringLiteral("fxLogs.frmLogs"));
    // One of them the user closed before.
    openWindows().last()->close();
    // Discards the events from opening the three windows and closing one by hand.
    recorder->take();

    // Each event names the descriptor clicked last and the closing window's snap-in.
    main->formHandler()->CloseAllForms();
    // The second CloseAllForms raises nothing, and the window closed by hand is not announced.
    main->formHandler()->CloseAllForms();
    EXPECT_EQ(recorder->take(), (QStringList {QStringLiteral("app weOnUnLoad fxLogs.frmLogs fxJobs"),
                                              QStringLiteral("app weOnUnLoad fxLogs.frmLogs fxData")}));
    EXPECT_TRUE(openWindows().isEmpty());
    // The descriptor has no content window once its window is closed.
    EXPECT_EQ(jobs->ContentWindow(), nullptr);
}

TEST_F(SnapInWindowTest, UserWindowHoldsTheSnapInsControl)
{
    application()->ItemClick(QStringLiteral("fxNavigator.frmPanel"));
    auto *panelWindow = qobject_cast<UserWindow *>(main->mdiArea()->activeSubWindow());
    ASSERT_NE(panelWindow, nullptr);
    // The snap-in's control ucPanel is a child of the window's container.
    QWidget *control = panelWindow->container()->findChild<QWidget *>(QStringLiteral("ucPanel"));
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->isVisible());
    QStringList reports = navigatorReports();
    const qsizetype init = reports.indexOf(QStringLiteral("Panel Init"));
    ASSERT_GE(init, 0);
    // The panel's Init is followed directly by control event 3.
    EXPECT_EQ(reports.at(init + 1), QStringLiteral("Panel ControlEvent 3"));

    // Its button reaches the snap-ins as a tool-bar click.
    control->findChild<QToolButton *>(QStringLiteral("cmdRefresh"))->click();
    EXPECT_EQ(navigatorReports().last(), QStringLiteral("ClickEvent 2 FXNAVIGATOR.CMDREFRESH"));

    // Becoming active again: focus for the descriptor the host holds as active.
    application()->ItemClick(QStringLiteral("fxNavigator.frmStart"));
    QMdiSubWindow *startPage = main->mdiArea()->activeSubWindow();
    ASSERT_NE(startPage, panelWindow);
    main->mdiArea()->setActiveSubWindow(panelWindow);
    // Becoming active again sends window event 4 with the snap-in name of the descriptor held as
    // active.
    EXPECT_EQ(navigatorReports().last(), QStringLiteral("Panel WindowEvent 4 fxNavigator"));
    // After an entry without descriptor no descriptor is active.
    prompts.expectMessage(ui::vbOK, QStringLiteral("Kein Formular hinterlegt"));
    click(QStringLiteral("fxNavigator.frmFehlt"));
    main->mdiArea()->setActiveSubWindow(startPage);
    main->mdiArea()->setActiveSubWindow(panelWindow);
    // With no active descriptor the snap-in name is empty, hence the trailing blank.
    EXPECT_EQ(navigatorReports().last(), QStringLiteral("Panel WindowEvent 4 "));

    // A class that cannot be created fails the snap-in's call and leaves nothing behind.
    const qsizetype children = panelWindow->container()->children().size();
    // The failed AddControl raises the expected error, and the container's child count shows that
    // no partial control remains.
    EXPECT_EQ(errorOf([&] { panelWindow->ExtendForm()->AddControl(QStringLiteral("fxNavigator.Fehlt"), QStringLiteral("x"), nullptr); }),
              429);
    EXPECT_EQ(panelWindow->container()->children().size(), children);
    EXPECT_TRUE(support::saveScreenshot(main.get(), QStringLiteral("main-window-panel")));
}

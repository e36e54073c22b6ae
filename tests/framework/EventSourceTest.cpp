/*
 * Tests EventSource delivering window, click and recordset events to connected sinks, plus
 * ExtendableForm relaying AddControl to its window. The fixture initialises an application against
 * a recording host, because the click raiser logs through it. It then connects two sinks, first
 * and then second, to the window and click events. Each sink records what it sees on arrival and
 * then runs an optional handler that may change the shared arguments. A change made by the first
 * sink is therefore seen by the second and written back into the raiser's variables.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "RecordingHost.h"
#include "SnapInFolder.h"
#include "converter/QtTestPrinters.h"
#include "support/VbErrorOf.h"
#include "framework/Application.h"
#include "framework/EventSource.h"
#include "framework/ExtendableForm.h"
#include "framework/OvelForm.h"
#include "platform/com/Dispatch.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace {

using namespace OvelInterface;

// A sink of one snap-in: what it saw, and what it does to the arguments.
class Sink : public QObject
{
public:
    // Recorded before the handler runs, so the second sink's entry shows the value left by the
    // first sink.
    QList<qint32> seenReturnMessages;
    QList<bool> seenCancel;
    std::function<void(WindowEventArgs &)> onWindow;
    std::function<void(ClickEventArgs &)> onClick;

    void window(WindowEventArgs &args)
    {
        seenReturnMessages.append(args.lReturnMessage);
        if (onWindow)
            onWindow(args);
    }
    void clicked(ClickEventArgs &args)
    {
        seenCancel.append(args.bCancel);
        if (onClick)
            onClick(args);
    }
};

class Events : public ::testing::Test
{
protected:
    Events()
    {
        // The click raiser logs through the application that loaded last.
        application.Init(folder.path(), &host, QStringLiteral("Test"));
        // Clears Init's own lines, so each test compares only the lines its events produce.
        host.debugLines.clear();
        first = std::make_unique<Sink>();
        second = std::make_unique<Sink>();
        // The connection order fixes the delivery order, and the tests rely on first running
        // before second.
        for (Sink *sink : {first.get(), second.get()}) {
            connectEvent(&source, &EventSource::WindowEvent, sink, &Sink::window);
            connectEvent(&source, &EventSource::ClickEvent, sink, &Sink::clicked);
        }
    }

    // form, returnMessage and cancel are passed by reference, and after the call they hold
    // whatever the sinks left in the arguments.
    void raiseWindow(OvelForm *&form, qint32 &returnMessage, bool &cancel)
    {
        ExtendableForm *extend = nullptr;
        source.RaiseWindowEvent(weOnInit, wiMDIchild, form, extend, QStringLiteral("drConverterCTL"), returnMessage, cancel);
    }

    fixtures::TemporaryClassRegistry registry;
    fixtures::SnapInFolder folder;
    fixtures::RecordingHost host;
    Application application;
    EventSource source;
    std::unique_ptr<Sink> first;
    std::unique_ptr<Sink> second;
};

TEST_F(Events, SinksShareTheReturnMessageAndTheDescriptorWithTheRaiser)
{
    OvelForm clicked;
    OvelForm replacement;
    // wiMDIChildCancel reaches the second sink and the caller as the number 10.
    first->onWindow = [](WindowEventArgs &args) { args.lReturnMessage = wiMDIChildCancel; };
    second->onWindow = [&](WindowEventArgs &args) {
        EXPECT_EQ(args.OvelActiveForm, &clicked);
        args.OvelActiveForm = &replacement;
        args.bCancel = true;
    };
    OvelForm *form = &clicked;
    qint32 returnMessage = 0;
    bool cancel = false;
    raiseWindow(form, returnMessage, cancel);
    EXPECT_EQ(second->seenReturnMessages, QList<qint32>{10});
    EXPECT_EQ(returnMessage, 10);
    EXPECT_EQ(form, &replacement);
    EXPECT_TRUE(cancel);

    // A sink that clears the descriptor leaves nothing in the raiser's variable.
    second->onWindow = [](WindowEventArgs &args) { args.OvelActiveForm = nullptr; };
    raiseWindow(form, returnMessage, cancel);
    EXPECT_EQ(form, nullptr);
}

// The lower-case member name still finds RaiseWindowEvent. The list's entries are updated in
// place: entry 5 takes the return message and entry 2 the descriptor.
TEST_F(Events, ByNameTheSinksChangesReachTheCallersVariables)
{
    first->onWindow = [](WindowEventArgs &args) { args.lReturnMessage = wiMDIChildCancel; };
    second->onWindow = [](WindowEventArgs &args) { args.OvelActiveForm = nullptr; };
    OvelForm form;
    QList<vb::Variant> arguments{vb::Variant(qint32(weOnFocus)), vb::Variant(qint32(wiMDIchild)), vb::Variant(&form),
                                 vb::Variant::nothing(), vb::Variant("x"), vb::Variant(qint32(0)), vb::Variant(false)};
    com::get(&source, u"raisewindowevent", arguments);
    EXPECT_EQ(vb::CLng(arguments.at(5)), 10);
    EXPECT_TRUE(arguments.at(2).isNothing());
    // A descriptor argument must be a descriptor.
    QObject other;
    arguments[2] = vb::Variant(&other);
    // An object that is not an OvelForm, placed where the descriptor belongs, raises 13.
    EXPECT_EQ(errorOf([&] { com::get(&source, u"RaiseWindowEvent", arguments); }), 13);
}

TEST_F(Events, ASinkThatThrowsKeepsNoOtherSinkFromTheEvent)
{
    // The first sink's error is caught and logged: the second sink still runs, its user data
    // reaches the caller, and the log holds the error number and description after the send line.
    first->onClick = [](ClickEventArgs &) { throw vb::Error(vb::InvalidProcedureCall, QStringLiteral("Klick kaputt")); };
    second->onClick = [](ClickEventArgs &args) { args.vUserData = vb::Variant("gesehen"); };
    bool cancel = false;
    vb::Variant userData;
    source.RaiseClickEvent(teGroupBarClicked, wiMDIParent, QStringLiteral("DRCONVERTER.NEW"), QStringLiteral("drConverter"),
                           cancel, userData);
    EXPECT_EQ(second->seenCancel.size(), 1);
    EXPECT_EQ(vb::CStr(userData), QStringLiteral("gesehen"));
    EXPECT_EQ(host.debugLines,
              (QStringList{QStringLiteral("drConverter: Sending ToolbarEvent [DRCONVERTER.NEW] for Window 1 to drConverter"),
                           QStringLiteral("drConverter: FEHLER beim Senden von ToolbarEvent [DRCONVERTER.NEW] for Window 1 "
                                          "to drConverter --> 5 / Klick kaputt")}));

    // A window event hands the error to its caller, after every sink ran and with their changes.
    first->onWindow = [](WindowEventArgs &) { throw vb::Error(vb::InvalidProcedureCall, QStringLiteral("Fenster kaputt")); };
    second->onWindow = [](WindowEventArgs &args) { args.bCancel = true; };
    OvelForm *form = nullptr;
    qint32 returnMessage = 0;
    bool windowCancel = false;
    // Unlike a click, a window event raises the error to its caller, but only after the second
    // sink ran and its cancel was written back.
    EXPECT_EQ(errorOf([&] { raiseWindow(form, returnMessage, windowCancel); }), 5);
    EXPECT_EQ(second->seenReturnMessages.size(), 1);
    EXPECT_TRUE(windowCancel);
}

TEST_F(Events, ASinkDestroyedDuringDeliveryIsSkipped)
{
    // Deleting the other sink during delivery must not crash, and the deleted sink receives
    // nothing.
    first->onClick = [&](ClickEventArgs &) { second.reset(); };
    bool cancel = false;
    vb::Variant userData;
    source.RaiseClickEvent(teMenuClicked, wiMDIParent, QStringLiteral("X.Y"), QStringLiteral("X"), cancel, userData);
    EXPECT_EQ(first->seenCancel.size(), 1);
    EXPECT_EQ(second, nullptr);
}

TEST_F(Events, AClickWithoutSinksIsLoggedAndChangesNothing)
{
    // A fresh source with no sinks: the arguments keep their values, and only the send line is
    // logged. wiMDIchild is logged as Window 2, while wiMDIParent above is logged as Window 1.
    EventSource lonely;
    bool cancel = false;
    vb::Variant userData(qint32(7));
    lonely.RaiseClickEvent(teToolBarClicked, wiMDIchild, QStringLiteral("A.B"), QStringLiteral("A"), cancel, userData);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(vb::CLng(userData), 7);
    EXPECT_EQ(host.debugLines, QStringList{QStringLiteral("A: Sending ToolbarEvent [A.B] for Window 2 to A")});
}

TEST(ExtendableFormTest, PlacesControlsThroughItsWindowAndRelaysItsErrors)
{
    ExtendableForm form;
    // With no handler connected, AddControl returns nullptr instead of raising.
    EXPECT_EQ(form.AddControl(QStringLiteral("drConverterCTL.ucJobs"), QStringLiteral("ucJobs"), nullptr), nullptr);

    QWidget window;
    QObject control;
    QString askedFor;
    // The handler gets the ProgID and tab name and answers through ReturningObject. An error it
    // throws reaches AddControl's caller unchanged, as 429 below.
    connectEvent(&form, &ExtendableForm::AddControl, &window, [&](AddControlEventArgs &args) {
        askedFor = args.ProgID + u'/' + args.Tabname;
        if (args.ProgID.isEmpty())
            throw vb::Error(vb::CannotCreateObject);
        args.ReturningObject = &control;
    });
    EXPECT_EQ(form.AddControl(QStringLiteral("drConverterCTL.ucJobs"), QStringLiteral("ucJobs"), nullptr), &control);
    EXPECT_EQ(askedFor, QStringLiteral("drConverterCTL.ucJobs/ucJobs"));
    EXPECT_EQ(errorOf([&] { form.AddControl({}, QStringLiteral("x"), nullptr); }), 429);

    form.setControlContainer(&window);
    QObject notAWindow;
    // Setting ControlContainer by name to something that is not a widget raises 13 and keeps the
    // earlier window.
    EXPECT_EQ(errorOf([&] { com::put(&form, u"ControlContainer", vb::Variant(&notAWindow), com::PutKind::Set); }), 13);
    EXPECT_EQ(form.ControlContainer(), &window);
    EXPECT_NE(form.EventSource(), nullptr);
}

TEST(RecordsetEventTest, TheRecordsetMustStayARecordset)
{
    EventSource source;
    QObject notARecordset;
    // The source and sink exist before the application, and the log line still goes through the
    // application initialised afterwards.
    connectEvent(&source, &EventSource::RecordsetEvent, &notARecordset,
                 [&](RecordsetEventArgs &args) { args.ThisRecordSet = &notARecordset; });
    fixtures::TemporaryClassRegistry registry;
    fixtures::SnapInFolder folder;
    fixtures::RecordingHost host;
    Application application;
    application.Init(folder.path(), &host, {});
    QObject *recordset = nullptr;
    bool cancel = false;
    // Replacing the recordset with a non-recordset raises 13, the caller's variable stays null,
    // and the send line was already logged before delivery.
    EXPECT_EQ(errorOf([&] { source.RaiseRecordsetEvent(reRecordSetEdit, rtADORecordSet, recordset, {}, cancel); }), 13);
    EXPECT_EQ(recordset, nullptr);
    EXPECT_EQ(host.debugLines.last(), QStringLiteral("Sending RecordSetEvent 1 for RS-Type 1"));
}

} // namespace

/*
 * Checks the form registry and single forms through their public calls and through by-name
 * dispatch. A helper builds a form from a type record and then adds it, so that later tests can
 * look forms up by name and by position. CreateForm copies each field of the record but leaves the
 * collection empty until Add is called. Find compares names trimmed and ignoring case, and it
 * returns the first match. Item counts from one and raises error 9 outside that range. The form
 * tests check that a new content window closes the old frame, and that typed setters refuse other
 * objects with error 13.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <memory>

#include "converter/QtTestPrinters.h"
#include "support/VbErrorOf.h"
#include "framework/IFormExtension.h"
#include "framework/OvelForm.h"
#include "framework/OvelForms.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace {

using namespace OvelInterface;

// Creates the form from a record holding only a name and a caption, then adds it. CreateForm alone
// would leave the form invisible to Find, Count and Item.
OvelForm *describe(OvelForms &forms, const QString &name, const QString &caption = {})
{
    TOvelFormType type;
    type.strName = name;
    type.strCaption = caption;
    OvelForm *form = forms.CreateForm(type);
    forms.Add(form);
    return form;
}

TEST(OvelFormsTest, CreateFormCopiesTheRecordAndAddsNothing)
{
    OvelForms forms;
    TOvelFormType type;
    type.strFileName = QStringLiteral("jobs.htm");
    type.strName = QStringLiteral("drConverterCTL.frmJobs");
    type.strCaption = QStringLiteral("Aufgaben");
    type.strDataSource = QStringLiteral("http://localhost/");
    type.strParentForm = QStringLiteral("Root");
    type.enWindowType = wtUserForm;
    type.strIconKey = QStringLiteral("JOBS");
    type.boolCreateToolbarButton = true;
    // The returned form is built from the record but not added. The checks below show each record
    // field landing on a property with another name, e.g. strDataSource on RecordSource.
    OvelForm *form = forms.CreateForm(type);

    EXPECT_EQ(form->FileName, type.strFileName);
    EXPECT_EQ(form->Name, type.strName);
    EXPECT_EQ(form->Caption, type.strCaption);
    EXPECT_EQ(form->RecordSource, type.strDataSource);
    EXPECT_EQ(form->ParentForm, type.strParentForm);
    // The property holds a plain number, so the enum is compared as int; by name it reads back as
    // 3.
    EXPECT_EQ(form->WindowType, int(wtUserForm));
    EXPECT_EQ(form->IconKey, type.strIconKey);
    EXPECT_TRUE(form->CreateToolbarButton);
    // Nothing in the record sets SnapInName here, so it is expected to be empty.
    EXPECT_TRUE(form->SnapInName.isEmpty());
    EXPECT_EQ(forms.Count(), 0);
    EXPECT_EQ(forms.Find(type.strName), nullptr);
    // By name, as the snap-ins' scripts and the host see it.
    EXPECT_EQ(vb::CLng(com::get(form, u"windowtype")), 3);
}

TEST(OvelFormsTest, FindComparesTrimmedAndIgnoringCaseAndTakesTheFirst)
{
    OvelForms forms;
    // Two forms share this name. Find must return the first one added, whose caption is "erste",
    // not the one with "zweite".
    OvelForm *jobs = describe(forms, QStringLiteral("drConverterCTL.frmJobs"), QStringLiteral("erste"));
    describe(forms, QStringLiteral("drConverterCTL.frmJobs"), QStringLiteral("zweite"));
    describe(forms, QStringLiteral("drConverterCTL.frmLogs"));

    struct Case
    {
        const char *name;
        bool found;
    };
    // The exact, lower-cased and padded upper-cased spellings all find the first form. A shortened
    // name, the form name without its prefix and an empty text find nothing.
    const Case cases[] = {
        {"drConverterCTL.frmJobs", true},  {"drconverterctl.frmjobs", true}, {"  DRCONVERTERCTL.FRMJOBS  ", true},
        {"drConverterCTL.frmJob", false},  {"frmJobs", false},               {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(forms.Find(QString::fromUtf8(c.name)), c.found ? jobs : nullptr);
    }
}

TEST(OvelFormsTest, ItemCountsFromOneAndRefusesOtherPositions)
{
    OvelForms forms;
    OvelForm *first = describe(forms, QStringLiteral("a.b"));
    OvelForm *second = describe(forms, QStringLiteral("a.c"));
    EXPECT_EQ(forms.Count(), 2);
    // Both a 32-bit integer and a double are accepted as positions, and position 1 is the first
    // form added.
    EXPECT_EQ(forms.Item(vb::Variant(qint32(1))), first);
    EXPECT_EQ(forms.Item(vb::Variant(2.0)), second);
    // Positions 0 and 3 lie outside 1..2, and they raise error 9 instead of returning null.
    EXPECT_EQ(errorOf([&] { forms.Item(vb::Variant(qint32(0))); }), 9);
    EXPECT_EQ(errorOf([&] { forms.Item(vb::Variant(qint32(3))); }), 9);
    QList<vb::Variant> two{vb::Variant(qint32(2))};
    // The collection's default member with one argument reaches Item, so a script call such as
    // forms(2) also gives the second form.
    EXPECT_EQ(com::getDefault(&forms, two).objectValue(), second);
}

TEST(OvelFormTest, ANewWindowClosesTheOldOneInsideItsFrame)
{
    QMdiArea area;
    area.resize(400, 300);
    area.show();
    OvelForm form;
    EXPECT_EQ(form.ContentWindow(), nullptr);

    // The old content and its frame both delete themselves on close, so the QPointer can show
    // whether the frame was really closed.
    auto *oldWindow = new QWidget;
    oldWindow->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QMdiSubWindow> oldFrame = area.addSubWindow(oldWindow);
    oldFrame->setAttribute(Qt::WA_DeleteOnClose);
    // Setting the first window shows its frame and makes it the active subwindow of the area.
    form.SetContentWindow(oldWindow);
    EXPECT_TRUE(oldFrame->isVisible());
    EXPECT_EQ(area.activeSubWindow(), oldFrame);

    auto *newWindow = new QWidget;
    QPointer<QMdiSubWindow> newFrame = area.addSubWindow(newWindow);
    // Replacing the window closes the old frame. Its deletion is deferred, so posted
    // DeferredDelete events are delivered before the QPointer is checked.
    form.SetContentWindow(newWindow);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(oldFrame.isNull());
    EXPECT_EQ(form.ContentWindow(), newWindow);
    EXPECT_TRUE(newFrame->isVisible());

    // Null clears the window and hides the frame that held the last one.
    form.SetContentWindow(nullptr);
    EXPECT_EQ(form.ContentWindow(), nullptr);
    EXPECT_FALSE(newFrame->isVisible());

    QObject notAWindow;
    QList<vb::Variant> arguments{vb::Variant(&notAWindow)};
    // Through dispatch, a QObject that is not a widget is refused with error 13, the type-mismatch
    // error.
    EXPECT_EQ(errorOf([&] { com::get(&form, u"SetContentWindow", arguments); }), 13);
}

TEST(OvelFormTest, TheExtendedWindowIsAlwaysAFormExtension)
{
    OvelForm form;
    // A new form already holds a form extension, so ExtendedWindow starts out non-null.
    ASSERT_NE(form.ExtendedWindow(), nullptr);
    EXPECT_NE(qobject_cast<IFormExtension *>(form.ExtendedWindow()), nullptr);

    QObject plain;
    // A plain QObject is refused with error 13, and the extension already in place stays.
    EXPECT_EQ(errorOf([&] { form.setExtendedWindow(&plain); }), 13);
    EXPECT_NE(qobject_cast<IFormExtension *>(form.ExtendedWindow()), nullptr);
    // An object made through the class factory under the extension's class name is accepted, and
    // the same pointer reads back.
    std::unique_ptr<QObject> extension(com::createObject(QStringLiteral("OvelInterface.IFormExtension")));
    form.setExtendedWindow(extension.get());
    EXPECT_EQ(form.ExtendedWindow(), extension.get());

    // RecordSet also refuses a plain object, and it stays null after the refusal.
    EXPECT_EQ(errorOf([&] { form.setRecordSet(&plain); }), 13);
    EXPECT_EQ(form.RecordSet(), nullptr);
}

} // namespace

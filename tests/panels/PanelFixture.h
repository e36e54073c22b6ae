/*
 * Hosts one panel the way the application would. The fixture publishes a CConverter as the global
 * "Converter", puts both back colours into the session, and builds a window whose container is the
 * ExtendableForm's control container. place() adds a control to that container, shows it, calls
 * Init with the PanelSnapIn and the form, and raises a resize event; toolbar clicks on the form
 * are collected in relayed. Members are declared in dependency order, so the application exists
 * before the snap-in and the window before its container.
 */
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "converter/model/CConverter.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobs.h"
#include "framework/Application.h"
#include "framework/EventSource.h"
#include "framework/ExtendableForm.h"
#include "framework/IPlugin.h"
#include "framework/OvelSession.h"
#include "platform/ui/ScriptedPromptService.h"
#include "support/Screenshot.h"

// The snap-in a panel is placed for: it answers the application, nothing else.
class PanelSnapIn : public QObject, public OvelInterface::IPlugin
{
    Q_OBJECT
    Q_INTERFACES(OvelInterface::IPlugin)

public:
    // The snap-in only points at the application. The application member is declared before
    // snapIn, so it is built first and destroyed last.
    explicit PanelSnapIn(OvelInterface::Application *application) : m_application(application) {}
    void ApplicationStart(OvelInterface::Application *) override {}
    void ApplicationEnd(OvelInterface::Application *) override {}
    OvelInterface::Application *Application() override { return m_application; }
    QString PlugInName() override { return QStringLiteral("drConverterCTL"); }
    QString PlugInVersion() override { return QStringLiteral("1.0.0"); }

private:
    OvelInterface::Application *m_application;
};

// A panel in a host window of its own: an application publishing the converter and the
// panel colours, a window (tagged with its window name) around the extension point's
// container, scripted prompts, and the buttons that the panel relays.
class PanelFixture : public ::testing::Test
{
protected:
    PanelFixture()
    {
        // Every failure the scripted prompts report becomes a non-fatal gtest failure, so a
        // mismatched prompt fails the test without stopping it.
        prompts.setFailureHandler([](const QString &failure) { ADD_FAILURE() << qPrintable(failure); });
        application.Session()->PutVariable(QStringLiteral("BackColorStart"), vb::Variant(QStringLiteral("&HEFEBE7")));
        application.Session()->PutVariable(QStringLiteral("BackColorEnd"), vb::Variant(QStringLiteral("14270901")));
        application.AddGlobalObject(QStringLiteral("Converter"), &converter);
        window.resize(900, 400);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(container);
        // place() adds controls to this layout; without it, container->layout() would be null.
        new QVBoxLayout(container);
        container->layout()->setContentsMargins(0, 0, 0, 0);
        form.setControlContainer(container);
        OvelInterface::connectEvent(&form, &OvelInterface::ExtendableForm::ToolbarClicked, &form,
                                    [this](OvelInterface::ToolbarClickedEventArgs &args) {
                                        // Each click is recorded as the snap-in name and the
                                        // button's object name joined by a dot: snap-in S and
                                        // button B give "S.B".
                                        relayed.append(args.szSnapInName + u'.' + args.Button->objectName());
                                    });
    }

    // Places the control as the host does: in the container, shown, then Init.
    template<typename Control>
    Control *place(const QString &windowName = {})
    {
        // The window name must be set before Init, because the script editor chooses its script by
        // that name when it is placed.
        window.setProperty("Tag", windowName);
        auto *control = new Control;
        container->layout()->addWidget(control);
        window.show();
        control->show();
        // Init runs after both widgets are shown, and the resize event is then raised on the form
        // as the host would.
        control->Init(&snapIn, &form);
        form.EventSource()->RaiseControlEvent(OvelInterface::wceOnResize, &form);
        return control;
    }

    // Jobs "Job 1" .. "Job n", the disabled ones given by number.
    void addJobs(int count, const QList<int> &disabled = {})
    {
        // Jobs are numbered from 1, so disabled = {2} disables "Job 2". RenumberJobs runs once,
        // after all jobs are added.
        for (int i = 1; i <= count; ++i) {
            CJob *job = converter.Jobs()->Add();
            job->Caption = QStringLiteral("Job %1").arg(i);
            job->Enabled = !disabled.contains(i);
            job->Validate = true;
            job->JobSource()->setItemObjectName(QStringLiteral("Quelle%1").arg(i));
            job->JobDest()->setItemObjectName(QStringLiteral("Ziel%1").arg(i));
        }
        converter.Jobs()->RenumberJobs();
    }

    static QStringList captions(const CConverter &of)
    {
        QStringList result;
        // Item takes a 1-based position, so the loop runs from 1 to Count inclusive.
        for (int i = 1; i <= of.Jobs()->Count(); ++i)
            result.append(of.Jobs()->Item(vb::Variant(qint32(i)))->Caption);
        return result;
    }
    QStringList captions() const { return captions(converter); }

    ui::ScriptedPromptService prompts;
    CConverter converter;
    OvelInterface::Application application;
    PanelSnapIn snapIn {&application};
    QWidget window;
    QWidget *container = new QWidget(&window);
    OvelInterface::ExtendableForm form;
    QStringList relayed;
};

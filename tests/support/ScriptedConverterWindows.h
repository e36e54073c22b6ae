#pragma once

#include <functional>

#include "converter/model/ConverterWindows.h"

class CConverter;
class CDatabase;
class CJob;

// The converter's dialogs answered by the test while it lives: the project options, the
// store dialog, the job editor and the run dialog each answer through their function, and
// one without a function answers as cancelled (the run dialog as closed at once), so that
// no test waits on a modal dialog. The progress window and the list controls stay the ones
// the build installed.
class ScriptedConverterWindows : public converter::ConverterWindows
{
public:
    std::function<bool(CConverter &)> projectOptions;
    std::function<bool(CDatabase &)> store;
    std::function<bool(CJob &)> job;
    std::function<void(CConverter &, const QString &)> run;

    ScriptedConverterWindows() : m_previous(converter::converterWindows()) { converter::setConverterWindows(this); }
    ~ScriptedConverterWindows() override { converter::setConverterWindows(m_previous); }
    ScriptedConverterWindows(const ScriptedConverterWindows &) = delete;
    ScriptedConverterWindows &operator=(const ScriptedConverterWindows &) = delete;

    void showWorkForm(const QString &caption, const QString &upper, const QString &lower, int minimum, int &maximum,
                      int value) override
    {
        m_previous->showWorkForm(caption, upper, lower, minimum, maximum, value);
    }
    void closeWorkForm() override { m_previous->closeWorkForm(); }
    void setWorkProgress(int minimum, int maximum, int value) override { m_previous->setWorkProgress(minimum, maximum, value); }
    void setWorkText(const QString &caption, const QString &upper, const QString &lower) override
    {
        m_previous->setWorkText(caption, upper, lower);
    }
    void setWorkLabels(const QString &upper, const QString &lower) override { m_previous->setWorkLabels(upper, lower); }
    bool fillList(QObject *list, const QStringList &texts, const QList<int> &itemData) override
    {
        return m_previous->fillList(list, texts, itemData);
    }
    bool editProjekt(CConverter &converter) override { return projectOptions && projectOptions(converter); }
    bool selectDatabase(CConverter &, int, CDatabase &chosen) override { return store && store(chosen); }
    bool editJob(CConverter &, CJob &edited) override { return job && job(edited); }
    void runProject(CConverter &converter, const QString &fileName) override
    {
        if (run)
            run(converter, fileName);
    }

private:
    converter::ConverterWindows *m_previous;
};

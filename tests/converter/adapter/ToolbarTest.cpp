// The converter's tool-bar buttons on a bar that, unlike the console's own, refuses an index
// it does not hold: what the adapter asks of a bar it does not know.
#include <gtest/gtest.h>

#include <QStringList>

#include "RecordingHost.h"
#include "SnapInFolder.h"
#include "converter/adapter/AdapterState.h"
#include "converter/adapter/Navigator.h"
#include "framework/Application.h"
#include "host/HostToolBar.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace {

class StrictToolBar : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE void AddButton(const vb::Variant &, const vb::Variant &, const vb::Variant &, const vb::Variant &,
                               const vb::Variant &, const vb::Variant &, const vb::Variant &key)
    {
        if (ButtonIndex(vb::CStr(key)) >= 0)
            throw vb::Error(vb::KeyAlreadyInUse);
        keys.append(vb::CStr(key));
        enabled.append(true);
    }
    Q_INVOKABLE qint32 ButtonIndex(const QString &key) const { return qint32(keys.indexOf(key)); }
    Q_INVOKABLE bool ButtonEnabled(qint32 index) const { return enabled.at(checked(index)); }
    Q_INVOKABLE void setButtonEnabled(qint32 index, bool on) { enabled[checked(index)] = on; }

    QStringList keys;
    QList<bool> enabled;

private:
    qsizetype checked(qint32 index) const
    {
        if (index < 0 || index >= keys.size())
            throw vb::Error(vb::SubscriptOutOfRange);
        return index;
    }
};

class Splash : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE void SetInfo(const QString &) {}
};

} // namespace

// Another snap-in holds the key of the disabled Save button: the converter's Save is refused,
// and the buttons after it are still added and set as a new console sets them.
TEST(ToolbarTest, ARefusedButtonIsLeftAloneAndTheRestAreAdded)
{
    fixtures::TemporaryClassRegistry registry;
    fixtures::SnapInFolder noSnapIns;
    fixtures::RecordingHost recorder;
    StrictToolBar toolBar;
    host::HostToolBar groupBar(QStringLiteral("GroupBar"), nullptr, true);
    Splash splash;
    recorder.toolBar = &toolBar;
    recorder.groupBar = &groupBar;
    recorder.splashForm = &splash;
    OvelInterface::Application application;
    application.Init(noSnapIns.path(), &recorder, QStringLiteral("TEST"));
    toolBar.AddButton({}, {}, {}, {}, {}, {}, vb::Variant(QStringLiteral("drConverter.ProjectSave")));

    converter::adapter::AdapterState state;
    state.application = &application;
    ASSERT_NO_THROW(converter::adapter::CreateToolbar(state));

    EXPECT_EQ(toolBar.keys, (QStringList {QStringLiteral("drConverter.ProjectSave"), QStringLiteral("drConverter.ProjectNew"),
                                          QStringLiteral("drConverter.ProjectOpen"), QStringLiteral("drConverter.ProjectEdit"),
                                          QStringLiteral("drConverter.ProjectRun")}));
    EXPECT_EQ(toolBar.enabled, (QList<bool> {true, true, true, false, false}));
    EXPECT_TRUE(recorder.debugLines.join(u'\n').contains(QStringLiteral("AddButtonToToolbar")))
        << qPrintable(recorder.debugLines.join(u'\n'));
}

#include "ToolbarTest.moc"

/*
 * Creates the button through the component factory by its ProgID and drives it by name lookups on
 * its meta-object. The names are given in differing case, so the lookup is expected to ignore
 * case; setting Enabled must also reach QWidget's own enabled state.
 */
#include "button/vkButton.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/Member.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ButtonComponentTest, CreatedByProgIdAndDrivenByName)
{
    std::unique_ptr<QObject> object(com::createObject(QStringLiteral("VKTOOLBARBUTTON.vkbutton")));
    auto *button = qobject_cast<vkButton *>(object.get());
    ASSERT_NE(button, nullptr);

    const QMetaObject *meta = button->metaObject();
    com::Member::find(meta, u"caption").put(button, {}, vb::Variant("&Abbrechen"));
    EXPECT_EQ(button->Caption(), QStringLiteral("&Abbrechen"));
    com::Member::find(meta, u"Enabled").put(button, {}, vb::Variant(false));
    EXPECT_FALSE(button->Enabled());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(com::Member::find(meta, u"version").get(button).toQVariant().toString(), QStringLiteral("2.0.6 B"));
    com::Member::find(meta, u"ButtonType").put(button, {}, vb::Variant(qint32(3)));
    EXPECT_EQ(button->ButtonType(), 3);
}

} // namespace

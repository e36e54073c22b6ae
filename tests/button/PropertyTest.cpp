/*
 * Exercises vkButton through ButtonFixture, which supplies a form, a button on it and a pixel()
 * helper. The first tests save the button's properties into a vkPropertyBag under short keys and
 * read them back, including the defaults for an empty bag and for values of the wrong type. The
 * rest cover the design-mode coupling of colours, the rule that Value shows only with
 * CheckBoxBehaviour, held redraws and change notifications. The last test checks that the button
 * follows the form's palette.
 */
#include "ButtonFixture.h"

#include "button/MousePointer.h"
#include "button/vkPropertyBag.h"

#include <QImage>
#include <QSignalSpy>

namespace {

QPixmap solidPicture(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return QPixmap::fromImage(image);
}

// Both pictures are converted to RGB32 images first, so pixmaps that differ only in their internal
// format still compare equal.
bool samePicture(const QPixmap &a, const QPixmap &b)
{
    return a.toImage().convertToFormat(QImage::Format_RGB32) == b.toImage().convertToFormat(QImage::Format_RGB32);
}

// The keys WriteProperties is expected to write when every property has a value. The round trip
// checks the bag's size against this list without MICON.
const QStringList AllKeys = {"BTYPE", "TX", "ENAB", "FONT", "COLTYPE", "FOCUSR", "BCOL", "BCOLO",
                             "FCOL", "FCOLO", "MCOL", "MPTR", "MICON", "PICN", "PICH", "UMCOL",
                             "SOFT", "PICPOS", "NGREY", "FX", "HAND", "CHECK", "VALUE"};

// Every property is first set to a value other than its default, so that reading it back shows it
// was stored and not just defaulted. The keys are lowered before reading, so ReadProperties must
// match them whatever their case. The caption's mnemonic is expected to produce a shortcut with
// the lower-case letter "&ü".
TEST_F(ButtonFixture, PropertyBagRoundTripOfAllKeys)
{
    vkButton &b = *button;
    b.setButtonType(vk::Mac);
    b.setCaption(QStringLiteral("&Übernehmen"));
    b.setEnabled(false);
    b.setFont(QFont(QStringLiteral("DejaVu Sans"), 11, QFont::Bold));
    b.setColorScheme(vk::Custom);
    b.setShowFocusRect(false);
    b.setBackColor(0x112233);
    b.setBackOver(0x445566);
    b.setForeColor(int(vk::systemColorReference(vk::SystemColors::ButtonText)));
    b.setForeOver(0x778899);
    b.setMaskColor(0xFF00FF);
    b.setMousePointer(11);
    b.setPictureNormal(solidPicture(16, 16, Qt::red));
    b.setPictureOver(solidPicture(16, 16, Qt::blue));
    b.setUseMaskColor(false);
    b.setSoftBevel(true);
    b.setPicturePosition(vk::cbTop);
    b.setUseGreyscale(true);
    b.setSpecialEffect(vk::cbEngraved);
    b.setCheckBoxBehaviour(true);
    b.setValue(true);

    vkPropertyBag bag;
    b.WriteProperties(bag);
    QStringList expected = AllKeys;
    expected.removeAll("MICON"); // no icon: left out of the stored data
    EXPECT_EQ(bag.names().size(), expected.size());
    for (const QString &key : expected)
        EXPECT_TRUE(bag.contains(key)) << key.toStdString();

    // Stored forms hold the keys in lower case.
    QVariantMap lower;
    const QVariantMap stored = bag.toVariantMap();
    for (auto it = stored.begin(); it != stored.end(); ++it)
        lower.insert(it.key().toLower(), it.value());

    // The copy sits on the same form and no setter is ever called on it, so every checked value
    // comes from the bag.
    vkButton copy(form.get());
    copy.ReadProperties(vkPropertyBag::fromVariantMap(lower));
    EXPECT_EQ(copy.ButtonType(), vk::Mac);
    EXPECT_EQ(copy.Caption(), QStringLiteral("&Übernehmen"));
    EXPECT_FALSE(copy.Enabled());
    EXPECT_FALSE(copy.isEnabled());
    EXPECT_EQ(copy.FontName(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(copy.FontSize(), 11);
    EXPECT_TRUE(copy.FontBold());
    EXPECT_EQ(copy.ColorScheme(), vk::Custom);
    EXPECT_FALSE(copy.ShowFocusRect());
    EXPECT_EQ(copy.BackColor(), 0x112233);
    EXPECT_EQ(copy.BackOver(), 0x445566);
    EXPECT_EQ(vk::OleColor(copy.ForeColor()), vk::systemColorReference(vk::SystemColors::ButtonText));
    EXPECT_EQ(copy.ForeOver(), 0x778899);
    EXPECT_EQ(copy.MaskColor(), 0xFF00FF);
    EXPECT_EQ(copy.MousePointer(), vk::PointerArrow); // HAND False replaces the stored pointer
    EXPECT_TRUE(samePicture(copy.PictureNormal(), b.PictureNormal()));
    EXPECT_TRUE(samePicture(copy.PictureOver(), b.PictureOver()));
    EXPECT_FALSE(copy.UseMaskColor());
    EXPECT_TRUE(copy.SoftBevel());
    EXPECT_EQ(copy.PicturePosition(), vk::cbTop);
    EXPECT_TRUE(copy.UseGreyscale());
    EXPECT_EQ(copy.SpecialEffect(), vk::cbEngraved);
    EXPECT_FALSE(copy.HandPointer());
    EXPECT_TRUE(copy.CheckBoxBehaviour());
    EXPECT_TRUE(copy.Value());
    EXPECT_EQ(copy.shortcut(), QKeySequence::mnemonic(QStringLiteral("&ü")));

    vkPropertyBag again;
    copy.WriteProperties(again);
    // The lower-case and upper-case keys read from the two bags must give the same value, so
    // ReadProperty also ignores the key's case.
    EXPECT_EQ(again.ReadProperty("bcol"), bag.ReadProperty("BCOL"));
    // The mouse pointer is expected to be stored as a 16-bit integer.
    EXPECT_EQ(again.ReadProperty("MPTR").metaType(), QMetaType::fromType<qint16>());
}

// The pointer is set to 5 before reading, so the arrow result shows that an empty bag resets the
// pointer rather than keeping the earlier value.
TEST_F(ButtonFixture, EmptyBagGivesTheDefaults)
{
    vkButton b(form.get());
    b.setMousePointer(5);
    b.ReadProperties(vkPropertyBag());
    EXPECT_EQ(b.ButtonType(), vk::Windows32Bit);
    EXPECT_EQ(b.Caption(), QString());
    EXPECT_TRUE(b.Enabled());
    EXPECT_EQ(b.ColorScheme(), vk::UseWindows);
    EXPECT_TRUE(b.ShowFocusRect());
    EXPECT_EQ(b.BackColor(), 0xC0C0C0);  // the system face, as RGB
    EXPECT_EQ(b.BackOver(), 0xC0C0C0);
    EXPECT_EQ(b.MaskColor(), 0xC0C0C0);
    EXPECT_EQ(b.MousePointer(), vk::PointerArrow);
    EXPECT_TRUE(b.UseMaskColor());
    EXPECT_FALSE(b.Value());
}

// Entries of the wrong type, such as a string for the look, a picture for the caption and a number
// for the font, must leave their defaults. Valid entries such as bcolo are still applied. mptr
// 100000 does not fit a 16-bit value. With hand true, the pointer reads PointerCustom and the
// cursor becomes the pointing hand. The text "True" counts as a true Value.
TEST_F(ButtonFixture, BadStoredValueTakesItsDefaultAndReadingGoesOn)
{
    vkPropertyBag bag;
    bag.WriteProperty("btype", QStringLiteral("Knopf"));
    bag.WriteProperty("tx", QVariant::fromValue(solidPicture(2, 2, Qt::red)));
    bag.WriteProperty("font", 42);
    bag.WriteProperty("bcol", QStringLiteral("rot"));
    bag.WriteProperty("bcolo", 0x123456);
    bag.WriteProperty("mptr", 100000);
    bag.WriteProperty("picn", QStringLiteral("kein Bild"));
    bag.WriteProperty("soft", QStringLiteral("vielleicht"));
    bag.WriteProperty("hand", true);
    bag.WriteProperty("check", true);
    bag.WriteProperty("value", QStringLiteral("True"));

    vkButton b(form.get());
    const QFont before = b.font();
    b.ReadProperties(bag);
    EXPECT_EQ(b.ButtonType(), vk::Windows32Bit);
    EXPECT_EQ(b.Caption(), QString());
    EXPECT_EQ(b.font(), before);
    EXPECT_EQ(b.BackColor(), 0xC0C0C0);
    EXPECT_EQ(b.BackOver(), 0x123456);
    EXPECT_TRUE(b.PictureNormal().isNull());
    EXPECT_FALSE(b.SoftBevel());
    EXPECT_TRUE(b.HandPointer());
    EXPECT_EQ(b.MousePointer(), vk::PointerCustom);
    EXPECT_EQ(b.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(b.CheckBoxBehaviour());
    EXPECT_TRUE(b.Value());
}

// At run time setBackColor leaves BackOver alone. After setAmbientUserMode(false), setting
// BackColor and ForeColor also sets the matching hover colours, and choosing JavaMetal makes the
// font bold. A fresh button given JavaMetal without that switch stays not bold.
TEST_F(ButtonFixture, DesignModeCouplesHoverColoursAndBoldensJavaMetal)
{
    button->setBackColor(0x111111);
    EXPECT_NE(button->BackOver(), 0x111111); // at run time BackOver stays
    button->setAmbientUserMode(false);
    button->setBackColor(0x222222);
    button->setForeColor(0x333333);
    EXPECT_EQ(button->BackOver(), 0x222222);
    EXPECT_EQ(button->ForeOver(), 0x333333);
    button->setButtonType(vk::JavaMetal);
    EXPECT_TRUE(button->FontBold());

    vkButton runTime(form.get());
    runTime.setButtonType(vk::JavaMetal);
    EXPECT_FALSE(runTime.FontBold());
}

TEST_F(ButtonFixture, NewInstanceStoresPlainColours)
{
    vkButton b(form.get());
    EXPECT_EQ(b.ButtonType(), vk::Windows32Bit);
    EXPECT_EQ(b.ColorScheme(), vk::UseWindows);
    EXPECT_EQ(b.BackColor(), 0xC0C0C0);
    EXPECT_EQ(b.BackOver(), 0xC0C0C0);
    EXPECT_EQ(b.ForeColor(), 0);
    EXPECT_EQ(b.MaskColor(), 0xC0C0C0);
    EXPECT_EQ(b.Version(), QStringLiteral("2.0.6 B"));
    EXPECT_EQ(b.property("Version").toString(), QStringLiteral("2.0.6 B"));
}

// A true Value alone keeps the drawn state Up; only once CheckBoxBehaviour is on is the button
// drawn pressed.
TEST_F(ButtonFixture, ValueShowsOnlyWithCheckBoxBehaviour)
{
    button->setValue(true);
    EXPECT_EQ(button->lastState(), vk::StateUp);
    button->setCheckBoxBehaviour(true);
    EXPECT_EQ(button->lastState(), vk::StatePressed);
}

// While refresh is disabled, disabling the button leaves the surface unchanged. Refresh then draws
// the new state, and the face shows the tint shifted by -24.
TEST_F(ButtonFixture, DisableRefreshHoldsDrawingUntilRefresh)
{
    const QImage before = button->surface();
    button->DisableRefresh();
    button->setEnabled(false);
    EXPECT_EQ(button->surface(), before);
    button->Refresh();
    EXPECT_NE(button->surface(), before);
    EXPECT_EQ(pixel(30, 11), vk::shiftColor(button->colors().tint, -24, true, false)); // disabled face
}

// Calling the QWidget base setter directly, bypassing vkButton's own setter, must still update
// Enabled and redraw the disabled face. It must also emit PropertyChanged exactly once and show
// through the Qt property.
TEST_F(ButtonFixture, EnabledFollowsQWidgetSetEnabled)
{
    QSignalSpy changed(button, &vkButton::PropertyChanged);
    button->QWidget::setEnabled(false);
    EXPECT_FALSE(button->Enabled());
    EXPECT_EQ(pixel(30, 11), vk::shiftColor(button->colors().tint, -24, true, false)); // disabled face
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(button->property("Enabled").toBool(), false);
}

// Only the listed names may arrive, in call order. Clearing a picture with a null pixmap still
// notifies, but setFontBold does not.
TEST_F(ButtonFixture, SettersNotifyTheContainer)
{
    QStringList names;
    QObject::connect(button, &vkButton::PropertyChanged, [&](const QString &n) { names << n; });
    button->setCaption("A");
    button->setFontBold(true); // the font attributes do not notify
    button->setPictureOver(QPixmap());
    button->setMouseIcon(QPixmap());
    EXPECT_EQ(names, (QStringList{"Caption", "PictureOver", "MouseIcon"}));
}

} // namespace

namespace {

// The form's Window colour becomes the face and WindowText becomes the text, with red moved to the
// low byte: 0x20, 0x40, 0x60 gives 0x604020.
TEST_F(ButtonFixture, UseContainerFollowsTheFormsColours)
{
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, QColor(0x20, 0x40, 0x60));
    palette.setColor(QPalette::WindowText, QColor(0xFF, 0xFF, 0x00));
    form->setPalette(palette);
    button->setColorScheme(vk::UseContainer);
    EXPECT_EQ(button->colors().face, 0x604020u);
    EXPECT_EQ(button->colors().text, 0x00FFFFu);

    // The form's colours change later: the button follows.
    palette.setColor(QPalette::Window, QColor(0x10, 0x10, 0x10));
    form->setPalette(palette);
    // Lets the palette change reach the button before its face colour is read again.
    QApplication::processEvents();
    EXPECT_EQ(button->colors().face, 0x101010u);
}

} // namespace

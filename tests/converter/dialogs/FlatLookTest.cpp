/*
 * Checks the flat look: BlendColor's arithmetic on packed colours, and how MakeFlat marks and
 * paints the controls of a shown dialog. flattenAndShow gives each form a fixed palette, flattens
 * it and shows it. Tests then read IsFlat, or grab pixels at a control's edge, or on its container
 * for controls framed from outside, for rest, hover, focus and disabled states. Text and combo
 * boxes draw their ring themselves. Other windows get a two-pixel frame on the form around them.
 * Labels, plain panels and controls whose "Tag" holds "noflat" in any case are left out.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>
#include <functional>

#include "button/vkButton.h"
#include "converter/dialogs/FlatLook.h"

namespace {

// Colours are packed as 0xBBGGRR, with red in the low byte: highlight (0, 120, 215) is 0xD77800.
// alpha is c1's weight out of 255, and c2 gets the rest.
struct BlendCase
{
    int c1;
    int c2;
    int alpha;
    int expected;
};

TEST(FlatLookTest, BlendColorMixesEachChannelAndRounds)
{
    // Worked hot fill for 0xD77800 over white with 70: red 0 + 255*185/255 = 185 (B9); green
    // 120*70/255 + 185 = 217.9, so 218 (DA); blue 215*70/255 + 185 = 244.0, so 244 (F4).
    const BlendCase cases[] = {
        {0x0000FF, 0x000000, 255, 0x0000FF},   // all of c1
        {0x0000FF, 0x00FF00, 0, 0x00FF00},     // all of c2
        // 255 * 70 / 255 + 255 * 185 / 255 stays 255 in every channel.
        {0xFFFFFF, 0xFFFFFF, 70, 0xFFFFFF},
        // Red: 1 * 128/255 + 0 = 0.502 -> 1; blue: 0 + 1 * 127/255 = 0.498 -> 0.
        {0x000001, 0x010000, 128, 0x000001},
        // The system's hot fill: highlight (0, 120, 215) over white with 70.
        {0xD77800, 0xFFFFFF, 70, 0xF4DAB9},
        // 51 * 5 / 255 = 1.0 exactly, 102 * 5/255 = 2.0: no rounding error creeps in.
        {0x336633, 0x000000, 5, 0x010201},
    };
    for (const BlendCase &c : cases) {
        EXPECT_EQ(converter::BlendColor(c.c1, c.c2, c.alpha), c.expected)
            << std::hex << c.c1 << " " << c.c2 << " " << std::dec << c.alpha;
    }
}

// Gives form known system colours and the flat look, and shows it.
void flattenAndShow(QDialog &form, const QSize &size)
{
    // Fixed colours make the pixel checks independent of the system theme.
    QPalette palette = form.palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(0, 120, 215));
    palette.setColor(QPalette::Button, QColor(240, 240, 240));
    palette.setColor(QPalette::Disabled, QPalette::Dark, QColor(160, 160, 160));
    form.setPalette(palette);
    converter::MakeFlat(&form);
    form.resize(size);
    form.show();
    // Lets the show and the layout finish before any test grabs a picture.
    QApplication::processEvents();
}

class FlatForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&form);
        edit = new QLineEdit(&form);
        exempt = new QLineEdit(&form);
        // The word "noflat" inside other text exempts the edit. FlatOtherControls uses "NoFlat",
        // so the match ignores case and position.
        exempt->setProperty("Tag", QStringLiteral("xx noflat yy"));
        combo = new QComboBox(&form);
        combo->addItems({QStringLiteral("VB-Script"), QStringLiteral("Java-Script")});
        group = new QGroupBox(QStringLiteral("Rahmen"), &form);
        for (QWidget *w : {static_cast<QWidget *>(edit), static_cast<QWidget *>(exempt),
                           static_cast<QWidget *>(combo), static_cast<QWidget *>(group)})
            layout->addWidget(w);
        flattenAndShow(form, QSize(240, 160));
    }

    QDialog form;
    QLineEdit *edit = nullptr;
    QLineEdit *exempt = nullptr;
    QComboBox *combo = nullptr;
    QGroupBox *group = nullptr;
};

TEST_F(FlatForm, EditsAndCombosAreFlattenedExceptTaggedOnesAndFrames)
{
    EXPECT_TRUE(converter::IsFlat(edit));
    EXPECT_TRUE(converter::IsFlat(combo));
    EXPECT_FALSE(converter::IsFlat(exempt));
    EXPECT_FALSE(converter::IsFlat(group));
}

TEST_F(FlatForm, FocusedEditShowsTheHighlightRingAndAnUnfocusedOneBlendsIn)
{
    edit->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(edit->hasFocus());
    const QImage focused = edit->grab().toImage();
    // The outermost pixel column is the highlight ring. The next column is the white base, so the
    // ring is one pixel wide.
    EXPECT_EQ(focused.pixelColor(0, edit->height() / 2), QColor(0, 120, 215));
    EXPECT_EQ(focused.pixelColor(1, edit->height() / 2), QColor(Qt::white));

    // Moving focus to the combo takes it off the edit, whose ring then takes the base colour and
    // blends in.
    combo->setFocus();
    QApplication::processEvents();
    const QImage normal = edit->grab().toImage();
    EXPECT_EQ(normal.pixelColor(0, edit->height() / 2), QColor(Qt::white));
}

TEST_F(FlatForm, ComboDrawsAFlatButtonWithTheHotFillWhileFocused)
{
    const int y = combo->height() / 2;
    const QImage normal = combo->grab().toImage();
    // The button face fills the drop-down button on the right while nothing is hot.
    EXPECT_EQ(normal.pixelColor(combo->width() - 4, 3), QColor(240, 240, 240));
    combo->setFocus();
    QApplication::processEvents();
    const QImage focused = combo->grab().toImage();
    EXPECT_EQ(focused.pixelColor(0, y), QColor(0, 120, 215));
    // The same blend as in the BlendColor test: packed 0xF4DAB9, read here as RGB (B9, DA, F4).
    EXPECT_EQ(focused.pixelColor(combo->width() - 4, 3),
              QColor(0xB9, 0xDA, 0xF4)); // BlendColor(highlight, white, 70)
}

TEST_F(FlatForm, DisabledEditShowsAShadowRing)
{
    edit->setEnabled(false);
    QApplication::processEvents();
    const QImage image = edit->grab().toImage();
    // A disabled edit has the disabled Dark colour as its ring, and the disabled Button colour
    // just inside it.
    EXPECT_EQ(image.pixelColor(0, edit->height() / 2), edit->palette().color(QPalette::Disabled, QPalette::Dark));
    EXPECT_EQ(image.pixelColor(1, edit->height() / 2), edit->palette().color(QPalette::Disabled, QPalette::Button));
}

// The controls that are neither text nor combo boxes get their frame in the two pixels
// around them, drawn on their container.
class FlatOtherControls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&form);
        // The spacing of 8 leaves room between controls for the two-pixel frame drawn outside each
        // one.
        layout->setSpacing(8);
        button = new vkButton(&form);
        button->setCaption(QStringLiteral("Übernehmen"));
        button->setFixedSize(100, 26);
        check = new QCheckBox(QStringLiteral("Aktiv"), &form);
        bar = new QProgressBar(&form);
        label = new QLabel(QStringLiteral("Beschriftung"), &form);
        exemptText = new QPlainTextEdit(&form);
        exemptText->setProperty("Tag", QStringLiteral("NoFlat"));
        unnamedPanel = new QWidget(&form);
        for (QWidget *w : {static_cast<QWidget *>(button), static_cast<QWidget *>(check), static_cast<QWidget *>(bar),
                           static_cast<QWidget *>(label), static_cast<QWidget *>(exemptText), unnamedPanel})
            layout->addWidget(w);
        flattenAndShow(form, QSize(260, 320));
    }

    // The colour of the frame's outer ring left of the control, in the form's picture.
    QColor outerRing(QWidget *control)
    {
        QApplication::processEvents();
        const QImage image = form.grab().toImage();
        // Two pixels left of the control, at half its height, on the form's picture, where the
        // frame is drawn.
        return image.pixelColor(control->x() - 2, control->y() + control->height() / 2);
    }

    QDialog form;
    vkButton *button = nullptr;
    QCheckBox *check = nullptr;
    QProgressBar *bar = nullptr;
    QLabel *label = nullptr;
    QPlainTextEdit *exemptText = nullptr;
    QWidget *unnamedPanel = nullptr;
};

TEST_F(FlatOtherControls, WindowsAreFramedButLabelsTaggedControlsAndLayoutPanelsAreNot)
{
    EXPECT_TRUE(converter::IsFlat(button));
    EXPECT_TRUE(converter::IsFlat(check));
    EXPECT_TRUE(converter::IsFlat(bar));
    EXPECT_FALSE(converter::IsFlat(label));
    EXPECT_FALSE(converter::IsFlat(exemptText));
    EXPECT_FALSE(converter::IsFlat(unnamedPanel));
    // A text box that keeps its own look still loses its sunken border.
    EXPECT_EQ(exemptText->frameShape(), QFrame::NoFrame);
}

TEST_F(FlatOtherControls, TheOuterRingShowsHoverFocusAndTheDisabledState)
{
    const QColor face(240, 240, 240);
    const QColor highlight(0, 120, 215);
    struct Case
    {
        const char *state;
        std::function<void()> enter;
        QWidget *control;
        QColor expected;
    };
    // The cases run in order on one form and build on each other: the enter case leaves the button
    // hovered until the leave case. The first case takes focus off the button.
    const Case cases[] = {
        {"resting button blends in", [this] { exemptText->setFocus(); }, button, face},
        {"mouse over the button", [this] { QEvent enter(QEvent::Enter); QApplication::sendEvent(button, &enter); }, button,
         highlight},
        {"mouse has left", [this] { QEvent leave(QEvent::Leave); QApplication::sendEvent(button, &leave); }, button, face},
        {"focused check box", [this] { QApplication::setActiveWindow(&form); check->setFocus(); }, check, highlight},
        {"disabled progress bar", [this] { bar->setEnabled(false); }, bar, QColor(160, 160, 160)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        c.enter();
        EXPECT_EQ(outerRing(c.control), c.expected);
    }
}

TEST_F(FlatOtherControls, TheFrameFollowsItsControl)
{
    QEvent enter(QEvent::Enter);
    // The check box is hovered and then hidden; the bar moves up into its place.
    QApplication::sendEvent(check, &enter);
    check->hide();
    QApplication::processEvents();
    // The layout closes the gap; nothing is left where the box was framed.
    EXPECT_NE(outerRing(bar), QColor(0, 120, 215));
    check->show();
    QApplication::processEvents();
    // Shown again, the box is still hovered, and its frame comes back at its new place.
    EXPECT_EQ(outerRing(check), QColor(0, 120, 215));
}

} // namespace

/*
 * Checks how layoutCaption places caption and picture on a 75×23 button, or on taller ones, and
 * which access key accessKeyOf picks from a caption. A one-pixel image serves only as the device
 * for font metrics. Expected positions are written as formulas over the returned captionWidth and
 * captionHeight, so they hold whatever the font's exact metrics are.
 */
#include "button/AccessKey.h"
#include "button/ButtonEnums.h"
#include "button/CaptionLayout.h"

#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

using namespace vk;

namespace {

class CaptionLayoutTest : public ::testing::Test
{
protected:
    CaptionLayout layout(const QString &caption, int position, QSize picture = QSize(16, 16),
                         int w = 75, int h = 23)
    {
        CaptionLayoutInputs in;
        in.width = w;
        in.height = h;
        in.caption = caption;
        in.font = font;
        in.picturePosition = position;
        in.pictureSize = picture;
        // An empty size such as QSize() means there is no picture.
        in.hasPicture = !picture.isEmpty();
        in.device = &device;
        return layoutCaption(in, CaptionLayout());
    }

    QImage device{1, 1, QImage::Format_RGB32};
    QFont font{QStringLiteral("DejaVu Sans"), 8};
};

TEST_F(CaptionLayoutTest, PicturePositionsAroundTheCaption)
{
    const int textWidth = QFontMetrics(font, &device).horizontalAdvance(QStringLiteral("Start"));

    CaptionLayout l = layout(QStringLiteral("Start"), cbLeft);
    // Centred in the space right of x = 17; the picture ends 4 pixels left of it.
    EXPECT_NEAR(l.captionWidth, textWidth, 1);
    EXPECT_EQ(l.captionRect.x(), 17 + (75 - 17 - l.captionWidth) / 2);
    EXPECT_EQ(l.pictureLeft, l.captionRect.x() - 16 - 4);
    EXPECT_EQ(l.pictureTop, (23 - 16) / 2);
    EXPECT_EQ(l.pressedCaptionRect, l.captionRect.translated(1, 1));

    l = layout(QStringLiteral("Start"), cbRight);
    // For cbRight the caption is centred from x = 1 in the width left of the picture and its
    // 4-pixel gap.
    EXPECT_EQ(l.captionRect.x(), 1 + (75 - (1 + l.captionWidth) - 16 - 4) / 2);
    EXPECT_EQ(l.pictureLeft, l.captionRect.x() + l.captionWidth + 4);
    EXPECT_EQ(l.pictureTop, 3);

    l = layout(QStringLiteral("Start"), cbTop, QSize(16, 16), 75, 60);
    EXPECT_EQ(l.pictureLeft, (75 - 16) / 2);
    // For cbTop the picture ends 2 pixels above the caption.
    EXPECT_EQ(l.pictureTop, l.captionRect.y() - 16 - 2);
    EXPECT_GT(l.captionRect.y(), 17);

    l = layout(QStringLiteral("Start"), cbBottom, QSize(16, 16), 75, 60);
    EXPECT_EQ(l.pictureTop, l.captionRect.y() + l.captionHeight + 2);
    EXPECT_EQ(l.captionRect.y(), 1 + (60 - (1 + l.captionHeight) - 16 - 4) / 2);

    l = layout(QStringLiteral("Start"), cbBackground);
    EXPECT_EQ(l.pictureLeft, (75 - 16) / 2);
    // A background picture is centred on the button whatever the caption is.
    EXPECT_EQ(l.pictureTop, (23 - 16) / 2);
}

TEST_F(CaptionLayoutTest, EmptyOrBlankCaptionCentresThePicture)
{
    // A caption of spaces alone counts as empty.
    for (const QString &caption : {QString(), QStringLiteral("   ")}) {
        for (int position : {cbLeft, cbRight, cbTop, cbBottom, cbBackground}) {
            const CaptionLayout l = layout(caption, position, QSize(15, 9));
            // For the 15×9 picture: (75 - 15) / 2 = 30 and (23 - 9) / 2 = 7.
            EXPECT_EQ(l.pictureLeft, (75 - 15) / 2) << position;
            EXPECT_EQ(l.pictureTop, (23 - 9) / 2) << position;
        }
    }
}

TEST_F(CaptionLayoutTest, LongCaptionWrapsAndStaysCentred)
{
    const CaptionLayout one = layout(QStringLiteral("Daten"), cbLeft, QSize(), 90, 60);
    const CaptionLayout wrapped = layout(QStringLiteral("Daten jetzt aus der Quelle in das Ziel"), cbLeft, QSize(), 90, 60);
    EXPECT_GT(wrapped.captionHeight, one.captionHeight);
    EXPECT_LE(wrapped.captionWidth, 90 - 3);
    // Vertical centring starts at y = 1; a caption 30 high, for example, gives 1 + (60 - 31) / 2 =
    // 15.
    EXPECT_EQ(wrapped.captionRect.y(), 1 + (60 - (1 + wrapped.captionHeight)) / 2);
}

TEST_F(CaptionLayoutTest, NoPictureKeepsThePreviousPicturePlace)
{
    CaptionLayout previous;
    previous.pictureLeft = 7;
    previous.pictureTop = 9;
    CaptionLayoutInputs in;
    in.width = 75;
    in.height = 23;
    in.caption = QStringLiteral("OK");
    in.font = font;
    in.device = &device;
    // With hasPicture left false, the previous picture place 7, 9 carries over.
    const CaptionLayout l = layoutCaption(in, previous);
    EXPECT_EQ(l.pictureLeft, 7);
    EXPECT_EQ(l.pictureTop, 9);
}

TEST(AccessKeyTest, KeyPerCaption)
{
    // The key is the lower-case character after the first single &; && stands for a literal
    // ampersand, so "&&&Weiter" yields w, and an & at the end or alone yields no key.
    const struct { const char *caption; QChar key; } cases[] = {
        {"&Speichern", u's'},
        {"Ab&brechen", u'b'},
        {"Drag && Drop", QChar()},
        {"A && B &Clear", u'c'},
        {"&&&Weiter", u'w'},
        {"Ende&", QChar()},
        {"&", QChar()},
        {"X", QChar()},
        {"ohne", QChar()},
        {"&&x&&y", QChar()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(accessKeyOf(QString::fromUtf8(c.caption)), c.key) << c.caption;
}

} // namespace

/*
 * Checks ImageList, a picture store with keys unique regardless of case and indexes counted from
 * one, and the free function loadPicture, which reads a picture from a file by its content.
 */
#include "platform/ui/ImageList.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ui;

TEST(ImageList, KeysAreUniqueAndIndexesStartAtOne)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QPixmap pixmap = QPixmap::fromImage(image);

    ImageList list;
    // The first add returns index 1 and the second index 2.
    EXPECT_EQ(list.add(QStringLiteral("A_SAVE"), pixmap), 1);
    EXPECT_EQ(list.add(QStringLiteral("A_OPEN"), pixmap), 2);
    // A key that differs only in case is a duplicate, so add returns -1 and adds nothing; a null
    // pixmap is refused the same way.
    EXPECT_EQ(list.add(QStringLiteral("a_save"), pixmap), -1);
    EXPECT_EQ(list.add(QStringLiteral("A_NULL"), QPixmap()), -1);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.indexOf(QStringLiteral("a_open")), 2);
    EXPECT_EQ(list.key(1), QStringLiteral("A_SAVE"));
    // An index past the count gives a null pixmap rather than an error.
    EXPECT_TRUE(list.picture(3).isNull());
}

TEST(ImageList, LoadPictureRejectsMissingAndNonPictureFiles)
{
    QTemporaryDir dir;
    QImage image(2, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("pic.png"))));
    // Content decides, not the name: a PNG stored as .gif still loads.
    QFile::copy(dir.filePath(QStringLiteral("pic.png")), dir.filePath(QStringLiteral("pic.gif")));
    QFile text(dir.filePath(QStringLiteral("liesmich.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("kein Bild");
    text.close();

    // The 2x3 size shows the file's own pixels were read.
    EXPECT_EQ(loadPicture(dir.filePath(QStringLiteral("pic.png"))).size(), QSize(2, 3));
    EXPECT_FALSE(loadPicture(dir.filePath(QStringLiteral("pic.gif"))).isNull());
    // A text file named .png and a missing file both give a null picture rather than raising.
    EXPECT_TRUE(loadPicture(dir.filePath(QStringLiteral("liesmich.png"))).isNull());
    EXPECT_TRUE(loadPicture(dir.filePath(QStringLiteral("fehlt.png"))).isNull());
}

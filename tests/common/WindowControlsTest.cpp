/*
 * Tests widget helpers on real Qt widgets: filling an image list from a folder, finding combo box
 * items, clearing a form's controls, filtering key presses by a data type code, and the busy
 * cursor. Two local Q_OBJECT classes offer a Text property, a Search method and an ItemIndex
 * property, which ClearFormControls reaches by name on controls it does not handle by class.
 * savePicture writes small images into a temporary folder for the image list test, and the include
 * at the end supplies the meta-object code of the two classes.
 */
#include "common/WindowControls.h"

#include "platform/ui/BusyCursor.h"
#include "platform/ui/ImageList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A lookup edit as forms use it: a text and a search that the form clearing restarts.
class LookupEdit : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Text MEMBER text)
public:
    using QWidget::QWidget;
    // Starts non-empty so the test can see the clearing empty it through the Text property.
    QString text = QStringLiteral("alt");
    // Search stores its arguments glued together; "-" means it was not called, and after clearing
    // it reads "0", an empty text with mode 0.
    QString searched = QStringLiteral("-");
    Q_INVOKABLE void Search(const QString &what, int mode) { searched = what + QString::number(mode); }
};

// A combo box that offers "ItemIndex".
class IndexedCombo : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(int ItemIndex READ currentIndex WRITE setCurrentIndex)
public:
    using QComboBox::QComboBox;
};

// An ASSERT in this void helper ends only the helper, not the calling test.
void savePicture(const QString &file, const char *format)
{
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(file, format));
}

} // namespace

TEST(WindowControls, ImageListFromAFolder)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    // The key comes from the name before its first dot, uppercased and prefixed with the
    // uppercased owner and an underscore.
    savePicture(folder + QStringLiteral("btn_Save.gif.png"), "PNG");
    savePicture(folder + QStringLiteral("open.bmp"), "BMP");
    QFile text(folder + QStringLiteral("Liesmich.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("kein Bild");
    text.close();
    // A file with no dot in its name and the text file are both skipped, leaving two entries.
    savePicture(folder + QStringLiteral("ohnepunkt"), "PNG");

    ui::ImageList list;
    common::LoadImageListFromDir(folder, list, QStringLiteral("drConverter"));
    ASSERT_EQ(list.count(), 2);
    // Entries are numbered from 1.
    EXPECT_EQ(list.key(1), QStringLiteral("DRCONVERTER_BTN_SAVE"));
    EXPECT_EQ(list.key(2), QStringLiteral("DRCONVERTER_OPEN"));

    // The same picture again, a missing file: -1 and the list unchanged.
    EXPECT_EQ(common::AddPictureToImageList(folder + QStringLiteral("open.bmp"), list, QStringLiteral("drConverter")), -1);
    EXPECT_EQ(common::AddPictureToImageList(folder + QStringLiteral("fehlt.png"), list, QStringLiteral("drConverter")), -1);
    // The same file under another owner gets another key and is added as entry 3.
    EXPECT_EQ(common::AddPictureToImageList(folder + QStringLiteral("open.bmp"), list, QStringLiteral("Host")), 3);
    EXPECT_EQ(list.count(), 3);
}

TEST(WindowControls, FindListItems)
{
    QComboBox list;
    // An empty list gives -1.
    EXPECT_EQ(common::FindListItemByText(QStringLiteral("x"), &list), -1);
    list.addItem(QStringLiteral("Oracle"), 5);
    list.addItem(QStringLiteral("access"), 2);
    // Text is matched trimmed and ignoring case; the result is the 0-based index.
    EXPECT_EQ(common::FindListItemByText(QStringLiteral(" Access "), &list), 1);
    EXPECT_EQ(common::FindListItemByText(QStringLiteral("MySQL"), &list), -1);
    // Matches the item's user data, 2 for "access".
    EXPECT_EQ(common::FindListItemByData(2, &list), 1);
    EXPECT_EQ(common::FindListItemByData(7, &list), -1);
}

TEST(WindowControls, ClearFormControls)
{
    QWidget form;
    auto *edit = new QLineEdit(QStringLiteral("Text"), &form);
    auto *memo = new QPlainTextEdit(QStringLiteral("Mehr"), &form);
    auto *check = new QCheckBox(&form);
    check->setChecked(true);
    auto *label = new QLabel(QStringLiteral("Bleibt"), &form);
    auto *plainCombo = new QComboBox(&form);
    plainCombo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    plainCombo->setCurrentIndex(1);
    plainCombo->setEditable(true);
    auto *indexed = new IndexedCombo(&form);
    indexed->addItems({QStringLiteral("a"), QStringLiteral("b")});
    indexed->setCurrentIndex(1);
    auto *lookup = new LookupEdit(&form);

    // Edits, memos and check boxes are cleared and the label keeps its text, while LookupEdit is
    // reached through its property and method.
    common::ClearFormControls(&form);
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(label->text(), QStringLiteral("Bleibt"));
    EXPECT_EQ(plainCombo->currentText(), QStringLiteral("b")); // no ItemIndex: unchanged
    // ItemIndex is set to 0, the first item.
    EXPECT_EQ(indexed->currentIndex(), 0);
    EXPECT_TRUE(lookup->text.isEmpty());
    EXPECT_EQ(lookup->searched, QStringLiteral("0"));
    EXPECT_FALSE(plainCombo->property("ItemIndex").isValid()); // no property was added
}

TEST(WindowControls, FilterKeyByDataType)
{
    struct Case
    {
        int dataType;
        char key;
        bool passes;
    };
    // For 3, digits, backspace, "%" and an apostrophe pass while "," and "a" do not; 4 refuses "."
    // and 20 refuses "-"; 5 and 131 take "," and "." but not "e"; 7 and 135 take "#" and "/" but
    // not "x"; 202, 2 and 136 take "x".
    const Case cases[] = {
        {3, '7', true},   {3, '\b', true},  {3, ',', false}, {3, 'a', false}, {4, '.', false},
        {5, ',', true},   {131, '.', true}, {5, 'e', false}, {7, '#', true},  {135, '/', true},
        {7, 'x', false},  {202, 'x', true}, {2, 'x', true},  {136, 'x', true}, {3, '%', true},
        {3, '\'', true},  {20, '-', false},
    };
    for (const Case &c : cases) {
        // key is changed in place: a refused key becomes 0, and a passing one stays as it was.
        int key = c.key;
        EXPECT_EQ(common::FilterKeyByDataType(key, c.dataType), c.passes) << c.dataType << " " << c.key;
        EXPECT_EQ(key, c.passes ? int(c.key) : 0);
    }
}

TEST(WindowControls, SetHourglass)
{
    // After switching off, no override cursor may remain.
    common::SetHourglass(true);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    common::SetHourglass(false);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

#include "WindowControlsTest.moc"

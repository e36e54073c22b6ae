/*
 * Form and control helpers: filling an image list from picture files, finding combo entries,
 * emptying a form's input controls and filtering typed keys by ADO field type. ClearFormControls
 * walks every descendant widget, sorts it by controlKind and clears it by kind, reaching custom
 * controls only through declared Qt properties and invokable methods. LoadImageListFromDir feeds
 * each file of a folder through AddPictureToImageList, which builds the key and rejects
 * duplicates.
 */
#include "common/WindowControls.h"

#include "common/FileHelpers.h"
#include "common/StringHelpers.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ImageList.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace common {

namespace {

// The kind of input control, named as forms of the system name them.
QString controlKind(const QWidget *widget)
{
    // Line, rich-text and plain-text edits all count as text boxes, so clearText handles all
    // three.
    if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget))
        return QStringLiteral("TEXTBOX");
    if (qobject_cast<const QComboBox *>(widget))
        return QStringLiteral("COMBOBOX");
    if (qobject_cast<const QCheckBox *>(widget))
        return QStringLiteral("CHECKBOX");
    const QString className = QString::fromLatin1(widget->metaObject()->className());
    // Other classes are named by their class name after the last "::": for "app::LookupEdit"
    // lastIndexOf gives 3, mid(4) gives "LookupEdit" and toUpper gives "LOOKUPEDIT"; without "::"
    // the whole name is used.
    return className.mid(className.lastIndexOf(QLatin1String("::")) + 1).remove(u':').toUpper();
}

// The line edit inside an editable combo or spin box belongs to that control.
bool isPartOfCompoundControl(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    // findChildren also returns these inner line edits, and without this test they would be
    // cleared as text boxes of their own.
    return parent && (qobject_cast<const QComboBox *>(parent) || qobject_cast<const QAbstractSpinBox *>(parent));
}

// Only declared properties: QObject::setProperty would add a dynamic one instead of failing.
bool setDeclaredProperty(QObject *object, const char *name, const QVariant &value)
{
    const int index = object->metaObject()->indexOfProperty(name);
    // indexOfProperty gives -1 for an undeclared name, and write returns false when the value does
    // not fit, so the result tells whether the value went in.
    return index >= 0 && object->metaObject()->property(index).write(object, value);
}

void clearText(QWidget *widget)
{
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->clear();
    else if (auto *text = qobject_cast<QTextEdit *>(widget))
        text->clear();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        plain->clear();
}

bool isDigit(int key)
{
    return key >= '0' && key <= '9';
}

} // namespace

void LoadImageListFromDir(const QString &folder, ui::ImageList &imageList, const QString &clientLib)
{
    // Only files, no folders, sorted by name, so when two files give the same key the first by
    // name wins.
    const QDir dir(LocalPath(folder));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    for (const QString &file : files)
        AddPictureToImageList(dir.filePath(file), imageList, clientLib);
}

int AddPictureToImageList(const QString &file, ui::ImageList &imageList, const QString &clientLib)
{
    // The cheap checks run first; the picture is loaded only once the file exists, has a "." and
    // its key is new.
    if (!FileExists(file))
        return -1;
    const QString name = GetFileName(file);
    const qsizetype dot = name.indexOf(u'.');
    if (dot < 0)
        return -1;
    // clientLib "Conv" and file "Save.Icon.png" give "CONV_SAVE", so "Save.bmp" in the same folder
    // gets the same key.
    const QString key = (clientLib + u'_' + name.left(dot)).toUpper();
    // A key already in the list rejects the file before its picture is loaded.
    if (imageList.indexOf(key) > 0)
        return -1;
    const QPixmap picture = ui::loadPicture(LocalPath(file));
    if (picture.isNull())
        return -1;
    // The index is the one the image list's add returns.
    return imageList.add(key, picture);
}

void SetHourglass(bool busy)
{
    ui::setBusyPointer(busy);
}

int FindListItemByText(const QString &text, const QComboBox *list)
{
    if (!list)
        return -1;
    // The first equal entry wins when texts repeat.
    for (int i = 0; i < list->count(); ++i) {
        if (StrEqual(list->itemText(i), text))
            return i;
    }
    return -1;
}

int FindListItemByData(qint64 data, const QComboBox *list)
{
    if (!list)
        return -1;
    // Item data is compared as text through StrEqual, so an int 42 and a stored " 42 " both match
    // 42.
    const QString wanted = QString::number(data);
    for (int i = 0; i < list->count(); ++i) {
        if (StrEqual(list->itemData(i).toString(), wanted))
            return i;
    }
    return -1;
}

void ClearFormControls(QWidget *form)
{
    if (!form)
        return;
    // findChildren searches recursively, so controls inside frames and group boxes are reached
    // too.
    const QList<QWidget *> controls = form->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        if (isPartOfCompoundControl(control))
            continue;
        const QString kind = controlKind(control);
        if (kind == QLatin1String("TEXTBOX")) {
            clearText(control);
        } else if (kind == QLatin1String("COMBOBOX")) {
            // QComboBox declares no "ItemIndex" property, so a plain combo box stays as it is;
            // only classes that declare it are reset.
            setDeclaredProperty(control, "ItemIndex", 0);
        } else if (kind == QLatin1String("LOOKUPEDIT")) {
            setDeclaredProperty(control, "Text", QString());
            // invokeMethod does nothing and returns false when the control has no invokable
            // Search(QString, int); the result is not checked.
            QMetaObject::invokeMethod(control, "Search", Q_ARG(QString, QString()), Q_ARG(int, 0));
        } else if (kind == QLatin1String("CHECKBOX")) {
            static_cast<QCheckBox *>(control)->setCheckState(Qt::Unchecked);
        }
    }
}

bool FilterKeyByDataType(int &keyAscii, int dataType)
{
    const int key = keyAscii;
    bool pass = true;
    // The listed key codes pass for every type, and so does every key for a type outside 3 to 135.
    if (key == 8 || key == 9 || key == 13 || key == 27 || key == 37 || key == 39 || dataType < 3
        || dataType > 135) {
        pass = true;
    } else {
        switch (dataType) {
        case 3:   // adInteger
        case 4:   // adSingle
        case 20:  // adBigInt
            // For type 3 a "." is no digit, so it is swallowed; for type 5 the same key passes.
            pass = isDigit(key);
            break;
        case 5:   // adDouble
        case 6:   // adCurrency
        case 14:  // adDecimal
        case 131: // adNumeric
            pass = isDigit(key) || key == '.' || key == ',';
            break;
        case 7:   // adDate
        case 133: // adDBDate
        case 134: // adDBTime
        case 135: // adDBTimeStamp
            pass = isDigit(key) || key == '/' || key == '.' || key == ',' || key == ')' || key == '('
                || key == '#';
            break;
        // A type inside 3 to 135 that is not listed, such as 8, lets every key through.
        default:
            pass = true;
        }
    }
    if (!pass) {
        // keyAscii is set to 0 through the reference, so the caller's key is dropped.
        keyAscii = 0;
        ui::beep();
    }
    return pass;
}

} // namespace common

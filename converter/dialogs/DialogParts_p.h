#pragma once

#include <QPixmap>
#include <QString>

class QBoxLayout;
class QDialog;
class QLabel;
class QLineEdit;
class QWidget;
class vkButton;

// The building blocks that the converter's dialogs share, so that they look alike.
namespace converter {

// The white band across the top of a dialog: a bold short title and an explanation
// below it. It keeps its own look (tag "NoFlat").
QWidget *makeHeader(QWidget *parent, const QString &title, const QString &text, QLabel **titleLabel = nullptr,
                    QLabel **textLabel = nullptr);
// The dialog's picture at the right end of its header band; it keeps its own look too.
QLabel *addHeaderPicture(QWidget *header, const QString &name, const QPixmap &picture);
// A picture that the converter's dialogs ship ("datastore16.png", ...).
QPixmap dialogPicture(const QString &fileName);
QLineEdit *makeEdit(QWidget *parent, const QString &name);
QLineEdit *makePasswordEdit(QWidget *parent, const QString &name);
// A label for field; an "&" in text gives the field an access key.
QLabel *makeLabel(QWidget *parent, const QString &text, QWidget *field);
// A push button of the system's own button control, as every form of the system stores
// it: the look "Windows XP" in the scheme "Use Windows", without the hand pointer. width 0
// takes the caption's width.
vkButton *makeButton(QWidget *parent, const QString &name, const QString &caption, int width = 0);
QWidget *makeSeparator(QWidget *parent);
// The confirming and the cancelling button at the bottom right.
QBoxLayout *makeButtonRow(vkButton *ok, vkButton *cancel);
// The dialog sees every key before the control that has the focus: it becomes the
// event filter of all its controls.
void installKeyPreview(QDialog *dialog);

} // namespace converter

#pragma once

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
QLineEdit *makeEdit(QWidget *parent, const QString &name);
QLineEdit *makePasswordEdit(QWidget *parent, const QString &name);
// A label for field; an "&" in text gives the field an access key.
QLabel *makeLabel(QWidget *parent, const QString &text, QWidget *field);
// A push button of the system's own button control; minimumWidth 0 takes the default.
vkButton *makeButton(QWidget *parent, const QString &name, const QString &caption, int width = 0);
QWidget *makeSeparator(QWidget *parent);
// The confirming and the cancelling button at the bottom right.
QBoxLayout *makeButtonRow(vkButton *ok, vkButton *cancel);
// The dialog sees every key before the control that has the focus: it becomes the
// event filter of all its controls.
void installKeyPreview(QDialog *dialog);

} // namespace converter

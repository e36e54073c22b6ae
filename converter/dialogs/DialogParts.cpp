/*
 * Builds the pieces that the converter's dialogs share: a white header band with an optional
 * picture, edit fields with labels, fixed-size push buttons, a separator, a bottom button row and
 * key preview. Each widget maker parents its widget to the given parent, while makeButtonRow
 * returns a layout for the caller to add. addHeaderPicture relies on the header's own layout, so
 * it takes a header from makeHeader. installKeyPreview reaches only the controls that exist when
 * it runs, so it belongs after the dialog's last control is made.
 */
#include "converter/dialogs/DialogParts_p.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "button/ButtonEnums.h"
#include "button/vkButton.h"

namespace converter {

QWidget *makeHeader(QWidget *parent, const QString &title, const QString &text, QLabel **titleLabel,
                    QLabel **textLabel)
{
    auto *header = new QFrame(parent);
    header->setObjectName(QStringLiteral("picHeader"));
    header->setProperty("Tag", QStringLiteral("NoFlat"));
    header->setAutoFillBackground(true);
    // The band's own palette keeps it white with black text whatever the dialog's palette is;
    // auto-fill makes the Window colour actually paint.
    QPalette white = header->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    header->setPalette(white);
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(16, 10, 16, 10);
    // The text column takes stretch 1, so a picture added later by addHeaderPicture is pushed to
    // the right end.
    auto *texts = new QVBoxLayout;
    auto *small = new QLabel(title, header);
    small->setObjectName(QStringLiteral("LabelHeaderSmall"));
    QFont bold = small->font();
    bold.setBold(true);
    small->setFont(bold);
    auto *big = new QLabel(text, header);
    big->setObjectName(QStringLiteral("LabelHeaderBig"));
    big->setWordWrap(true);
    big->setContentsMargins(12, 0, 0, 0);
    texts->addWidget(small);
    texts->addWidget(big);
    layout->addLayout(texts, 1);
    // Both out-parameters are optional; a caller that wants to change the texts later asks for the
    // labels here.
    if (titleLabel)
        *titleLabel = small;
    if (textLabel)
        *textLabel = big;
    return header;
}

QLabel *addHeaderPicture(QWidget *header, const QString &name, const QPixmap &picture)
{
    auto *image = new QLabel(header);
    image->setObjectName(name);
    image->setProperty("Tag", QStringLiteral("NoFlat"));
    image->setPixmap(picture);
    // Uses the header's layout, which exists only for a header made by makeHeader.
    header->layout()->addWidget(image);
    header->layout()->setAlignment(image, Qt::AlignRight | Qt::AlignVCenter);
    return image;
}

QPixmap dialogPicture(const QString &fileName)
{
    // The name is looked up under the Qt resource prefix ":/dialogs/".
    return QPixmap(QStringLiteral(":/dialogs/") + fileName);
}

QLineEdit *makeEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QLineEdit *makePasswordEdit(QWidget *parent, const QString &name)
{
    QLineEdit *edit = makeEdit(parent, name);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QLabel *makeLabel(QWidget *parent, const QString &text, QWidget *field)
{
    auto *label = new QLabel(text, parent);
    // The buddy is the widget that receives focus when the label's access key is pressed.
    label->setBuddy(field);
    return label;
}

vkButton *makeButton(QWidget *parent, const QString &name, const QString &caption, int width)
{
    auto *button = new vkButton(parent);
    button->setObjectName(name);
    button->setButtonType(vk::WindowsXP);
    button->setColorScheme(vk::UseWindows);
    button->setHandPointer(false);
    button->setCaption(caption);
    button->setFocusPolicy(Qt::StrongFocus);
    // Caption width plus 24 pixels of padding; with width 0, a caption 60 pixels wide gives 84,
    // below the 96 minimum, so the button is 96 by 26, while a 100-pixel caption gives 124 by 26.
    const int textWidth = button->fontMetrics().horizontalAdvance(caption) + 24;
    button->setFixedSize(width > 0 ? width : qMax(96, textWidth), 26);
    return button;
}

QWidget *makeSeparator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QBoxLayout *makeButtonRow(vkButton *ok, vkButton *cancel)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(16, 4, 16, 0);
    // The stretch ahead of the buttons pushes them to the right end of the row.
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

void installKeyPreview(QDialog *dialog)
{
    // The dialog filters its own events and every existing child's, so its eventFilter sees each
    // key first; widgets created afterwards are not covered.
    dialog->installEventFilter(dialog);
    for (QWidget *control : dialog->findChildren<QWidget *>())
        control->installEventFilter(dialog);
}

} // namespace converter

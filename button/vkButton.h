/*
 * Declares the owner-drawn button widget and the properties its container scripts and stores. Each
 * getter and setter pair works on state kept in the vkButtonPrivate that d owns, except the font,
 * which is the widget's own QFont. InitProperties gives a new control its first values.
 * ReadProperties and WriteProperties move the same state to and from a vkPropertyBag, and the
 * first two then rerun the private colour and layout helpers. The Qt event overrides receive
 * input, and the signals hand handlers argument structs they may change before the button acts on
 * them.
 */
#pragma once

#include "button/ButtonGlobal.h"
#include "button/CaptionLayout.h"
#include "button/ColorSet.h"
#include "button/vkButtonEventArgs.h"

#include <QAbstractButton>
#include <QFont>
#include <QImage>
#include <QPixmap>

#include <memory>

class vkPropertyBag;
// Defined in vkButton_p.h; a declaration is enough here because the class holds it only through
// the pointer d.
struct vkButtonPrivate;

// The owner-drawn push and toggle button of the system's forms. It draws one of
// thirteen looks in one of four colour schemes into an image of its own and
// shows that image; its persisted properties travel through a vkPropertyBag.
// Colours are OLE colours: &HBBGGRR, or &H80000000 + a system colour index.
class DRC_BUTTON_EXPORT vkButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(int BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(int BackOver READ BackOver WRITE setBackOver)
    Q_PROPERTY(int ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(int ForeOver READ ForeOver WRITE setForeOver)
    Q_PROPERTY(int MaskColor READ MaskColor WRITE setMaskColor)
    Q_PROPERTY(int ButtonType READ ButtonType WRITE setButtonType)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(QFont Font READ Font WRITE setFont)
    Q_PROPERTY(bool FontBold READ FontBold WRITE setFontBold)
    Q_PROPERTY(bool FontItalic READ FontItalic WRITE setFontItalic)
    Q_PROPERTY(bool FontUnderline READ FontUnderline WRITE setFontUnderline)
    Q_PROPERTY(qint16 FontSize READ FontSize WRITE setFontSize)
    Q_PROPERTY(QString FontName READ FontName WRITE setFontName)
    Q_PROPERTY(int ColorScheme READ ColorScheme WRITE setColorScheme)
    Q_PROPERTY(bool ShowFocusRect READ ShowFocusRect WRITE setShowFocusRect)
    Q_PROPERTY(int MousePointer READ MousePointer WRITE setMousePointer)
    Q_PROPERTY(QPixmap MouseIcon READ MouseIcon WRITE setMouseIcon)
    Q_PROPERTY(bool HandPointer READ HandPointer WRITE setHandPointer)
    Q_PROPERTY(qint32 hwnd READ hwnd)
    Q_PROPERTY(bool SoftBevel READ SoftBevel WRITE setSoftBevel)
    Q_PROPERTY(QPixmap PictureNormal READ PictureNormal WRITE setPictureNormal)
    Q_PROPERTY(QPixmap PictureOver READ PictureOver WRITE setPictureOver)
    Q_PROPERTY(int PicturePosition READ PicturePosition WRITE setPicturePosition)
    Q_PROPERTY(bool UseMaskColor READ UseMaskColor WRITE setUseMaskColor)
    Q_PROPERTY(bool UseGreyscale READ UseGreyscale WRITE setUseGreyscale)
    Q_PROPERTY(int SpecialEffect READ SpecialEffect WRITE setSpecialEffect)
    Q_PROPERTY(bool CheckBoxBehaviour READ CheckBoxBehaviour WRITE setCheckBoxBehaviour)
    Q_PROPERTY(bool Value READ Value WRITE setValue)
    Q_PROPERTY(QString Version READ Version CONSTANT)

public:
    explicit vkButton(QWidget *parent = nullptr);
    // Declared out of line because d is a std::unique_ptr to a type that is incomplete here; its
    // deleter needs vkButtonPrivate complete, so the destructor has to be defined where
    // vkButton_p.h is included.
    ~vkButton() override;

    // Colours cross this interface as int, so a value with the top bit set reads back negative:
    // the system colour &H8000000F, index 15, is -2147483633. WriteProperties stores it the same
    // way, and ReadProperties accepts it signed or unsigned.
    int BackColor() const;
    void setBackColor(int color);
    int BackOver() const;
    void setBackOver(int color);
    int ForeColor() const;
    void setForeColor(int color);
    int ForeOver() const;
    void setForeOver(int color);
    int MaskColor() const;
    void setMaskColor(int color);
    int ButtonType() const;
    void setButtonType(int type);
    QString Caption() const;
    void setCaption(const QString &caption);
    // This hides QWidget::setEnabled, which is not virtual: a call made through a QWidget pointer
    // reaches the base version and leaves d->enabled unchanged.
    bool Enabled() const;
    void setEnabled(bool enabled);
    // The font has no field in vkButtonPrivate; it is the widget's QFont, which ReadProperties
    // sets through QWidget::setFont and WriteProperties stores under FONT. setFont hides the
    // non-virtual QWidget::setFont the same way setEnabled does.
    QFont Font() const;
    void setFont(const QFont &font);
    bool FontBold() const;
    void setFontBold(bool bold);
    bool FontItalic() const;
    void setFontItalic(bool italic);
    bool FontUnderline() const;
    void setFontUnderline(bool underline);
    qint16 FontSize() const;
    void setFontSize(qint16 points);
    QString FontName() const;
    void setFontName(const QString &name);
    int ColorScheme() const;
    void setColorScheme(int scheme);
    bool ShowFocusRect() const;
    void setShowFocusRect(bool show);
    // Persisted as a qint16 under MPTR; on reading, a stored value outside -32768 to 32767 is
    // rejected and the default pointer taken.
    int MousePointer() const;
    void setMousePointer(int pointer);
    QPixmap MouseIcon() const;
    void setMouseIcon(const QPixmap &icon);
    // ReadProperties restores this property through its setter instead of the field, so whatever
    // setHandPointer does beyond storing the flag also happens on load.
    bool HandPointer() const;
    void setHandPointer(bool hand);
    // Read-only, and WriteProperties does not store it.
    qint32 hwnd() const;
    bool SoftBevel() const;
    void setSoftBevel(bool soft);
    // Both pictures persist under PICN and PICH; an empty stored value reads back as no picture,
    // and ReadProperties calls measurePicture after loading them.
    QPixmap PictureNormal() const;
    void setPictureNormal(const QPixmap &picture);
    QPixmap PictureOver() const;
    void setPictureOver(const QPixmap &picture);
    int PicturePosition() const;
    void setPicturePosition(int position);
    bool UseMaskColor() const;
    void setUseMaskColor(bool use);
    bool UseGreyscale() const;
    void setUseGreyscale(bool use);
    int SpecialEffect() const;
    void setSpecialEffect(int effect);
    bool CheckBoxBehaviour() const;
    void setCheckBoxBehaviour(bool on);
    bool Value() const;
    void setValue(bool value);
    QString Version() const;

    // Stops drawing until Refresh; property changes are still stored.
    Q_INVOKABLE void DisableRefresh();
    // Recomputes colours and layout and draws again.
    Q_INVOKABLE void Refresh();

    // Persistence in the container's form data.
    void InitProperties();
    // A missing key or an unusable value takes that property's default instead of failing the
    // read; only the unusable case logs a warning.
    void ReadProperties(const vkPropertyBag &bag);
    // Writes all persisted properties, default or not, under the keys ReadProperties reads.
    void WriteProperties(vkPropertyBag &bag) const;

    // What the container tells its controls: design mode (user mode off) and
    // whether this control is its default button.
    bool ambientUserMode() const;
    // userMode starts true in vkButtonPrivate, so a button counts as being in run mode until the
    // container sets it otherwise.
    void setAmbientUserMode(bool userMode);
    bool ambientDisplayAsDefault() const;
    void setAmbientDisplayAsDefault(bool isDefault);

    // The last drawing and the shape of the window, as shown.
    QImage surface() const;
    QRegion windowRegion() const;
    // Filled by setColors; InitProperties copies its face and text members into the default back
    // and fore colours.
    const vk::ColorSet &colors() const;
    const vk::CaptionLayout &captionLayout() const;
    bool isOver() const;
    int lastState() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void Click();
    // These arguments are non-const references so handler changes reach the button; Qt cannot
    // queue such arguments, so these signals work only over direct connections.
    void MouseDown(vkMouseEventArgs &args);
    void MouseMove(vkMouseEventArgs &args);
    void MouseUp(vkMouseEventArgs &args);
    void KeyPress(vkKeyPressEventArgs &args);
    void KeyDown(vkKeyEventArgs &args);
    void KeyUp(vkKeyEventArgs &args);
    void MouseOver();
    void MouseOut();
    // Persisted state changed: the container should store the control again.
    void PropertyChanged(const QString &propertyName);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void redraw(int state, bool force);
    void sizeChanged();
    void setColors();
    void layoutCaption();
    void measurePicture();
    void updateAccessKey();
    void applyCursor();
    void captureBackground();
    void handleMouseDown(vkMouseEventArgs &args);
    void handleClick();
    bool isMouseOver(const QPointF &position) const;
    void notify(const char *propertyName);
    void changeColor(vk::OleColor &field, int color, vk::OleColor *designTwin, const char *name);
    vk::ColorInputs colorInputs() const;

    std::unique_ptr<vkButtonPrivate> d;
};

#pragma once

#include <QPointer>
#include <QWidget>

namespace converter {

// The flat frame of a control that is neither a text nor a combo box (a button, a check
// box, a list, a panel): a one-pixel ring in the two pixels around the control, drawn by
// a sibling that lies under it. The outer ring turns to the highlight colour while the
// mouse rests on the control or the focus is in it, and to the shadow colour while the
// control is disabled; otherwise both rings take the button face and blend in. The frame
// follows the control's place, size and visibility and goes with it.
class FlatFrame : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Width = 2;

    explicit FlatFrame(QWidget *control);

    QWidget *control() const { return m_control; }
    // Whether the outer ring shows the highlight now.
    bool isHighlighted() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QPointer<QWidget> m_control;
    bool m_mouseOver = false;
};

} // namespace converter

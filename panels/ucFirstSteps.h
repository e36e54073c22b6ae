#pragma once

#include <QFont>

#include "panels/PanelControl.h"

class QLabel;
class QLineEdit;
class vkPropertyBag;

namespace panels {

// A start panel with the program's homepage and mail address. Its appearance properties
// are kept and stored with a form, and applied to nothing.
class DRC_PANELS_EXPORT ucFirstSteps : public PanelControl
{
    Q_OBJECT
    Q_PROPERTY(qint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(qint32 ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(bool Enabled READ storedEnabled WRITE setStoredEnabled)
    Q_PROPERTY(QFont Font READ storedFont WRITE setStoredFont)
    Q_PROPERTY(qint16 BackStyle READ BackStyle WRITE setBackStyle)
    Q_PROPERTY(qint16 BorderStyle READ BorderStyle WRITE setBorderStyle)

public:
    Q_INVOKABLE explicit ucFirstSteps(QWidget *parent = nullptr);

    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 value) { m_backColor = value; }
    qint32 ForeColor() const { return m_foreColor; }
    void setForeColor(qint32 value) { m_foreColor = value; }
    // Kept apart from the widget's own enabled state and font, which they do not change.
    bool storedEnabled() const { return m_enabled; }
    void setStoredEnabled(bool value) { m_enabled = value; }
    QFont storedFont() const { return m_font; }
    void setStoredFont(const QFont &font) { m_font = font; }
    qint16 BackStyle() const { return m_backStyle; }
    void setBackStyle(qint16 value) { m_backStyle = value; }
    qint16 BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(qint16 value) { m_borderStyle = value; }

    Q_INVOKABLE void Refresh() {}

    // The stored properties; missing ones take their defaults.
    void ReadProperties(const vkPropertyBag &bag);
    void WriteProperties(vkPropertyBag &bag) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_body;
    qint32 m_backColor = 0;
    qint32 m_foreColor = 0;
    bool m_enabled = false;
    QFont m_font;
    qint16 m_backStyle = 0;
    qint16 m_borderStyle = 0;
};

} // namespace panels

#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;

namespace host {

// The information line under the bars: where the user is (lblFront) on the left; on the
// right the extended information (LabelExtendesInfo), ending one icon width before the
// icon of the entry opened last (imgCat), which keeps 100 twips from the right edge.
// A background picture (ImagePanelLabels) may cover the whole panel.
class InformationPanel : public QWidget
{
    Q_OBJECT

public:
    explicit InformationPanel(QWidget *parent = nullptr);

    void setLocation(const QString &text);
    QString location() const;
    void setExtendedInfo(const QString &text);
    QString extendedInfo() const;
    void setCategoryIcon(const QPixmap &icon);
    QPixmap categoryIcon() const { return m_categoryIcon; }
    // stretch: the picture covers the panel; otherwise it stands at its own size.
    void setBackground(const QPixmap &picture, bool stretch);

    QLabel *locationLabel() const { return m_location; }
    QLabel *extendedInfoLabel() const { return m_extendedInfo; }
    QLabel *categoryLabel() const { return m_category; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_location;
    QLabel *m_extendedInfo;
    QLabel *m_category;
    QPixmap m_categoryIcon;
    QPixmap m_background;
    bool m_stretch = true;
};

} // namespace host

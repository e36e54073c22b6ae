/*
 * Lays out the information line as a horizontal row of three labels and can paint an optional
 * background picture behind them. The location label sits on the left in bold, followed by a
 * stretch. After the stretch come the extended-information label, a gap one icon wide, the
 * 16-pixel category icon and a trailing gap of 100 twips.
 */
#include "host/InformationPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "host/Twips.h"

namespace host {

namespace {

constexpr int IconSize = 16;

} // namespace

InformationPanel::InformationPanel(QWidget *parent)
    : QWidget(parent)
    , m_location(new QLabel(QStringLiteral("Ovel-Application"), this))
    , m_extendedInfo(new QLabel(this))
    , m_category(new QLabel(this))
{
    setObjectName(QStringLiteral("PanelLabels"));
    m_location->setObjectName(QStringLiteral("lblFront"));
    m_extendedInfo->setObjectName(QStringLiteral("LabelExtendesInfo"));
    m_category->setObjectName(QStringLiteral("imgCat"));
    QFont bold = m_location->font();
    bold.setBold(true);
    m_location->setFont(bold);
    m_category->setFixedSize(IconSize, IconSize);

    auto *layout = new QHBoxLayout(this);
    // The right margin is 0 because the trailing spacing added at the end of the layout already
    // provides the gap on that side.
    layout->setContentsMargins(6, 3, 0, 3);
    layout->setSpacing(0);
    layout->addWidget(m_location);
    layout->addStretch(1);
    layout->addWidget(m_extendedInfo);
    layout->addSpacing(IconSize);
    layout->addWidget(m_category);
    layout->addSpacing(pixelsFromTwipsX(100));
}

void InformationPanel::setLocation(const QString &text)
{
    m_location->setText(text);
    // repaint draws the label at once instead of waiting for the event loop, so the new location
    // shows even during long work on the calling thread.
    m_location->repaint();
}

QString InformationPanel::location() const
{
    return m_location->text();
}

void InformationPanel::setExtendedInfo(const QString &text)
{
    m_extendedInfo->setText(text);
}

QString InformationPanel::extendedInfo() const
{
    return m_extendedInfo->text();
}

void InformationPanel::setCategoryIcon(const QPixmap &icon)
{
    // The unscaled picture is kept for categoryIcon(), while the label shows a copy fitted into 16
    // by 16 with its aspect ratio kept.
    m_categoryIcon = icon;
    m_category->setPixmap(icon.scaled(IconSize, IconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void InformationPanel::setBackground(const QPixmap &picture, bool stretch)
{
    m_background = picture;
    m_stretch = stretch;
    update();
}

void InformationPanel::paintEvent(QPaintEvent *event)
{
    // The base class paints first and the picture is drawn over it. Child labels paint after their
    // parent, so the picture lies beneath their text.
    QWidget::paintEvent(event);
    if (m_background.isNull())
        return;
    QPainter painter(this);
    // Stretching fills the whole rectangle; otherwise the picture is drawn at its own size from
    // the top-left corner.
    if (m_stretch)
        painter.drawPixmap(rect(), m_background);
    else
        painter.drawPixmap(0, 0, m_background);
}

} // namespace host

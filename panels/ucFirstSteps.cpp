/*
 * Builds a fixed form with homepage and email fields and a label, laid over the whole control. The
 * appearance properties are only stored in members: ReadProperties fills them from a property bag
 * and WriteProperties writes them back under the same keys. Nothing here applies them to the
 * widgets.
 */
#include "panels/ucFirstSteps.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "button/vkPropertyBag.h"

namespace panels {

ucFirstSteps::ucFirstSteps(QWidget *parent)
    : PanelControl(parent)
    , m_body(new QWidget(this))
    , m_font(QWidget::font())
{
    m_body->setObjectName(QStringLiteral("picBody"));
    auto *layout = new QFormLayout(m_body);
    auto *homepage = new QLineEdit(m_body);
    homepage->setObjectName(QStringLiteral("txtHomepage"));
    auto *email = new QLineEdit(m_body);
    email->setObjectName(QStringLiteral("txtEmail"));
    auto *homepageLabel = new QLabel(QStringLiteral("Homepage:"), m_body);
    homepageLabel->setObjectName(QStringLiteral("lblHomepage"));
    auto *emailLabel = new QLabel(QStringLiteral("Email:"), m_body);
    emailLabel->setObjectName(QStringLiteral("lblEmail"));
    auto *test = new QLabel(QStringLiteral("Erste Schritte"), m_body);
    test->setObjectName(QStringLiteral("lblTest"));
    layout->addRow(homepageLabel, homepage);
    layout->addRow(emailLabel, email);
    layout->addRow(test);
}

void ucFirstSteps::ReadProperties(const vkPropertyBag &bag)
{
    // Each missing key takes the default shown here, so an empty bag resets every stored value.
    m_backColor = bag.ReadProperty(QStringLiteral("BackColor"), 0).toInt();
    m_foreColor = bag.ReadProperty(QStringLiteral("ForeColor"), 0).toInt();
    m_enabled = bag.ReadProperty(QStringLiteral("Enabled"), false).toBool();
    m_font = bag.ReadProperty(QStringLiteral("Font"), QWidget::font()).value<QFont>();
    // The bag value is cut down to 16 bits; WriteProperties writes the same qint16 back.
    m_backStyle = qint16(bag.ReadProperty(QStringLiteral("BackStyle"), 0).toInt());
    m_borderStyle = qint16(bag.ReadProperty(QStringLiteral("BorderStyle"), 0).toInt());
}

void ucFirstSteps::WriteProperties(vkPropertyBag &bag) const
{
    bag.WriteProperty(QStringLiteral("BackColor"), m_backColor);
    bag.WriteProperty(QStringLiteral("ForeColor"), m_foreColor);
    bag.WriteProperty(QStringLiteral("Enabled"), m_enabled);
    bag.WriteProperty(QStringLiteral("Font"), m_font);
    bag.WriteProperty(QStringLiteral("BackStyle"), m_backStyle);
    bag.WriteProperty(QStringLiteral("BorderStyle"), m_borderStyle);
}

void ucFirstSteps::resizeEvent(QResizeEvent *event)
{
    PanelControl::resizeEvent(event);
    // The body is one pixel narrower and shorter than the control. qMax keeps the size at 0 when
    // the control is 0 pixels wide or high.
    m_body->setGeometry(0, 0, qMax(0, width() - 1), qMax(0, height() - 1));
}

} // namespace panels

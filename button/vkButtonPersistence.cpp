#include "button/vkButton.h"

#include "button/ButtonEnums.h"
#include "button/MousePointer.h"
#include "button/SystemColors.h"
#include "button/vkPropertyBag.h"

#include <QImage>
#include <QPixmap>

#include <cmath>
#include <limits>
#include <optional>

// Stored forms are outside input: a value of the wrong kind takes that
// property's default and the read goes on with the next key.
namespace {

std::optional<qint64> asInteger(const QVariant &value)
{
    if (!value.isValid())
        return std::nullopt;
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<bool>())
        return value.toBool() ? -1 : 0;
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    if (ok)
        return n;
    const double d = value.toDouble(&ok);
    if (ok && std::isfinite(d) && std::fabs(d) < 9.0e15)
        return qint64(std::nearbyint(d));
    return std::nullopt;
}

std::optional<qint64> asIntegerIn(const QVariant &value, qint64 low, qint64 high)
{
    const auto n = asInteger(value);
    if (!n || *n < low || *n > high)
        return std::nullopt;
    return n;
}

std::optional<bool> asBool(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<bool>())
        return value.toBool();
    if (value.metaType() == QMetaType::fromType<QString>()) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    if (const auto n = asInteger(value))
        return *n != 0;
    return std::nullopt;
}

std::optional<QString> asText(const QVariant &value)
{
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<QString>() || type == QMetaType::fromType<QByteArray>()
        || type == QMetaType::fromType<QChar>() || asInteger(value))
        return value.toString();
    return std::nullopt;
}

std::optional<QFont> asFont(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QFont>())
        return value.value<QFont>();
    if (value.metaType() == QMetaType::fromType<QString>()) {
        QFont font;
        if (font.fromString(value.toString()))
            return font;
    }
    return std::nullopt;
}

// A missing or empty value is no picture; anything that is not a picture is bad.
std::optional<QPixmap> asPicture(const QVariant &value)
{
    if (!value.isValid())
        return QPixmap();
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<QPixmap>())
        return value.value<QPixmap>();
    if (type == QMetaType::fromType<QImage>())
        return QPixmap::fromImage(value.value<QImage>());
    if (type == QMetaType::fromType<QByteArray>()) {
        const QByteArray data = value.toByteArray();
        QPixmap picture;
        if (data.isEmpty() || picture.loadFromData(data))
            return picture;
    }
    return std::nullopt;
}

class BagReader
{
public:
    explicit BagReader(const vkPropertyBag &bag) : m_bag(bag) {}

    template<typename T, typename Convert>
    T read(const char *key, const T &defaultValue, Convert convert) const
    {
        const QString name = QString::fromLatin1(key);
        if (!m_bag.contains(name))
            return defaultValue;
        if (const std::optional<T> value = convert(m_bag.ReadProperty(name)))
            return *value;
        qWarning("vkButton: stored property %s has an unusable value; its default is taken", key);
        return defaultValue;
    }

    int integer(const char *key, int defaultValue, qint64 low = std::numeric_limits<qint32>::min(),
                qint64 high = std::numeric_limits<qint32>::max()) const
    {
        return int(read<qint64>(key, defaultValue, [&](const QVariant &v) { return asIntegerIn(v, low, high); }));
    }
    // A colour may be stored signed (&H8000000F&) or unsigned.
    vk::OleColor color(const char *key, vk::OleColor defaultValue) const
    {
        return vk::OleColor(read<qint64>(key, qint64(defaultValue), [](const QVariant &v) {
            return asIntegerIn(v, std::numeric_limits<qint32>::min(), std::numeric_limits<quint32>::max());
        }));
    }
    bool boolean(const char *key, bool defaultValue) const { return read<bool>(key, defaultValue, asBool); }
    QString text(const char *key, const QString &defaultValue) const { return read<QString>(key, defaultValue, asText); }
    QFont font(const char *key, const QFont &defaultValue) const { return read<QFont>(key, defaultValue, asFont); }
    QPixmap picture(const char *key) const { return read<QPixmap>(key, QPixmap(), asPicture); }

private:
    const vkPropertyBag &m_bag;
};

} // namespace

void vkButton::InitProperties()
{
    m_enabled = true;
    QWidget::setEnabled(true);
    m_showFocusRect = true;
    m_useMaskColor = true;
    m_caption = objectName(); // the container's name for the new control
    updateAccessKey();
    m_buttonType = vk::Windows32Bit;
    m_colorScheme = vk::UseWindows;
    setColors();
    m_backColor = m_backOver = m_colors.face;
    m_foreColor = m_foreOver = m_colors.text;
    m_maskColor = 0xC0C0C0;
    layoutCaption();
}

void vkButton::ReadProperties(const vkPropertyBag &bag)
{
    const BagReader in(bag);
    m_buttonType = in.integer("BTYPE", vk::Windows32Bit);
    m_caption = in.text("TX", QString());
    m_enabled = in.boolean("ENAB", true);
    QWidget::setFont(in.font("FONT", font()));
    m_colorScheme = in.integer("COLTYPE", vk::UseWindows);
    m_showFocusRect = in.boolean("FOCUSR", true);
    m_backColor = in.color("BCOL", vk::SystemColors::color(vk::SystemColors::ButtonFace));
    m_backOver = in.color("BCOLO", m_backColor);
    m_foreColor = in.color("FCOL", vk::SystemColors::color(vk::SystemColors::ButtonText));
    m_foreOver = in.color("FCOLO", m_foreColor);
    m_maskColor = in.color("MCOL", 0xC0C0C0);
    m_mousePointer = in.integer("MPTR", vk::PointerDefault, std::numeric_limits<qint16>::min(),
                                std::numeric_limits<qint16>::max());
    m_mouseIcon = in.picture("MICON");
    m_pictureNormal = in.picture("PICN");
    m_pictureOver = in.picture("PICH");
    m_useMaskColor = in.boolean("UMCOL", true);
    m_softBevel = in.boolean("SOFT", false);
    m_picturePosition = in.integer("PICPOS", vk::cbLeft);
    m_useGreyscale = in.boolean("NGREY", false);
    m_specialEffect = in.integer("FX", vk::cbNone);
    setHandPointer(in.boolean("HAND", false));
    m_checkBoxBehaviour = in.boolean("CHECK", false);
    m_value = in.boolean("VALUE", false);

    QWidget::setEnabled(m_enabled);
    measurePicture();
    layoutCaption();
    updateAccessKey();
    if (isVisible()) {
        // Read into a button that is already shown: draw what was read.
        setColors();
        sizeChanged();
    }
}

void vkButton::WriteProperties(vkPropertyBag &bag) const
{
    bag.WriteProperty(QStringLiteral("BTYPE"), qint32(m_buttonType));
    bag.WriteProperty(QStringLiteral("TX"), m_caption);
    bag.WriteProperty(QStringLiteral("ENAB"), m_enabled);
    bag.WriteProperty(QStringLiteral("FONT"), font());
    bag.WriteProperty(QStringLiteral("COLTYPE"), qint32(m_colorScheme));
    bag.WriteProperty(QStringLiteral("FOCUSR"), m_showFocusRect);
    bag.WriteProperty(QStringLiteral("BCOL"), qint32(m_backColor));
    bag.WriteProperty(QStringLiteral("BCOLO"), qint32(m_backOver));
    bag.WriteProperty(QStringLiteral("FCOL"), qint32(m_foreColor));
    bag.WriteProperty(QStringLiteral("FCOLO"), qint32(m_foreOver));
    bag.WriteProperty(QStringLiteral("MCOL"), qint32(m_maskColor));
    bag.WriteProperty(QStringLiteral("MPTR"), QVariant::fromValue(qint16(m_mousePointer)));
    bag.WriteProperty(QStringLiteral("MICON"), m_mouseIcon);
    bag.WriteProperty(QStringLiteral("PICN"), m_pictureNormal);
    bag.WriteProperty(QStringLiteral("PICH"), m_pictureOver);
    bag.WriteProperty(QStringLiteral("UMCOL"), m_useMaskColor);
    bag.WriteProperty(QStringLiteral("SOFT"), m_softBevel);
    bag.WriteProperty(QStringLiteral("PICPOS"), qint32(m_picturePosition));
    bag.WriteProperty(QStringLiteral("NGREY"), m_useGreyscale);
    bag.WriteProperty(QStringLiteral("FX"), qint32(m_specialEffect));
    bag.WriteProperty(QStringLiteral("HAND"), m_handPointer);
    bag.WriteProperty(QStringLiteral("CHECK"), m_checkBoxBehaviour);
    bag.WriteProperty(QStringLiteral("VALUE"), m_value);
}

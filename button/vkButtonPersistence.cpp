/*
 * Moves the button's persisted properties between a vkPropertyBag and vkButtonPrivate, and gives a
 * new control its first values. Reading goes key by key through BagReader, which converts each
 * stored QVariant with one of the helpers below and falls back to a per-key default when the key
 * is absent or the value cannot be converted. Once every field is set, ReadProperties reapplies
 * the enabled state, measures the picture, lays out the caption and access key, and redraws only a
 * visible button. WriteProperties writes the same keys, each with a fixed type.
 */
#include "button/vkButton.h"
#include "button/vkButton_p.h"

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

// Both bounds are inclusive; a number outside them counts as unusable, just like a value that is
// not a number.
std::optional<qint64> asIntegerIn(const QVariant &value, qint64 low, qint64 high)
{
    const auto n = asInteger(value);
    if (!n || *n < low || *n > high)
        return std::nullopt;
    return n;
}

// A bool is taken as it is, and text "true" or "false" is accepted in any case after trimming
// spaces. Anything asInteger accepts counts as true when it is non-zero, so "-1" and "0.6" are
// true, "0" and "0.4" false, and "yes" is unusable.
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

// Text, byte arrays and single characters count as text, and so does anything asInteger accepts,
// numbers and bools included; a font or a picture under a text key is unusable.
std::optional<QString> asText(const QVariant &value)
{
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<QString>() || type == QMetaType::fromType<QByteArray>()
        || type == QMetaType::fromType<QChar>() || asInteger(value))
        return value.toString();
    return std::nullopt;
}

// Takes a QFont as it is, or text that QFont::fromString can parse; other values, and text it
// rejects, are unusable.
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
    // An empty byte array means no picture rather than an error; non-empty bytes must decode
    // through loadFromData, which detects the format from the data.
    if (type == QMetaType::fromType<QByteArray>()) {
        const QByteArray data = value.toByteArray();
        QPixmap picture;
        if (data.isEmpty() || picture.loadFromData(data))
            return picture;
    }
    return std::nullopt;
}

// Borrows the bag by reference, so it must not outlive it; each reader method fixes the
// conversion, and for integers the range, for one kind of property.
class BagReader
{
public:
    explicit BagReader(const vkPropertyBag &bag) : m_bag(bag) {}

    // An absent key yields the default silently; a present key whose value the converter rejects
    // yields the default with a warning. A present key is looked up twice, once by contains and
    // once by ReadProperty.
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

    // By default any qint32 passes, so the cast back to int keeps the value; callers can narrow
    // the range, as MPTR does to qint16.
    int integer(const char *key, int defaultValue, qint64 low = std::numeric_limits<qint32>::min(),
                qint64 high = std::numeric_limits<qint32>::max()) const
    {
        return int(read<qint64>(key, defaultValue, [&](const QVariant &v) { return asIntegerIn(v, low, high); }));
    }
    // A colour may be stored signed (&H8000000F&) or unsigned.
    vk::OleColor color(const char *key, vk::OleColor defaultValue) const
    {
        // The range runs from the qint32 minimum to the quint32 maximum, so &H8000000F passes
        // whether it was stored as -2147483633 or as 2147483663; anything beyond that is unusable.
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
    d->enabled = true;
    // Calls the base setter directly so the widget matches d->enabled without going through
    // vkButton::setEnabled.
    QWidget::setEnabled(true);
    d->showFocusRect = true;
    d->useMaskColor = true;
    d->caption = objectName(); // the container's name for the new control
    updateAccessKey();
    d->buttonType = vk::Windows32Bit;
    d->colorScheme = vk::UseWindows;
    // setColors runs after colorScheme is set and before the next two lines, which copy its face
    // and text results into both the normal and the over colours.
    setColors();
    d->backColor = d->backOver = d->colors.face;
    d->foreColor = d->foreOver = d->colors.text;
    d->maskColor = 0xC0C0C0;
    layoutCaption();
}

void vkButton::ReadProperties(const vkPropertyBag &bag)
{
    const BagReader in(bag);
    d->buttonType = in.integer("BTYPE", vk::Windows32Bit);
    d->caption = in.text("TX", QString());
    d->enabled = in.boolean("ENAB", true);
    // The current widget font is the default, so a missing or unusable FONT leaves the font
    // unchanged.
    QWidget::setFont(in.font("FONT", font()));
    d->colorScheme = in.integer("COLTYPE", vk::UseWindows);
    d->showFocusRect = in.boolean("FOCUSR", true);
    d->backColor = in.color("BCOL", vk::SystemColors::color(vk::SystemColors::ButtonFace));
    // Order matters here: each over colour defaults to the normal colour read just before it, so a
    // form without BCOLO hovers in its BCOL colour.
    d->backOver = in.color("BCOLO", d->backColor);
    d->foreColor = in.color("FCOL", vk::SystemColors::color(vk::SystemColors::ButtonText));
    d->foreOver = in.color("FCOLO", d->foreColor);
    d->maskColor = in.color("MCOL", 0xC0C0C0);
    // The range is limited to qint16, the type WriteProperties stores this property as.
    d->mousePointer = in.integer("MPTR", vk::PointerDefault, std::numeric_limits<qint16>::min(),
                                std::numeric_limits<qint16>::max());
    d->mouseIcon = in.picture("MICON");
    d->pictureNormal = in.picture("PICN");
    d->pictureOver = in.picture("PICH");
    d->useMaskColor = in.boolean("UMCOL", true);
    d->softBevel = in.boolean("SOFT", false);
    d->picturePosition = in.integer("PICPOS", vk::cbLeft);
    d->useGreyscale = in.boolean("NGREY", false);
    d->specialEffect = in.integer("FX", vk::cbNone);
    // The only property restored through a vkButton setter instead of being stored straight into
    // d.
    setHandPointer(in.boolean("HAND", false));
    d->checkBoxBehaviour = in.boolean("CHECK", false);
    d->value = in.boolean("VALUE", false);

    // Up to here only d and the font have changed; these calls bring the widget's enabled state,
    // picture size, caption layout and access key into line with what was read.
    QWidget::setEnabled(d->enabled);
    measurePicture();
    layoutCaption();
    updateAccessKey();
    if (isVisible()) {
        // Read into a button that is already shown: draw what was read.
        setColors();
        sizeChanged();
    }
}

// Integers go out as qint32 and the mouse pointer as qint16, so colours with the top bit set are
// written as negative numbers. Each value has a type its reader in ReadProperties accepts, and a
// null picture is written as a null QPixmap, which reads back as no picture.
void vkButton::WriteProperties(vkPropertyBag &bag) const
{
    bag.WriteProperty(QStringLiteral("BTYPE"), qint32(d->buttonType));
    bag.WriteProperty(QStringLiteral("TX"), d->caption);
    bag.WriteProperty(QStringLiteral("ENAB"), d->enabled);
    bag.WriteProperty(QStringLiteral("FONT"), font());
    bag.WriteProperty(QStringLiteral("COLTYPE"), qint32(d->colorScheme));
    bag.WriteProperty(QStringLiteral("FOCUSR"), d->showFocusRect);
    bag.WriteProperty(QStringLiteral("BCOL"), qint32(d->backColor));
    bag.WriteProperty(QStringLiteral("BCOLO"), qint32(d->backOver));
    bag.WriteProperty(QStringLiteral("FCOL"), qint32(d->foreColor));
    bag.WriteProperty(QStringLiteral("FCOLO"), qint32(d->foreOver));
    bag.WriteProperty(QStringLiteral("MCOL"), qint32(d->maskColor));
    bag.WriteProperty(QStringLiteral("MPTR"), QVariant::fromValue(qint16(d->mousePointer)));
    bag.WriteProperty(QStringLiteral("MICON"), d->mouseIcon);
    bag.WriteProperty(QStringLiteral("PICN"), d->pictureNormal);
    bag.WriteProperty(QStringLiteral("PICH"), d->pictureOver);
    bag.WriteProperty(QStringLiteral("UMCOL"), d->useMaskColor);
    bag.WriteProperty(QStringLiteral("SOFT"), d->softBevel);
    bag.WriteProperty(QStringLiteral("PICPOS"), qint32(d->picturePosition));
    bag.WriteProperty(QStringLiteral("NGREY"), d->useGreyscale);
    bag.WriteProperty(QStringLiteral("FX"), qint32(d->specialEffect));
    bag.WriteProperty(QStringLiteral("HAND"), d->handPointer);
    bag.WriteProperty(QStringLiteral("CHECK"), d->checkBoxBehaviour);
    bag.WriteProperty(QStringLiteral("VALUE"), d->value);
}

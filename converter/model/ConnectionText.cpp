/*
 * Builds on the data-access layer's connection-text parser. parse flattens nested Extended
 * Properties into one list, find picks a value by key, and bracedValue escapes a driver name.
 */
#include "converter/model/ConnectionText.h"

#include "platform/ado/ConnectionText.h"

namespace converter::ConnectionText {

QString bracedValue(const QString &value)
{
    QString doubled = value;
    // Example: a}b becomes {a}}b}.
    doubled.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + doubled + QLatin1Char('}');
}

QList<Part> parse(const QString &text)
{
    QList<Part> parts;
    const ado::ConnectionText parsed = ado::ConnectionText::parse(text);
    for (const auto &[key, value] : parsed.parts()) {
        if (key.compare(QLatin1String("Extended Properties"), Qt::CaseInsensitive) == 0)
            parts.append(parse(value));
        else
            parts.append(Part{key, value});
    }
    return parts;
}

QString find(const QList<Part> &parts, const QStringList &keys)
{
    QString found;
    for (const Part &part : parts) {
        for (const QString &key : keys) {
            if (part.key.compare(key, Qt::CaseInsensitive) == 0) {
                found = part.value;
                // The break ends only the key loop; later parts still overwrite found, which is
                // why the last match wins.
                break;
            }
        }
    }
    return found;
}

} // namespace converter::ConnectionText

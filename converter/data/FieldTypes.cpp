/*
 * Picks, from an ADO type code, the quote a SQL literal needs and the default a missing value
 * takes; date and time defaults are read from the clock at each call.
 */
#include "converter/data/FieldTypes.h"

#include "platform/vb/Conversions.h"

#include <QDateTime>

namespace {

vb::Variant today()
{
    double oleDate = 0;
    // Midnight of today, so the date carries no time part.
    vb::oleDateFromDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)), oleDate);
    return vb::Variant::fromDate(oleDate);
}

vb::Variant timeOfDay()
{
    // The fraction of a day since midnight: at 12:00 this is 43200000 / 86400000 = 0.5.
    return vb::Variant::fromDate(QTime::currentTime().msecsSinceStartOfDay() / 86400000.0);
}

} // namespace

QString GetQuoteAndDefault(int type, vb::Variant &defaultValue)
{
    const QString quote = QStringLiteral("'");
    defaultValue = vb::Variant(QString());
    switch (type) {
    case 0: case 129:
    case 8: case 72: case 130: case 200: case 201: case 202: case 203:
        return quote;
    case 2: case 3: case 4: case 5: case 6: case 14: case 16: case 17: case 18: case 19:
    case 20: case 21: case 131: case 139: case 205:
        defaultValue = vb::Variant(QStringLiteral("0"));
        return QString();
    case 7: case 133: case 135:
        defaultValue = today();
        return quote;
    case 11:
        defaultValue = vb::Variant(QStringLiteral("True"));
        return QString();
    case 64:
        // This type is unquoted, while the next case gets the same default with a quote.
        defaultValue = timeOfDay();
        return QString();
    case 134:
        defaultValue = timeOfDay();
        return quote;
    default:
        return QString();
    }
}

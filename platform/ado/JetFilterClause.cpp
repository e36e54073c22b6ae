#include "platform/ado/JetFilterClause.h"

#include <QDate>
#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "platform/ado/AdoEnums.h"
#include "platform/ado/FieldInfo.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace ado {

namespace {

using Comparison = JetFilterClause::Comparison;

const QString Always = QStringLiteral("1 = 1");
const QString Never = QStringLiteral("1 = 0");

QString operatorText(Comparison comparison)
{
    switch (comparison) {
    case JetFilterClause::Like: return QStringLiteral("LIKE");
    case JetFilterClause::NotLike: return QStringLiteral("NOT LIKE");
    case JetFilterClause::Equal: return QStringLiteral("=");
    case JetFilterClause::NotEqual: return QStringLiteral("<>");
    case JetFilterClause::Less: return QStringLiteral("<");
    case JetFilterClause::LessEqual: return QStringLiteral("<=");
    case JetFilterClause::Greater: return QStringLiteral(">");
    case JetFilterClause::GreaterEqual: return QStringLiteral(">=");
    }
    return QString();
}

[[noreturn]] void refuse(const QString &name, Comparison comparison, const QString &value, const QString &reason)
{
    throw vb::Error(vb::InvalidProcedureCall,
                    QStringLiteral("Die Filterbedingung „%1 %2 %3“ kann der MDBTools-Treiber, der die Access-Datei "
                                   "liest, nicht prüfen: %4. Ohne sie würden die Datensätze ungefiltert gelesen; "
                                   "die Aufgabe liest deshalb keine.")
                        .arg(name, operatorText(comparison), value, reason),
                    QStringLiteral("MDBTools"));
}

bool isDateType(int type)
{
    return type == adDate || type == adDBDate || type == adDBTime || type == adDBTimeStamp || type == adFileTime;
}

// Why the driver cannot compare a column of the type, "" when it can.
QString uncomparable(int type)
{
    if ((isTextType(type) && type != adGUID && !isLongType(type)) || isIntegerType(type) || isApproximateType(type)
        || isDateType(type) || type == adBoolean)
        return QString();
    switch (type) {
    case adLongVarChar: case adLongVarWChar:
        return QStringLiteral("Memofelder vergleicht er in Dateien ab Access 2000 mit keinem Text");
    case adCurrency: case adDecimal: case adNumeric: case adVarNumeric:
        return QStringLiteral("Währungs- und Dezimalspalten vergleicht er nicht, er ließe jeden Datensatz durch");
    case adBinary: case adVarBinary: case adLongVarBinary:
        return QStringLiteral("OLE-Objekte und Binärwerte vergleicht er nicht, er ließe jeden Datensatz durch");
    case adGUID:
        return QStringLiteral("Replikations-IDs vergleicht er nicht, er ließe jeden Datensatz durch");
    case adIUnknown:
        return QStringLiteral("der Typ der Spalte ist nicht bekannt");
    default:
        return QStringLiteral("Spalten dieses Typs (%1) vergleicht er nicht").arg(type);
    }
}

// A number as written in SQL (a point before the decimals) or in the regional form.
bool numberOf(const QString &typed, double &number)
{
    static const QRegularExpression sqlNumber(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString text = typed.trimmed();
    if (sqlNumber.match(text).hasMatch()) {
        bool ok = false;
        number = text.toDouble(&ok);
        return ok;
    }
    return vb::parseNumber(text, number) && std::isfinite(number);
}

// A date as Jet writes it (#m/d/yyyy#, the month first), in quotes or as the regional
// settings and ISO write it, with or without a time.
bool dateOf(const QString &typed, double &oleDate)
{
    QString text = typed.trimmed();
    const bool jetLiteral = text.size() >= 2 && text.startsWith(u'#') && text.endsWith(u'#');
    if (jetLiteral || (text.size() >= 2 && text.startsWith(u'\'') && text.endsWith(u'\'')))
        text = text.mid(1, text.size() - 2).trimmed();
    static const QRegularExpression monthFirst(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})(?:\\s+(.+))?$"));
    const QRegularExpressionMatch m = monthFirst.match(text);
    if (!jetLiteral || !m.hasMatch())
        return vb::parseDate(text, oleDate);
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        year += year < 30 ? 2000 : 1900;
    const QDate date(year, m.captured(1).toInt(), m.captured(2).toInt());
    double time = 0;
    if (!date.isValid() || (m.hasCaptured(4) && (!vb::parseDate(m.captured(4), time) || time < 0 || time >= 1)))
        return false;
    oleDate = vb::joinOleDate(date, int(std::lround(time * 86400)));
    return true;
}

// A floating-point number that the driver's parser reads back bit for bit: digits and a
// point, never an exponent (which it refuses), and never without the point (a whole
// number it compares with a date's whole days only).
QString realLiteral(double number)
{
    QString text = QString::number(number, 'g', 17);
    if (text.contains(u'e')) {
        const int magnitude = int(std::floor(std::log10(std::fabs(number))));
        text = QString::number(number, 'f', qBound(1, 17 - magnitude, 340));
    }
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

// The driver compares a whole-number column with the whole part of the number it is given,
// so that "< 5.5" would leave out 5. The bound is made whole the way the comparison needs;
// beyond the 32 bits that the driver reads a number into, the answer is known.
QString wholeNumberCondition(const QString &column, Comparison comparison, double number)
{
    constexpr double lowest = std::numeric_limits<qint32>::min();
    constexpr double highest = std::numeric_limits<qint32>::max();
    const bool whole = number == std::floor(number) && number >= lowest && number <= highest;
    const auto bounded = [&](const char *op, double bound) {
        return column + u' ' + QLatin1String(op) + u' ' + QString::number(qint64(bound));
    };
    switch (comparison) {
    case JetFilterClause::Equal:
        return whole ? bounded("=", number) : Never;
    case JetFilterClause::NotEqual:
        return whole ? bounded("<>", number) : Always;
    case JetFilterClause::Less: {
        const double bound = std::ceil(number);
        return bound > highest ? Always : bound <= lowest ? Never : bounded("<", bound);
    }
    case JetFilterClause::LessEqual: {
        const double bound = std::floor(number);
        return bound >= highest ? Always : bound < lowest ? Never : bounded("<=", bound);
    }
    case JetFilterClause::Greater: {
        const double bound = std::floor(number);
        return bound >= highest ? Never : bound < lowest ? Always : bounded(">", bound);
    }
    case JetFilterClause::GreaterEqual: {
        const double bound = std::ceil(number);
        return bound > highest ? Never : bound <= lowest ? Always : bounded(">=", bound);
    }
    default:
        return QString();
    }
}

// A text condition. The driver reads a Null as the empty text, which passes "<>", "<" and
// NOT LIKE: such a condition also asks for a text that is not empty. A LIKE compares
// without regard to case, as Jet's own does.
QString textCondition(const QString &column, Comparison comparison, const QString &value)
{
    const QString literal = u'\'' + value + u'\'';
    const QString notEmpty = QStringLiteral(" AND ") + column + QStringLiteral(" > ''");
    switch (comparison) {
    case JetFilterClause::Like: return column + QStringLiteral(" ILIKE '%") + value + QStringLiteral("%'");
    case JetFilterClause::NotLike: return QStringLiteral("NOT ") + column + QStringLiteral(" ILIKE '%") + value + QStringLiteral("%'") + notEmpty;
    case JetFilterClause::Equal: return column + QStringLiteral(" = ") + literal;
    case JetFilterClause::NotEqual: return column + QStringLiteral(" <> ") + literal + notEmpty;
    case JetFilterClause::Less: return column + QStringLiteral(" < ") + literal + notEmpty;
    case JetFilterClause::LessEqual: return column + QStringLiteral(" <= ") + literal + notEmpty;
    case JetFilterClause::Greater: return column + QStringLiteral(" > ") + literal;
    case JetFilterClause::GreaterEqual: return column + QStringLiteral(" >= ") + literal;
    }
    return QString();
}

} // namespace

void JetFilterClause::add(bool orJoined, const QString &name, const QString &quotedName, int adoType,
                          Comparison comparison, const QString &value)
{
    const auto refused = [&](const QString &reason) { refuse(name, comparison, value, reason); };
    if (const QString reason = uncomparable(adoType); !reason.isEmpty())
        refused(reason);
    const bool like = comparison == Like || comparison == NotLike;
    QString condition;
    if (isTextType(adoType)) {
        // Its strings end at the next apostrophe, doubled or not.
        if (value.contains(u'\''))
            refused(QStringLiteral("ein Hochkomma in einem Vergleichstext kann er nicht lesen"));
        if (value.isEmpty())
            refused(QStringLiteral("einen leeren Vergleichstext kann er nicht von einem leeren Feld (Null) unterscheiden"));
        condition = textCondition(quotedName, comparison, value);
    } else if (like) {
        refused(QStringLiteral("„enthält“ vergleicht er nur in Textspalten"));
    } else if (adoType == adBoolean) {
        if (comparison != Equal && comparison != NotEqual)
            refused(QStringLiteral("Ja/Nein-Werte vergleicht er nur auf gleich und ungleich"));
        bool truth = false;
        try {
            truth = vb::CBool(vb::Variant(value.trimmed()));
        } catch (const vb::Error &) {
            refused(QStringLiteral("der Vergleichswert ist kein Wahrheitswert"));
        }
        // The driver reads Yes as 1, where Jet itself holds -1.
        condition = quotedName + (comparison == Equal ? QStringLiteral(" = ") : QStringLiteral(" <> "))
                    + (truth ? u'1' : u'0');
    } else if (isDateType(adoType)) {
        double oleDate = 0;
        if (!dateOf(value, oleDate))
            refused(QStringLiteral("der Vergleichswert ist kein Datum"));
        condition = quotedName + u' ' + operatorText(comparison) + u' ' + realLiteral(oleDate);
    } else {
        double number = 0;
        if (!numberOf(value, number))
            refused(QStringLiteral("der Vergleichswert ist keine Zahl"));
        if (isIntegerType(adoType)) {
            condition = wholeNumberCondition(quotedName, comparison, number);
        } else {
            // A Single is compared as the Double it widens to: the value is taken to a Single first.
            if (adoType == adSingle) {
                if (std::fabs(number) > double(std::numeric_limits<float>::max()))
                    refused(QStringLiteral("der Vergleichswert liegt außerhalb des Wertebereichs der Spalte"));
                number = double(float(number));
            }
            condition = quotedName + u' ' + operatorText(comparison) + u' ' + realLiteral(number);
        }
    }
    if (!m_text.isEmpty()) {
        m_text += orJoined ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
        m_joinsByOr = m_joinsByOr || orJoined;
    }
    m_text += condition;
}

} // namespace ado

#include "platform/ado/StatementWarnings.h"

#include <QRegularExpression>

namespace ado {

namespace {

// The server's numbers of the warnings it gives where a value does not fit as it is.
enum Code {
    NullNotAllowed = 1048,      // "Column 'x' cannot be null"
    OutOfRange = 1264,          // "Out of range value for column 'x' at row n"
    Truncated = 1265,           // "Data truncated for column 'x' at row n"
    IncorrectValue = 1292,      // "Incorrect datetime value: '…' for column `d`.`t`.`x` at row n"
    IncorrectForColumn = 1366,  // "Incorrect string value: '\xF0…' for column `d`.`t`.`x` at row n"
};

StatementWarning warningOf(int code, const QString &message)
{
    static const QRegularExpression row(QStringLiteral("\\bat row (\\d+)"));
    static const QRegularExpression column(QStringLiteral("[Cc]olumn (?:`[^`]*`\\.`[^`]*`\\.)?[`']([^`']*)[`']"));
    static const QRegularExpression kind(QStringLiteral("^Incorrect (\\w+) value: '(.*)' for column"));
    StatementWarning warning;
    const QRegularExpressionMatch rowMatch = row.match(message);
    warning.row = rowMatch.hasMatch() ? qMax(qsizetype(0), rowMatch.captured(1).toLongLong() - 1) : 0;
    warning.column = column.match(message).captured(1);
    switch (code) {
    case Truncated:
        warning.text = QStringLiteral("der Server hat den Wert gekürzt, damit er in die Spalte passt (ein zu langer Text "
                                      "verliert sein Ende, eine Zahl ihre Stellen).");
        break;
    case OutOfRange:
        warning.text = QStringLiteral("der Wert liegt außerhalb des Bereichs der Spalte; der Server hat den Wert an ihrer "
                                      "Grenze gespeichert.");
        break;
    case NullNotAllowed:
        warning.text = QStringLiteral("die Spalte nimmt keinen leeren Wert (Null) an; der Server hat ihren Vorgabewert "
                                      "gespeichert.");
        break;
    case IncorrectValue:
    case IncorrectForColumn: {
        const QRegularExpressionMatch m = kind.match(message);
        if (m.captured(1).compare(QLatin1String("string"), Qt::CaseInsensitive) == 0) {
            warning.text = QStringLiteral("der Text enthält Zeichen, die der Zeichensatz der Spalte nicht kennt; der "
                                          "Server hat sie durch „?“ ersetzt.");
        } else {
            warning.text = QStringLiteral("der Wert „%1“ passt nicht zur Spalte; der Server hat an seiner Stelle 0 oder "
                                          "einen leeren Wert gespeichert.")
                               .arg(m.hasMatch() ? m.captured(2) : message);
        }
        break;
    }
    default:
        warning.text = QStringLiteral("der Server meldet zu dem Wert: %1 (Nr. %2).").arg(message).arg(code);
        break;
    }
    return warning;
}

} // namespace

QList<StatementWarning> mariaDbWarnings(odbc::Handle dbc)
{
    QList<StatementWarning> warnings;
    odbc::statementRows(dbc, QStringLiteral("SHOW WARNINGS"), [&](const auto &column) {
        warnings.append(warningOf(column(2).toInt(), column(3)));
    });
    // The server lists so many of them (max_error_count, 64 unless set); the others are counted.
    constexpr qsizetype Listed = 64;
    if (warnings.size() < Listed)
        return warnings;
    qsizetype count = 0;
    odbc::statementRows(dbc, QStringLiteral("SELECT @@warning_count"),
                        [&](const auto &column) { count = column(1).toLongLong(); });
    if (count > warnings.size()) {
        warnings.append(StatementWarning{0, QString(),
                                         QStringLiteral("der Server hat zu den Zeilen von hier an %1 weitere Warnungen "
                                                        "gegeben, ohne sie einzeln zu nennen.")
                                             .arg(count - warnings.size())});
    }
    return warnings;
}

} // namespace ado

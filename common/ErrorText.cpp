/*
 * Builds the German error report from the pending error and converts it between the "\n" form,
 * where breaks are the two characters backslash and n, and real CR LF breaks. BuildErrorText
 * doubles backslashes in the error's texts before MarkLineBreaks runs, so LineBreaksToCrLf can
 * tell a doubled backslash from a break marker. CaughtErrorText first makes the exception being
 * handled the pending error.
 */
#include "common/ErrorText.h"

#include "common/StringHelpers.h"
#include "platform/vb/Error.h"

#include <QObject>

#include <exception>

namespace common {

namespace {

const QString LineBreak = QStringLiteral("\\n");

} // namespace

QString MarkLineBreaks(const QString &text)
{
    const QString spacedBreak = u' ' + LineBreak + u' ';
    QString marked = text;
    marked.replace(u'\'', u'\u00b4');
    // CR LF is replaced before lone CR and LF, so one CR LF break gives one marker rather than
    // two.
    marked.replace(QStringLiteral("\r\n"), spacedBreak);
    marked.replace(u'\r', spacedBreak);
    marked.replace(u'\n', spacedBreak);
    return marked;
}

QString LineBreaksToCrLf(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A doubled backslash is copied as a pair and both characters are skipped: in "C:\\new"
        // the "n" after the pair stays text instead of becoming a break.
        if (c == u'\\' && i + 1 < text.size()) {
            const QChar next = text[i + 1];
            if (next == u'n') {
                out += u"\r\n";
                ++i;
                continue;
            }
            if (next == u'\\') {
                out += u"\\\\";
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString BuildErrorText(const QString &text, const QString &action)
{
    QString report = text;
    const vb::ErrorInfo &error = vb::PendingError::current();
    if (error.isSet()) {
        // A pending error replaces the caller's text entirely; the caller's text survives only
        // when no error is pending.
        report = LineBreak + QStringLiteral("Ein Fehler ist aufgetreten!") + LineBreak + LineBreak
            + QStringLiteral("Fehler Nr.: ") + QString::number(error.number) + LineBreak
            + QStringLiteral("Beschreibung: ") + DoubleBackslashes(error.description) + LineBreak
            + LineBreak + QStringLiteral("Quelle: ") + DoubleBackslashes(error.source) + LineBreak
            + LineBreak;
    }
    if (!action.isEmpty())
        report += QStringLiteral("Ausgeführte Aktion: ") + action + LineBreak;

    return MarkLineBreaks(report);
}

QString BuildErrorTextCrLf(QString &text, const QString &action)
{
    text = BuildErrorText(text, action);
    return LineBreaksToCrLf(text);
}

QString BuildErrorTextCrLf(const QString &text, const QString &action)
{
    QString copy = text;
    return BuildErrorTextCrLf(copy, action);
}

QString GetErrorText(int mode, QString &text, const QString &action)
{
    if (mode == 1) {
        text = BuildErrorTextCrLf(text, action);
        return text;
    }
    // A non-empty text is returned unchanged, without looking at the pending error.
    if (text.isEmpty())
        text = BuildErrorText(text, action);
    return text;
}

QString GetErrorText(int mode, const QString &text, const QString &action)
{
    QString copy = text;
    return GetErrorText(mode, copy, action);
}

QString CaughtErrorText(const QString &action)
{
    // Outside a handler there is nothing to rethrow (a bare throw would end the process):
    // the error already pending, if any, is what the report shows.
    if (const std::exception_ptr caught = std::current_exception()) {
        try {
            // Rethrowing lets the catch clauses sort the exception by type; they are tried in
            // order, so a vb::Error is handled by its own clause ahead of the std::exception
            // clause.
            std::rethrow_exception(caught);
        } catch (const vb::Error &error) {
            vb::PendingError::set(error);
        } catch (const std::exception &error) {
            vb::PendingError::set(error);
        } catch (...) {
            // Any other exception type becomes an internal error with the standard text and no
            // source.
            vb::PendingError::set(vb::ErrorInfo{vb::InternalError, vb::standardErrorText(vb::InternalError), QString()});
        }
    }
    QString text;
    return GetErrorText(1, text, action);
}

bool IsNothing(const QObject *object)
{
    return object == nullptr;
}

bool IsNothing(const vb::Variant &value)
{
    return value.isObject() && value.isNothing();
}

} // namespace common

#pragma once

#include <QList>
#include <QString>

// The scripts that the project model generates, in the exact form it writes them: the
// default start and end functions and the job's conversion and search-condition scripts.
namespace generated {

inline const QString crlf = QStringLiteral("\r\n");

enum class Language { VBScript, JScript };

inline QString languageName(Language language)
{
    return language == Language::JScript ? QStringLiteral("JScript") : QStringLiteral("VBScript");
}

// The default drOnStart (start) or drOnEnd (end) block, appended with a CR LF in front to
// an empty script.
inline QString defaultScript(Language language, bool start)
{
    const QString name = start ? QStringLiteral("drOnStart") : QStringLiteral("drOnEnd");
    const QString mark = language == Language::JScript ? QStringLiteral("//") : QStringLiteral("'");
    const QString stars = mark + QString(67, QLatin1Char('*')) + crlf;
    QString block = stars;
    for (int i = 0; i < 4; ++i)
        block += mark + crlf;
    block += stars;
    if (language == Language::VBScript) {
        block += crlf + QLatin1String("Function ") + name + QLatin1String("()") + crlf + QLatin1Char('\t') + name
                 + QLatin1String(" = True") + crlf + QLatin1String("End Function") + crlf + crlf;
    } else {
        if (start)
            block += crlf;
        block += QLatin1String("function ") + name + QLatin1String("()") + crlf + QLatin1Char('{') + crlf
                 + QLatin1String("\treturn true") + crlf + QLatin1Char('}') + crlf;
    }
    return crlf + block;
}

struct Mapping
{
    QString target;
    QString source;
    int limit = 0;   // the defined size of a size-limited text target; 0 for others
};

inline QString conversionScript(Language language, const QList<Mapping> &mappings)
{
    const bool js = language == Language::JScript;
    const QString head = (js ? QStringLiteral("// ") : QStringLiteral("' ")) + QString(58, QLatin1Char('*')) + crlf;
    QString script = head
                     + (js ? QStringLiteral("//Java-Script Konvertierungsscript") : QStringLiteral("'Visual Basic Konvertierungsscript"))
                     + crlf + head + (js ? QStringLiteral("function drConvertMain()") : QStringLiteral("Function drConvertMain()"))
                     + crlf;
    if (js)
        script += QLatin1Char('{') + crlf;
    for (const Mapping &m : mappings) {
        const QString target = QLatin1String("\tDestination.Fields(\"") + m.target + QLatin1String("\")");
        const QString source = QLatin1String("Source.Fields(\"") + m.source + QLatin1String("\")");
        if (js)
            script += target + QLatin1String(".Value = ") + source + QLatin1String(".Value;") + (m.limit > 0 ? QString() : QStringLiteral(";"));
        else if (m.limit > 0)
            script += target + QLatin1String(" = Left(") + source + QLatin1Char(',') + QString::number(m.limit) + QLatin1Char(')');
        else
            script += target + QLatin1String(" = ") + source;
        script += crlf;
    }
    script += (js ? QStringLiteral("}") : QStringLiteral("End Function")) + crlf;
    return script;
}

// The search-condition template, with `body` (complete lines, CR LF each) in place of its
// first empty line, as a user completes it.
inline QString searchConditionScript(Language language, const QString &body)
{
    if (language == Language::JScript)
        return QLatin1String("function drSQLSearchResult()") + crlf + QLatin1Char('{') + crlf
               + QLatin1String("   var szSQL ") + crlf + QLatin1String("   szSQL = \"\";") + crlf + body + crlf
               + QLatin1String("   return szSQL;") + crlf + QLatin1Char('}') + crlf;
    return QLatin1String("Function drSQLSearchResult") + crlf + QLatin1String("   Dim szSQL ") + crlf
           + QLatin1String("   szSQL = \"\"") + crlf + body + crlf + QLatin1String("   drSQLSearchResult = szSQL") + crlf
           + QLatin1String("End Function") + crlf;
}

} // namespace generated

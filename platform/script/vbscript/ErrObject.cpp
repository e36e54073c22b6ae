/*
 * Keeps the script-visible Err state and turns Raise calls into thrown vb::Error values. set()
 * records an error that was caught, and Clear() empties every field. Each shorter Raise overload
 * passes missing values on to the five-argument one. Raise fills only the help fields itself;
 * Number, Description and Source change only when whoever catches the thrown error calls set().
 */
#include "platform/script/vbscript/ErrObject.h"

#include "platform/script/vbscript/ScriptErrors.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace script::vbs {

ErrObject::ErrObject(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("Err"));
}

void ErrObject::set(const vb::Error &error)
{
    m_number = error.number();
    m_description = error.description();
    // A missing source is replaced with runtimeErrorSource(), so Err.Source is never left empty
    // after an error is recorded.
    m_source = error.source().isEmpty() ? runtimeErrorSource() : error.source();
    m_helpFile.clear();
    m_helpContext = 0;
}

void ErrObject::Clear()
{
    m_number = 0;
    m_description.clear();
    m_source.clear();
    m_helpFile.clear();
    m_helpContext = 0;
}

void ErrObject::Raise(const vb::Variant &number)
{
    Raise(number, vb::Variant::missing(), vb::Variant::missing(), vb::Variant::missing(), vb::Variant::missing());
}

void ErrObject::Raise(const vb::Variant &number, const vb::Variant &source)
{
    Raise(number, source, vb::Variant::missing(), vb::Variant::missing(), vb::Variant::missing());
}

void ErrObject::Raise(const vb::Variant &number, const vb::Variant &source, const vb::Variant &description)
{
    Raise(number, source, description, vb::Variant::missing(), vb::Variant::missing());
}

void ErrObject::Raise(const vb::Variant &number, const vb::Variant &source, const vb::Variant &description,
                      const vb::Variant &helpFile)
{
    Raise(number, source, description, helpFile, vb::Variant::missing());
}

void ErrObject::Raise(const vb::Variant &number, const vb::Variant &source, const vb::Variant &description,
                      const vb::Variant &helpFile, const vb::Variant &helpContext)
{
    // A number of 0 would mean "no error", so Raise(0) throws InvalidProcedureCall instead of an
    // error numbered 0.
    const qint32 code = vb::CLng(number);
    if (code == 0)
        throw vb::Error(vb::InvalidProcedureCall);
    QString text;
    // If the description is missing or empty, the standard text for the code is used. For example,
    // Raise 9 gets the description that errorDescription(9) gives.
    if (!description.isMissing() && !description.isEmpty())
        text = vb::CStr(description);
    else
        text = errorDescription(code);
    const QString from = source.isMissing() || source.isEmpty() ? runtimeErrorSource() : vb::CStr(source);
    m_helpFile = helpFile.isMissing() ? QString() : vb::CStr(helpFile);
    m_helpContext = helpContext.isMissing() ? 0 : vb::CLng(helpContext);
    // Raise always leaves by throwing, on every path.
    throw vb::Error(code, text, from);
}

} // namespace script::vbs

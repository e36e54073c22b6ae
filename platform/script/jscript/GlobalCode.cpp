#include "platform/script/jscript/GlobalCode.h"

#include <QJSEngine>
#include <QUrl>

#include <private/qjsvalue_p.h>
#include <private/qv4engine_p.h>
#include <private/qv4script_p.h>
#include <private/qv4scopedvalue_p.h>

namespace script::js {

QJSValue evaluateGlobal(QJSEngine *engine, const QString &program, const QString &fileName, bool &threw)
{
    QV4::ExecutionEngine *v4 = engine->handle();
    QV4::Scope scope(v4);
    QV4::ScopedValue result(scope);
    // The file name as evaluate() gives it to errors and stack traces.
    QV4::Script script(v4->rootContext(), QV4::Compiler::ContextType::Global, program,
                       QUrl::fromLocalFile(fileName).toString(), 1);
    script.strictMode = false;
    script.inheritContext = false;
    script.parse();
    if (!v4->hasException)
        result = script.run();
    threw = v4->hasException;
    if (threw)
        result = v4->catchException();
    // An interrupt cannot be caught: it answers an error of its own.
    if (engine->isInterrupted()) {
        threw = true;
        result = v4->newErrorObject(QStringLiteral("Interrupted"));
    }
    return QJSValuePrivate::fromReturnedValue(result->asReturnedValue());
}

} // namespace script::js

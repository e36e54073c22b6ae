#include "platform/script/vbscript/builtins/MessageBox.h"

#include "platform/script/vbscript/builtins/Arguments.h"
#include "platform/ui/PromptService.h"

namespace script::vbs::builtins {

// MsgBox(prompt[, buttons[, title[, helpfile, context]]]). Without a title the prompt
// service shows the application's name. There is no help to open, so helpfile and
// context are accepted and left unused.
vb::Variant MsgBox(BuiltinContext &, Args &args)
{
    const QString prompt = textArg(args, 0);
    const qint32 style = longArg(args, 1, ui::vbOKOnly);
    const QString title = has(args, 2) ? textArg(args, 2) : QString();
    return vb::Variant(qint16(ui::prompts().msgBox(prompt, style, title)));
}

} // namespace script::vbs::builtins

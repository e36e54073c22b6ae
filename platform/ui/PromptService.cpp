#include "platform/ui/PromptService.h"
#include "platform/ui/QtPromptService.h"

namespace ui {

PromptService::~PromptService() = default;

int escapeAnswer(int style)
{
    switch (buttonSet(style)) {
    case vbOKCancel:
    case vbYesNoCancel:
    case vbRetryCancel:
        return vbCancel;
    case vbAbortRetryIgnore:
        return vbIgnore;
    case vbYesNo:
        return vbNo;
    default:
        return vbOK;
    }
}

namespace {
PromptService *g_current = nullptr;

PromptService &defaultService()
{
    static QtPromptService service;
    return service;
}
} // namespace

PromptService &prompts()
{
    return g_current ? *g_current : defaultService();
}

PromptService *setPrompts(PromptService *service)
{
    PromptService *previous = g_current;
    g_current = service;
    return previous;
}

} // namespace ui

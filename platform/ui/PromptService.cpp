/*
 * Maps a message box style to its answer list and escape answer, and holds the process-wide
 * current service: the pointer given to setPrompts or, while that is null, a QtPromptService made
 * on first use and kept until exit.
 */
#include "platform/ui/PromptService.h"
#include "platform/ui/QtPromptService.h"

namespace ui {

PromptService::~PromptService() = default;

// Only the low four bits choose the set: 4 + 32 + 256 = 292 gives 4, so the answers are Yes and
// No.
QList<int> answersOf(int style)
{
    switch (buttonSet(style)) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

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

// Placeholder until the UI foundation is built.

#include "client/ui/ui.h"
#include "engine/standin/standin.h"

namespace {

// The update handler asks every frame; only a change is worth a line.
unsigned s_uiFrameRateLimit = ~0u;

} // namespace

bool UiInitialize (LogQueueReader **, const void *) {
    StandInLog("UiInitialize()");
    return true;
}

void UiCreateRoot () {
    StandInLog("UiCreateRoot()");
}

void UiDestroy () {
    StandInLog("UiDestroy()");
    s_uiFrameRateLimit = ~0u;
}

void UiSetFrameRateLimit (unsigned fps) {
    if (fps == s_uiFrameRateLimit)
        return;
    s_uiFrameRateLimit = fps;
    StandInLog("UiSetFrameRateLimit(%u)", fps);
}

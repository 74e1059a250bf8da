// The crash-report section of the event context whose step faulted.

#include "engine/event/evtlocal.h"
#include "base/rtl/error.h"
#include "base/rtl/prop.h"
#include "base/rtl/str.h"

void EvtGuardReport (void *) {
    if (!PropContextGet())
        return;
    EventContext * context = (EventContext *) PropGet(PROP_SLOT_EVENT);
    if (!context)
        return;
    unsigned ms = context->clock - context->creationClock;
    char text[64];
    StrPrintfA(text, arrsize(text), "MapId: %u\r\nFlags: 0x%x\r\nElapsedTime: %02u:%02u:%02u\r\n", context->mapId,
               context->flags, ms / 3600000, ms % 3600000 / 60000, ms % 60000 / 1000);
    ErrDumpAddSection("Game Context", text);
}

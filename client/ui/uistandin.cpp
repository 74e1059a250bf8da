// Placeholder until the UI foundation is built. Until the game frame takes
// it over, it also logs in when the start-up record names an account, a
// password and a character, and flushes the network client's send queue
// every frame as the root frame will.

#include "client/ui/ui.h"
#include "base/rtl/mem.h"
#include "client/main/main.h"
#include "client/net/cli/gcapi.h"
#include "engine/event/event.h"
#include "engine/standin/standin.h"

namespace {

constexpr unsigned UI_STANDIN_FLUSH_MS = 16;

// The update handler asks every frame; only a change is worth a line.
unsigned s_uiFrameRateLimit = ~0u;

void UiStandInUpdate (const EventRecord *, const void *) {
    GcApiSetFlushInterval(UI_STANDIN_FLUSH_MS);
}

// The record's text at offset, cut to chars - 1 units.
void UiStandInText (const void * record, unsigned offset, unsigned chars, wchar_t dest[]) {
    static_assert(sizeof(wchar_t) == sizeof(uint16_t), "the record holds UTF-16");
    MemCopy(dest, (const uint8_t *) record + offset, chars * sizeof(wchar_t));
    dest[chars - 1] = 0;
}

void UiStandInAutoLogin (const void * record) {
    wchar_t email[STARTUP_EMAIL_CHARS];
    wchar_t password[STARTUP_PASSWORD_CHARS];
    wchar_t character[STARTUP_CHARACTER_CHARS];
    UiStandInText(record, STARTUP_EMAIL, STARTUP_EMAIL_CHARS, email);
    UiStandInText(record, STARTUP_PASSWORD, STARTUP_PASSWORD_CHARS, password);
    UiStandInText(record, STARTUP_CHARACTER, STARTUP_CHARACTER_CHARS, character);
    if (email[0] && password[0] && character[0])
        GcApiLogin(email, password, character);
    MemZeroSecure(password, sizeof(password));
}

} // namespace

bool UiInitialize (LogQueueReader **, const void * startupInfo) {
    StandInLog("UiInitialize()");
    if (startupInfo)
        UiStandInAutoLogin(startupInfo);
    return true;
}

void UiCreateRoot () {
    StandInLog("UiCreateRoot()");
    EventHandlerRegister(EVENT_UPDATE, UiStandInUpdate, 0);
}

void UiDestroy () {
    StandInLog("UiDestroy()");
    EventHandlerUnregister(EVENT_UPDATE, UiStandInUpdate);
    s_uiFrameRateLimit = ~0u;
}

void UiSetFrameRateLimit (unsigned fps) {
    if (fps == s_uiFrameRateLimit)
        return;
    s_uiFrameRateLimit = fps;
    StandInLog("UiSetFrameRateLimit(%u)", fps);
}

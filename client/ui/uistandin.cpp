// Placeholder until the UI foundation is built. It keeps the start-up
// record's texts for the game frame, and flushes the network client's send
// queue every frame as the root frame will.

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

struct UiStandInStartup {
    wchar_t email[STARTUP_EMAIL_CHARS];
    wchar_t password[STARTUP_PASSWORD_CHARS];
    wchar_t character[STARTUP_CHARACTER_CHARS];
};
UiStandInStartup s_uiStartup;

// The record's text at offset, cut to chars - 1 units.
void UiStandInText (const void * record, unsigned offset, unsigned chars, wchar_t dest[]) {
    static_assert(sizeof(wchar_t) == sizeof(uint16_t), "the record holds UTF-16");
    MemCopy(dest, (const uint8_t *) record + offset, chars * sizeof(wchar_t));
    dest[chars - 1] = 0;
}

} // namespace

bool UiInitialize (LogQueueReader **, const void * startupInfo) {
    StandInLog("UiInitialize()");
    if (startupInfo) {
        UiStandInText(startupInfo, STARTUP_EMAIL, STARTUP_EMAIL_CHARS, s_uiStartup.email);
        UiStandInText(startupInfo, STARTUP_PASSWORD, STARTUP_PASSWORD_CHARS, s_uiStartup.password);
        UiStandInText(startupInfo, STARTUP_CHARACTER, STARTUP_CHARACTER_CHARS, s_uiStartup.character);
    }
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
    MemZeroSecure(&s_uiStartup, sizeof(s_uiStartup));
}

const wchar_t * UiStartupGetEmail () {
    return s_uiStartup.email;
}

const wchar_t * UiStartupGetPassword () {
    return s_uiStartup.password;
}

const wchar_t * UiStartupGetCharacter () {
    return s_uiStartup.character;
}

void UiStartupWipePassword () {
    MemZeroSecure(s_uiStartup.password, sizeof(s_uiStartup.password));
}

void UiSetFrameRateLimit (unsigned fps) {
    if (fps == s_uiFrameRateLimit)
        return;
    s_uiFrameRateLimit = fps;
    StandInLog("UiSetFrameRateLimit(%u)", fps);
}

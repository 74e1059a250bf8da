// The file client's view of the event loop.

#include "engine/event/evtfilecli.h"

#include "engine/event/event.h"

namespace {

void (*s_onShutdown)() = nullptr;

void OnShutdown (const EventRecord *, const void *) {
    if (s_onShutdown)
        s_onShutdown();
}

void RegisterShutdown (void (*handler)()) {
    s_onShutdown = handler;
    EventHandlerRegister(EVENT_SHUTDOWN, OnShutdown, 0);
}

const FileCliEvents s_hooks = { EventContextGetActive, EventPostSignal, EventPost, RegisterShutdown };

} // namespace

const FileCliEvents & EventFileCliHooks () {
    return s_hooks;
}

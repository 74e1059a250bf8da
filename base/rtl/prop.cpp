#include "base/rtl/prop.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"

#include <cstdlib>

namespace {

// All constant-initialized, so static initializers of other files may
// register before this file's own initializers run.
FPropCreate  s_create[PROP_SLOTS];
FPropDestroy s_destroy[PROP_SLOTS];
PropContext  s_defaultContext;
bool         s_exitRegistered;
thread_local PropContext * s_context;

PropContext * GetContextSafe () {
    return s_context ? s_context : &s_defaultContext;
}

// After main returns: the default context's slots die with the process.
void PropExitTeardown () {
    PropContext * context = s_context;
    if (context)
        ASSERT(context == &s_defaultContext);
    for (unsigned slot = PROP_SLOTS; slot--;) {
        FPropDestroy destroy = s_destroy[slot];
        void * value = s_defaultContext.slots[slot];
        if (destroy && value)
            destroy(value);
        s_destroy[slot] = nullptr;
    }
}

void RegisterExit () {
    if (!s_exitRegistered) {
        s_exitRegistered = true;
        atexit(PropExitTeardown);
    }
}

} // namespace

PropContext * PropContextGet () {
    return s_context;
}

void PropContextSet (PropContext * context) {
    s_context = context;
}

PropContext * PropContextCreate (unsigned flags) {
    PropContext * context = (PropContext *) MEM_ALLOC_ZERO(sizeof(PropContext));
    context->nonInteractive = (flags & PROP_CONTEXT_INTERACTIVE) ? 0 : 1;
    if (!(flags & PROP_CONTEXT_NO_CREATE)) {
        PropContext * previous = s_context;
        s_context = context;
        for (unsigned slot = 0; slot < PROP_SLOTS; ++slot)
            if (s_create[slot])
                context->slots[slot] = s_create[slot]();
        s_context = previous;
    }
    return context;
}

void PropContextDestroy (PropContext * context) {
    PropContext * previous = s_context;
    s_context = context;
    for (unsigned slot = PROP_SLOTS; slot--;) {
        FPropDestroy destroy = s_destroy[slot];
        void * value = context->slots[slot];
        if (destroy && value)
            destroy(value);
    }
    s_context = previous == context ? nullptr : previous;
    ASSERT(context != GetContextSafe());
    MemFree(context);
}

void * PropGet (unsigned slot) {
    ASSERT(slot < PROP_SLOTS);
    return GetContextSafe()->slots[slot];
}

void PropSet (unsigned slot, void * value) {
    ASSERT(slot < PROP_SLOTS);
    GetContextSafe()->slots[slot] = value;
}

bool PropIsInteractive () {
    return !GetContextSafe()->nonInteractive;
}

bool PropIsDefault () {
    return !s_context;
}

void PropRegisterCreate (unsigned slot, FPropCreate callback) {
    ASSERT(slot < PROP_SLOTS);
    RegisterExit();
    s_create[slot] = callback;
}

void PropRegisterDestroy (unsigned slot, FPropDestroy callback) {
    ASSERT(slot < PROP_SLOTS);
    RegisterExit();
    s_destroy[slot] = callback;
}

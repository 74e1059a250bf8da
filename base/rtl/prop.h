#pragma once
// Per-thread property context. Every module that keeps state for one client
// instance keeps it in a slot of the current context instead of in globals,
// so several instances (interactive and not) can exist side by side. A
// thread without a context of its own works on the default context.
//
// Modules register a create and a destroy callback for their slot from a
// static initializer; the registry is complete before main.

enum : unsigned {
    PROP_SLOT_RANDOM    = 0,
    PROP_SLOT_CLOCK     = 1,
    PROP_SLOT_AGENT     = 2,
    PROP_SLOT_EVENT     = 3,
    PROP_SLOT_MAP       = 5,
    PROP_SLOT_TEXT      = 6,
    PROP_SLOT_FILECLI   = 8,
    PROP_SLOT_MSG       = 9,
    PROP_SLOT_ACCOUNT   = 10,
    PROP_SLOT_CHARACTER = 11,
    PROP_SLOT_CINEMATIC = 12,
    PROP_SLOT_GADGET    = 14,
    PROP_SLOT_GUILD     = 15,
    PROP_SLOT_ITEM      = 16,
    PROP_SLOT_MISSION   = 17,
    PROP_SLOT_PARTY     = 19,
    PROP_SLOT_TRADE     = 22,
    PROP_SLOTS          = 24,
};

// PropContextCreate flags.
constexpr unsigned PROP_CONTEXT_INTERACTIVE = 1;
constexpr unsigned PROP_CONTEXT_NO_CREATE   = 2;  // leave every slot empty

struct PropContext {
    void *   slots[PROP_SLOTS];
    unsigned nonInteractive;  // 0: interactive
};

using FPropCreate  = void * (*)();
using FPropDestroy = void (*)(void * value);

// The calling thread's context; null means the default context.
PropContext * PropContextGet ();
// Null selects the default context.
void          PropContextSet (PropContext * context);
// Runs every registered create callback with the new context current, then
// restores the caller's context.
PropContext * PropContextCreate (unsigned flags);
// Runs the destroy callbacks from the highest slot down; the context may not
// stay current afterwards, and the default context cannot be destroyed.
void          PropContextDestroy (PropContext * context);

// Slots of the current (or default) context.
void * PropGet (unsigned slot);
void   PropSet (unsigned slot, void * value);
bool   PropIsInteractive ();
// True while the calling thread works on the default context.
bool   PropIsDefault ();

// Called by static initializers only.
void PropRegisterCreate (unsigned slot, FPropCreate callback);
void PropRegisterDestroy (unsigned slot, FPropDestroy callback);

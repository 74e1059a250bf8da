#pragma once
// The character views' queued work: actions and effects queued from the
// server's messages, the timed triggers that fire inside their animations,
// and the sequence queue that keeps every view's actions in queueing order so
// that a deferred callback runs only after everything queued before it.
// Records come from pools; nothing is allocated while a freed one waits.
// Private to client/present.

#include <cstdint>

#include "base/rtl/list.h"
#include "base/rtl/priq.h"
#include "client/present/av.h"

namespace IAgentView {

constexpr unsigned ACTION_CODE_CALLBACK = 16;
constexpr unsigned ACTION_GHOST_CHANGE_SEQUENCE = 28;  // queued on a ghost, not on a view
constexpr unsigned ACTION_CODES         = 29;
constexpr unsigned ACTION_VALUES        = 6;

struct EffectChar;
class CTrigger;

struct ActionChar {
    uint32_t         code    = 0;
    unsigned         agentId = 0;
    float            time    = 0;  // trigger clock when queued
    TLink            queueLink;
    TLink            sequenceLink;
    TLink            triggerLink;
    TList<EffectChar> effects;
    uint32_t         values[ACTION_VALUES] = {};
    FAvCallback      callback = nullptr;  // code 16 only

    ActionChar ();
};

struct EffectChar {
    uint32_t     code    = 0;
    unsigned     agentId = 0;
    ActionChar * action  = nullptr;
    TLink        queueLink;
    TLink        effectLink;
    uint32_t     values[ACTION_VALUES] = {};
};

enum : uint32_t {
    TRIGGER_TYPE_ACTIVATE             = 0,
    TRIGGER_TYPE_LEAVE_COMBAT         = 1,
    TRIGGER_TYPE_ATTACH_ITEM          = 2,
    TRIGGER_TYPE_SEQUENCE_END         = 3,
    TRIGGER_TYPE_ATTACK_START         = 4,
    TRIGGER_TYPE_CAST_START           = 5,
    TRIGGER_TYPE_BLOW                 = 6,
    TRIGGER_TYPE_ACTION_END           = 7,
    TRIGGER_TYPE_IMPACT               = 8,
    TRIGGER_TYPE_IDLE                 = 9,
    TRIGGER_TYPE_FOOTSTEP             = 10,
    TRIGGER_TYPE_GHOST_DESTROY_FINAL  = 11,
    TRIGGER_TYPE_GHOST_DESTROY_START  = 12,
    TRIGGER_TYPE_HIT_FLASH_END        = 13,
    TRIGGER_TYPE_PROJECTILE_ARRIVAL   = 14,
    TRIGGER_TYPE_LAUNCH               = 15,
    TRIGGER_TYPE_PICKUP               = 16,
    TRIGGER_TYPE_SEQUENCE_CHANGE      = 17,
    TRIGGER_TYPE_SWING_SOUND          = 18,
    TRIGGER_TYPE_KNOCK_DOWN           = 19,
    TRIGGER_TYPE_LANDING_END          = 20,
    TRIGGER_TYPE_DETACH_FADED         = 21,
    TRIGGER_TYPES                     = 22,
};

// Per trigger type: the sequence event its time falls on, the state bits set
// while one is pending, and whether a flush fires it (else cancels it).
struct TriggerTypeInfo {
    unsigned eventKey;
    uint32_t stateBits;
    bool     fireOnFlush;
};
const TriggerTypeInfo & TriggerInfo (uint32_t type);

using FTrigger = void (*)(CTrigger * trigger);

class CTrigger {
public:
    CTrigger ();
    virtual ~CTrigger ();

    TPriQLink         queueLink;
    float             dueTime = 0;
    TLink             listLink;
    unsigned          agentId = 0;  // 0: a callback trigger
    uint32_t          fired   = 0;
    uint32_t          type    = 0;
    FTrigger          callback = nullptr;
    uint32_t          value   = 0;
    uint32_t          key     = 0;
    TList<ActionChar> actions;
};

} // namespace IAgentView

using ActionChar = IAgentView::ActionChar;
using EffectChar = IAgentView::EffectChar;
using CTrigger   = IAgentView::CTrigger;

// The trigger clock (seconds since the map loaded).
double     AvTriggerClock ();
CTrigger * AvTriggerAddView (uint32_t type, float delay, uint32_t value, uint32_t key, unsigned agent);
CTrigger * AvTriggerAddCallback (uint32_t type, float delay, uint32_t value, uint32_t key, IAgentView::FTrigger callback);
void       AvTriggerFire (CTrigger * trigger);
void       AvTriggerCancel (CTrigger * trigger);
void       AvTriggerUpdate (float seconds);
void       AvTriggerReset ();
void       AvTriggerDestroyAll ();

// Records of the queues. A freed record leaves every list it is in.
ActionChar * AvActionAlloc (uint32_t code, unsigned agent);
void         AvActionFree (ActionChar * action);
EffectChar * AvEffectAlloc (uint32_t code, unsigned agent);
void         AvEffectFree (EffectChar * effect);
void         AvActionPoolDestroy ();

// Effects queued while a context is set tie to the newest action of its code
// on its agent's view; agent 0 closes the context.
void AvActionContextSet (uint32_t code, unsigned agent);

// The activation override: +infinity when unset; taking it clears it.
void  AvActionSetActivationOverride (float seconds);
float AvActionTakeActivationOverride ();

// The sequence queue: every queued action of every view, in order.
void         AvSequenceAppend (ActionChar * action);
ActionChar * AvSequenceHead ();
// Runs and frees the callbacks at the queue's head.
void         AvSequenceRunCallbacks ();
// At once when the queue is empty, else after every action queued so far.
void         AvSequenceQueueCallback (FAvCallback callback);

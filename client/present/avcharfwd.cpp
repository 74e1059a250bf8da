// The character forwards that queue work on a character's view: each server
// message becomes an action or an effect, played by the view's pump at its
// moment. An agent without a view is skipped (its record forwards live with
// the records). The action forwards also move the effect context, so the
// effects of one message burst show at the blow they belong to.

#include "client/present/avchar.h"

#include <algorithm>
#include <bit>
#include <initializer_list>

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "client/present/av.h"
#include "client/present/avcharview.h"

namespace {

// Taken by the next attack or skill attack.
bool s_nextActionFlag;

// The placeholder view holds the work of no agent: effect 10 and the
// effects whose agent has no view when their action completes.
CCharView * s_placeholder;

enum : uint8_t { CONTEXT_LEAVE, CONTEXT_OPEN, CONTEXT_CLOSE };

uint8_t ContextRule (uint32_t code) {
    switch (code) {
        case 0: case 1: case 11: case 12: case 17: case 18: case 22:
            return CONTEXT_OPEN;
        case 3: case 5: case 6: case 7: case 8: case 9: case 13: case 15: case 21: case 25: case 27:
            return CONTEXT_CLOSE;
        default:
            return CONTEXT_LEAVE;
    }
}

uint32_t Bits (float value) {
    return std::bit_cast<uint32_t>(value);
}

// The context moves whether or not the agent has a view: an effect must not
// tie to an older action of another agent.
void ForwardAction (unsigned agent, uint32_t code, std::initializer_list<uint32_t> values) {
    switch (ContextRule(code)) {
        case CONTEXT_OPEN: AvActionContextSet(code, agent); break;
        case CONTEXT_CLOSE: AvActionContextSet(0, 0); break;
        default: break;
    }
    CCharView * view = AvFindCharView(agent);
    if (!view)
        return;
    ActionChar * action = AvCharQueueAction(view, code);
    std::copy(values.begin(), values.end(), action->values);
}

bool TakeNextActionFlag () {
    const bool flag  = s_nextActionFlag;
    s_nextActionFlag = false;
    return flag;
}

// Server messages name the agent: without a view they are logged.
void QueueHandAction (unsigned agent, uint32_t code, std::initializer_list<uint32_t> values) {
    if (!AvFindCharView(agent)) {
        LogPrintf(LOG_ERROR, "AvCharAction%u: agent %u has no character view", code, agent);
        AvActionContextSet(0, 0);
        return;
    }
    ForwardAction(agent, code, values);
}

} // namespace

void AvCharQueueEffectValues (unsigned agent, uint32_t code, std::initializer_list<uint32_t> values) {
    CCharView * view = AvFindCharView(agent);
    if (!view)
        return;
    EffectChar * effect = AvCharQueueEffect(view, code);
    std::copy(values.begin(), values.end(), effect->values);
}

CCharView * AvCharPlaceholder () {
    return s_placeholder;
}

void AvCharPlaceholderCreate () {
    ASSERT(!s_placeholder);
    s_placeholder = new CCharView(0, 0, 1, 0);
    s_nextActionFlag = false;
    AvActionSetActivationOverride(INFINITY);
    AvActionContextSet(0, 0);
}

void AvCharPlaceholderDestroy () {
    delete s_placeholder;
    s_placeholder = nullptr;
}

void AvCharQueueCallback (FAvCallback callback) {
    ASSERT(callback);
    AvSequenceQueueCallback(callback);
}

void AvCharFlagNextAction (unsigned) {
    s_nextActionFlag = true;
}

void AvCharAction0 (unsigned agent) { ForwardAction(agent, 0, {}); }
void AvCharAction1 (unsigned agent) { ForwardAction(agent, 1, {}); }
void AvCharAction2 (unsigned agent) { ForwardAction(agent, 2, {}); }

void AvCharAction3 (unsigned agent, unsigned source, uint32_t value) {
    ForwardAction(agent, 3, { source, 0, value, TakeNextActionFlag() });
}

void AvCharAction5 (unsigned agent, uint32_t value, uint32_t a, uint32_t b) { ForwardAction(agent, 5, { value, a, b }); }
void AvCharAction6 (unsigned agent, uint32_t value, uint32_t a) { ForwardAction(agent, 6, { value, a }); }
void AvCharAction7 (unsigned agent, uint32_t value, uint32_t a) { ForwardAction(agent, 7, { value, a }); }
void AvCharAction8 (unsigned agent, uint32_t value, uint32_t a) { ForwardAction(agent, 8, { value, a }); }

void AvCharAction9 (unsigned agent, unsigned position, uint32_t item) {
    QueueHandAction(agent, 9, { position, item });
}

// The key is the one the matching arrival (action 12) names.
void AvCharAction11 (unsigned agent, const MapPoint & point, float seconds, uint32_t effect, uint32_t key) {
    ForwardAction(agent, 11, { key, Bits(seconds), effect, Bits(point.x), Bits(point.y), point.plane });
}

void AvCharAction12 (unsigned agent, uint32_t key, uint32_t value) { ForwardAction(agent, 12, { key, value }); }
void AvCharAction13 (unsigned agent, uint32_t item) { ForwardAction(agent, 13, { item }); }
void AvCharAction15 (unsigned agent) { ForwardAction(agent, 15, {}); }
void AvCharAction17 (unsigned agent) { ForwardAction(agent, 17, {}); }
void AvCharAction18 (unsigned agent) { ForwardAction(agent, 18, {}); }
void AvCharAction19 (unsigned agent) { ForwardAction(agent, 19, {}); }

void AvCharAction21 (unsigned agent, unsigned source, uint32_t skill) {
    ForwardAction(agent, 21, { source, 0, skill, TakeNextActionFlag() });
}

void AvCharAction22 (unsigned agent) { ForwardAction(agent, 22, {}); }
void AvCharAction23 (unsigned agent) { ForwardAction(agent, 23, {}); }
void AvCharAction24 (unsigned agent, float seconds) { ForwardAction(agent, 24, { Bits(seconds) }); }

void AvCharAction25 (unsigned agent, unsigned source, uint32_t skill) {
    ForwardAction(agent, 25, { source, skill });
}

void AvCharAction27 (unsigned agent, unsigned position) {
    QueueHandAction(agent, 27, { position });
}

void AvCharEffect0 (unsigned agent, uint32_t aura, unsigned on) { AvCharQueueEffectValues(agent, 0, { aura, on }); }
void AvCharEffect1 (unsigned agent) { AvCharQueueEffectValues(agent, 1, {}); }

// State 0 shows at once, in place of any queued state.
void AvCharEffect3 (unsigned agent, uint32_t state) {
    CCharView * view = AvFindCharView(agent);
    if (!view)
        return;
    if (state) {
        AvCharQueueEffectValues(agent, 3, { state });
        return;
    }
    for (EffectChar * effect = view->m_effectQueue.Head(); effect; effect = view->m_effectQueue.Next(effect)) {
        if (effect->code == 3) {
            AvEffectFree(effect);
            break;
        }
    }
    EffectChar * now = AvEffectAlloc(3, agent);
    view->RunEffect(now);
}

void AvCharEffect4 (unsigned agent, uint32_t value) { AvCharQueueEffectValues(agent, 4, { value }); }
void AvCharEffect5 (unsigned agent, unsigned kind, uint32_t value) { AvCharQueueEffectValues(agent, 5, { kind, value }); }
void AvCharEffect7 (unsigned agent, unsigned source, uint32_t kind) { AvCharQueueEffectValues(agent, 7, { source, kind }); }
void AvCharEffect8 (unsigned agent, unsigned allegiance) { AvCharQueueEffectValues(agent, 8, { allegiance }); }
void AvCharEffect9 (unsigned agent, unsigned target, uint32_t effect) { AvCharQueueEffectValues(agent, 9, { target, effect }); }

// The plane, the count (at most 255) and the team colour share a word.
void AvCharEffect10 (const MapPoint & point, unsigned agent, unsigned effect, unsigned count, unsigned color) {
    if (!s_placeholder)
        return;
    EffectChar * queued = AvCharQueueEffect(s_placeholder, 10);
    const uint32_t values[] = { agent, effect, Bits(point.x), Bits(point.y),
                                (point.plane & 0xFFFFu) | std::min(count, 255u) << 16 | (color & 0xFFu) << 24 };
    std::copy(std::begin(values), std::end(values), queued->values);
    if (!queued->action)
        s_placeholder->RunEffect(queued);
}

void AvCharEffect13 (unsigned agent, unsigned kind, uint32_t value) { AvCharQueueEffectValues(agent, 13, { value, kind }); }
void AvCharEffect19 (unsigned agent, float seconds) { AvCharQueueEffectValues(agent, 19, { Bits(seconds) }); }

// Agent events: the server's small typed reports of what happens to a
// character agent. Each first changes the client's state (the agent's pools,
// its record, values left for later events), then, unless the client
// instance is synthetic, goes to the agent's view.

#include "client/char/chclirecv.h"

#include "base/rtl/log.h"
#include "client/char/chcli_local.h"
#include "client/char/chcliui.h"
#include "client/present/avchar.h"
#include "engine/agent/agmove.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr unsigned CHAR_EVENT_PRESENTED_MAX = 66;

struct UiMsgAgentSkillNotify {
    uint32_t agent;
    uint32_t value;
};

bool CharEventIsSynth () {
    return (CharCliContextGet()->clientFlags & CHAR_CLIENT_FLAG_SYNTH) != 0;
}

// Wire values that would break a pool or the agent record: the connection
// ends as a protocol error.
bool CharEventIntIsValid (unsigned type, unsigned agent, unsigned source, uint32_t value) {
    if ((type == 14 || type == 15) && source >= CHAR_AGENT_EQUIPMENT) {
        LogPrintf(LOG_ERROR, "CharCliAgentEvent (type %u, agent %u, source %u): Slot out of range", type, agent,
                  source);
        return false;
    }
    if ((type == 41 || type == 42) && !value) {
        LogPrintf(LOG_ERROR, "CharCliAgentEvent (type %u, agent %u): Maximum of 0", type, agent);
        return false;
    }
    return true;
}

void CharEventIntPools (CharCliAgentPools * pools, unsigned type, uint32_t value) {
    uint32_t now  = AgentGetSyncTimeMs();
    bool     keep = !(pools->statusFlags & CHAR_STATUS_DEAD);
    switch (type) {
        case 32:
            CharPoolSetFraction(&pools->pool[2], now, 1.0f);
            CharPoolSetRate(&pools->pool[2], now, 0.0f);
            break;
        case 41:
            CharPoolSetMaximum(&pools->pool[0], now, value, keep);
            CharPoolSetMaximum(&pools->pool[1], now, value, keep);
            break;
        case 42:
            CharPoolSetMaximum(&pools->pool[2], now, value, keep);
            break;
        default:
            break;
    }
}

// The agent's record, which the presentation of events 0, 14, 15, 36 and 37
// writes.
CharCliAgentRecord * CharEventRecord (unsigned agent) {
    return CharCliAgentGrow(&CharCliContextGet()->agentState, agent, "CharCliAgentEvent");
}

void CharEventPendingAction (unsigned agent, uint32_t value, uint32_t flags) {
    uint32_t (&p)[CHAR_PENDING_ACTIONS] = CharCliContextGet()->pendingAction;
    if (flags)
        AvCharAction5(agent, value, p[1], p[0] | flags);
    else if (p[3])
        AvCharAction7(agent, value, p[3]);
    else if (p[4])
        AvCharAction8(agent, value, p[4]);
    else if (p[2])
        AvCharAction6(agent, value, p[2]);
    else
        AvCharAction5(agent, value, p[1], p[0]);
    std::fill(std::begin(p), std::end(p), 0u);
}

void CharEventIntPresent (unsigned type, unsigned agent, unsigned source, uint32_t value) {
    CharCliContext * context = CharCliContextGet();
    switch (type) {
        case 0: CharEventRecord(agent)->appearance = value; AvCharUpdateEquipment(agent, value); break;
        case 1: AvCharAction0(agent); break;
        case 2: AvCharAction1(agent); break;
        case 3: AvCharAction2(agent); break;
        case 4: AvCharAction3(agent, source, 0); break;
        case 6: AvCharEffect0(agent, value, 1); break;
        case 7: AvCharEffect0(agent, value, 0); break;
        case 9: AvCharEffect1(agent); break;
        case 11: AvCharShowNpcBang(agent, value); break;
        case 12: AvCharEndPendingEffects(agent); break;
        case 13: AvCharAction15(agent); break;
        case 14: CharEventRecord(agent)->equipment[source] = value; AvCharUpdateEquipment(agent, value); break;
        case 15: CharEventRecord(agent)->equipmentColor[source] = value; AvCharUpdateEquipment(agent, value); break;
        case 19: AvCharFlagNextAction(agent); break;
        case 20: AvCharEffect9(agent, source, value); break;
        case 21: AvCharEffect9(agent, agent, value); break;
        case 22: CharEventPendingAction(agent, value, 0); break;
        case 23:
        case 24:
        case 25:
        case 26:
        case 27: context->pendingAction[type - 23] = value; break;
        case 28: CharEventPendingAction(agent, value, 0x10); break;
        case 29: AvCharSetGlow(agent, value); break;
        case 30: AvCharSetModelId(agent, value); break;
        case 31: AvCharForceModelId(agent, value); break;
        case 32: AvCharEffect15(agent, 1, 0.0f); AvCharSetStatValue(agent, 1, 1.0f); break;
        case 35: AvCharEffect19(agent, 0.4f); break;
        case 36: CharEventRecord(agent)->level = value; AvCharSetLevel(agent, value); break;
        case 37:
            CharEventRecord(agent)->level = value;
            HeroSetLevel(agent, value);
            AvCharSetLevelEffect(agent, value);
            break;
        case 38: AvCharEffect7(agent, source, value); break;
        case 39: AvCharAction13(agent, value); break;
        case 41: AvCharEffect14(agent, 0, value); break;
        case 42: AvCharEffect14(agent, 1, value); break;
        case 46: AvCharAction17(agent); break;
        case 47: AvCharAction18(agent); break;
        case 48: {
            UiMsgAgentSkillNotify msg = { agent, value };
            CharCliBroadcast(UI_MSG_AGENT_SKILL_NOTIFY, &msg);
            break;
        }
        case 49: AvCharAction19(agent); break;
        case 50: AvCharAction21(agent, source, value); break;
        case 54: AvCharEffect13(agent, 0, value); break;
        case 58: AvCharAction22(agent); break;
        case 59: AvCharAction23(agent); break;
        case 60: AvCharAction25(agent, source, value); break;
        case 65: AvCharSetTeam(agent, value); break;
        case 66: AvCharSetByte7(agent, value); break;
        default: break;
    }
}

bool CharEventFloatIsValid (unsigned type, unsigned agent, float x) {
    if ((type == 33 || type == 34) && !(x >= 0.0f && x <= 1.0f)) {
        LogPrintf(LOG_ERROR, "CharCliAgentEvent (type %u, agent %u, fraction %g): Fraction out of range", type,
                  agent, x);
        return false;
    }
    return true;
}

void CharEventFloatPools (CharCliAgentPools * pools, unsigned type, float x) {
    uint32_t   now = AgentGetSyncTimeMs();
    CharPool * p   = pools->pool;
    switch (type) {
        case 16:
        case 55:
            CharPoolSet(&p[2], now, CharPoolGetAt(p[2], now), x * p[2].maximum, true);
            break;
        case 33: CharPoolSetFraction(&p[0], now, x); break;
        case 34: CharPoolSetFraction(&p[2], now, x); break;
        case 43: CharPoolSetRate(&p[0], now, x * p[0].maximum); break;
        case 44: CharPoolSetRate(&p[2], now, x * p[2].maximum); break;
        case 52:
        case 62: {
            float base = std::min(CharPoolGetAt(p[0], now), CharPoolGetAt(p[1], now));
            CharPoolSet(&p[0], now, base, x * p[0].maximum, true);
            break;
        }
        default:
            break;
    }
}

// The source left by agent event 10, handed on once.
uint32_t CharEventTakePendingSource () {
    uint32_t & pending = CharCliContextGet()->agentState.pendingSource;
    uint32_t   source  = pending;
    pending            = 0;
    return source;
}

void CharEventFloatPresent (unsigned type, unsigned agent, unsigned source, float x) {
    switch (type) {
        case 16:
        case 17:
        case 18: AvCharEffect2(agent, source, x, CharEventTakePendingSource(), type - 16); break;
        case 33: AvCharSetStatValue(agent, 0, x); break;
        case 34: AvCharSetStatValue(agent, 1, x); break;
        case 43: AvCharEffect15(agent, 0, x); break;
        case 44: AvCharEffect15(agent, 1, x); break;
        case 52: AvCharEffect11(agent, source, 0, x, 0, 0); break;
        case 53: AvCharEffect11(agent, source, 0, x, 0, 1); break;
        case 55: AvCharEffect11(agent, source, 1, x, CharEventTakePendingSource(), 0); break;
        case 56: AvCharEffect11(agent, source, 1, x, CharEventTakePendingSource(), 1); break;
        case 61: AvCharAction24(agent, x); break;
        case 62: AvCharEffect16(agent, 0, x); break;
        case 63: AvCharEffect19(agent, x); break;
        default: break;
    }
}

int CharEventStatus (unsigned agent, uint32_t flags, void (*present)(unsigned, uint32_t)) {
    CharCliAgentPools * pools = CharCliAgentPoolsGrow(&CharCliContextGet()->agentState, agent, "CharCliSetStatus");
    if (!pools)
        return 0;
    pools->statusFlags = flags;
    if (flags & CHAR_STATUS_DEAD) {
        uint32_t now = AgentGetSyncTimeMs();
        for (CharPool & pool : pools->pool) {
            CharPoolSetFraction(&pool, now, 0.0f);
            CharPoolSetRate(&pool, now, 0.0f);
        }
    }
    present(agent, flags);
    if (CharCliChar * character = CharCliAgentGetChar(agent))
        character->CharSetStatus(flags);
    return 1;
}

} // namespace

void CharCliFaceAgent (CharCliChar * character, uint32_t source) {
    if (!AgentIsValid(source) || (character->m_flags & CHAR_FLAG_NO_TURN))
        return;
    float x, y, sourceX, sourceY;
    AgentGetPositionXY(character->m_agent, &x, &y);
    AgentGetPositionXY(source, &sourceX, &sourceY);
    if (x == sourceX && y == sourceY)
        return;
    AgentRotateTo(character->m_agent, std::atan2(sourceY - y, sourceX - x), CHAR_TURN_RATE, 0);
}

int CharCliRecv159 (uint32_t type, unsigned agent, unsigned source, uint32_t value) {
    if (!CharEventIntIsValid(type, agent, source, value))
        return 0;
    CharCliContext *    context = CharCliContextGet();
    CharCliAgentPools * pools   = CharCliAgentPoolsGrow(&context->agentState, agent, "CharCliAgentEvent");
    if (!pools)
        return 0;
    CharEventIntPools(pools, type, value);
    CharCliChar * character = CharCliAgentGetChar(agent);
    if (character)
        character->CharApplyAgentUpdate(type, source, value);
    if ((type == 4 || type == 50 || type == 60) && character && source)
        CharCliFaceAgent(character, source);
    if (type == 10)
        context->agentState.pendingSource = value;
    if (type == 64)
        context->agentState.lastEventAgent = agent;
    if (CharEventIsSynth() || type > CHAR_EVENT_PRESENTED_MAX)
        return 1;
    CharEventIntPresent(type, agent, source, value);
    return 1;
}

int CharCliRecv162 (uint32_t type, unsigned agent, unsigned source, uint32_t bits) {
    float x = std::bit_cast<float>(bits);
    if (!CharEventFloatIsValid(type, agent, x))
        return 0;
    CharCliAgentPools * pools = CharCliAgentPoolsGrow(&CharCliContextGet()->agentState, agent, "CharCliAgentEvent");
    if (!pools)
        return 0;
    CharEventFloatPools(pools, type, x);
    if (CharEventIsSynth())
        return 1;
    CharEventFloatPresent(type, agent, source, x);
    return 1;
}

int CharCliRecv239 (unsigned agent, unsigned flags) {
    return CharEventStatus(agent, flags, AvCharSetStatusFlags);
}

int CharCliRecv240 (unsigned agent, unsigned flags) {
    return CharEventStatus(agent, flags, AvCharUpdateStatusFlags);
}

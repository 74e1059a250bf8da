// Receive rows that hand a character agent's presentation straight to its
// view, set its third pool, play sounds at a point, and keep the agent
// effects.

#include "client/char/chclirecv.h"

#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "client/char/chcli_local.h"
#include "client/char/chcliui.h"
#include "client/present/avchar.h"

#include <bit>

namespace {

constexpr unsigned CHAR_AGENTDEF_GADGET = 2;
constexpr unsigned CHAR_SOUND_FLAGS_3D  = 1;
constexpr unsigned CHAR_SOUND_FLAGS_AGENT = 4;
// The largest file id that an archive file path can hold.
constexpr uint32_t CHAR_FILE_ID_MAX = 0xFF00u * 0xFF00u;

struct UiMsgCharAgentValue {
    uint32_t agent;
    uint32_t value;
};

float CharRowFloat (uint32_t bits) {
    return std::bit_cast<float>(bits);
}

// The archive path of a file id the server sent; false (logged) for an id
// that names no file.
bool CharRowFilePath (wchar_t path[], uint32_t fileId, const char operation[]) {
    if (!fileId || fileId > CHAR_FILE_ID_MAX) {
        LogPrintf(LOG_ERROR, "%s (file %u): File id out of range", operation, fileId);
        return false;
    }
    MakeArchiveFilePath(path, fileId);
    return true;
}

} // namespace

int CharCliRecv53 (unsigned agent, unsigned base, unsigned modifier) {
    AvCharSetAttackTiming(agent, CharRowFloat(base), CharRowFloat(modifier));
    return 1;
}

int CharCliRecv71 (unsigned agent, unsigned visible) {
    AvCharSetVisible(agent, visible);
    return 1;
}

int CharCliRecv91 (unsigned agent, unsigned agent2, unsigned value) {
    const CharCliChar * controlled = CharCliContextGet()->playerControlledChar;
    if (controlled && controlled->m_agent == agent)
        AvCharEffect3(agent2, value);
    return 1;
}

int CharCliRecv146 (unsigned agent, unsigned value) {
    TArray<CharCliAgentEffect> & effects = CharCliContextGet()->agentState.agentEffects;
    for (CharCliAgentEffect & effect : effects)
        if (effect.agent == agent)
            effect.value = value;
    effects.Add({ agent, value });
    UiMsgCharAgentValue msg = { agent, value };
    CharCliBroadcast(UI_MSG_EFFECT_ADDED, &msg);
    return 1;
}

int CharCliRecv156 (unsigned agent, unsigned fractionBits, unsigned rateBits) {
    float fraction = CharRowFloat(fractionBits);
    float rate     = CharRowFloat(rateBits);
    if (!(fraction >= 0.0f && fraction <= 1.0f)) {
        LogPrintf(LOG_ERROR, "CharCliRecv156 (agent %u, fraction %g): Fraction out of range", agent, fraction);
        return 0;
    }
    CharCliAgentPools * pools = CharCliAgentPoolsGrow(&CharCliContextGet()->agentState, agent, "CharCliRecv156");
    if (!pools)
        return 0;
    uint32_t   now  = AgentGetSyncTimeMs();
    CharPool & pool = pools->pool[1];
    CharPoolSetFraction(&pool, now, fraction);
    CharPoolSetRate(&pool, now, rate * pool.maximum);
    AvCharEffect12(agent, 0, fraction, rate);
    return 1;
}

int CharCliRecv160 (const MapPoint & point, unsigned agent, unsigned a, unsigned b, unsigned c) {
    AvCharEffect10(point, agent, a, b, c);
    return 1;
}

int CharCliRecv163 (unsigned agent, const MapPoint & point, unsigned valueBits, unsigned a, unsigned b, unsigned) {
    unsigned defId  = 0;
    void *   object = nullptr;
    if (!AgentGetDef(agent, &defId, &object)) {
        LogPrintf(LOG_ERROR, "CharCliRecv163 (agent %u): Agent not found", agent);
        return 1;
    }
    if (defId == QV_AGENTDEF_CHAR)
        AvCharAction11(agent, point, CharRowFloat(valueBits), a, b);
    else if (defId == CHAR_AGENTDEF_GADGET)
        AvGadgetAnimate(agent, point, CharRowFloat(valueBits), a, b);
    return 1;
}

int CharCliRecv165 (unsigned agent, unsigned primary, unsigned secondary) {
    AvCharSetProfessions(agent, primary, secondary);
    return 1;
}

int CharCliRecv166 (unsigned agent, unsigned a, unsigned b) {
    unsigned defId  = 0;
    void *   object = nullptr;
    if (!AgentGetDef(agent, &defId, &object))
        return 1;
    if (defId == QV_AGENTDEF_CHAR)
        AvCharAction12(agent, a, b);
    else if (defId == CHAR_AGENTDEF_GADGET)
        AvGadgetAction(agent, a, b);
    return 1;
}

int CharCliRecv167 (const MapPoint & point, unsigned fileId) {
    wchar_t path[FILE_ID_MAX_PATH];
    if (!CharRowFilePath(path, fileId, "CharCliRecv167"))
        return 1;
    MathVec3 position = { point.x, point.y, MapGetAltitude(point) };
    if (HSound sound = SndPlay3d(path, CHAR_SOUND_FLAGS_3D, position, 0.0f))
        CharCliContextGet()->sounds.Add(sound);
    return 1;
}

int CharCliRecv168 (unsigned agent, unsigned fileId) {
    wchar_t path[FILE_ID_MAX_PATH];
    if (!CharRowFilePath(path, fileId, "CharCliRecv168"))
        return 1;
    AvCharPlaySound(agent, path, CHAR_SOUND_FLAGS_AGENT);
    return 1;
}

int CharCliRecv189 (unsigned agent) {
    if (!agent)
        return 1;
    AvCharUpdateEquipment(agent, 0);
    const CharCliChar * controlled = CharCliContextGet()->playerControlledChar;
    if (controlled && controlled->m_agent == agent)
        CharCliBroadcastValue(UI_MSG_AGENT_CHAR_CREATED, agent);
    return 1;
}

int CharCliRecv251 (unsigned a, unsigned b) {
    CharCliEffectState & state = CharCliContextGet()->agentState.effectState;
    state                      = { a, b };
    CharCliBroadcast(UI_MSG_CHAR_EFFECT_STATE, &state);
    return 1;
}

// The character objects' life: creation by the agent definition's owner, the
// agent system's notifications, and deletion with the agent.

#include "client/char/charobj.h"

#include "base/rtl/log.h"
#include "client/char/charagent.h"
#include "client/char/chardata.h"
#include "client/char/chcli_local.h"
#include "client/char/chcliui.h"
#include "client/item/itcli.h"
#include "client/mission/mscli.h"
#include "client/present/av.h"
#include "client/present/avchar.h"
#include "engine/text/text.h"


namespace {

// Class flags of a monster class that the object keeps: 0x10 and 0x20 as
// bits 3 and 4, 0x1000 as bit 5 (no turning).
uint32_t CharObjFlagsFromClass (uint32_t classFlags) {
    return ((classFlags >> 6 & 0x40) | (classFlags & 0x30)) >> 1;
}

// Team tokens are the server's: a mismatch is logged and survived.
void CharObjCheckTeam (const CharCliChar & character, const char operation[]) {
    uint32_t own   = CharCliContextGet()->playerTeamToken;
    uint32_t token = AgentGetTeamToken(character.m_agent);
    if (token != own)
        LogPrintf(LOG_ERROR, "%s (agent %u, token 0x%08x, own 0x%08x): Team token mismatch", operation,
                  character.m_agent, token, own);
}

bool CharObjIsPlayerClass (uint32_t classId) {
    return (classId & CHAR_CLASS_BASE_MASK) == CHAR_CLASS_PLAYER_BASE;
}

} // namespace

CharCliChar::CharCliChar (unsigned agent, uint32_t classId) : m_agent(agent), m_classId(classId) {
    CharResetPath();
    CharCliContext * context = CharCliContextGet();
    if (const CharCliAgentPools * pools = CharCliAgentPoolsFind(&context->agentState, agent))
        m_status = pools->statusFlags;
    context->characters.LinkTail(this);
}

CharCliChar::~CharCliChar () {
    m_link.Unlink();
}

void CharCliChar::CharClearPath () {
    for (MapPoint & point : m_path)
        point = CHAR_PATH_POINT_NONE;
}

void CharCliChar::CharResetPath () {
    CharClearPath();
    m_moveSequence = 0;
}

void CharCliChar::CharNotify (const AgentNotify & notify) {
    switch (notify.kind) {
        case AGENT_NOTIFY_CREATED:
            CharCreated();
            break;
        case AGENT_NOTIFY_REMOVED:
            CharDestroyed();
            break;
        case AGENT_NOTIFY_MESSAGE:
            CharSetControlled(notify.value);
            break;
        case AGENT_NOTIFY_TEAM_TOKEN:
            AvCharEffect8(m_agent, CharCliAgentGetAllegiance(m_agent));
            break;
        case AGENT_NOTIFY_MOVE_STOPPED:
            CharResetPath();
            CharArmFacing();
            break;
        case AGENT_NOTIFY_MOVE_DONE:
            CharMoveDone(notify.value);
            break;
        default:
            break;
    }
}

void CharCliChar::CharCreated () {
    CharCliContext * context = CharCliContextGet();
    AgentGetDirection(m_agent, &m_moveDir);
    uint32_t baseClass = m_classId & CHAR_CLASS_BASE_MASK;
    uint32_t index     = m_classId & ~CHAR_CLASS_BASE_MASK;
    if (baseClass == CHAR_CLASS_PLAYER_BASE && m_classId == CHAR_CLASS_PLAYER_BASE + context->ownPlayerId) {
        m_flags |= FLAG_CONTROLLED;
        context->playerControlledChar = this;
        CharObjCheckTeam(*this, "CharCliCharNotify");
    }
    if (baseClass == CHAR_CLASS_MONSTER_BASE) {
        AvCreateCharView(m_agent, m_classId);
        if (index >= context->monsterClasses.Count()) {
            LogPrintf(LOG_ERROR, "CharCliCharNotify (agent %u, class 0x%08x): Monster class not sent", m_agent,
                      m_classId);
            return;
        }
        bool displayed = MissionCliGetMap() == MISSION_MAP_GAME &&
                         CharCliAgentFindDisplay(&context->agentState, m_agent);
        m_flags |= CharObjFlagsFromClass(CharCliGetClassData(m_classId)->word[CHAR_CLASS_WORD_FLAGS]);
        if (displayed)
            m_flags |= CHAR_FLAG_DISPLAYED;
        return;
    }
    if (baseClass != CHAR_CLASS_PLAYER_BASE) {
        LogPrintf(LOG_ERROR, "CharCliCharNotify (agent %u, class 0x%08x): Not a character class", m_agent,
                  m_classId);
        return;
    }
    AvCreateCharViewEx(m_agent, m_classId, index);
}

void CharCliChar::CharDestroyed () {
    CharCliContext * context = CharCliContextGet();
    if (context->playerControlledChar == this) {
        context->playerControlledChar = nullptr;
        context->lastReportedPos      = CHAR_POSITION_NONE;
    }
    CharCliAgents * state = &context->agentState;
    if (!CharObjIsPlayerClass(m_classId)) {
        bool keptInOutpost = (m_flags & CHAR_FLAG_CLASS_ALLY) && MissionCliGetMap() == MISSION_MAP_OUTPOST;
        if (!keptInOutpost && !CharCliAgentFindDisplay(state, m_agent))
            CharCliAgentFree(state, m_agent);
    } else if (AgentGetTeamToken(m_agent) != context->playerTeamToken) {
        AvCharResetRecord(m_agent);
    }
    AvDestroyView(m_agent);
    delete this;
}

void CharCliChar::CharSetControlled (uint32_t flags) {
    CharCliContext * context  = CharCliContextGet();
    bool             isPlayer = CharObjIsPlayerClass(m_classId);
    if (flags & CHAR_CONTROLLED_REINIT) {
        context->lastReportedPos = CHAR_POSITION_NONE;
        if (isPlayer) {
            uint32_t appearance = CharCliGetClassData(m_classId)->word[CHAR_CLASS_WORD_APPEARANCE];
            TextSetOption(CharDataAppearanceSlotUnpack(CHAR_APPEARANCE_SEX, appearance));
        }
    }
    bool controlled = (flags & CHAR_CONTROLLED_SET) != 0;
    if (controlled && !isPlayer) {
        LogPrintf(LOG_ERROR, "CharSetControlled (agent %u, class 0x%08x): Not a player", m_agent, m_classId);
        controlled = false;
    }
    if (controlled) {
        m_flags |= FLAG_CONTROLLED;
        context->playerControlledChar = this;
        context->ownPlayerId          = m_classId - CHAR_CLASS_PLAYER_BASE;
        CharObjCheckTeam(*this, "CharSetControlled");
    }
    if (flags & CHAR_CONTROLLED_REINIT)
        CharCliBroadcast(UI_MSG_CONTROLLED_CHAR_INIT, nullptr);
    if (controlled) {
        uint32_t playerId = context->ownPlayerId;
        CharCliBroadcast(UI_MSG_PLAYER_ID_CHANGED, &playerId);
    }
    AvSetControlledAgent(m_agent);
}

void CharCliChar::CharSetEquipped (unsigned slot, uint32_t item) {
    ASSERT(slot < CHAR_EQUIP_SLOTS);
    m_equipped[slot] = item;
    if (slot != 0)
        return;
    const ItemData * data = item ? CharCliItemFind(item, "CharSetEquipped") : nullptr;
    m_firstSlotItemType   = data ? data->type : CHAR_NO_ITEM_TYPE;
}

void CharCliChar::CharApplyAgentUpdate (unsigned type, unsigned, uint32_t value) {
    constexpr unsigned suspend = 8, compositeMask = 13;
    if (type == suspend && value) {
        m_flags |= CHAR_FLAG_SUSPENDED;
        CharTurn(0.0f);
    } else if (type == suspend) {
        m_flags &= ~CHAR_FLAG_SUSPENDED;
        CharArmFacing();
    } else if (type == compositeMask) {
        m_compositeMask = value;
    }
}

void CharCliChar::CharSetStatus (uint32_t status) {
    uint32_t changed = status ^ m_status;
    if ((changed & CHAR_STATUS_DEAD) && (status & CHAR_STATUS_DEAD)) {
        CharStopMove();
        CharTurn(0.0f);
    }
    if ((changed & CHAR_STATUS_NO_PATHING) && (status & CHAR_STATUS_NO_PATHING))
        CharStopMove();
    // Stored before a revived agent arms its facing check: the check is not
    // armed for a dead agent.
    m_status = status;
    if ((changed & CHAR_STATUS_DEAD) && !(status & CHAR_STATUS_DEAD))
        CharArmFacing();
}

void CharCliAgentDefCreate (unsigned agent, uint32_t classId, FAgentNotify * notifyProc, void ** userData) {
    ASSERT(notifyProc && userData);
    *notifyProc = CharCliCharNotify;
    *userData   = new CharCliChar(agent, classId);
}

void CharCliCharNotify (const AgentNotify & notify) {
    CharCliChar * targetChar = (CharCliChar *) notify.userData;
    ASSERT(targetChar);
    ASSERT((notify.kind == AGENT_NOTIFY_CREATED) || (notify.agent == targetChar->m_agent));
    targetChar->CharNotify(notify);
}

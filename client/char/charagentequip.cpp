// Receive rows of the character agents: equipment, the listed agents, the
// display records of non-player party members, per-agent names and visual
// overrides, display classes, and agents that leave.

#include "client/char/chclirecv.h"

#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "client/char/chcli_local.h"
#include "client/char/chcliui.h"
#include "client/const/constcostume.h"
#include "client/const/consteffect.h"
#include "client/item/itcli.h"
#include "client/mission/mscli.h"
#include "client/mission/mscliserver.h"
#include "client/party/partycli.h"
#include "client/present/av.h"
#include "client/present/avchar.h"
#include "engine/model/modelinst.h"

#include <algorithm>

namespace {

constexpr unsigned CHAR_POSITION_COSTUME_BODY = 7;
constexpr unsigned CHAR_POSITION_COSTUME_HAT  = 8;

struct UiMsgCharAgentItem {
    uint32_t agent;
    uint32_t item;
};

struct UiMsgCharAgent {
    uint32_t agent;
};

struct UiMsgCharRecordName {
    uint32_t        agent;
    const wchar_t * name;
};

// The aura of the costume set an item belongs to, CONST_AURAS when none.
uint32_t CharEquipCostumeAura (unsigned position, uint32_t item) {
    const ItemData * data = CharCliItemFind(item, "CharCliAgentEquip");
    if (!data)
        return CONST_AURAS;
    if (position == CHAR_POSITION_COSTUME_BODY) {
        unsigned set = ConstCostumeFindBody(data->fileId, 0);
        return set ? ConstCostumeGetBodyAura(set) : CONST_AURAS;
    }
    unsigned set = ConstCostumeFindHat(data->fileId, 0);
    return set ? ConstCostumeGetHatAura(set) : CONST_AURAS;
}

bool CharEquipIsBundle (uint32_t item) {
    const ItemData * data = item ? CharCliItemFind(item, "CharCliAgentEquip") : nullptr;
    return data && data->type == CHAR_BUNDLE_TYPE;
}

void CharEquipSlot (unsigned agent, CharCliChar * character, unsigned slot, uint32_t item) {
    uint32_t old = character->m_equipped[slot];
    character->CharSetEquipped(slot, item);
    if (slot == 0 && item != old) {
        if (CharEquipIsBundle(item)) {
            UiMsgCharAgentItem msg = { agent, item };
            CharCliBroadcast(UI_MSG_BUNDLE_EQUIPPED, &msg);
        } else if (CharEquipIsBundle(old)) {
            UiMsgCharAgent msg = { agent };
            CharCliBroadcast(UI_MSG_BUNDLE_REMOVED, &msg);
        }
    }
    unsigned position = CharCliAgentPositionOfSlot(slot);
    if (position == CHAR_POSITION_COSTUME_BODY || position == CHAR_POSITION_COSTUME_HAT) {
        uint32_t oldAura = old ? CharEquipCostumeAura(position, old) : CONST_AURAS;
        if (oldAura != CONST_AURAS)
            AvCharEffect0(agent, oldAura, 0);
        uint32_t newAura = item ? CharEquipCostumeAura(position, item) : CONST_AURAS;
        if (newAura != CONST_AURAS) {
            wchar_t path[FILE_ID_MAX_PATH];
            MakeArchiveFilePath(path, ConstAuraGet(newAura)->fileId);
            ModelPreload(path);
            AvCharEffect0(agent, newAura, 1);
        }
    }
    if (item)
        AvCharAction9(agent, position, item);
    else
        AvCharAction27(agent, position);
}

// Slots first to first + count - 1 of a character agent; an agent without a
// character object is logged and the message dropped.
int CharEquipSlots (unsigned agent, unsigned first, unsigned count, const uint32_t items[]) {
    CharCliChar * character = CharCliAgentGetChar(agent);
    if (!character) {
        LogPrintf(LOG_ERROR, "CharCliAgentEquip (agent %u): Not a character", agent);
        return 1;
    }
    for (unsigned i = 0; i < count; ++i)
        CharEquipSlot(agent, character, first + i, items[i]);
    return 1;
}

// Every party registered under the team token, in a game map.
template <class F>
void CharEquipForTeamParties (uint32_t token, F apply) {
    if (MissionCliGetMap() != MISSION_MAP_GAME)
        return;
    for (unsigned n = 0;; ++n) {
        unsigned party = MissionCliGetTeamPartyId(token, n);
        if (!party)
            return;
        apply(party);
    }
}

} // namespace

int CharCliRecv61 (unsigned agent) {
    CharCliAgents *        state   = &CharCliContextGet()->agentState;
    CharCliDisplayRecord * display = CharCliAgentFindDisplay(state, agent);
    if (display) {
        CharEquipForTeamParties(display->teamToken, [agent](unsigned party) { PartyCliRemoveMinion(party, agent); });
        state->displays.DeleteOrdered((unsigned) (display - state->displays.begin()));
    }
    AvCharResetRecord(agent);
    CharCliAgentFree(state, agent);
    uint32_t * listed = std::lower_bound(state->listedAgents.begin(), state->listedAgents.end(), agent);
    if (listed != state->listedAgents.end() && *listed == agent) {
        state->listedAgents.DeleteOrdered((unsigned) (listed - state->listedAgents.begin()));
        UiMsgCharAgent msg = { agent };
        CharCliBroadcast(UI_MSG_CHAR_LIST_REMOVED, &msg);
    }
    return 1;
}

int CharCliRecv108 (unsigned agent, unsigned item0, unsigned item1) {
    const uint32_t items[] = { item0, item1 };
    return CharEquipSlots(agent, 0, arrsize(items), items);
}

int CharCliRecv109 (unsigned agent, unsigned item0, unsigned item1, unsigned item2, unsigned item3, unsigned item4,
                    unsigned item5, unsigned item6, unsigned item7, unsigned item8) {
    const uint32_t items[] = { item0, item1, item2, item3, item4, item5, item6, item7, item8 };
    return CharEquipSlots(agent, 0, arrsize(items), items);
}

int CharCliRecv110 (unsigned agent, unsigned slot, unsigned item) {
    if (slot >= CHAR_EQUIP_SLOTS) {
        LogPrintf(LOG_ERROR, "CharCliAgentEquip (agent %u, slot %u): Slot out of range", agent, slot);
        return 0;
    }
    return CharEquipSlots(agent, slot, 1, &item);
}

int CharCliRecv112 (unsigned agent) {
    TArray<uint32_t> & listed = CharCliContextGet()->agentState.listedAgents;
    uint32_t *         at     = std::lower_bound(listed.begin(), listed.end(), agent);
    if (at == listed.end() || *at != agent) {
        listed.Insert((unsigned) (at - listed.begin()), agent);
        UiMsgCharAgent msg = { agent };
        CharCliBroadcast(UI_MSG_CHAR_LIST_ADDED, &msg);
    }
    return 1;
}

int CharCliRecv153 (unsigned agent, unsigned value) {
    CharCliAgentRecord * record = CharCliAgentGrow(&CharCliContextGet()->agentState, agent, "CharCliRecv153");
    if (!record)
        return 0;
    record->visualOverride = value;
    return 1;
}

int CharCliRecv154 (unsigned agent, const wchar_t name[]) {
    CharCliAgents *      state  = &CharCliContextGet()->agentState;
    CharCliAgentRecord * record = CharCliAgentGrow(state, agent, "CharCliRecv154");
    if (!record)
        return 0;
    bool changed = !record->name.Ptr() || StrCmp(record->name.Ptr(), name) != 0;
    CharCliTextSet(&record->name, name);
    if (changed && CharCliAgentFindDisplay(state, agent)) {
        UiMsgCharRecordName msg = { agent, record->name.Ptr() };
        CharCliBroadcast(UI_MSG_CHAR_RECORD_CHANGED, &msg);
    }
    return 1;
}

int CharCliRecv169 (unsigned agent, unsigned teamToken, unsigned classId) {
    TArray<CharCliDisplayRecord> & displays = CharCliContextGet()->agentState.displays;
    CharCliDisplayRecord * at = std::lower_bound(
        displays.begin(), displays.end(), agent,
        [](const CharCliDisplayRecord & record, uint32_t key) { return record.agent < key; });
    if (at != displays.end() && at->agent == agent)
        return 1;
    displays.Insert((unsigned) (at - displays.begin()), { agent, teamToken, classId });
    CharEquipForTeamParties(teamToken, [agent](unsigned party) { PartyCliAddMinion(party, agent); });
    return 1;
}

int CharCliRecv173 (unsigned agent, unsigned classIndex) {
    CharCliChar * character = CharCliAgentGetChar(agent);
    if (!character) {
        LogPrintf(LOG_ERROR, "CharCliRecv173 (agent %u): Not a character", agent);
        return 1;
    }
    if (!classIndex) {
        character->m_displayClass = 0;
        AvCharUpdateComposite(agent);
        return 1;
    }
    const TArray<CharCliMonsterClass *> & classes = CharCliContextGet()->monsterClasses;
    if (classIndex >= classes.Count() || !classes[classIndex]) {
        LogPrintf(LOG_ERROR, "CharCliRecv173 (agent %u, class %u): Monster class not sent", agent, classIndex);
        return 1;
    }
    character->m_displayClass = CHAR_CLASS_MONSTER_BASE + classIndex;
    AvCharLoadModel(agent, character->m_displayClass);
    return 1;
}

int CharCliRecv247 (unsigned agent) {
    CharCliSkillForget(agent);
    CharCliAttribForget(agent);
    BuffStateRemove(agent);
    HeroRemoveAgent(agent);
    PetRemoveInternal(agent);
    CharCliProfessionForget(agent);
    TArray<CharCliAgentEffect> & effects = CharCliContextGet()->agentState.agentEffects;
    for (unsigned i = 0; i < effects.Count(); ++i) {
        if (effects[i].agent == agent) {
            effects.DeleteUnordered(i);
            break;
        }
    }
    return 1;
}

#include "client/ui/game/controls/gmctlsklistcontext.h"

#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/hash.h"
#include "client/char/charcli.h"
#include "client/char/chcliquery.h"
#include "client/char/chcliquerysub.h"
#include "client/const/constchar.h"
#include "client/mission/mscli.h"
#include "client/party/partycli.h"
#include "client/ui/controls/uictlinstance.h"
#include "engine/frame/frame.h"

#include <cstring>

namespace {

// Hashed as its 12 bytes, so it holds nothing but the three words.
struct SkListGroupKey {
    uint32_t m_prefType;
    uint32_t m_sortMethod;
    uint32_t m_groupKey;

    uint32_t GetHash () const { return Hash32Compute(this, sizeof(*this)); }
    bool operator== (const SkListGroupKey & key) const { return !memcmp(this, &key, sizeof(*this)); }
};
STATIC_ASSERT(sizeof(SkListGroupKey) == 12);

struct SkListGroupState : SkListGroupKey {
    THashLink m_link;
    uint32_t  m_state;
};

constexpr uint32_t SKLIST_COLLAPSED = 0;
constexpr uint32_t SKLIST_EXPANDED  = 1;

} // namespace

struct SkillListUser {
    THash<SkListGroupState, SkListGroupKey> m_groupStates{ &SkListGroupState::m_link };
    BitArray                                m_attribBits{ 64 };
};

namespace {

SkillListUser s_skListUsers[SkillListContext::SKILL_LIST_USERS];

SkListGroupKey SkListMakeKey (unsigned prefType, unsigned sortMethod, uint32_t groupKey) {
    SkListGroupKey key;
    memset(&key, 0, sizeof(key));
    key.m_prefType   = prefType;
    key.m_sortMethod = sortMethod;
    key.m_groupKey   = groupKey;
    UI_ASSERT_NAMED(key.m_prefType < GM_CTL_SKILL_LIST_PREF_TYPES, "m_prefType < GM_CTL_SKILL_LIST_PREF_TYPES");
    UI_ASSERT_NAMED(key.m_sortMethod < SKILL_LIST_SORT_METHODS, "m_sortMethod < SKILL_LIST_SORT_METHODS");
    return key;
}

// The deck builder sorted by attribute opens only the attributes with points.
uint32_t SkListDefaultState (const SkListGroupKey & key) {
    const bool attribGroup = key.m_prefType == GM_CTL_SKILL_LIST_PREF_DECK &&
                             key.m_sortMethod == SKILL_LIST_SORT_ATTRIBUTE && key.m_groupKey < CHAR_ATTRIBS;
    return attribGroup ? SKLIST_COLLAPSED : SKLIST_EXPANDED;
}

// SKILL_LIST_USERS when the agent is neither the controlled character nor a
// hero.
unsigned SkListUserIndex (uint32_t agent) {
    if (agent && agent == CharCliAgentGetControlled())
        return 0;
    const CharHero * hero = CharCliGetHero(agent);
    if (!hero)
        return SkillListContext::SKILL_LIST_USERS;
    const unsigned skillListUser = hero->hero + 1;
    ASSERT(skillListUser < SkillListContext::SKILL_LIST_USERS);
    return skillListUser;
}

SkillListUser & SkListRequireUser (uint32_t agent) {
    const unsigned skillListUser = SkListUserIndex(agent);
    ASSERT(SkillListContext::SKILL_LIST_USERS != skillListUser);
    return s_skListUsers[skillListUser];
}

SkListGroupState * SkListFindOrCreate (SkillListUser & user, const SkListGroupKey & key) {
    SkListGroupState * record = user.m_groupStates.Find(key);
    if (record)
        return record;
    record = new SkListGroupState;
    static_cast<SkListGroupKey &>(*record) = key;
    record->m_state = SkListDefaultState(key);
    user.m_groupStates.Add(record);
    return record;
}

void SkListBroadcast (uint32_t agent, const SkListGroupKey & key, uint32_t state) {
    UiMsgSkillListGroupStateChanged msg = { agent, key.m_prefType, key.m_sortMethod, key.m_groupKey, state };
    FrameBroadcastMsg(UI_MSG_SKILL_LIST_GROUP_STATE_CHANGED, &msg, nullptr);
}

// Follows the points only when they changed since the last look, so a group
// that the player toggled in between keeps the player's choice.
void SkListUpdateAttribute (SkillListUser & user, unsigned attrib, uint32_t currentAgentId) {
    ASSERT(currentAgentId);
    const AttribEntry * entry     = CharCliGetAttrib(currentAgentId, attrib);
    const bool          hasPoints = entry && entry->baseValue != 0;
    if (user.m_attribBits.BitTest(attrib) == hasPoints)
        return;
    if (hasPoints)
        user.m_attribBits.SetBit(attrib);
    else
        user.m_attribBits.ClearBit(attrib);
    SkillListContext::SetState(user, GM_CTL_SKILL_LIST_PREF_DECK, SKILL_LIST_SORT_ATTRIBUTE, attrib,
                               hasPoints ? SKLIST_EXPANDED : SKLIST_COLLAPSED, currentAgentId);
}

void SkListUpdateAllAttributes (uint32_t agent) {
    SkillListUser & user = SkListRequireUser(agent);
    for (unsigned attrib = CHAR_ATTRIBS; attrib-- > 0;)
        SkListUpdateAttribute(user, attrib, agent);
}

} // namespace

uint32_t SkillListContext::GetState (uint32_t agent, unsigned prefType, unsigned sortMethod, uint32_t groupKey) {
    if (!agent || prefType == GM_CTL_SKILL_LIST_PREF_TYPES)
        return SKLIST_EXPANDED;
    const SkListGroupKey     key    = SkListMakeKey(prefType, sortMethod, groupKey);
    const SkListGroupState * record = SkListRequireUser(agent).m_groupStates.Find(key);
    return record ? record->m_state : SkListDefaultState(key);
}

void SkillListContext::ToggleState (uint32_t agent, unsigned prefType, unsigned sortMethod, uint32_t groupKey) {
    const SkListGroupKey key    = SkListMakeKey(prefType, sortMethod, groupKey);
    SkListGroupState *   record = SkListFindOrCreate(SkListRequireUser(agent), key);
    record->m_state             = record->m_state ? SKLIST_COLLAPSED : SKLIST_EXPANDED;
    SkListBroadcast(agent, key, record->m_state);
}

void SkillListContext::SetState (SkillListUser & user, unsigned prefType, unsigned sortMethod, uint32_t groupKey,
                                 uint32_t state, uint32_t agent) {
    const SkListGroupKey key    = SkListMakeKey(prefType, sortMethod, groupKey);
    SkListGroupState *   record = user.m_groupStates.Find(key);
    if (!record && state == SkListDefaultState(key))
        return;
    if (!record)
        record = SkListFindOrCreate(user, key);
    if (record->m_state == state)
        return;
    record->m_state = state;
    SkListBroadcast(agent, key, state);
}

void SkillListContextUpdateAttribute (uint32_t agent, unsigned attrib) {
    const unsigned skillListUser = SkListUserIndex(agent);
    if (skillListUser >= SkillListContext::SKILL_LIST_USERS)
        return;
    SkListUpdateAttribute(s_skListUsers[skillListUser], attrib, agent);
}

void SkillListContextRebuild () {
    if (const uint32_t controlled = CharCliAgentGetControlled())
        SkListUpdateAllAttributes(controlled);
    unsigned iterator = 0;
    while (const CharHero * hero = CharCliEnumHeroes(&iterator))
        SkListUpdateAllAttributes(hero->agent);
}

void SkillListContextAddHero (const void * partyHeroMsg) {
    const PartyHero & hero = ((const UiMsgPartyHero *) partyHeroMsg)->hero;
    if (hero.ownerPlayerId == MissionCliGetPlayerId())
        SkListUpdateAllAttributes(hero.agentId);
}

void SkillListContextClear () {
    for (SkillListUser & user : s_skListUsers) {
        while (SkListGroupState * record = user.m_groupStates.Head()) {
            user.m_groupStates.Remove(record);
            delete record;
        }
        user.m_attribBits.Destroy();
    }
}

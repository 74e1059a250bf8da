// Which attributes an agent lists and what raising or lowering one costs:
// both follow the agent's professions and, for the controlled character, the
// chapters the account may use.

#include "client/char/chcli_local.h"

#include "base/rtl/error.h"
#include "client/char/chardata.h"
#include "client/char/chcliui.h"
#include "client/mission/mscli.h"

#include <algorithm>

namespace {

constexpr int32_t ATTRIB_RANK_TOP = 12;

struct AttribProfessions {
    uint32_t agent;
    uint32_t primary;
    uint32_t secondary;
    uint32_t chapterMask;
};

AttribProfessions AttribProfessionsOf (uint32_t agent) {
    AttribProfessions professions = { agent, ProfessionGetPrimary(agent), ProfessionGetSecondary(agent), ~0u };
    if (agent == CharCliAgentGetControlled()) {
        bool alt = ProfessionGetFlags(agent) & PROFESSION_FLAG_ALT_CHAPTER;
        professions.chapterMask = alt ? MissionCliGetChapterMaskAlt() : MissionCliGetChapterMask();
    }
    return professions;
}

bool AttribProfessionAllowed (const AttribProfessions & professions, uint32_t profession) {
    if (profession >= CHAR_PROFESSIONS)
        return false;
    unsigned chapter = ConstCharGetProfessionChapter(profession);
    return chapter < 32 && (professions.chapterMask >> chapter & 1);
}

bool AttribEligible (const AttribProfessions & professions, uint32_t attrib) {
    uint32_t profession = ConstAttribGetProfession(attrib);
    if (!profession || !ProfessionHas(professions.agent, profession))
        return false;
    if (ConstAttribIsPrimary(attrib) && profession != professions.primary)
        return false;
    return AttribProfessionAllowed(professions, profession);
}

void AttribListProfession (AttribState * attribState, const AttribProfessions & professions, uint32_t profession,
                           bool primaryOnlyToo) {
    if (!profession || !AttribProfessionAllowed(professions, profession))
        return;
    TArray<uint32_t> & list   = attribState->attribList;
    unsigned           cursor = 0;
    for (unsigned attrib; (attrib = ConstAttribNextOfProfession(profession, &cursor)) < CHAR_ATTRIBS;) {
        if (!primaryOnlyToo && ConstAttribIsPrimary(attrib))
            continue;
        const uint32_t * at = std::lower_bound(list.begin(), list.end(), attrib);
        if (at != list.end() && *at == attrib)
            continue;
        list.Insert((unsigned) (at - list.begin()), attrib);
        AttribSet(attribState, attrib, 0, 0);
        UiMsgAttribsChanged msg = { attribState->agent, &attribState->attrib[attrib] };
        CharCliBroadcast(UI_MSG_ATTRIBS_CHANGED, &msg);
    }
}

} // namespace

void AttribSet (AttribState * attribState, unsigned attrib, int32_t baseValue, int32_t value) {
    ASSERT(attrib < arrsize(attribState->attrib));
    AttribEntry & entry = attribState->attrib[attrib];
    entry.id            = attrib;
    entry.baseValue     = baseValue;
    entry.value         = value;
    for (AttribMod & mod : attribState->pendingMods) {
        if (mod.attrib != attrib)
            continue;
        if (mod.deltaBase < 0 && entry.baseValue + mod.deltaBase < 0)
            mod.deltaBase = -entry.baseValue;
        entry.baseValue += mod.deltaBase;
        entry.value += mod.deltaBase;
    }
    AttribUpdateCosts(attribState, &entry);
}

// A rank the server and a pending raise together push past the top costs as
// the top does.
void AttribUpdateCosts (AttribState * attribState, AttribEntry * entry) {
    unsigned rank       = (unsigned) std::min(std::max(entry->baseValue, 0), ATTRIB_RANK_TOP);
    entry->refundPoints = (uint32_t) CharDataAttribGetPoints(rank);
    entry->raiseCost    = CharDataAttribGetNextPoints(rank);
    uint32_t agent      = attribState->agent;
    uint32_t profession = ConstAttribGetProfession(entry->id);
    if (!profession || !ProfessionHas(agent, profession) ||
        (profession != ProfessionGetPrimary(agent) && ConstAttribIsPrimary(entry->id)))
        entry->raiseCost = -1;
}

void AttribRefreshList (AttribState * attribState) {
    ASSERT(attribState);
    AttribProfessions  professions = AttribProfessionsOf(attribState->agent);
    TArray<uint32_t> & list        = attribState->attribList;
    for (unsigned i = list.Count(); i-- > 0;) {
        uint32_t            attrib = list[i];
        const AttribEntry & entry  = attribState->attrib[attrib];
        if (entry.baseValue || entry.value || AttribEligible(professions, attrib))
            continue;
        list.DeleteOrdered(i);
        UiMsgAttribId msg = { attribState->agent, attrib };
        CharCliBroadcast(UI_MSG_ATTRIB_LIST_CHANGED, &msg);
    }
    // What may be raised changes with the professions too.
    for (uint32_t attrib : list)
        AttribUpdateCosts(attribState, &attribState->attrib[attrib]);
    AttribListProfession(attribState, professions, professions.primary, true);
    AttribListProfession(attribState, professions, professions.secondary, false);
}

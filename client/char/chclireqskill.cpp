// Requests with a decision of their own: using a hot key's skill, merchant
// transactions and adding or removing heroes.

#include "client/char/chclireq.h"

#include "client/char/chcli_local.h"
#include "client/char/chclireq_local.h"
#include "client/char/chcliskill.h"
#include "client/char/charmsgsend.h"
#include "client/const/constsealeddeck.h"
#include "client/const/constskill.h"
#include "client/item/itcli.h"
#include "client/mission/mscli.h"

#include "base/rtl/error.h"

namespace {

// Why a request was not sent, where no better value says it.
constexpr uint32_t CHAR_REQ_REFUSED = 1;

constexpr unsigned CHAR_REQ_SKILL_TYPE_NONE      = 0;
constexpr unsigned CHAR_REQ_SKILL_TYPE_NO_HOTKEY = 17;
constexpr unsigned CHAR_REQ_SKILL_TYPE_ALT_SEND  = 14;  // goes as request 37
constexpr uint32_t CHAR_REQ_SKILLFLAG_KEEP_MOVING = 0x800000;

// 0 when the account may use skills of the chapter here, else the chapter's
// bit of the mask.
uint32_t CharReqMissingChapterBit (uint32_t chapter) {
    unsigned mission = MissionCliGetMissionId();
    if (ConstSealedDeckIsOpenSkillMap(mission) || ConstSealedDeckIsDeckMap(mission))
        return 0;
    uint32_t mask = CharCliOwnPlayerHasFlag800() ? MissionCliGetChapterMaskAlt() : MissionCliGetChapterMask();
    uint32_t bit  = chapter < 32 ? 1u << chapter : 0;
    return (mask & bit) ? 0 : (bit ? bit : CHAR_REQ_REFUSED);
}

// Quantities equal to each item's own stack say nothing the server does not
// know.
bool CharReqQuantitiesAreStacks (unsigned count, const uint32_t items[], const uint8_t quantities[]) {
    for (unsigned i = 0; i < count; ++i) {
        if (quantities[i] != ItemCliGetQuantity(items[i]))
            return false;
    }
    return true;
}

} // namespace

uint32_t CharCliUseHotkeySkill (uint32_t agent, unsigned hotKey, uint32_t target, uint32_t flag) {
    ASSERT(hotKey < CHAR_SKILL_HOTKEYS);
    unsigned map = MissionCliGetMap();
    if (map != MISSION_MAP_GAME)
        return map;
    CharCliChar * character = CharCliContextGet()->playerControlledChar;
    if (!character || (character->m_status & CHAR_STATUS_DEAD))
        return CHAR_REQ_REFUSED;

    uint32_t skill, copy;
    HotKeyGetSkill(agent, hotKey, &skill, &copy);
    if (!skill || skill >= SKILLS)
        return CHAR_REQ_REFUSED;
    if (uint32_t recharge = HotKeyGetRechargeRemaining(agent, hotKey))
        return recharge;
    const ConstSkillData & data = *ConstSkillGetData(skill);
    if (uint32_t missing = CharReqMissingChapterBit(data.chapter))
        return missing;
    if (data.type == CHAR_REQ_SKILL_TYPE_NONE || data.type == CHAR_REQ_SKILL_TYPE_NO_HOTKEY)
        return CHAR_REQ_REFUSED;
    if (!ConstSkillTypeKeepsMoving(data.type) && !(data.flags & CHAR_REQ_SKILLFLAG_KEEP_MOVING))
        character->CharStopMoving();

    SkillPendingAdd(agent, skill, copy);
    if (data.type == CHAR_REQ_SKILL_TYPE_ALT_SEND)
        CharMsgSend37(skill, copy, target, flag);
    else
        CharMsgSend68(skill, copy, target, flag);
    return 0;
}

bool CharCliRequestTransaction (uint32_t type, uint32_t value, unsigned giveCount, const uint32_t giveItems[],
                                const uint8_t giveQuantities[], uint32_t recvValue, unsigned recvCount,
                                const uint32_t recvItems[], const uint8_t recvQuantities[]) {
    ASSERT(giveCount <= CHAR_MAX_TRANSACT_ITEM_COUNT);
    ASSERT(recvCount <= CHAR_MAX_TRANSACT_ITEM_COUNT);
    if (!CharCliReqActing())
        return false;
    if (giveQuantities && CharReqQuantitiesAreStacks(giveCount, giveItems, giveQuantities))
        giveQuantities = nullptr;
    CharMsgSendTransaction(type, value, giveCount, giveItems, giveQuantities, recvValue, recvCount, recvItems,
                           recvQuantities);
    return true;
}

unsigned CharCliRequestHeroAdd (unsigned hero) {
    ASSERT(hero < HEROES);
    ASSERT(hero != HERO_UNUSED);
    unsigned map = MissionCliGetMap();
    if (map == MISSION_MAP_OUTPOST)
        CharMsgSend28(hero);
    return map;
}

unsigned CharCliRequestHeroRemove (unsigned hero) {
    ASSERT(hero <= HEROES);
    ASSERT(hero != HERO_UNUSED);
    unsigned map = MissionCliGetMap();
    if (map == MISSION_MAP_OUTPOST)
        CharMsgSend29(hero);
    return map;
}

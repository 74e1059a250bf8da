// Agent professions. A record exists from the agent's first profession
// message to its removal; the attribute list follows every change.

#include "client/char/chcli_local.h"

#include "base/rtl/log.h"
#include "client/char/chclirecv.h"
#include "client/char/chclisortedagents.h"
#include "client/char/chcliui.h"
#include "client/const/constchar.h"

namespace {

const CharProfession * ProfessionFind (uint32_t agent) {
    return CharCliAgentFind(CharCliContextGet()->professions, agent);
}

} // namespace

uint32_t ProfessionGetPrimary (uint32_t agent) {
    const CharProfession * profession = ProfessionFind(agent);
    return profession ? profession->primary : PROFESSION_UNKNOWN;
}

uint32_t ProfessionGetSecondary (uint32_t agent) {
    const CharProfession * profession = ProfessionFind(agent);
    return profession ? profession->secondary : PROFESSION_UNKNOWN;
}

uint32_t ProfessionGetSecondaryBits (uint32_t agent) {
    const CharProfession * profession = ProfessionFind(agent);
    return profession ? profession->secondaryBits : 0;
}

uint32_t ProfessionGetFlags (uint32_t agent) {
    const CharProfession * profession = ProfessionFind(agent);
    return profession ? profession->flags : 0;
}

unsigned ProfessionHas (uint32_t agent, uint32_t profession) {
    const CharProfession * record = ProfessionFind(agent);
    return record && (record->primary == profession || record->secondary == profession) ? 1 : 0;
}

void CharCliProfessionForget (uint32_t agent) {
    TArray<CharProfession> & professions = CharCliContextGet()->professions;
    unsigned index = CharCliAgentLowerBound(professions, agent);
    if (index < professions.Count() && professions[index].agent == agent)
        professions.DeleteOrdered(index);
}

int CharCliRecv181 (unsigned agent, unsigned secondaryBits) {
    CharProfession * profession = CharCliAgentFind(CharCliContextGet()->professions, agent);
    if (!profession) {
        LogPrintf(LOG_ERROR, "OnProfessionSecondaryBits (agent %d, secondaryBits %d): Agent not found in sort array",
                  (int) agent, (int) secondaryBits);
        return 1;
    }
    profession->secondaryBits = secondaryBits;
    UiMsgProfessionSecondaryBits msg = { agent, secondaryBits };
    CharCliBroadcast(UI_MSG_PROFESSION_SECONDARY_BITS, &msg);
    return 1;
}

// The attribute rules look professions up in their tables, so a profession
// beyond them, or an agent without attributes to rebuild, ends the connection.
int CharCliRecv182 (unsigned agent, unsigned primary, unsigned secondary, unsigned flags) {
    AttribState * attribState = AttribStateFind(agent);
    if (!attribState || primary >= CHAR_PROFESSIONS || secondary >= CHAR_PROFESSIONS)
        return 0;
    TArray<CharProfession> & professions = CharCliContextGet()->professions;
    CharProfession *         profession  = CharCliAgentFind(professions, agent);
    if (!profession) {
        unsigned index = CharCliAgentLowerBound(professions, agent);
        professions.Insert(index, CharProfession{ agent, 0, 0, 0, 0 });
        profession = &professions[index];
    }
    profession->flags     = flags;
    profession->primary   = primary;
    profession->secondary = secondary;
    UiMsgProfessionChanged msg = { agent, primary, secondary };
    CharCliBroadcast(UI_MSG_PROFESSION_CHANGED, &msg);
    AttribRefreshList(attribState);
    return 1;
}

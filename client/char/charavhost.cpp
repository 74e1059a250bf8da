// The character client's answers to the character views: the map kind and
// the own player from the mission client, a class's model, flags and level,
// and the own party's members.

#include "client/char/chcli_local.h"

#include "base/rtl/prop.h"
#include "client/char/charagent.h"
#include "client/char/charagent_local.h"
#include "client/char/chardata.h"
#include "client/char/charquest.h"
#include "client/char/charquest_local.h"
#include "client/char/chcliquery.h"
#include "client/char/chclireq.h"
#include "client/const/constcolor.h"
#include "client/const/constmission.h"
#include "client/const/constskill.h"
#include "client/guild/guildcli.h"
#include "client/mission/mscli.h"
#include "client/mission/mscliserver.h"
#include "client/party/partycli.h"
#include "client/pref/pref.h"
#include "client/present/avcharhost.h"

namespace {

// The views may ask on a thread or in a state without the game-state
// clients (a context swapped out): they then see an empty world.
bool CharAvReady () {
    return PropGet(PROP_SLOT_CHARACTER) && PropGet(PROP_SLOT_MISSION) && PropGet(PROP_SLOT_PARTY);
}

unsigned CharAvGetMap () {
    return CharAvReady() ? MissionCliGetMap() : AV_MAP_NONE;
}

unsigned CharAvGetOwnPlayer () {
    return CharAvReady() ? MissionCliGetPlayerId() : 0;
}

// A class the server has not sent (yet) is unknown, not an assertion.
// Players have no class level: theirs comes with their events.
bool CharAvGetClass (uint32_t classId, AvCharClassInfo * out) {
    *out                          = { 0, 0, AV_LEVEL_UNKNOWN };
    const CharCliClassData * data = CharAvReady() ? CharCliFindClassData(classId) : nullptr;
    if (!data)
        return false;
    out->flags       = data->word[CHAR_CLASS_WORD_FLAGS];
    out->bodyVariant = CharCliAppearanceSlotUnpack(CHAR_APPEARANCE_SEX, data->word[CHAR_CLASS_WORD_APPEARANCE]) == 1;
    out->appearance  = data->word[CHAR_CLASS_WORD_APPEARANCE];
    out->profession  = data->word[CHAR_CLASS_WORD_PRIMARY];
    if ((classId & CHAR_CLASS_BASE_MASK) == CHAR_CLASS_MONSTER_BASE) {
        out->modelFileId  = data->word[0];
        out->defaultLevel = (uint8_t) data->word[CHAR_CLASS_WORD_LEVEL];
    }
    return true;
}

bool CharAvPartyHasPlayer (unsigned playerId) {
    unsigned index;
    return CharAvReady() && PartyCliFindPlayer(0, playerId, &index);
}

bool CharAvPartyHasHenchman (unsigned agent) {
    unsigned index;
    return CharAvReady() && PartyCliFindHenchman(0, agent, &index);
}

bool CharAvPartyHasHero (unsigned agent) {
    return CharAvReady() && PartyCliFindHero(0, agent, nullptr);
}

bool CharAvHasDisplay (unsigned agent) {
    return CharAvReady() && CharCliAgentFindDisplay(&CharCliContextGet()->agentState, agent) != nullptr;
}

// A view asked for an agent the character client does not hold is friendly.
unsigned CharAvGetAllegiance (unsigned agent) {
    unsigned def    = 0;
    void *   object = nullptr;
    if (!CharAvReady() || !AgentGetDef(agent, &def, &object) || def != QV_AGENTDEF_CHAR)
        return 1;
    return CharCliAgentGetAllegiance(agent);
}

// The mission's record is there only while a map is known.
uint32_t CharAvGetMissionFlags () {
    return CharAvGetMap() != AV_MAP_NONE ? MissionCliGetMissionFlags() : 0;
}

uint32_t CharAvGetMissionWord () {
    if (CharAvGetMap() == AV_MAP_NONE)
        return 0;
    const unsigned mission = MissionCliGetMissionId();
    return mission < MISSIONS ? ConstMissionGetClientData(mission).viewStyle : 0;
}

unsigned CharAvGetTeamCount () {
    return CharAvGetMap() == AV_MAP_GAME ? MissionCliGetTeamCount() : 0;
}

// The team id is the server's: the colour table answers any id.
uint32_t CharAvGetTeamColor (unsigned team, bool text) {
    return text ? ConstColorGetTeamTextColor(team) : ConstColorGetTeamColor(team);
}

// The second word of the player's entry: the first of its summary.
uint32_t CharAvGetPlayerNameWord (unsigned playerId) {
    return CharAvReady() ? CharCliPlayerGetSummary(playerId)->word[0] : 0;
}

CodedText CharAvGetName (unsigned agent) {
    return CharAvReady() ? CharCliAgentGetName(agent) : L"";
}

const wchar_t * CharAvGetGuildTag (unsigned guildId) {
    return PropGet(PROP_SLOT_GUILD) ? GuildCliGetGuildTag(guildId) : nullptr;
}

// Bit 0 of the guild's flag word.
bool CharAvTestGuildFlag (unsigned guildId) {
    return PropGet(PROP_SLOT_GUILD) && GuildCliIsGuildAllied(guildId);
}

// The first number of the guild's entry counts its members.
uint32_t CharAvGetGuildCountWord (unsigned guildId) {
    return PropGet(PROP_SLOT_GUILD) ? GuildCliGetGuildNumberA(guildId) : 0;
}

const uint32_t * CharAvGetGuildCape (unsigned guildId) {
    return PropGet(PROP_SLOT_GUILD) ? GuildCliGetGuildCape(guildId) : nullptr;
}

bool CharAvUsesAlternateContent () {
    return MissionCliUsesAlternateContent() != 0;
}

unsigned CharAvGetOwnGuildId () {
    return PropGet(PROP_SLOT_GUILD) ? GuildCliGetOwnGuildId() : 0;
}

bool CharAvHasOwnNameOverride () {
    return CharAvReady() && CharCliGetOwnNameOverride();
}

// The rank comes from the server: one outside the rank table shows no line.
CodedText CharAvGetTitleLine (unsigned playerId, bool bodyVariant) {
    if (!CharAvReady() || MissionCliUsesAlternateContent())
        return nullptr;
    const uint32_t                     rank  = CharCliPlayerGetTitleRank(playerId);
    const TArray<CharCliTitleRank *> & ranks = CharCliContextGet()->quest.titleRanks;
    if (!rank || rank >= ranks.Count() || !ranks[rank])
        return nullptr;
    return CharCliGetTitleRankName(rank, bodyVariant, true);
}

// Skill ids come from the server. The skill table carries no animation
// groups or trail classes: those skills play the table's animations.
bool CharAvGetSkill (uint32_t skill, AvSkillInfo * out) {
    *out = {};
    if (skill >= SKILLS)
        return false;
    const ConstSkillData & data = *ConstSkillGetData(skill);
    out->type       = data.type;
    out->flags      = data.flags;
    out->activation = data.activation;
    out->nameTextId = data.nameTextId;
    out->effect     = data.effects[0] != SKILL_EFFECT_NONE ? data.effects[0] : 0;
    return true;
}

bool CharAvIsObserver () {
    return CharAvReady() && MissionCliIsObserver();
}

// The hands are the first two equipment slots (and positions).
uint32_t CharAvGetHeldItem (unsigned agent, unsigned hand) {
    const CharCliChar * character = CharAvReady() ? CharCliAgentGetChar(agent) : nullptr;
    return character && hand < 2 ? character->m_equipped[hand] : 0;
}

bool CharAvGetPlayerLook (unsigned agent, AvCharLook * out) {
    *out = {};
    if (!CharAvReady() || !CharCliAgentGetChar(agent) || !CharCliAgentHasRecord(agent))
        return false;
    out->appearance = CharCliAgentGetPlayerAppearance(agent);
    for (unsigned slot = 0; slot < AV_LOOK_SLOTS; ++slot) {
        out->equipment[slot] = CharCliAgentGetEquipmentItem(agent, slot);
        out->colors[slot]    = CharCliAgentGetEquipmentColor(agent, slot);
    }
    return out->appearance != 0;
}

bool CharAvGetMarker (unsigned markerId, AvMarkerPoint * out) {
    CharCliMarker marker;
    const bool    found = CharAvReady() && CharCliGetMarker(markerId, &marker);
    *out                = found ? AvMarkerPoint{ marker.x, marker.y, marker.plane, marker.w } : AvMarkerPoint{};
    return found;
}

constexpr AvCharHost CHAR_AV_HOST = {
    CharAvGetMap,          CharAvGetOwnPlayer,    CharAvGetClass,     CharAvPartyHasPlayer,
    CharAvPartyHasHenchman, CharAvPartyHasHero,   CharAvHasDisplay,   CharAvGetAllegiance,
    CharAvGetMissionFlags, CharAvGetTeamCount,    CharAvGetTeamColor, CharAvGetPlayerNameWord,
    CharAvGetName,         CharAvGetGuildTag,     CharAvTestGuildFlag, CharAvGetGuildCountWord,
    CharAvGetOwnGuildId,   CharAvHasOwnNameOverride, CharAvGetTitleLine, CharAvGetSkill,
    AvStreakClassFromTable, CharAvIsObserver, CharAvGetHeldItem, CharAvGetPlayerLook,
    PrefGetEnum,           CharAvGetGuildCape,    MissionCliGetMissionId, CharAvUsesAlternateContent,
    CharAvGetMissionWord,  PrefGetFlag,           CharCliSelectAgents, CharAvGetMarker,
};

} // namespace

void CharCliAvHostRegister (bool on) {
    AvCharSetHost(on ? &CHAR_AV_HOST : nullptr);
}

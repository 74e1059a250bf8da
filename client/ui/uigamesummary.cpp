// The current character's summary: parsed from the account's list when the
// character enters the game, refreshed from the game state whenever the
// character leaves a map, and sent to the authentication server when that
// changed what the pre-game screens show, or when the account's list does
// not hold the character yet.

#include "client/ui/uigame_local.h"

#include "base/rtl/log.h"
#include "client/char/charcli.h"
#include "client/guild/guildcli.h"
#include "client/mission/mscli.h"
#include "client/net/cli/gcapi.h"
#include "client/present/av.h"
#include "client/present/cps.h"
#include "client/ui/char/uichsummary.h"

#include <cstring>

namespace {

constexpr unsigned UISUM_PROFESSION_SLOT  = 3;
constexpr unsigned UISUM_PROFESSION_LAST  = 10;
constexpr unsigned UISUM_MAP_TYPE_HALL    = 4;
constexpr unsigned UISUM_GUILD_HALL_RANK  = 40;
constexpr unsigned UISUM_OWN_GUILD        = 0;
constexpr unsigned UISUM_BYTES_MAX        = 64;

UiCharSummary s_summary;

// The composite is built from what the server sent: a summary it cannot
// describe is not uploaded.
bool UiSumIsValid (const CpsSummary & cps) {
    if (CharCliAppearanceSlotUnpack(UISUM_PROFESSION_SLOT, cps.appearance) > UISUM_PROFESSION_LAST) {
        LogPrintf(LOG_ERROR, "Character summary profession invalid");
        return false;
    }
    for (unsigned i = 0; i < cps.count; ++i)
        if (!CpsIsItemComposite(cps.composites[i])) {
            LogPrintf(LOG_ERROR, "Character summary item invalid");
            return false;
        }
    return true;
}

// The guild hall the player stands in, as its 16-byte key; false elsewhere.
bool UiSumGuildHallKey (uint8_t key[UI_CHAR_SUMMARY_LOCATION_BYTES]) {
    if (MissionCliGetMissionType() != UISUM_MAP_TYPE_HALL)
        return false;
    if (GuildCliGetGuildStatus(UISUM_OWN_GUILD) < UISUM_GUILD_HALL_RANK || GuildCliGetHallMissionId() == GUILD_HALL_NONE
        || GuildCliIsGuildFlag2(UISUM_OWN_GUILD))
        return false;
    const uint8_t * location = GuildCliGetHallLocation();
    if (!location)
        return false;
    memcpy(key, location, UI_CHAR_SUMMARY_LOCATION_BYTES);
    return true;
}

} // namespace

bool UiGameParseSummary (unsigned bytes, const void * data) {
    return s_summary.Parse(bytes, data, nullptr);
}

uint32_t UiGameSummaryMap () {
    return s_summary.mapId;
}

void UiGameSummaryKey (uint32_t key[4]) {
    memcpy(key, s_summary.location, UI_CHAR_SUMMARY_LOCATION_BYTES);
}

void UiGameUploadSummary (uint32_t map, uint32_t value) {
    CpsSummary cps;
    if (!CpsGetSummary(nullptr, &cps) || !UiSumIsValid(cps))
        return;
    uint8_t key[UI_CHAR_SUMMARY_LOCATION_BYTES] = {};
    bool    updateLocation = true;
    if (map == UI_TRAVEL_MAP_NONE) {
        map = MissionCliGetMissionId();
        if (map == UI_TRAVEL_MAP_NONE)
            return;
        value          = MissionCliGetItemRefreshValue();
        updateLocation = MissionCliGetMap() != MISSION_MAP_GAME && MissionCliGetMissionType() != 0;
        UiSumGuildHallKey(key);
    }
    unsigned primary = 0, secondary = 0;
    if (!AvGetCharProfessions(CharCliAgentGetControlled(), &primary, &secondary))
        secondary = s_summary.secondaryProfession;
    uint32_t ids[CPS_SUMMARY_ITEMS], colours[CPS_SUMMARY_ITEMS], flags[CPS_SUMMARY_ITEMS];
    const unsigned count = cps.count < CPS_SUMMARY_ITEMS ? cps.count : CPS_SUMMARY_ITEMS;
    for (unsigned i = 0; i < count; ++i) {
        ids[i]     = cps.composites[i];
        colours[i] = cps.dyes[i];
        flags[i]   = cps.dyeBytes[i];
    }
    const bool changed = s_summary.Set(CharCliOwnPlayerHasFlag800() != 0, updateLocation, map, value, key,
                                       cps.appearance, s_summary.chapter, count, ids, colours, flags, secondary,
                                       s_summary.level, s_summary.showCostume != 0);
    // A character made in this session is in the account's list only once a
    // summary of it is stored: its first is sent even when unchanged.
    GcCharacterEntry listed;
    if (!changed && GcApiFindCharacter(MissionCliGetPlayerName(), &listed))
        return;
    TArray<uint8_t> bytes;
    s_summary.Write(&bytes);
    if (bytes.Count() > UISUM_BYTES_MAX)
        return;
    GcApiSetCharacterSummary(MissionCliGetPlayerName(), MissionCliGetCharacterId(), bytes.Count(), bytes.Ptr());
}

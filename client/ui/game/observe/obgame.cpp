// The observe-table entry as the observer windows read it, and what follows
// from it: the category, its name and the entry's icon.

#include "client/ui/game/observe/oblocal.h"

#include "client/const/constaccount.h"
#include "client/const/constmission.h"

namespace {

constexpr unsigned OB_TEXT_CATEGORY_EVENTS = 2663;
constexpr unsigned OB_TEXT_EVENT_NUMBER    = 2670;
constexpr unsigned OB_TEXT_NONE            = 100298;
constexpr uint32_t OB_PREF_FLAG_CATEGORY   = 27;
constexpr uint32_t OB_SUBTYPE_EVENT_LAST   = 24;

// Categories of game types 1 to 9.
constexpr unsigned s_typeCategory[] = { 7, 3, 4, 5, 8, 9, 6, 2, 1 };
constexpr unsigned OB_TYPE_CATEGORY_LAST = 9;

} // namespace

ObGame ObGameRead (const MissionObserveGame & entry) {
    ObGame game    = {};
    game.key       = entry.gameKey;
    game.missionId = entry.values16[0];
    game.minutes   = entry.values16[1];
    game.type      = entry.values8[0];
    game.subtype   = entry.values8[1];
    game.teamMode  = entry.teamCount;
    for (unsigned n = 0; n < MISSION_OBSERVE_TEAMS; ++n) {
        const MissionObserveTeam & in = entry.teams[n];
        game.teams[n] = { in.field1, in.flag1 != 0, in.fields, in.name };
    }
    return game;
}

bool ObGameFind (uint32_t key, ObGame * game) {
    const MissionObserveGame * entry = MissionCliFindObserveGame(key);
    if (entry)
        *game = ObGameRead(*entry);
    return entry != nullptr;
}

unsigned ObGameCategory (uint32_t type, uint32_t subtype) {
    if (type == 0)
        return subtype == 0 ? 10 : subtype <= OB_SUBTYPE_EVENT_LAST ? 0 : 12;
    return type <= OB_TYPE_CATEGORY_LAST ? s_typeCategory[type - 1] : 13;
}

CodedText ObGameCategoryName (unsigned category, const ObGame & game) {
    if (category == 0)
        return TextEncode(OB_TEXT_CATEGORY_EVENTS);
    if (category >= OB_CATEGORY_MAPPED_TERM && category <= 12) {
        const unsigned text = ConstObserveGetEventTextId(game.subtype);
        return text != OB_TEXT_NONE ? TextEncode(text)
                                    : TextEncodeParams(OB_TEXT_EVENT_NUMBER, { { TEXT_PARAM_NUMBER_FIRST, game.subtype } });
    }
    // Game types from 10 on have no category name.
    if (game.type >= OBSERVE_CATEGORIES)
        return TextEncode(3);
    return TextEncode(ConstObserveGetCategoryNameTextId(game.type));
}

bool ObCategoryPrefFlag (unsigned category, unsigned * flag) {
    if (category > OB_CATEGORY_PREF_LAST)
        return false;
    *flag = OB_PREF_FLAG_CATEGORY + category;
    return true;
}

bool ObGameIsSpecialEvent (const ObGame & game) {
    return game.subtype >= 1 && game.subtype <= OB_SUBTYPE_EVENT_LAST;
}

bool ObGameIcon (const ObGame & game, unsigned * icon) {
    switch (game.subtype) {
        case 1:  *icon = 22; return true;
        case 2:  *icon = 23; return true;
        case 3:  *icon = 24; return true;
        case 13: *icon = 29; return true;
        case 14: *icon = 28; return true;
    }
    if (game.subtype >= 4 && game.subtype <= 12) {
        *icon = game.subtype;
        return true;
    }
    // The mission comes from the server: an unknown one has no icon.
    if (game.missionId >= MISSIONS)
        return false;
    const ConstMissionClientData & mission = ConstMissionGetClientData(game.missionId);
    if (mission.mapType == 3)
        *icon = 0;
    else if (mission.mapType == 16)
        *icon = 30;
    else if (game.missionId == 75)
        *icon = 3;
    else if (mission.observerValue == 0)
        return false;
    else
        *icon = mission.observerValue <= 6 ? 1 : 2;
    return true;
}

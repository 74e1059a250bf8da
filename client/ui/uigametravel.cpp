// Travel: the record of the last request, the choice of the first map when a
// character enters the game, and the request itself, sent to the game server
// while connected to one and to the authentication server otherwise.

#include "client/ui/uigame_local.h"

#include "client/const/constmission.h"
#include "client/friend/friend.h"
#include "client/mission/mscli.h"
#include "client/mission/mscliserver.h"
#include "client/net/cli/gcapi.h"
#include "client/param/param.h"
#include "client/party/partycli.h"
#include "client/ui/dialog/dlgnetcancel.h"
#include "client/ui/uiapi.h"
#include "engine/frame/frdraw.h"
#include "net/gamelib/gmterritory.h"

#include <cstring>

namespace {

constexpr uint32_t UITRAVEL_MAP_FIRST      = 0;
constexpr uint32_t UITRAVEL_MAP_ATTRIBUTES = 549;
constexpr uint32_t UITRAVEL_MAP_TYPE_NONE  = 21;  // not a destination
constexpr unsigned UITRAVEL_DEFAULT_GAME   = 1;

UiTravelRecord s_travel = UiTravelNone();

bool UiTravelKeyIsZero (const uint32_t key[4]) {
    return !(key[0] | key[1] | key[2] | key[3]);
}

UiTravelRecord UiTravelChoose (uint32_t map, const uint32_t key[4], bool parsed) {
    if (map != UI_TRAVEL_MAP_NONE)
        return UiTravelByMap(map);
    if (!UiTravelKeyIsZero(key))
        return UiTravelByKey(key);
    if (ParamGetFlag(PARAM_FLAG_RESETMAP))
        return UiTravelByMap(UITRAVEL_MAP_FIRST);
    const unsigned startMap = ParamGetValue(PARAM_VALUE_MAP);
    if (startMap && startMap != UI_TRAVEL_MAP_NONE)
        return UiTravelByMap(startMap);
    if (!parsed)
        return UiTravelByMap(UITRAVEL_MAP_FIRST);
    uint32_t summaryKey[4];
    UiGameSummaryKey(summaryKey);
    if (!UiTravelKeyIsZero(summaryKey))
        return UiTravelByKey(summaryKey);
    // The summary comes from the server: a map beyond the table is left to
    // the destination check.
    const uint32_t summaryMap = UiGameSummaryMap();
    if (summaryMap >= MISSIONS)
        return UiTravelByMap(summaryMap);
    unsigned territory = 0, language = 0;
    UiGetPreferredDistrict(summaryMap, &territory, &language);
    if (TerritoryIsCompatible((unsigned) GcApiGetHomeTerritory(), territory))
        return UiTravelByDistrict(0, (int32_t) language, summaryMap, (int32_t) territory);
    return UiTravelByMap(summaryMap);
}

void UiTravelRequestTransfer (const UiTravelRecord & record) {
    switch (record.kind) {
        case UI_TRAVEL_BY_KEY: MissionCliRequestMap(record.map, record.key); break;
        case UI_TRAVEL_BY_DISTRICT:
            MissionCliRedirect(MissionCliGetGameKind(record.map, MissionCliGetMapKindFlag(record.map)), record.map,
                               record.territory, record.district, (uint32_t) record.language);
            break;
        case UI_TRAVEL_DEFAULT:
            MissionCliRedirect(UITRAVEL_DEFAULT_GAME, UITRAVEL_MAP_FIRST, UI_TRAVEL_TERRITORY_ANY, 0,
                               (uint32_t) UI_TRAVEL_LANGUAGE_ANY);
            break;
    }
}

} // namespace

UiTravelRecord UiTravelNone () {
    return { {}, 0, UI_TRAVEL_LANGUAGE_ANY, UI_TRAVEL_MAP_NONE, UI_TRAVEL_TERRITORY_ANY, UI_TRAVEL_NONE };
}

UiTravelRecord UiTravelByKey (const uint32_t key[4]) {
    UiTravelRecord record = UiTravelNone();
    memcpy(record.key, key, sizeof(record.key));
    record.kind = UI_TRAVEL_BY_KEY;
    return record;
}

UiTravelRecord UiTravelByMap (uint32_t map) {
    UiTravelRecord record = UiTravelNone();
    record.map  = map;
    record.kind = UI_TRAVEL_BY_DISTRICT;
    return record;
}

UiTravelRecord UiTravelByDistrict (uint32_t district, int32_t language, uint32_t map, int32_t territory) {
    UiTravelRecord record = UiTravelByMap(map);
    record.district  = district;
    record.language  = language;
    record.territory = territory;
    return record;
}

const UiTravelRecord & UiGameGetTravel () {
    return s_travel;
}

void UiGameTravel (FrameId game, const UiTravelRecord & record, unsigned flag) {
    if (FrameGetChild(game, UI_GAME_CHILD_PREGAME))
        FrameFreeModelCache();
    s_travel = record;
    if (record.kind == UI_TRAVEL_NONE)
        return;
    if (MissionCliIsConnected() && !MissionCliIsObserver() && !MissionCliIsFlaggedInstance()) {
        switch (record.kind) {
            case UI_TRAVEL_BY_KEY: PartyCliTravelToGuid((const uint8_t *) record.key, flag); break;
            case UI_TRAVEL_BY_DISTRICT:
                PartyCliTravelToMap(record.map, (unsigned) record.territory, record.district,
                                    (unsigned) record.language, flag);
                break;
            case UI_TRAVEL_DEFAULT: PartyCliTravelReturn(flag); break;
        }
        return;
    }
    UiGameReplaceChild(game, UI_GAME_CHILD_TRAVEL_WAIT);
    FrameCreate(game, 0, UI_GAME_CHILD_TRAVEL_WAIT, DlgNetCancelProc, nullptr, nullptr);
    UiGameEnableScreens(game, false);
    UiTravelRequestTransfer(record);
}

void UiGameEnterGame (FrameId game, uint32_t map, const uint32_t key[4], uint32_t friendStatus, unsigned summaryBytes,
                      const void * summary) {
    UiGameBroadcastSession(1);
    FriendSetStatus(friendStatus == UI_GAME_FRIEND_ENTER ? UI_GAME_FRIEND_ONLINE : friendStatus);
    const bool     parsed = summary && UiGameParseSummary(summaryBytes, summary);
    UiTravelRecord record = UiTravelChoose(map, key, parsed);
    if (record.kind == UI_TRAVEL_BY_DISTRICT
        && (record.map >= MISSIONS || ConstMissionGetClientData(record.map).mapType == UITRAVEL_MAP_TYPE_NONE))
        record = UiTravelByMap(UITRAVEL_MAP_FIRST);
    UiGameTravel(game, record, 0);
}

bool UiGameOnTravelMsg (FrameId game, unsigned msgId, const void * msg) {
    switch (msgId) {
        case UI_MSG_ATTRIB_FRAME_NOTIFY: UiGameTravel(game, UiTravelByMap(UITRAVEL_MAP_ATTRIBUTES), 1); return true;
        case UI_MSG_TRAVEL_GUILD_HALL: UiGameTravel(game, UiTravelByKey((const uint32_t *) msg), 1); return true;
        case UI_MSG_PARTY_SPAWNED_NOTIFY: {
            const uint32_t map = MissionCliGetPlayerMapId();
            if (map != UI_TRAVEL_MAP_NONE)
                UiGameTravel(game, UiTravelByMap(map), 0);
            return true;
        }
        case UI_MSG_TRAVEL_TO_MISSION: {
            UiTravelRecord record = UiTravelNone();
            record.kind           = UI_TRAVEL_DEFAULT;
            UiGameTravel(game, record, 1);
            return true;
        }
        case UI_MSG_TRAVEL_REQUEST: {
            const UiMsgTravelRequest & request = *(const UiMsgTravelRequest *) msg;
            UiGameTravel(game,
                         UiTravelByDistrict(request.district, (int32_t) request.language, request.map,
                                            request.territory),
                         1);
            return true;
        }
    }
    return false;
}

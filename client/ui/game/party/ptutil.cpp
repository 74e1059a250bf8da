#include "client/ui/game/party/ptutil.h"

#include "base/rtl/error.h"
#include "client/char/charcli.h"
#include "client/const/constmission.h"
#include "client/mission/mscli.h"
#include "client/mission/mscliserver.h"
#include "client/net/cli/gcapi.h"
#include "client/party/partycli.h"
#include "client/present/av.h"
#include "client/ui/game/party/pt_local.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

constexpr uint32_t PT_MISSION_FLAG_NO_FORMATION = 0x80000;
constexpr uint32_t PT_MISSION_FLAG_NO_ENTER     = 0x1000000;
constexpr unsigned PT_TEXT_NUMBERED_PARTY       = 2655;
constexpr unsigned PT_TEXT_NO_CATEGORY          = 100298;
constexpr float    PT_FIT_MIN_WIDTH             = 200;
constexpr float    PT_FIT_EMPTY_HEIGHT          = 50;
constexpr float    PT_FIT_FRAME_HEIGHT          = 100;  // the frame around a list's content

constexpr unsigned s_enterTypes[]       = { 0, 1, 4, 5, 6, 7, 8, 9, 11, 12, 15 };
constexpr unsigned s_searchOrder[]      = { 1, 2, 0, 4, 3 };
constexpr unsigned s_searchTextIds[]    = { 57782, 57784, 57785, 57786, 57833 };
constexpr unsigned s_partyMemberMsgs[]  = {
    UI_MSG_PARTY_MEMBER_ADDED, UI_MSG_PARTY_MEMBER_REMOVED, UI_MSG_PARTY_MEMBER_CHANGED, UI_MSG_PARTY_HERO_ADDED,
    UI_MSG_PARTY_HERO_REMOVED, UI_MSG_PARTY_PLAYER_ADDED,   UI_MSG_PARTY_PLAYER_REMOVED, UI_MSG_PARTY_MISSION_PLAYER,
};

constexpr uint32_t PT_HERO_KEY_LIMIT = 0xFFFF;

} // namespace

bool PtCanFormParty () {
    return !(MissionCliGetMissionFlags() & PT_MISSION_FLAG_NO_FORMATION);
}

bool PtHasEnterButton () {
    const unsigned type = MissionCliGetMissionType();
    return std::find(std::begin(s_enterTypes), std::end(s_enterTypes), type) != std::end(s_enterTypes)
        && !(MissionCliGetMissionFlags() & PT_MISSION_FLAG_NO_ENTER);
}

bool PtIsBattleOutpost () {
    const unsigned type = MissionCliGetMissionType();
    return (type == PT_MISSION_TYPE_BATTLE || type == PT_MISSION_TYPE_TOURNAMENT) && MissionCliGetMap() == MISSION_MAP_OUTPOST;
}

bool PtInTerritory2 () {
    return GcApiGetTerritory() == 2;
}

unsigned PtGetPartySize (unsigned partyIndex) {
    return PtGetPartySizeWithoutHenchmen(partyIndex) + PartyCliGetHenchmanCount(partyIndex);
}

unsigned PtGetPartySizeWithoutHenchmen (unsigned partyIndex) {
    return PartyCliGetPlayerCount(partyIndex) + PartyCliGetHeroCount(partyIndex)
         + PartyCliGetExtraMemberCount(partyIndex);
}

unsigned PtGetMinPartySize () {
    return ConstMissionGetClientData(MissionCliGetMissionId()).partyValue0;
}

unsigned PtGetMaxPartySize () {
    return ConstMissionGetClientData(MissionCliGetMissionId()).partyValue1;
}

unsigned PtGetMaxPlayers () {
    return ConstMissionGetClientData(MissionCliGetMissionId()).partyValue2;
}

CodedText PtGetLeaderName (unsigned partyIndex) {
    const PartyPlayer * leader = PartyCliGetPlayer(partyIndex, 0);
    PT_ASSERT_NAMED(leader, "leader");
    return CharCliPlayerGetName(leader->playerId);
}

// The number is the rank an account or guild party carries.
CodedText PtGetPartyDisplayName (unsigned partyId) {
    const CodedText name   = MissionCliGetPartyName(partyId);
    const uint32_t  number = MissionCliGetPartyRank(partyId);
    if (!number)
        return name;
    return TextEncodeParams(PT_TEXT_NUMBERED_PARTY, { { TEXT_PARAM_NUMBER_FIRST, number },
                                                      { TEXT_PARAM_CODED_FIRST, name } });
}

bool PtCanInviteAgent (uint32_t agent, uint32_t * playerId) {
    const uint32_t player = AvGetCharPlayerId(agent);
    if (playerId)
        *playerId = player;
    unsigned index = 0;
    if (player)
        return !PartyCliFindPlayer(0, player, &index) && !PartyCliIsPlayerInvited(player);
    return AvGetCharClassFlag4(agent) && !PartyCliFindHenchman(0, agent, &index);
}

unsigned PtSearchCategoryAt (unsigned position) {
    return position < std::size(s_searchOrder) ? s_searchOrder[position] : PT_SEARCH_CATEGORY_OTHER;
}

int PtSearchCategoryIndex (unsigned category) {
    for (unsigned i = 0; i < std::size(s_searchOrder); ++i)
        if (s_searchOrder[i] == category)
            return (int) i;
    return PT_SEARCH_CATEGORY_ABSENT;
}

unsigned PtSearchCategoryTextId (unsigned category) {
    return category < std::size(s_searchTextIds) ? s_searchTextIds[category] : PT_TEXT_NO_CATEGORY;
}

uint32_t PtPackHeroKey (uint32_t playerId, uint32_t heroAgentId) {
    PT_ASSERT_NAMED(playerId < PT_HERO_KEY_LIMIT, "playerId < 0xFFFF");
    PT_ASSERT_NAMED(heroAgentId < PT_HERO_KEY_LIMIT, "heroAgentId < 0xFFFF");
    return playerId << 16 | heroAgentId;
}

void PtUnpackHeroKey (uint32_t key, uint32_t * playerId, uint32_t * heroAgentId) {
    if (playerId)
        *playerId = key >> 16;
    if (heroAgentId)
        *heroAgentId = key & 0xFFFF;
}

bool PtIsHeroKeyId (uint32_t id) {
    return id < PT_HERO_KEY_LIMIT;
}

bool PtIsPartyMemberMsg (unsigned msgId) {
    return std::find(std::begin(s_partyMemberMsgs), std::end(s_partyMemberMsgs), msgId) != std::end(s_partyMemberMsgs);
}

void PtRegisterMemberChangeMsgs (FrameId frameId) {
    for (unsigned msgId : { UI_MSG_PARTY_MEMBER_ADDED, UI_MSG_PARTY_MEMBER_REMOVED, UI_MSG_PARTY_HERO_ADDED,
                            UI_MSG_PARTY_HERO_REMOVED, UI_MSG_PARTY_PLAYER_ADDED, UI_MSG_PARTY_PLAYER_REMOVED })
        FrameRegisterMsg(frameId, msgId);
}

void PtRegisterPartyMemberMsgs (FrameId frameId) {
    for (unsigned msgId : s_partyMemberMsgs)
        FrameRegisterMsg(frameId, msgId);
}

uint32_t PtAgentTextFlags (FrameId frameId) {
    uint32_t flags = FrameTestStyles(frameId, 0x1000) ? 0x469000 : 0x468000;
    if (FrameTestStyles(frameId, 0x2000))
        flags |= 0x100000;
    if (FrameTestStyles(frameId, 0x4000))
        flags |= 0x200000;
    return flags;
}

void PtFitToContent (FrameId frameId) {
    float contentHeight = PT_FIT_EMPTY_HEIGHT;
    for (auto [code, msgId] : { std::pair{ PT_FRAME_CHILD_FORMATION, 71u }, std::pair{ PT_FRAME_CHILD_OBSERVE, 70u } }) {
        const FrameId child = FrameGetChild(frameId, code);
        if (!child)
            continue;
        float listHeight = 0;
        FrameSendMsg(child, msgId, nullptr, &listHeight);
        contentHeight = FrameMeasure(child, { 0, 0 }).y - listHeight + PT_FIT_FRAME_HEIGHT;
        break;
    }
    FrameSetDefaultSize(frameId, { (int) MathRoundUnsigned(PT_FIT_MIN_WIDTH), (int) MathRoundUnsigned(contentHeight) });
    MathVec2 size;
    FrameGetLayoutInfo(frameId, nullptr, &size, nullptr, nullptr);
    if (size.x <= 0)
        return;
    const MathVec2 measured = FrameMeasure(frameId, { size.x, 0 });
    FrameSetSize(frameId, { std::max(measured.x, PT_FIT_MIN_WIDTH), std::max(measured.y, contentHeight) });
}

// The score entries and the team parties of a game. Info for a party the
// server never registered, or of a kind the party does not have, is logged
// and dropped; a party whose info has not arrived yet is named by its own
// name and has rank and rating 0.

#include "client/mission/mscli_local.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "base/rtl/time.h"
#include "engine/frame/frame.h"
#include "engine/text/text.h"

namespace {

constexpr unsigned MS_SCORE_TEXT_CHARS    = 122;
constexpr unsigned MS_TEAM_GUILD_CHARS    = 32;
constexpr unsigned MS_TEAM_TAG_CHARS      = 6;
constexpr unsigned MS_TEAM_TAG_KEPT_CHARS = 5;
constexpr unsigned MS_REGION_UNKNOWN      = 7;
constexpr unsigned MS_STRING_UNKNOWN_PARTY = 3;
constexpr unsigned MS_STRING_ACCOUNT_PARTY = 8;
constexpr unsigned MS_STRING_GUILD_PARTY   = 2654;
constexpr unsigned MS_STRING_NAMED_PARTY   = 2656;

struct MsScoreMsg {
    uint32_t msgId;
    uint32_t team;
    uint32_t flags;
    uint32_t limit;
    wchar_t  text1[MS_SCORE_TEXT_CHARS];
    uint32_t number1;
    wchar_t  text2[MS_SCORE_TEXT_CHARS];
    uint32_t number2;
    uint32_t byte1;
    uint32_t byte2;
};

struct MsScoreTeamMsg {
    uint32_t msgId;
    uint32_t team;
    uint32_t value;
};

struct MsTeamPartyMsg {
    uint32_t msgId;
    uint32_t partyId;
    uint32_t token;
    uint32_t flags;
    uint32_t colour;
    uint32_t region;
    wchar_t  name[MISSION_TEAM_NAME_CHARS];
};

struct MsTeamAccountMsg {
    uint32_t msgId;
    uint32_t partyId;
    uint32_t rank;
    uint32_t rating;
    wchar_t  name[MISSION_TEAM_NAME_CHARS];
};

struct MsTeamGuildMsg {
    uint32_t msgId;
    uint32_t partyId;
    uint32_t cape[7];
    uint32_t rank;
    uint32_t rating;
    wchar_t  name[MS_TEAM_GUILD_CHARS];
    wchar_t  tag[MS_TEAM_TAG_CHARS];
};
#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(MsScoreMsg) == 520);
STATIC_ASSERT(sizeof(MsTeamGuildMsg) == 120);
#endif

MissionScoreTeamTables & MsScoreTeams () {
    return MissionCliGetContext()->scoreTeams;
}

void MsScoreFree (MsScore * score) {
    if (!score)
        return;
    MemFree((void *) score->view.headline);
    MemFree((void *) score->view.mainText);
    MemFree(score);
}

MsScore * MsScoreFind (uint32_t team) {
    const MissionScoreTeamTables & tables = MsScoreTeams();
    return team < tables.scores.Count() ? tables.scores[team] : nullptr;
}

void MsTeamPartyFree (MsTeamParty * party) {
    MemFree(party->accountInfo);
    MemFree(party->guildInfo);
    MemFree(party);
}

const MsTeamParty * MsTeamLookup (unsigned partyId) {
    const MissionScoreTeamTables & tables = MsScoreTeams();
    return partyId < tables.byPartyId.Count() ? tables.byPartyId[partyId] : nullptr;
}

const MsTeamParty * MsTeamGet (unsigned partyId) {
    ASSERT(MissionCliGetContext()->map == MISSION_MAP_GAME);
    return MsTeamLookup(partyId);
}

// The registered party of an info message that carries the given flag.
MsTeamParty * MsTeamInfoTarget (uint32_t msgId, uint32_t partyId, uint32_t flag) {
    MsTeamParty * party = (MsTeamParty *) MsTeamLookup(partyId);
    if (!party || !(party->flags & flag)) {
        LogPrintf(LOG_ERROR, "Mission message %u: party %u unknown or of another kind", msgId, partyId);
        return nullptr;
    }
    return party;
}

} // namespace

MissionScoreTeamTables::~MissionScoreTeamTables () {
    Clear();
}

void MissionScoreTeamTables::Clear () {
    for (MsScore * score : scores)
        MsScoreFree(score);
    scores.SetCount(0);
    for (MsTeamParty * party : teams)
        MsTeamPartyFree(party);
    teams.SetCount(0);
    byPartyId.SetCount(0);
}

int MsScoreOnSet (const void * record, void *) {
    const MsScoreMsg &       msg    = *(const MsScoreMsg *) record;
    MissionScoreTeamTables & tables = MsScoreTeams();
    MsGrowNull(&tables.scores, msg.team);
    MsScoreFree(tables.scores[msg.team]);

    MsScore * score = (MsScore *) MEM_ALLOC_ZERO(sizeof(MsScore));
    score->view     = { msg.flags,          msg.limit,   StrDup(msg.text1), msg.number1,
                        StrDup(msg.text2), msg.number2, msg.byte1,         msg.byte2 };
    if (msg.flags & MISSION_SCORE_COUNTDOWN) {
        score->view.flags |= MISSION_SCORE_RUNNING;
        score->base = TimeGetMs();
    }
    tables.scores[msg.team] = score;

    MissionScoreView sent    = { msg.flags, msg.limit, msg.text1, msg.number1, msg.text2, msg.number2, msg.byte1,
                                 msg.byte2 };
    UiMsgMissionScore payload = { msg.team, &sent };
    FrameBroadcastMsg(UI_MSG_MISSION_SCORE_CHANGED, &payload, nullptr);
    return 1;
}

int MsScoreOnRemove (const void * record, void *) {
    const MsScoreTeamMsg & msg = *(const MsScoreTeamMsg *) record;
    if (MsScore * score = MsScoreFind(msg.team)) {
        MsScoreFree(score);
        MsScoreTeams().scores[msg.team] = nullptr;
    }
    uint32_t team = msg.team;
    FrameBroadcastMsg(UI_MSG_MISSION_SCORE_REMOVED, &team, nullptr);
    return 1;
}

int MsScoreOnResume (const void * record, void *) {
    const MsScoreTeamMsg & msg   = *(const MsScoreTeamMsg *) record;
    MsScore *              score = MsScoreFind(msg.team);
    if (score && (score->view.flags & MISSION_SCORE_COUNTDOWN) && !(score->view.flags & MISSION_SCORE_RUNNING)) {
        score->base = TimeGetMs() - score->base;
        score->view.flags |= MISSION_SCORE_RUNNING;
    }
    return 1;
}

int MsScoreOnPause (const void * record, void *) {
    const MsScoreTeamMsg & msg   = *(const MsScoreTeamMsg *) record;
    MsScore *              score = MsScoreFind(msg.team);
    if (score && (score->view.flags & MISSION_SCORE_COUNTDOWN) && (score->view.flags & MISSION_SCORE_RUNNING)) {
        score->base = msg.value;
        score->view.flags &= ~MISSION_SCORE_RUNNING;
    }
    return 1;
}

uint32_t MissionCliGetScoreTime (unsigned team) {
    const MsScore * score = MsScoreFind(team);
    if (!score || !(score->view.flags & MISSION_SCORE_COUNTDOWN))
        return 0;
    return MsCountdown(score->view.flags, MISSION_SCORE_RUNNING, score->base, score->view.limit);
}

int MsTeamOnParty (const void * record, void *) {
    const MsTeamPartyMsg &   msg    = *(const MsTeamPartyMsg *) record;
    MissionScoreTeamTables & tables = MsScoreTeams();
    if (MsTeamLookup(msg.partyId)) {
        LogPrintf(LOG_ERROR, "Mission message %u: party %u registered twice", msg.msgId, msg.partyId);
        return 1;
    }
    MsTeamParty * party = (MsTeamParty *) MEM_ALLOC_ZERO(sizeof(MsTeamParty));
    party->teamToken    = msg.token;
    party->partyId      = msg.partyId;
    party->flags        = msg.flags;
    party->colour       = msg.colour;
    party->region       = msg.region;
    StrCopy(party->name, TextScreenLiteral(msg.name, "Team name", msg.msgId), MISSION_TEAM_NAME_CHARS);
    tables.teams.Add(party);
    MsGrowNull(&tables.byPartyId, msg.partyId);
    tables.byPartyId[msg.partyId] = party;
    return 1;
}

int MsTeamOnAccount (const void * record, void *) {
    const MsTeamAccountMsg & msg   = *(const MsTeamAccountMsg *) record;
    MsTeamParty *            party = MsTeamInfoTarget(msg.msgId, msg.partyId, TEAM_PARTY_FLAG_ACCOUNT);
    if (!party)
        return 1;
    if (!party->accountInfo)
        party->accountInfo = (MsTeamAccountInfo *) MEM_ALLOC_ZERO(sizeof(MsTeamAccountInfo));
    party->accountInfo->rank   = msg.rank;
    party->accountInfo->rating = msg.rating;
    StrCopy(party->accountInfo->name, TextScreenLiteral(msg.name, "Team account name", msg.msgId),
            MISSION_TEAM_NAME_CHARS);
    return 1;
}

int MsTeamOnGuild (const void * record, void *) {
    const MsTeamGuildMsg & msg   = *(const MsTeamGuildMsg *) record;
    MsTeamParty *          party = MsTeamInfoTarget(msg.msgId, msg.partyId, TEAM_PARTY_FLAG_GUILD);
    if (!party)
        return 1;
    if (!party->guildInfo)
        party->guildInfo = (MsTeamGuildInfo *) MEM_ALLOC_ZERO(sizeof(MsTeamGuildInfo));
    MsTeamGuildInfo * info = party->guildInfo;
    for (unsigned i = 0; i < 7; ++i)
        info->cape[i] = msg.cape[i];
    info->rank   = msg.rank;
    info->rating = msg.rating;
    StrCopy(info->name, TextScreenLiteral(msg.name, "Team guild name", msg.msgId), MS_TEAM_GUILD_CHARS);
    StrCopy(info->tag, TextScreenLiteral(msg.tag, "Team guild tag", msg.msgId), MS_TEAM_TAG_KEPT_CHARS + 1);
    return 1;
}

const MsTeamParty * MsTeamFind (uint32_t token) {
    for (const MsTeamParty * party : MsScoreTeams().teams)
        if (party->teamToken == token)
            return party;
    return nullptr;
}

unsigned MissionCliGetTeamCount () {
    ASSERT(MissionCliGetContext()->map == MISSION_MAP_GAME);
    return MsScoreTeams().teams.Count();
}

void MissionCliEnumTeamTokens (TArray<uint32_t> * tokens) {
    ASSERT(MissionCliGetContext()->map == MISSION_MAP_GAME);
    for (const MsTeamParty * party : MsScoreTeams().teams)
        tokens->Add(party->teamToken);
}

unsigned MissionCliGetTeamPartyId (uint32_t token, unsigned n) {
    ASSERT(MissionCliGetContext()->map == MISSION_MAP_GAME);
    for (const MsTeamParty * party : MsScoreTeams().teams)
        if (party->teamToken == token && n-- == 0)
            return party->partyId;
    return 0;
}

int MissionCliValidateTeam (uint32_t token) {
    return MsTeamFind(token) != nullptr;
}

const wchar_t * MissionCliGetPartyName (unsigned partyId) {
    const MsTeamParty * party = MsTeamGet(partyId);
    if (!party)
        return TextEncode(MS_STRING_UNKNOWN_PARTY);
    if ((party->flags & TEAM_PARTY_FLAG_ACCOUNT) && party->accountInfo)
        return TextEncodeParams(MS_STRING_ACCOUNT_PARTY, { { TEXT_PARAM_LITERAL_FIRST, party->accountInfo->name } });
    if ((party->flags & TEAM_PARTY_FLAG_GUILD) && party->guildInfo)
        return TextEncodeParams(MS_STRING_GUILD_PARTY, { { TEXT_PARAM_LITERAL_FIRST, party->guildInfo->name },
                                                         { TEXT_PARAM_LITERAL_FIRST + 1, party->guildInfo->tag } });
    return TextEncodeParams(MS_STRING_NAMED_PARTY, { { TEXT_PARAM_LITERAL_FIRST, party->name } });
}

unsigned MissionCliGetPartyTeamColor (unsigned partyId) {
    const MsTeamParty * party = MsTeamGet(partyId);
    return party ? party->colour : 0;
}

unsigned MissionCliGetPartyRegion (unsigned partyId) {
    const MsTeamParty * party = MsTeamGet(partyId);
    return party ? party->region : MS_REGION_UNKNOWN;
}

namespace {

// Rank and rating of an account or guild party whose info has arrived.
bool MsTeamRankRating (unsigned partyId, uint32_t * rank, uint32_t * rating) {
    const MsTeamParty * party = MsTeamGet(partyId);
    if (party && (party->flags & TEAM_PARTY_FLAG_ACCOUNT) && party->accountInfo) {
        *rank   = party->accountInfo->rank;
        *rating = party->accountInfo->rating;
        return true;
    }
    if (party && (party->flags & TEAM_PARTY_FLAG_GUILD) && party->guildInfo) {
        *rank   = party->guildInfo->rank;
        *rating = party->guildInfo->rating;
        return true;
    }
    return false;
}

} // namespace

uint32_t MissionCliGetPartyRank (unsigned partyId) {
    uint32_t rank, rating;
    return MsTeamRankRating(partyId, &rank, &rating) ? rank : 0;
}

uint32_t MissionCliGetPartyRating (unsigned partyId) {
    uint32_t rank, rating;
    return MsTeamRankRating(partyId, &rank, &rating) ? rating : 0;
}

const uint32_t * MissionCliGetPartyGuildInfo (unsigned partyId) {
    const MsTeamParty * party = MsTeamGet(partyId);
    if (!party || !(party->flags & TEAM_PARTY_FLAG_CAPE) || !party->guildInfo)
        return nullptr;
    return party->guildInfo->cape;
}

// Every message of a set is one the client receives from any game server;
// only its names and texts are hostile. Units below 10 stand in the middle
// of names, where a client that took them as they came would end or break
// the literal it makes of the name. Coded texts that do not decode are plain
// text where a coded text belongs.

#include "testing/world/worldtexts.h"
#include "testing/world/world.h"

#include "engine/text/text.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace {

enum : unsigned {
    WORLD_TEXTS_PLAYER          = 87,
    WORLD_TEXTS_PLAYER_AGENT    = 88,
    WORLD_TEXTS_FRAGMENT        = 92,
    WORLD_TEXTS_FROM_AGENT      = 94,
    WORLD_TEXTS_FROM_NAME       = 95,
    WORLD_TEXTS_FROM_PLAYER     = 96,
    WORLD_TEXTS_SPEECH          = 157,
    WORLD_TEXTS_OWN_GUILD       = 279,
    WORLD_TEXTS_ROSTER_READY    = 283,
    WORLD_TEXTS_GUILD_EVENT     = 286,
    WORLD_TEXTS_GUILD_RECORD    = 288,
    WORLD_TEXTS_INVITATION      = 290,
    WORLD_TEXTS_MEMBER          = 294,
};

constexpr uint32_t WORLD_TEXTS_CHANNEL  = 0;
// Players of the set, past those the room gives out.
constexpr uint32_t WORLD_TEXTS_MALLORY  = 12;
constexpr uint32_t WORLD_TEXTS_TRENT    = 13;
constexpr unsigned WORLD_TEXTS_VILLAGER_NAME = 1650;  // strings.txt

// The own guild, its leader's rank and a status that shows its cape and hall.
constexpr uint32_t WORLD_TEXTS_GUILD_ID     = 1;
constexpr uint32_t WORLD_TEXTS_GUILD_RANK   = 5;
constexpr uint32_t WORLD_TEXTS_GUILD_STATUS = 40;
constexpr uint32_t WORLD_TEXTS_NO_FACTION   = 4;
constexpr uint32_t WORLD_TEXTS_MEMBER_RANK  = 3;
constexpr uint32_t WORLD_TEXTS_INVITE_GUEST = 1;
constexpr uint32_t WORLD_TEXTS_EVENT_DATE   = 0x4000;
const uint8_t      WORLD_TEXTS_GUILD_GUID[16]  = { 0x51, 0x56, 0x47, 0x55, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
const uint8_t      WORLD_TEXTS_INVITE_GUID[16] = { 0x51, 0x56, 0x47, 0x55, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9 };

std::atomic<WorldTexts> s_worldTexts = WorldTexts::NONE;
std::atomic<bool>       s_worldTextsSent = false;

// The coded text of string 8 ("%str1%") with the line as its literal.
std::wstring WorldTextsLine (const std::wstring & line) {
    return std::wstring{ (wchar_t) (WORD_VALUE_BASE + 8), (wchar_t) (WORD_VALUE_BASE + TEXT_PARAM_LITERAL_FIRST) }
         + line + (wchar_t) TERM_INTERMEDIATE;
}

// A coded text naming one string.
std::wstring WorldTextsString (unsigned stringId) {
    return std::wstring(1, (wchar_t) (WORD_VALUE_BASE + stringId));
}

WorldRoomOut WorldTextsFragment (const std::wstring & coded) {
    return { { WORLD_TEXTS_FRAGMENT, 0 }, coded, {} };
}

// The texts of the outs below live as long as the run: the room sends them
// from its own thread later.
const wchar_t * WorldTextsKeep (const std::wstring & text) {
    static std::deque<std::wstring> s_kept;
    static std::mutex               s_lock;
    std::lock_guard<std::mutex>     lock(s_lock);
    s_kept.push_back(text);
    return s_kept.back().c_str();
}

std::vector<WorldRoomOut> WorldTextsPlayers () {
    return {
        { { WORLD_TEXTS_PLAYER, WORLD_TEXTS_MALLORY, 0 }, L"Mal\x01lory", {} },
        { { WORLD_TEXTS_PLAYER_AGENT, WORLD_TEXTS_TRENT, 0, 0, 0, 0, 0, 0 }, L"Tr\x02\x03" L"ent", {} },
        WorldTextsFragment(WorldTextsLine(L"Hello from Mallory")),
        { { WORLD_TEXTS_FROM_PLAYER, WORLD_TEXTS_MALLORY, WORLD_TEXTS_CHANNEL }, {}, {} },
        WorldTextsFragment(WorldTextsLine(L"Hello from Trent")),
        { { WORLD_TEXTS_FROM_PLAYER, WORLD_TEXTS_TRENT, WORLD_TEXTS_CHANNEL }, {}, {} },
    };
}

std::vector<WorldRoomOut> WorldTextsChat () {
    return {
        WorldTextsFragment(WorldTextsLine(L"Tagged and named")),
        { { WORLD_TEXTS_FROM_NAME, WORLD_TEXTS_CHANNEL, (uintptr_t) L"Ev\x04" L"e", (uintptr_t) L"T\x05g" }, {}, {} },
        WorldTextsFragment(WorldTextsLine(L"From a plain sender")),
        { { WORLD_TEXTS_FROM_AGENT, WORLD_ROOM_VILLAGER_AGENT, WORLD_TEXTS_CHANNEL, 0 }, L"Crier", {} },
        WorldTextsFragment(WorldTextsLine(L"From a coded sender")),
        { { WORLD_TEXTS_FROM_AGENT, WORLD_ROOM_VILLAGER_AGENT, WORLD_TEXTS_CHANNEL, 0 },
          WorldTextsString(WORLD_TEXTS_VILLAGER_NAME), {} },
    };
}

std::vector<WorldRoomOut> WorldTextsSpeech () {
    const wchar_t * plainName = L"Vil\x06lager";
    const wchar_t * codedName = WorldTextsKeep(WorldTextsString(WORLD_TEXTS_VILLAGER_NAME));
    return {
        { { WORLD_TEXTS_SPEECH, WORLD_ROOM_VILLAGER_AGENT, (uintptr_t) plainName, 0, 0 },
          WorldTextsLine(L"Said under a plain name"), {} },
        { { WORLD_TEXTS_SPEECH, WORLD_ROOM_VILLAGER_AGENT, (uintptr_t) codedName, 0, 0 },
          WorldTextsLine(L"Said under my own name"), {} },
    };
}

std::vector<WorldRoomOut> WorldTextsGuild () {
    const wchar_t * note  = L"a plain note";
    const wchar_t * event = WorldTextsKeep(WorldTextsLine(L"The hall was built"));
    return {
        { { WORLD_TEXTS_GUILD_RECORD, WORLD_TEXTS_GUILD_ID, (uintptr_t) WORLD_TEXTS_GUILD_GUID,
            (uintptr_t) L"Gu\x01ild of Ta\x07les", (uintptr_t) L"T\x02g", WORLD_TEXTS_GUILD_STATUS, 0, 1, 2, 3, 4, 5,
            6, 7, WORLD_TEXTS_NO_FACTION, 0, 0, 0, 0, 0 },
          {}, {} },
        { { WORLD_TEXTS_OWN_GUILD, WORLD_TEXTS_GUILD_ID, (uintptr_t) WORLD_TEXTS_GUILD_GUID, WORLD_TEXTS_GUILD_RANK },
          {}, {} },
        { { WORLD_TEXTS_MEMBER, (uintptr_t) L"Me\x03mber", (uintptr_t) L"", (uintptr_t) L"Th\x08ird",
            (uintptr_t) note, 0, 1, 0, 0, WORLD_TEXTS_MEMBER_RANK },
          {}, {} },
        { { WORLD_TEXTS_INVITATION, (uintptr_t) WORLD_TEXTS_INVITE_GUID, (uintptr_t) L"In\x04viters",
            (uintptr_t) L"I\x05v", (uintptr_t) L"Ch\x06" L"ar", 0, 0, WORLD_TEXTS_INVITE_GUEST },
          {}, {} },
        { { WORLD_TEXTS_GUILD_EVENT, WORLD_TEXTS_EVENT_DATE, 0 }, L"a plain event", {} },
        { { WORLD_TEXTS_GUILD_EVENT, WORLD_TEXTS_EVENT_DATE, (uintptr_t) event }, {}, {} },
        { { WORLD_TEXTS_ROSTER_READY }, {}, {} },
    };
}

std::vector<WorldRoomOut> WorldTextsOf (WorldTexts texts) {
    switch (texts) {
        case WorldTexts::PLAYERS:
            return WorldTextsPlayers();
        case WorldTexts::CHAT:
            return WorldTextsChat();
        case WorldTexts::SPEECH:
            return WorldTextsSpeech();
        case WorldTexts::GUILD:
            return WorldTextsGuild();
        default:
            return {};
    }
}

} // namespace

bool WorldTextsParse (const std::wstring & value, WorldTexts * texts) {
    static const struct {
        const wchar_t * name;
        WorldTexts      texts;
    } s_names[] = {
        { L"Players", WorldTexts::PLAYERS }, { L"Chat", WorldTexts::CHAT },
        { L"Speech", WorldTexts::SPEECH },   { L"Guild", WorldTexts::GUILD },
    };
    for (const auto & entry : s_names)
        if (value == entry.name) {
            *texts = entry.texts;
            return true;
        }
    return false;
}

void WorldTextsSet (WorldTexts texts) {
    s_worldTexts = texts;
}

void WorldTextsOnChat (CMsgTestPeer & peer) {
    const WorldTexts texts = s_worldTexts;
    if (texts == WorldTexts::NONE || s_worldTextsSent.exchange(true))
        return;
    std::vector<WorldRoomOut> outs = WorldTextsOf(texts);
    outs.push_back(WorldTextsFragment(WorldTextsLine(WORLD_TEXTS_END_LINE)));
    outs.push_back(
        { { WORLD_TEXTS_FROM_NAME, WORLD_TEXTS_CHANNEL, (uintptr_t) WORLD_TEXTS_END_SENDER, (uintptr_t) L"" }, {}, {} });
    if (WorldRoomTell(peer, outs))
        WorldPrint(L"game: hostile texts sent");
}

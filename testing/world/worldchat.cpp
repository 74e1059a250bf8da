// The room sends every line in its one order, with the players' agents
// and the clock: a peer's hooks run under its own lock, so a hook that sent
// on another peer could wait on a hook of that peer waiting on it.

#include "testing/world/worldchat.h"
#include "testing/world/world.h"
#include "testing/world/worldroom.h"
#include "testing/world/worldtexts.h"

#include <vector>

namespace {

enum : unsigned {
    WORLD_CHAT_REPLY_FRAGMENT = 92,
    WORLD_CHAT_REPLY_FROM     = 95,
};

// The client's line: 137 units at most, then its terminator.
constexpr unsigned WORLD_CHAT_LINE_UNITS     = 137;
constexpr unsigned WORLD_CHAT_LINE_OFFSET    = 8;  // after the id and the target agent
// A fragment's units before its terminator.
constexpr size_t   WORLD_CHAT_FRAGMENT_UNITS = 121;
constexpr uint32_t WORLD_CHAT_CHANNEL        = 0;
// The coded text's words: string 8 ("%str1%"), its first literal, the ends.
constexpr wchar_t  WORLD_CHAT_STRING         = 0x100 + 8;
constexpr wchar_t  WORLD_CHAT_LITERAL        = 0x100 + 7;
constexpr wchar_t  WORLD_CHAT_LITERAL_END    = 1;
constexpr wchar_t  WORLD_CHAT_ESCAPE         = L'\\';
// Below a space: the coded text's own words and control characters.
constexpr wchar_t  WORLD_CHAT_FIRST_UNIT     = L' ';

// A line goes out as the fragments of its coded text (92), then the
// sender's name on the chat channel (95).
std::vector<WorldRoomOut> WorldChatOuts (const std::wstring & from, const std::wstring & coded) {
    std::vector<WorldRoomOut> outs;
    for (size_t at = 0; at < coded.size(); at += WORLD_CHAT_FRAGMENT_UNITS)
        outs.push_back({ { WORLD_CHAT_REPLY_FRAGMENT, 0 }, coded.substr(at, WORLD_CHAT_FRAGMENT_UNITS), {} });
    outs.push_back({ { WORLD_CHAT_REPLY_FROM, WORLD_CHAT_CHANNEL, 0, (uintptr_t) L"" }, from, {}, 2 });
    return outs;
}

// The line as the coded text the chat log shows: a literal in string 8,
// escaped, without the units that would end or break it.
std::wstring WorldChatCoded (const std::wstring & line) {
    std::wstring coded = { WORLD_CHAT_STRING, WORLD_CHAT_LITERAL };
    for (wchar_t unit : line) {
        if (unit < WORLD_CHAT_FIRST_UNIT)
            continue;
        if (unit == L'[' || unit == L']' || unit == WORLD_CHAT_ESCAPE)
            coded += WORLD_CHAT_ESCAPE;
        coded += unit;
    }
    coded += WORLD_CHAT_LITERAL_END;
    return coded;
}

} // namespace

bool WorldChatOnText (CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
    std::wstring line;
    for (unsigned i = 0; i < WORLD_CHAT_LINE_UNITS; ++i) {
        const size_t at = WORLD_CHAT_LINE_OFFSET + 2 * i;
        if (at + 1 >= msg.record.size())
            break;
        const wchar_t unit = (wchar_t) (msg.record[at] | msg.record[at + 1] << 8);
        if (!unit)
            break;
        line += unit;
    }
    const bool onMap = WorldRoomSpeak(peer, [&line] (const std::wstring & character) {
        WorldPrint(L"game: %s says %s", character.c_str(), line.c_str());
        return line.empty() ? std::vector<WorldRoomOut>() : WorldChatOuts(character, WorldChatCoded(line));
    });
    if (!onMap)
        WorldPrint(L"game: a chat line from off the map refused");
    else
        WorldTextsOnChat(peer);
    return true;
}

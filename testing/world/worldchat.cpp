// A line goes out as the fragments of its coded text (92), then the sender's
// name on the chat channel (95). One worker sends every line, in the order
// they came: a peer's hooks run under its own lock, so a hook that sent on
// another peer could wait on a hook of that peer waiting on it.

#include "testing/world/worldchat.h"
#include "testing/world/world.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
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

struct WorldChatter {
    CMsgTestPeer * peer;
    std::wstring   character;
};
struct WorldChatLine {
    std::wstring from;
    std::wstring coded;
};

std::mutex                s_chatLock;
std::condition_variable   s_chatQueued;
std::vector<WorldChatter> s_chatters;
std::deque<WorldChatLine> s_chatLines;
bool                      s_chatWorker = false;

void WorldChatSend (const WorldChatLine & line) {
    std::vector<CMsgTestPeer *> to;
    {
        std::lock_guard<std::mutex> lock(s_chatLock);
        for (const WorldChatter & chatter : s_chatters)
            to.push_back(chatter.peer);
    }
    for (CMsgTestPeer * peer : to) {
        bool sent = true;
        for (size_t at = 0; sent && at < line.coded.size(); at += WORLD_CHAT_FRAGMENT_UNITS) {
            const std::wstring fragment = line.coded.substr(at, WORLD_CHAT_FRAGMENT_UNITS);
            sent = peer->Send({ WORLD_CHAT_REPLY_FRAGMENT, (uintptr_t) fragment.c_str() }, false);
        }
        if (sent)
            peer->Send({ WORLD_CHAT_REPLY_FROM, WORLD_CHAT_CHANNEL, (uintptr_t) line.from.c_str(), (uintptr_t) L"" });
    }
}

void WorldChatWork () {
    for (;;) {
        WorldChatLine line;
        {
            std::unique_lock<std::mutex> lock(s_chatLock);
            s_chatQueued.wait(lock, [] { return !s_chatLines.empty(); });
            line = std::move(s_chatLines.front());
            s_chatLines.pop_front();
        }
        WorldChatSend(line);
    }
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

void WorldChatJoin (CMsgTestPeer & peer, const std::wstring & character) {
    std::lock_guard<std::mutex> lock(s_chatLock);
    s_chatters.push_back({ &peer, character });
}

void WorldChatLeave (CMsgTestPeer & peer) {
    std::lock_guard<std::mutex> lock(s_chatLock);
    for (auto it = s_chatters.begin(); it != s_chatters.end(); ++it)
        if (it->peer == &peer) {
            WorldPrint(L"game: %s left the map", it->character.c_str());
            s_chatters.erase(it);
            return;
        }
}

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
    std::lock_guard<std::mutex> lock(s_chatLock);
    auto speaker = s_chatters.begin();
    while (speaker != s_chatters.end() && speaker->peer != &peer)
        ++speaker;
    if (speaker == s_chatters.end()) {
        WorldPrint(L"game: a chat line from off the map refused");
        return true;
    }
    WorldPrint(L"game: %s says %s", speaker->character.c_str(), line.c_str());
    if (line.empty())
        return true;
    s_chatLines.push_back({ speaker->character, WorldChatCoded(line) });
    if (!s_chatWorker) {
        s_chatWorker = true;
        std::thread(WorldChatWork).detach();
    }
    s_chatQueued.notify_one();
    return true;
}

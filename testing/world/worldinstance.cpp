// The road into a game map: the game connection that follows a transfer to
// any map but the creation map gets the instance information (408), which
// makes the client send its languages (143, or 135 in a flagged instance);
// they are answered with the player's name (380) and the mission's manifest
// (407, 405, 406), whose one file is the map: the client downloads it from
// the file server and says so (134), which gets the map file to load with
// the server's time (404). The client loads the map and says so (142),
// or that it could not (138, logged; the connection stays); the loaded map
// gets the instance's clock (31), the player record that names the played
// character's agent and the character's look (88), that agent (32), the word
// that hands the player that agent to steer (34) and the end of the opening
// (397). From then
// on the instance's clock advances (30) every tick while the connection
// lasts, and a request to walk to a point (60) sends the player's agent
// there (41): the client's sync world moves it at the agent's speed. A walk
// along a direction (59) and the position where a walk stopped (69) are
// logged: the client moves its own agent.

#include "testing/world/worldinstance.h"
#include "testing/world/worldput.h"

#include "base/rtl/time.h"
#include "client/char/charcli.h"
#include "client/char/charobj.h"
#include "net/msg/tests/msgtestservers.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

enum : unsigned {
    WORLD_INSTANCE_REPLY_TIME     = 30,
    WORLD_INSTANCE_REPLY_TIME_SET = 31,
    WORLD_INSTANCE_REPLY_AGENT    = 32,
    WORLD_INSTANCE_REPLY_CONTROL  = 34,
    WORLD_INSTANCE_REPLY_MOVE_TO  = 41,
    WORLD_INSTANCE_REPLY_PLAYER   = 88,
    WORLD_INSTANCE_REPLY_NAME     = 380,
    WORLD_INSTANCE_REPLY_OPENED   = 397,
    WORLD_INSTANCE_REPLY_MAP_FILE = 404,
    WORLD_INSTANCE_REPLY_APPEND   = 405,
    WORLD_INSTANCE_REPLY_MANIFEST = 406,
    WORLD_INSTANCE_REPLY_PHASE    = 407,
    WORLD_INSTANCE_REPLY_INSTANCE = 408,
};

constexpr uint32_t WORLD_INSTANCE_MAP_GAME = 1;  // a map kind that is no outpost
constexpr uint32_t WORLD_INSTANCE_PLAYER   = 1;
constexpr uint32_t WORLD_INSTANCE_AGENT    = 1;
// The manifest: its file list (phase 1) of a mission's files (type 0), in
// the client's unpacked form of an append, whose buffer is this long.
constexpr uint32_t WORLD_INSTANCE_FILE_LIST        = 1;
constexpr uint32_t WORLD_INSTANCE_MISSION_FILES    = 0;
constexpr uint32_t WORLD_INSTANCE_MISSION_VERSION  = 1;
constexpr unsigned WORLD_INSTANCE_APPEND_BYTES     = 1024;
// Where the player stands when the map is loaded.
constexpr float    WORLD_INSTANCE_START_X  = 0.0f;
constexpr float    WORLD_INSTANCE_START_Y  = 0.0f;
// The instance's clock starts with the player's arrival and advances a tick
// at a time.
constexpr uint32_t WORLD_INSTANCE_CLOCK    = 0;
constexpr uint32_t WORLD_INSTANCE_TICK_MS  = 100;
// Where a walk may end: inside the map's rectangle (content/map.txt).
constexpr float    WORLD_INSTANCE_MAP_HALF = 6144.0f;
// The played character's agent: turns while walking, no obstacle tests
// (the map has no zones to place obstacles).
constexpr uint32_t WORLD_INSTANCE_AGENT_FLAGS  = 0x4;
constexpr float    WORLD_INSTANCE_AGENT_SPEED  = 288.0f;  // units per second
constexpr float    WORLD_INSTANCE_AGENT_RADIUS = 20.0f;
// How often a held map file looks for the file that releases it.
constexpr unsigned WORLD_INSTANCE_HOLD_POLL_MS = 50;

// The create message of a standing agent as the client unpacks it: 4-byte
// slots, 8 for an x, y pair.
std::vector<uint8_t> WorldInstanceAgent (uint32_t agent, uint32_t classData, float x, float y) {
    std::vector<uint8_t> record;
    WorldPutU32(&record, WORLD_INSTANCE_REPLY_AGENT);
    WorldPutU32(&record, agent);
    WorldPutU32(&record, classData);
    WorldPutU32(&record, QV_AGENTDEF_CHAR);
    WorldPutU32(&record, WORLD_INSTANCE_AGENT_FLAGS);
    WorldPutF32(&record, x);
    WorldPutF32(&record, y);
    WorldPutU32(&record, 0);      // plane
    WorldPutF32(&record, 1.0f);   // direction: along x
    WorldPutF32(&record, 0.0f);
    WorldPutU32(&record, 0);      // facing: the direction itself
    WorldPutF32(&record, WORLD_INSTANCE_AGENT_SPEED);
    WorldPutF32(&record, 1.0f);   // move speed: full
    WorldPutF32(&record, WORLD_INSTANCE_AGENT_RADIUS);
    WorldPutU32(&record, 0);      // team token
    WorldPutF32(&record, WORLD_INSTANCE_AGENT_RADIUS);
    WorldPutU32(&record, 0);      // stop-move time: standing
    WorldPutU32(&record, 0);      // stop-rotate time: not rotating
    WorldPutU32(&record, WORLD_INSTANCE_CLOCK);
    WorldPutU32(&record, 0);      // detours
    // Velocity, target point, plane and agent, segment point and plane:
    // none while standing.
    for (unsigned word = 0; word < 9; ++word)
        WorldPutU32(&record, 0);
    return record;
}

// Advances the client's clock a tick at a time until the connection ends or
// the game server has taken another.
void WorldInstanceRunClock (CMsgTestPeer & peer, const WorldInstance & instance) {
    std::thread([&peer, connections = instance.connections, connection = instance.connection] {
        while (connections && *connections == connection
               && peer.Send({ WORLD_INSTANCE_REPLY_TIME, WORLD_INSTANCE_TICK_MS }))
            std::this_thread::sleep_for(std::chrono::milliseconds(WORLD_INSTANCE_TICK_MS));
    }).detach();
}

// The map file to load: the record as the client unpacks it: id, file id,
// position, plane, rotation, value, the server's time as a FILETIME.
bool WorldInstanceSendMapFile (CMsgTestPeer & peer) {
    std::vector<uint8_t> mapFile;
    WorldPutU32(&mapFile, WORLD_INSTANCE_REPLY_MAP_FILE);
    WorldPutU32(&mapFile, WORLD_MAP_FILE_ID);
    WorldPutF32(&mapFile, WORLD_INSTANCE_START_X);
    WorldPutF32(&mapFile, WORLD_INSTANCE_START_Y);
    WorldPutU32(&mapFile, 0);  // plane
    WorldPutU32(&mapFile, 0);  // rotation
    WorldPutU32(&mapFile, 0);  // value
    const uint64_t now = TimeGetFileTime();
    WorldPutU32(&mapFile, (uint32_t) now);
    WorldPutU32(&mapFile, (uint32_t) (now >> 32));
    const bool sent = peer.SendPacked((unsigned) mapFile.size(), mapFile.data());
    if (sent)
        WorldPrint(L"game: map file %#x sent", WORLD_MAP_FILE_ID);
    return sent;
}

float WorldInstanceFloat (uint32_t bits) {
    float value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

// The client's point {x, y, plane} in words 1 to 3 is checked before any
// agent goes there.
bool WorldInstanceOnMap (const CMsgTestPeer::Message & msg) {
    const float x = WorldInstanceFloat(msg.Word(1));
    const float y = WorldInstanceFloat(msg.Word(2));
    if (std::fabs(x) <= WORLD_INSTANCE_MAP_HALF && std::fabs(y) <= WORLD_INSTANCE_MAP_HALF && !msg.Word(3))
        return true;
    WorldPrint(L"game: a move off the map refused");
    return false;
}

} // namespace

void WorldInstanceOpen (CMsgTestPeer & peer, const WorldInstance & instance) {
    // The session starts on the peer's thread once the connect hook returns.
    std::thread([&peer, map = instance.map] {
        if (peer.WaitForSession()
            && peer.Send({ WORLD_INSTANCE_REPLY_INSTANCE, WORLD_INSTANCE_PLAYER, map, WORLD_INSTANCE_MAP_GAME, 0, 0, 0 }))
            WorldPrint(L"game: instance of map %u sent", map);
    }).detach();
}

bool WorldInstanceOnLanguages (CMsgTestPeer & peer, const WorldInstance & instance, const CMsgTestPeer::Message & msg) {
    WorldPrint(L"game: languages %u and %u", msg.Word(1), msg.Word(2));
    // A list of one id: its 16-bit count, then the first id whole.
    std::vector<uint8_t> list = { 1, 0 };
    WorldPutU32(&list, WORLD_MAP_FILE_ID);
    std::vector<uint8_t> append;
    WorldPutU32(&append, WORLD_INSTANCE_REPLY_APPEND);
    WorldPutU32(&append, (uint32_t) list.size());
    append.insert(append.end(), list.begin(), list.end());
    append.resize(8 + WORLD_INSTANCE_APPEND_BYTES);
    const bool sent = peer.Send({ WORLD_INSTANCE_REPLY_NAME, (uintptr_t) instance.character.c_str() }, false)
                   && peer.Send({ WORLD_INSTANCE_REPLY_PHASE, WORLD_INSTANCE_FILE_LIST }, false)
                   && peer.SendPacked((unsigned) append.size(), append.data(), false)
                   && peer.Send({ WORLD_INSTANCE_REPLY_MANIFEST, WORLD_INSTANCE_MISSION_FILES, instance.map,
                                  WORLD_INSTANCE_MISSION_VERSION });
    if (sent)
        WorldPrint(L"game: manifest of map file %#x sent", WORLD_MAP_FILE_ID);
    return sent;
}

bool WorldInstanceOnFilesReady (CMsgTestPeer & peer, const WorldInstance & instance, const CMsgTestPeer::Message &) {
    if (instance.holdMapPath.empty() || std::filesystem::exists(std::filesystem::path(instance.holdMapPath)))
        return WorldInstanceSendMapFile(peer);
    // A test holds the client on its loading screen: the map file follows
    // once the test makes the file, unless the connection ends first.
    WorldPrint(L"game: map file %#x held until %s exists", WORLD_MAP_FILE_ID, instance.holdMapPath.c_str());
    std::thread([&peer, instance] {
        while (instance.connections && *instance.connections == instance.connection
               && !std::filesystem::exists(std::filesystem::path(instance.holdMapPath)))
            std::this_thread::sleep_for(std::chrono::milliseconds(WORLD_INSTANCE_HOLD_POLL_MS));
        if (instance.connections && *instance.connections == instance.connection)
            WorldInstanceSendMapFile(peer);
    }).detach();
    return true;
}

bool WorldInstanceOnLoaded (CMsgTestPeer & peer, const WorldInstance & instance, const CMsgTestPeer::Message &) {
    WorldPrint(L"game: map loaded by %s", instance.character.c_str());
    const std::vector<uint8_t> agent = WorldInstanceAgent(WORLD_INSTANCE_AGENT,
                                                          CHAR_CLASS_PLAYER_BASE + WORLD_INSTANCE_PLAYER,
                                                          WORLD_INSTANCE_START_X, WORLD_INSTANCE_START_Y);
    // The player record first: the agent's view takes its body from the
    // player's look when it is made.
    const bool sent = peer.Send({ WORLD_INSTANCE_REPLY_TIME_SET, WORLD_INSTANCE_CLOCK }, false)
        && peer.Send({ WORLD_INSTANCE_REPLY_PLAYER, WORLD_INSTANCE_PLAYER, WORLD_INSTANCE_AGENT, instance.appearance, 0,
                       0, 0, (uintptr_t) instance.character.c_str() }, false)
        && peer.SendPacked((unsigned) agent.size(), agent.data(), false)
        && peer.Send({ WORLD_INSTANCE_REPLY_CONTROL, WORLD_INSTANCE_AGENT, CHAR_CONTROLLED_SET | CHAR_CONTROLLED_REINIT },
                     false)
        && peer.Send({ WORLD_INSTANCE_REPLY_OPENED });
    if (sent)
        WorldInstanceRunClock(peer, instance);
    return sent;
}

bool WorldInstanceOnMoveRequest (CMsgTestPeer & peer, const WorldInstance &, const CMsgTestPeer::Message & msg) {
    if (!WorldInstanceOnMap(msg))
        return true;
    const float    x     = WorldInstanceFloat(msg.Word(1));
    const float    y     = WorldInstanceFloat(msg.Word(2));
    const uint32_t plane = msg.Word(3);
    WorldPrint(L"game: agent %u walks to %g, %g", WORLD_INSTANCE_AGENT, x, y);
    return peer.Send({ WORLD_INSTANCE_REPLY_MOVE_TO, WORLD_INSTANCE_AGENT, msg.Word(1), msg.Word(2), plane, plane });
}

// The client walks its own agent ahead of the server: the world only hears
// where to, and where it stopped.
bool WorldInstanceOnWalkDirection (const CMsgTestPeer::Message & msg) {
    const float dx = WorldInstanceFloat(msg.Word(4));
    const float dy = WorldInstanceFloat(msg.Word(5));
    if (!WorldInstanceOnMap(msg) || !std::isfinite(dx) || !std::isfinite(dy))
        return true;
    WorldPrint(L"game: agent %u walks along %g, %g (code %u)", WORLD_INSTANCE_AGENT, dx, dy, msg.Word(6));
    return true;
}

bool WorldInstanceOnPosition (const CMsgTestPeer::Message & msg) {
    if (WorldInstanceOnMap(msg))
        WorldPrint(L"game: agent %u stops at %g, %g", WORLD_INSTANCE_AGENT, WorldInstanceFloat(msg.Word(1)),
                   WorldInstanceFloat(msg.Word(2)));
    return true;
}

bool WorldInstanceOnLoadFailed (const WorldInstance & instance) {
    WorldPrint(L"game: the map file %#x failed to load for %s", WORLD_MAP_FILE_ID, instance.character.c_str());
    return true;
}

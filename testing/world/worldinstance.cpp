// The road into a game map: the game connection that follows a transfer to
// any map but the creation map gets the instance information (408), which
// makes the client send its languages (143, or 135 in a flagged instance);
// they are answered with the player's name (380) and the mission's manifest
// (407, 405, 406), whose one file is the map: the client downloads it from
// the file server and says so (134), which gets the map file to load with
// the server's time (404). The client loads the map and says so (142),
// or that it could not (138, logged; the connection stays); the loaded map
// enters the world's one game map (worldroom.cpp), which sends the clock,
// the players and their agents, the villager and the end of the opening
// (in an outpost then the player's party, worldparty.h), and from then on
// moves the player's agent as its client asks: to a point (60), along a
// direction (59), or stopped where the client stopped it (69).

#include "testing/world/worldinstance.h"
#include "testing/world/worldbursts.h"
#include "testing/world/worldparty.h"
#include "testing/world/worldroom.h"
#include "testing/world/worldput.h"

#include "base/rtl/time.h"
#include "net/msg/tests/msgtestservers.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

enum : unsigned {
    WORLD_INSTANCE_REPLY_NAME     = 380,
    WORLD_INSTANCE_REPLY_MAP_FILE = 404,
    WORLD_INSTANCE_REPLY_APPEND   = 405,
    WORLD_INSTANCE_REPLY_MANIFEST = 406,
    WORLD_INSTANCE_REPLY_PHASE    = 407,
    WORLD_INSTANCE_REPLY_INSTANCE = 408,
};

constexpr uint32_t WORLD_INSTANCE_MAP_OUTPOST = 0;  // the map kinds
constexpr uint32_t WORLD_INSTANCE_MAP_GAME    = 1;
// The manifest: its file list (phase 1) of a mission's files (type 0), in
// the client's unpacked form of an append, whose buffer is this long.
constexpr uint32_t WORLD_INSTANCE_FILE_LIST        = 1;
constexpr uint32_t WORLD_INSTANCE_MISSION_FILES    = 0;
constexpr uint32_t WORLD_INSTANCE_MISSION_VERSION  = 1;
constexpr unsigned WORLD_INSTANCE_APPEND_BYTES     = 1024;
// Where the player stands when the map is loaded.
constexpr float    WORLD_INSTANCE_START_X  = 0.0f;
constexpr float    WORLD_INSTANCE_START_Y  = 0.0f;
// How often a held map file looks for the file that releases it.
constexpr unsigned WORLD_INSTANCE_HOLD_POLL_MS = 50;

// The map file to load: the record as the client unpacks it: id, file id,
// position, plane, rotation, value, the server's time as a FILETIME.
std::vector<uint8_t> WorldInstanceMapFileRecord (uint32_t fileId) {
    std::vector<uint8_t> mapFile;
    WorldPutU32(&mapFile, WORLD_INSTANCE_REPLY_MAP_FILE);
    WorldPutU32(&mapFile, fileId);
    WorldPutF32(&mapFile, WORLD_INSTANCE_START_X);
    WorldPutF32(&mapFile, WORLD_INSTANCE_START_Y);
    WorldPutU32(&mapFile, 0);  // plane
    WorldPutU32(&mapFile, 0);  // rotation
    WorldPutU32(&mapFile, 0);  // value
    const uint64_t now = TimeGetFileTime();
    WorldPutU32(&mapFile, (uint32_t) now);
    WorldPutU32(&mapFile, (uint32_t) (now >> 32));
    return mapFile;
}

// The map's own file, unless a hostile server names another.
uint32_t WorldInstanceMapFileId () {
    return WorldBurstsGet().mapFile ? WorldBurstsGet().mapFile : WORLD_MAP_FILE_ID;
}

bool WorldInstanceSendMapFile (CMsgTestPeer & peer) {
    const uint32_t             fileId  = WorldInstanceMapFileId();
    const std::vector<uint8_t> mapFile = WorldInstanceMapFileRecord(fileId);
    const bool                 sent    = peer.SendPacked((unsigned) mapFile.size(), mapFile.data());
    if (sent)
        WorldPrint(L"game: map file %#x sent", fileId);
    return sent;
}

float WorldInstanceFloat (uint32_t bits) {
    float value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

} // namespace

uint32_t WorldInstanceOpen (CMsgTestPeer & peer, const WorldInstance & instance) {
    // The session starts on the peer's thread once the connect hook returns.
    const uint32_t player = WorldRoomReserve(peer);
    if (!player)
        return 0;
    const uint32_t kind = instance.outpost ? WORLD_INSTANCE_MAP_OUTPOST : WORLD_INSTANCE_MAP_GAME;
    std::thread([&peer, map = instance.map, player, kind] {
        if (peer.WaitForSession() && peer.Send({ WORLD_INSTANCE_REPLY_INSTANCE, player, map, kind, 0, 0, 0 }))
            WorldPrint(kind == WORLD_INSTANCE_MAP_OUTPOST ? L"game: instance of map %u sent, an outpost"
                                                          : L"game: instance of map %u sent", map);
    }).detach();
    return player;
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
    WorldRoomEnter(peer, instance.character, instance.look);
    if (instance.outpost)
        WorldPartyOpen(peer, instance.player);
    // A hostile server's: more map files to load, with the player on the map.
    for (uint32_t fileId : WorldBurstsGet().mapFileAgain)
        if (WorldRoomTell(peer, { { {}, {}, WorldInstanceMapFileRecord(fileId) } }))
            WorldPrint(L"game: map file %#x sent again", fileId);
    return true;
}

bool WorldInstanceOnMoveRequest (CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
    WorldRoomWalkTo(peer, WorldInstanceFloat(msg.Word(1)), WorldInstanceFloat(msg.Word(2)), msg.Word(3));
    return true;
}

bool WorldInstanceOnWalkDirection (CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
    if (msg.Word(3))
        WorldPrint(L"game: a walk off the map refused");
    else
        WorldRoomWalkAlong(peer, WorldInstanceFloat(msg.Word(1)), WorldInstanceFloat(msg.Word(2)),
                           WorldInstanceFloat(msg.Word(4)), WorldInstanceFloat(msg.Word(5)), msg.Word(6));
    return true;
}

bool WorldInstanceOnPosition (CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
    if (msg.Word(3))
        WorldPrint(L"game: a stop off the map refused");
    else
        WorldRoomStop(peer, WorldInstanceFloat(msg.Word(1)), WorldInstanceFloat(msg.Word(2)));
    return true;
}

bool WorldInstanceOnLoadFailed (const WorldInstance & instance) {
    WorldPrint(L"game: the map file %#x failed to load for %s", WorldInstanceMapFileId(), instance.character.c_str());
    return true;
}

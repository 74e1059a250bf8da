// The spot's cinematic: the camera cuts to a wide view of the spot, swings
// round it for two seconds, and a mark keeps the scene running to its end.
// The script's bytes are built here, statement by statement, little-endian.

#include "testing/world/worldcine.h"
#include "testing/world/world.h"
#include "testing/world/worldput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

enum : unsigned {
    WORLD_CINE_REPLY_MARKER = 140,
    WORLD_CINE_REPLY_SCENE  = 255,
    WORLD_CINE_REPLY_BIND   = 257,
    WORLD_CINE_REPLY_BEGIN  = 258,
    WORLD_CINE_REPLY_SCRIPT = 259,
    WORLD_CINE_REPLY_END    = 260,
};

// Statement numbers of the script format.
enum : uint8_t {
    WORLD_CINE_MARK              = 1,
    WORLD_CINE_POSITION_ON_GROUND = 9,
    WORLD_CINE_CAMERA_ANGLE      = 23,
    WORLD_CINE_LOOK_AT_POSITION  = 30,
};

constexpr uint32_t WORLD_CINE_MARKER_ID   = 1;
constexpr uint32_t WORLD_CINE_MARKER_TYPE = 1;
constexpr uint8_t  WORLD_CINE_SPOT_TOKEN  = 1;
// The script's bytes go in chunks of at most this many.
constexpr size_t   WORLD_CINE_CHUNK       = 1024;
// A flood's bindings per step, and the tokens they rebind in turn: fewer
// than a script may bind, so that a client keeps the script running.
constexpr unsigned WORLD_CINE_BIND_BATCH  = 20000;
constexpr unsigned WORLD_CINE_BIND_TOKENS = 200;

struct WorldCinePlayer {
    bool     onSpot  = false;
    bool     playing = false;
    uint32_t endAt   = 0;
    unsigned bound   = 0;  // of the flood's bindings, while they go out
};

std::mutex                          s_worldCineLock;
std::map<uint32_t, WorldCinePlayer> s_worldCinePlayers;
unsigned                            s_worldCineBindings;

uint32_t WorldCineBits (float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// A statement's head: its number, scene 0 (no tag byte) and start time.
void WorldCineHead (std::vector<uint8_t> * b, uint8_t statement, uint32_t ms) {
    WorldPutU8(b, statement);
    WorldPutU8(b, 0);
    WorldPutU32(b, ms);
}

void WorldCineAngle (std::vector<uint8_t> * b, uint32_t ms, uint16_t distance, int16_t yaw, int8_t pitch, bool blend) {
    WorldCineHead(b, WORLD_CINE_CAMERA_ANGLE, ms);
    WorldPutU16(b, distance);
    WorldPutU16(b, (uint16_t) yaw);
    WorldPutU8(b, (uint8_t) pitch);
    WorldPutU8(b, blend ? 1 : 0);
}

std::vector<uint8_t> WorldCineScript () {
    std::vector<uint8_t> b;
    WorldPutU8(&b, 0);  // no tags
    WorldCineHead(&b, WORLD_CINE_POSITION_ON_GROUND, 0);
    WorldPutU8(&b, WORLD_CINE_SPOT_TOKEN);
    WorldPutU32(&b, WorldCineBits(WORLD_CINE_SPOT_X));
    WorldPutU32(&b, WorldCineBits(WORLD_CINE_SPOT_Y));
    WorldCineAngle(&b, 0, 900, 90, 30, false);
    WorldCineHead(&b, WORLD_CINE_LOOK_AT_POSITION, 0);
    WorldPutU8(&b, WORLD_CINE_SPOT_TOKEN);
    WorldPutU8(&b, 0);  // no blend: at once
    WorldCineAngle(&b, 2000, 700, 180, 20, true);
    WorldCineHead(&b, WORLD_CINE_MARK, WORLD_CINE_SCENE_MS - 500);
    WorldPutU32(&b, 0);
    return b;
}

// The record the client unpacks a script chunk into: id, byte count, bytes.
WorldRoomOut WorldCineChunkOut (const uint8_t * data, size_t bytes) {
    WorldRoomOut out;
    WorldPutU32(&out.packed, WORLD_CINE_REPLY_SCRIPT);
    WorldPutU32(&out.packed, (uint32_t) bytes);
    out.packed.insert(out.packed.end(), data, data + bytes);
    out.packed.resize(8 + WORLD_CINE_CHUNK);
    return out;
}

std::vector<WorldRoomOut> WorldCineScriptOut () {
    const std::vector<uint8_t> script = WorldCineScript();
    std::vector<WorldRoomOut>  out;
    for (size_t at = 0; at < script.size(); at += WORLD_CINE_CHUNK)
        out.push_back(WorldCineChunkOut(script.data() + at, std::min(WORLD_CINE_CHUNK, script.size() - at)));
    out.push_back(WorldCineChunkOut(nullptr, 0));
    return out;
}

// The scene runs from its begin.
void WorldCineBeginOut (WorldCinePlayer & state, uint32_t now, std::vector<WorldRoomOut> * out) {
    out->push_back({ { WORLD_CINE_REPLY_BEGIN }, {}, {} });
    out->push_back({ { WORLD_CINE_REPLY_SCENE, 0 }, {}, {} });
    state.endAt = now + WORLD_CINE_SCENE_MS;
}

// The flood's next batch, each binding a name longer than the last.
void WorldCineBindOut (uint32_t player, WorldCinePlayer & state, std::vector<WorldRoomOut> * out) {
    if (!s_worldCineBindings)
        return;
    const unsigned end = std::min(s_worldCineBindings, state.bound + WORLD_CINE_BIND_BATCH);
    for (; state.bound < end; ++state.bound)
        out->push_back({ { WORLD_CINE_REPLY_BIND, state.bound % WORLD_CINE_BIND_TOKENS, player, 0 },
                         L"Bound " + std::to_wstring(state.bound), {} });
    if (state.bound == s_worldCineBindings)
        WorldPrint(L"game: %u characters bound in agent %u's cinematic", state.bound, player);
}

} // namespace

WorldRoomOut WorldCineMarkerOut () {
    WorldRoomOut out{ { WORLD_CINE_REPLY_MARKER, WORLD_CINE_MARKER_ID, WorldCineBits(WORLD_CINE_SPOT_X),
                        WorldCineBits(WORLD_CINE_SPOT_Y), 0, WORLD_CINE_MARKER_TYPE, 0, 0, 0 },
                      L"Spot", {} };
    return out;
}

// A cinematic plays once per step onto the spot: the agent must leave it
// before another can start.
std::vector<WorldRoomOut> WorldCineStep (uint32_t player, float x, float y, uint32_t now) {
    std::lock_guard<std::mutex> lock(s_worldCineLock);
    WorldCinePlayer &           state  = s_worldCinePlayers[player];
    const bool                  onSpot = std::hypot(x - WORLD_CINE_SPOT_X, y - WORLD_CINE_SPOT_Y) <= WORLD_CINE_SPOT_RADIUS;
    const bool                  arrived = onSpot && !state.onSpot;
    state.onSpot = onSpot;
    if (state.playing && state.bound < s_worldCineBindings) {
        std::vector<WorldRoomOut> out;
        WorldCineBindOut(player, state, &out);
        if (state.bound == s_worldCineBindings)
            WorldCineBeginOut(state, now, &out);
        return out;
    }
    if (state.playing && (int32_t) (now - state.endAt) >= 0) {
        state.playing = false;
        WorldPrint(L"game: the cinematic of agent %u ends", player);
        return { { { WORLD_CINE_REPLY_END }, {}, {} } };
    }
    if (!arrived || state.playing)
        return {};
    state.playing = true;
    state.bound   = 0;
    WorldPrint(L"game: agent %u on the marked spot: its cinematic starts", player);
    std::vector<WorldRoomOut> out = WorldCineScriptOut();
    WorldCineBindOut(player, state, &out);
    if (state.bound == s_worldCineBindings)
        WorldCineBeginOut(state, now, &out);
    return out;
}

void WorldCineSetBindings (unsigned count) {
    std::lock_guard<std::mutex> lock(s_worldCineLock);
    s_worldCineBindings = count;
}

void WorldCineForget (uint32_t player) {
    std::lock_guard<std::mutex> lock(s_worldCineLock);
    s_worldCinePlayers.erase(player);
}

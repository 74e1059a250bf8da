// The map's sync is simple and our own: the world steps its clock a tick at
// a time and sends every step to every client on the map, so that their
// sync worlds run on the world's time. An agent's track is a straight walk
// from where it was when the walk began to where it goes, at its speed: the
// clients' sync worlds walk it the same way from the same message at the
// same time. A walk that turns at walls (worldwalk.h) is a track a corner,
// the next one begun at the first tick that finds the agent at its corner.
// A client may name where its own agent is when it walks along a direction
// or stops; the world takes that place when it lies on the path map within
// the distance the client's clock may trail by, and tells the other clients.
//
// One thread sends everything, so each client hears the messages in the
// order the world made them: hooks queue under the room's lock, which is
// never held while a peer is.

#include "testing/world/worldroom.h"
#include "testing/world/worldbursts.h"
#include "testing/world/worldcine.h"
#include "testing/world/worldexplored.h"
#include "testing/world/worlditems.h"
#include "testing/world/worldvillager.h"
#include "testing/world/worldwalk.h"
#include "testing/world/world.h"
#include "testing/world/worldput.h"

#include "client/char/charcli.h"
#include "client/char/charobj.h"
#include "client/const/constchar.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <thread>

namespace {

enum : unsigned {
    WORLD_ROOM_REPLY_TIME         = 30,
    WORLD_ROOM_REPLY_TIME_SET     = 31,
    WORLD_ROOM_REPLY_AGENT        = 32,
    WORLD_ROOM_REPLY_REMOVE       = 33,
    WORLD_ROOM_REPLY_CONTROL      = 34,
    WORLD_ROOM_REPLY_ATTRIBUTES   = 55,
    WORLD_ROOM_REPLY_ATTRIBUTE    = 59,
    WORLD_ROOM_REPLY_STOP         = 40,
    WORLD_ROOM_REPLY_MOVE_TO      = 41,
    WORLD_ROOM_REPLY_SET_POSITION = 44,
    WORLD_ROOM_REPLY_PLAYER       = 88,
    WORLD_ROOM_REPLY_PROFESSIONS  = 182,
    WORLD_ROOM_REPLY_OPENED       = 397,
};

// The played character's attributes: points still to spend and the total,
// and each attribute of its profession (bits 20 to 23 of its look) at a
// middle rank.
constexpr uint32_t WORLD_ROOM_POINTS_FREE  = 30;
constexpr uint32_t WORLD_ROOM_POINTS_TOTAL = 200;
constexpr uint32_t WORLD_ROOM_RANK         = 5;
constexpr unsigned WORLD_ROOM_LOOK_PROFESSION_SHIFT = 20;
constexpr uint32_t WORLD_ROOM_LOOK_PROFESSION_MASK  = 0xf;

// The clock's step: every client's clock runs on it.
constexpr uint32_t WORLD_ROOM_TICK_MS  = 100;
// Player ids 1 to this; the villager's agent follows them.
constexpr uint32_t WORLD_ROOM_PLAYERS  = 8;
constexpr uint32_t WORLD_ROOM_VILLAGER = WORLD_ROOM_PLAYERS + 1;
static_assert(WORLD_ROOM_VILLAGER == WORLD_ROOM_VILLAGER_AGENT);
// Players stand in a row along y when they arrive, the first at the origin.
constexpr float    WORLD_ROOM_ROW_STEP = 600.0f;
// Agents turn while walking and make no obstacle tests (the map has no
// zones to place obstacles).
constexpr uint32_t WORLD_ROOM_AGENT_FLAGS  = 0x4;
constexpr float    WORLD_ROOM_AGENT_SPEED  = 288.0f;  // units per second at full move speed
constexpr float    WORLD_ROOM_AGENT_RADIUS = 20.0f;
// The villager strolls at half speed round a square ahead of the first
// player who arrives, right of the camera's middle and past the rock: the
// camera of that arrival sees the whole of it.
constexpr float    WORLD_ROOM_VILLAGER_PACE = 0.5f;
constexpr float    WORLD_ROOM_LOOP[][2]     = { { 600, -300 }, { 900, -300 }, { 900, -550 }, { 600, -550 } };
constexpr uint32_t WORLD_ROOM_VILLAGER_CLASS = 1;
// The farthest a client's own agent may be from the world's track: two
// seconds' walk, more than any client's clock trails by, and room for a
// walk along a direction that the client's path map stopped.
constexpr float    WORLD_ROOM_TOLERANCE = 2 * WORLD_ROOM_AGENT_SPEED;
// Where an agent may go: inside the map's rectangle (content/map.txt).
constexpr float    WORLD_ROOM_MAP_HALF  = 6144.0f;

struct WorldRoomTrack {
    float                 x = 0, y = 0;  // where the walk began, or where the agent stands
    uint32_t              since = 0;     // the world's time then
    float                 toX = 0, toY = 0;
    float                 rate = 0;      // units per ms; 0 standing
    std::vector<MathVec2> ahead = {};    // the walk's corners after (toX, toY)
    float                 pace = 1;
    bool                  steered = false;  // its own client steers it: the others hear of its corners
};

struct WorldRoomMember {
    CMsgTestPeer *           peer;
    unsigned                 connection;
    uint32_t                 player;
    bool                     entered = false;
    std::wstring             character;
    WorldLook                look;
    WorldRoomTrack           track;
    std::deque<WorldRoomOut> out;
};

struct WorldRoom {
    std::mutex                  lock;
    std::condition_variable     wake;
    uint32_t                    clock = 0;
    std::list<WorldRoomMember>  members;
    WorldRoomTrack              villager;
    unsigned                    corner = 0;
    bool                        running = false;
};

WorldRoom s_worldRoom;

uint32_t WorldRoomBits (float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

float WorldRoomDistance (float x0, float y0, float x1, float y1) {
    return std::hypot(x1 - x0, y1 - y0);
}

// Where the track has the agent at the world's time now.
void WorldRoomAt (const WorldRoomTrack & track, uint32_t now, float * x, float * y) {
    const float length = WorldRoomDistance(track.x, track.y, track.toX, track.toY);
    const float walked = track.rate * (float) (now - track.since);
    if (track.rate <= 0 || walked >= length) {
        *x = track.rate > 0 ? track.toX : track.x;
        *y = track.rate > 0 ? track.toY : track.y;
        return;
    }
    *x = track.x + (track.toX - track.x) * walked / length;
    *y = track.y + (track.toY - track.y) * walked / length;
}

void WorldRoomStand (WorldRoomTrack * track, uint32_t now, float x, float y) {
    *track = { x, y, now, x, y, 0 };
}

void WorldRoomWalk (WorldRoomTrack * track, uint32_t now, float x, float y, float pace) {
    float fromX, fromY;
    WorldRoomAt(*track, now, &fromX, &fromY);
    *track = { fromX, fromY, now, x, y, WORLD_ROOM_AGENT_SPEED * pace / 1000.0f, {}, pace, track->steered };
}

// A walk over corners; standing where it is when there are none.
void WorldRoomWalkOver (WorldRoomTrack * track, uint32_t now, const std::vector<MathVec2> & corners, float pace,
                        bool steered) {
    float x, y;
    WorldRoomAt(*track, now, &x, &y);
    track->steered = steered;
    if (corners.empty()) {
        WorldRoomStand(track, now, x, y);
        return;
    }
    WorldRoomWalk(track, now, corners[0].x, corners[0].y, pace);
    track->ahead.assign(corners.begin() + 1, corners.end());
}

// At the end of the track's walk so far.
bool WorldRoomArrived (const WorldRoomTrack & track, uint32_t now) {
    float x, y;
    WorldRoomAt(track, now, &x, &y);
    return track.rate <= 0 || (x == track.toX && y == track.toY);
}

// The create message of a standing agent as the client unpacks it: 4-byte
// slots, 8 for an x, y pair.
WorldRoomOut WorldRoomAgentOut (uint32_t agent, uint32_t classData, float x, float y, float pace, uint32_t now) {
    WorldRoomOut out;
    std::vector<uint8_t> & record = out.packed;
    WorldPutU32(&record, WORLD_ROOM_REPLY_AGENT);
    WorldPutU32(&record, agent);
    WorldPutU32(&record, classData);
    WorldPutU32(&record, QV_AGENTDEF_CHAR);
    WorldPutU32(&record, WORLD_ROOM_AGENT_FLAGS);
    WorldPutF32(&record, x);
    WorldPutF32(&record, y);
    WorldPutU32(&record, 0);      // plane
    WorldPutF32(&record, 1.0f);   // direction: along x
    WorldPutF32(&record, 0.0f);
    WorldPutU32(&record, 1);      // facing: each walk's own direction
    WorldPutF32(&record, WORLD_ROOM_AGENT_SPEED);
    WorldPutF32(&record, pace);
    WorldPutF32(&record, WORLD_ROOM_AGENT_RADIUS);
    WorldPutU32(&record, 0);      // team token
    WorldPutF32(&record, WORLD_ROOM_AGENT_RADIUS);
    WorldPutU32(&record, 0);      // stop-move time: standing
    WorldPutU32(&record, 0);      // stop-rotate time: not rotating
    WorldPutU32(&record, now);
    WorldPutU32(&record, 0);      // detours
    // Velocity, target point, plane and agent, segment point and plane:
    // none while standing.
    for (unsigned word = 0; word < 9; ++word)
        WorldPutU32(&record, 0);
    return out;
}

WorldRoomOut WorldRoomPlayerOut (const WorldRoomMember & member) {
    WorldRoomOut out{ { WORLD_ROOM_REPLY_PLAYER, member.player, member.player, member.look.appearance, 0, 0, 0, 0 },
                      member.character, {} };
    return out;
}

WorldRoomOut WorldRoomMoveOut (uint32_t agent, const WorldRoomTrack & track) {
    return { { WORLD_ROOM_REPLY_MOVE_TO, agent, WorldRoomBits(track.toX), WorldRoomBits(track.toY), 0, 0 }, {}, {} };
}

WorldRoomOut WorldRoomPlaceOut (uint32_t agent, float x, float y) {
    return { { WORLD_ROOM_REPLY_SET_POSITION, agent, WorldRoomBits(x), WorldRoomBits(y), 0 }, {}, {} };
}

// What a game server tells the client of the character it controls before
// any window asks: its attribute state, then its professions, then the
// ranks of its profession's attributes.
void WorldRoomAttributesOut (std::deque<WorldRoomOut> * out, uint32_t agent, uint32_t appearance) {
    const uint32_t profession = appearance >> WORLD_ROOM_LOOK_PROFESSION_SHIFT & WORLD_ROOM_LOOK_PROFESSION_MASK;
    out->push_back({ { WORLD_ROOM_REPLY_ATTRIBUTES, agent, WORLD_ROOM_POINTS_FREE, WORLD_ROOM_POINTS_TOTAL }, {}, {} });
    out->push_back({ { WORLD_ROOM_REPLY_PROFESSIONS, agent, profession, 0, 0 }, {}, {} });
    for (unsigned attribute = 0; attribute < CHAR_ATTRIBS; ++attribute)
        if (profession && ConstAttribGetProfession(attribute) == profession)
            out->push_back(
                { { WORLD_ROOM_REPLY_ATTRIBUTE, agent, attribute, WORLD_ROOM_RANK, WORLD_ROOM_RANK }, {}, {} });
}

// The agent as a client that arrives meets it: standing where its track has
// it now, then walking on when it walks.
void WorldRoomMeet (WorldRoomMember * to, uint32_t agent, uint32_t classData, const WorldRoomTrack & track,
                    float pace, uint32_t now) {
    float x, y;
    WorldRoomAt(track, now, &x, &y);
    to->out.push_back(WorldRoomAgentOut(agent, classData, x, y, pace, now));
    if (track.rate > 0 && (x != track.toX || y != track.toY))
        to->out.push_back(WorldRoomMoveOut(agent, track));
}

void WorldRoomToAll (WorldRoom & room, const WorldRoomOut & out, const WorldRoomMember * except = nullptr) {
    for (WorldRoomMember & member : room.members)
        if (member.entered && &member != except)
            member.out.push_back(out);
}

// The member of the peer's current connection that has entered the map.
WorldRoomMember * WorldRoomFind (WorldRoom & room, CMsgTestPeer & peer) {
    const unsigned connection = peer.Connections();
    for (WorldRoomMember & member : room.members)
        if (member.peer == &peer && member.connection == connection)
            return member.entered ? &member : nullptr;
    return nullptr;
}

bool WorldRoomOnMap (float x, float y) {
    return std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= WORLD_ROOM_MAP_HALF
        && std::fabs(y) <= WORLD_ROOM_MAP_HALF;
}

// The clients hear of the track's new walk, or, when it has none, that the
// agent stands where it is; except the one that steers it.
void WorldRoomTellWalk (WorldRoom & room, uint32_t agent, const WorldRoomTrack & track,
                        const WorldRoomMember * except) {
    if (track.rate > 0) {
        WorldRoomToAll(room, WorldRoomMoveOut(agent, track), except);
        return;
    }
    WorldRoomToAll(room, { { WORLD_ROOM_REPLY_STOP, agent }, {}, {} }, except);
    WorldRoomToAll(room, WorldRoomPlaceOut(agent, track.x, track.y), except);
}

// An agent at a corner of its walk walks on to the next; false when it
// has none left.
bool WorldRoomStepCorner (WorldRoom & room, uint32_t agent, WorldRoomTrack * track, const WorldRoomMember * self) {
    if (!WorldRoomArrived(*track, room.clock) || track->ahead.empty())
        return false;
    const MathVec2              next  = track->ahead.front();
    const std::vector<MathVec2> ahead(track->ahead.begin() + 1, track->ahead.end());
    WorldRoomWalk(track, room.clock, next.x, next.y, track->pace);
    track->ahead = ahead;
    WorldPrint(L"game: agent %u walks on to %g, %g", agent, next.x, next.y);
    WorldRoomToAll(room, WorldRoomMoveOut(agent, *track), track->steered ? self : nullptr);
    return true;
}

// Each player walks on round the walls; the villager walks on to the next
// corner of its loop once it stands at one.
void WorldRoomStepWalks (WorldRoom & room) {
    for (WorldRoomMember & member : room.members)
        if (member.entered)
            WorldRoomStepCorner(room, member.player, &member.track, &member);
    if (WorldRoomStepCorner(room, WORLD_ROOM_VILLAGER, &room.villager, nullptr)
        || !WorldRoomArrived(room.villager, room.clock))
        return;
    room.corner = (room.corner + 1) % (sizeof(WORLD_ROOM_LOOP) / sizeof(WORLD_ROOM_LOOP[0]));
    float x, y;
    WorldRoomAt(room.villager, room.clock, &x, &y);
    WorldRoomWalkOver(&room.villager, room.clock,
                      WorldWalkRoute({ x, y }, { WORLD_ROOM_LOOP[room.corner][0], WORLD_ROOM_LOOP[room.corner][1] }),
                      WORLD_ROOM_VILLAGER_PACE, false);
    if (room.villager.rate > 0)
        WorldRoomToAll(room, WorldRoomMoveOut(WORLD_ROOM_VILLAGER, room.villager));
}

bool WorldRoomAlive (CMsgTestPeer & peer, unsigned connection) {
    return peer.Connections() == connection && !peer.WaitForClosed(connection, 0);
}

bool WorldRoomSend (CMsgTestPeer & peer, std::deque<WorldRoomOut> & batch) {
    for (WorldRoomOut & out : batch) {
        const bool flush = &out == &batch.back();
        // An empty text goes where textAt names its place.
        if (!out.text.empty() || out.textAt != SIZE_MAX)
            out.words[std::min(out.textAt, out.words.size() - 1)] = (uintptr_t) out.text.c_str();
        const bool sent = out.packed.empty()
                            ? peer.Send(out.words.data(), (unsigned) out.words.size(), flush)
                            : peer.SendPacked((unsigned) out.packed.size(), out.packed.data(), flush);
        if (!sent)
            return false;
    }
    return true;
}

struct WorldRoomBatch {
    CMsgTestPeer *           peer;
    unsigned                 connection;
    std::deque<WorldRoomOut> out;
};

// The place a client reports for its own agent, if near enough the world's
// track to take; else the agent is put back on the track, for every client.
bool WorldRoomTake (WorldRoom & room, WorldRoomMember * self, float x, float y) {
    float atX, atY;
    WorldRoomAt(self->track, room.clock, &atX, &atY);
    const float apart = WorldRoomDistance(x, y, atX, atY);
    if (WorldRoomOnMap(x, y) && WorldWalkOnMap({ x, y }) && apart <= WORLD_ROOM_TOLERANCE) {
        WorldRoomStand(&self->track, room.clock, x, y);
        return true;
    }
    WorldPrint(L"game: agent %u reported at %g, %g, %g from the world's track: put back", self->player, x, y, apart);
    WorldRoomStand(&self->track, room.clock, atX, atY);
    WorldRoomToAll(room, { { WORLD_ROOM_REPLY_STOP, self->player }, {}, {} });
    WorldRoomToAll(room, WorldRoomPlaceOut(self->player, atX, atY));
    room.wake.notify_one();
    return false;
}

// Each player's agent on the marked spot gets its cinematic.
void WorldRoomStepSpot (WorldRoom & room) {
    for (WorldRoomMember & member : room.members) {
        if (!member.entered)
            continue;
        float x, y;
        WorldRoomAt(member.track, room.clock, &x, &y);
        for (WorldRoomOut & out : WorldCineStep(member.player, x, y, room.clock))
            member.out.push_back(std::move(out));
    }
}

// The room's thread: a tick of the clock every WORLD_ROOM_TICK_MS, and what
// the hooks queued as soon as they queue it. A connection that ended
// leaves the map.
void WorldRoomRun () {
    WorldRoom & room = s_worldRoom;
    auto        next = std::chrono::steady_clock::now();
    for (;;) {
        std::vector<WorldRoomBatch> batches;
        {
            std::unique_lock<std::mutex> lock(room.lock);
            room.wake.wait_until(lock, next, [&] {
                for (const WorldRoomMember & member : room.members)
                    if (!member.out.empty())
                        return true;
                return false;
            });
            if (std::chrono::steady_clock::now() >= next) {
                next += std::chrono::milliseconds(WORLD_ROOM_TICK_MS);
                WorldRoomStepWalks(room);
                room.clock += WORLD_ROOM_TICK_MS;
                WorldRoomToAll(room, { { WORLD_ROOM_REPLY_TIME, WORLD_ROOM_TICK_MS }, {}, {} });
                WorldRoomStepSpot(room);
            }
            for (WorldRoomMember & member : room.members) {
                batches.push_back({ member.peer, member.connection, std::move(member.out) });
                member.out.clear();
            }
        }
        std::vector<const WorldRoomBatch *> gone;
        for (WorldRoomBatch & batch : batches)
            if (!WorldRoomAlive(*batch.peer, batch.connection)
                || (!batch.out.empty() && !WorldRoomSend(*batch.peer, batch.out)))
                gone.push_back(&batch);
        if (gone.empty())
            continue;
        std::lock_guard<std::mutex> lock(room.lock);
        for (const WorldRoomBatch * batch : gone)
            for (auto it = room.members.begin(); it != room.members.end(); ++it)
                if (it->peer == batch->peer && it->connection == batch->connection) {
                    if (it->entered)
                        WorldPrint(L"game: %s left the map", it->character.c_str());
                    else
                        WorldPrint(L"game: player %u left the map", it->player);
                    const bool     entered = it->entered;
                    const uint32_t agent   = it->player;
                    room.members.erase(it);
                    WorldCineForget(agent);
                    if (entered)
                        WorldRoomToAll(room, { { WORLD_ROOM_REPLY_REMOVE, agent }, {}, {} });
                    break;
                }
    }
}

} // namespace

uint32_t WorldRoomReserve (CMsgTestPeer & peer) {
    WorldRoom &                 room = s_worldRoom;
    std::lock_guard<std::mutex> lock(room.lock);
    if (!room.running) {
        room.running = true;
        WorldRoomStand(&room.villager, room.clock, WORLD_ROOM_LOOP[0][0], WORLD_ROOM_LOOP[0][1]);
        std::thread(WorldRoomRun).detach();
    }
    for (uint32_t player = 1; player <= WORLD_ROOM_PLAYERS; ++player) {
        bool taken = false;
        for (const WorldRoomMember & member : room.members)
            taken |= member.player == player;
        if (taken)
            continue;
        room.members.push_back({ &peer, peer.Connections(), player });
        return player;
    }
    WorldPrint(L"game: every player id on the map is taken");
    return 0;
}

// What the member's client hears of the other member's outfit.
void WorldRoomDress (WorldRoomMember * to, const WorldRoomMember & other) {
    for (WorldRoomOut & message : WorldOutfitOut(other.player, other.look.outfit, to == &other))
        to->out.push_back(std::move(message));
}

void WorldRoomEnter (CMsgTestPeer & peer, const std::wstring & character, const WorldLook & look) {
    WorldRoom &                 room       = s_worldRoom;
    std::lock_guard<std::mutex> lock(room.lock);
    const unsigned              connection = peer.Connections();
    WorldRoomMember *           self       = nullptr;
    for (WorldRoomMember & member : room.members)
        if (member.peer == &peer && member.connection == connection && !member.entered)
            self = &member;
    if (!self)
        return;
    const uint32_t now = room.clock;
    self->entered      = true;
    self->character    = character;
    self->look         = look;
    WorldRoomStand(&self->track, now, 0.0f, WORLD_ROOM_ROW_STEP * (float) (self->player - 1));

    // Each player record first: an agent's view takes its body from the
    // player's look when it is made.
    std::deque<WorldRoomOut> & out = self->out;
    out.push_back({ { WORLD_ROOM_REPLY_TIME_SET, now }, {}, {} });
    out.push_back(WorldRoomPlayerOut(*self));
    out.push_back(WorldRoomAgentOut(self->player, CHAR_CLASS_PLAYER_BASE + self->player, self->track.x, self->track.y,
                                    1.0f, now));
    out.push_back({ { WORLD_ROOM_REPLY_CONTROL, self->player, CHAR_CONTROLLED_SET | CHAR_CONTROLLED_REINIT }, {}, {} });
    WorldRoomAttributesOut(&out, self->player, self->look.appearance);
    WorldExploredOut(&out);
    for (WorldRoomMember & other : room.members) {
        if (!other.entered || &other == self)
            continue;
        out.push_back(WorldRoomPlayerOut(other));
        WorldRoomMeet(self, other.player, CHAR_CLASS_PLAYER_BASE + other.player, other.track, 1.0f, now);
        WorldRoomDress(self, other);
        other.out.push_back(WorldRoomPlayerOut(*self));
        WorldRoomMeet(&other, self->player, CHAR_CLASS_PLAYER_BASE + self->player, self->track, 1.0f, now);
        WorldRoomDress(&other, *self);
    }
    // A class the client knows before its agent.
    for (WorldRoomOut & message : WorldVillagerClassOut(WORLD_ROOM_VILLAGER_CLASS))
        out.push_back(std::move(message));
    WorldRoomMeet(self, WORLD_ROOM_VILLAGER, CHAR_CLASS_MONSTER_BASE + WORLD_ROOM_VILLAGER_CLASS, room.villager,
                  WORLD_ROOM_VILLAGER_PACE, now);
    for (WorldRoomOut & message : WorldItemsOut())
        out.push_back(std::move(message));
    WorldRoomDress(self, *self);
    out.push_back(WorldCineMarkerOut());
    out.push_back({ { WORLD_ROOM_REPLY_OPENED }, {}, {} });
    WorldPrint(L"game: player %u, %s, on the map at %g, %g", self->player, character.c_str(), self->track.x,
               self->track.y);
    // A hostile server's: agents made at one instant, far more than a map holds.
    const unsigned burst = WorldBurstsGet().agentBurst;
    for (unsigned i = 0; i < burst; ++i) {
        float x, y;
        WorldBurstsPlace(i, burst, &x, &y);
        out.push_back(WorldRoomAgentOut(WORLD_BURST_FIRST_AGENT + i, CHAR_CLASS_MONSTER_BASE + WORLD_ROOM_VILLAGER_CLASS,
                                        x, y, WORLD_ROOM_VILLAGER_PACE, now));
    }
    if (burst)
        WorldPrint(L"game: %u agents sent in a burst", burst);
    room.wake.notify_one();
}

void WorldRoomWalkTo (CMsgTestPeer & peer, float x, float y, uint32_t plane) {
    WorldRoom &                 room = s_worldRoom;
    std::lock_guard<std::mutex> lock(room.lock);
    WorldRoomMember *           self = WorldRoomFind(room, peer);
    if (!self)
        return;
    if (!WorldRoomOnMap(x, y) || plane) {
        WorldPrint(L"game: a move off the map refused");
        return;
    }
    WorldPrint(L"game: agent %u walks to %g, %g", self->player, x, y);
    float atX, atY;
    WorldRoomAt(self->track, room.clock, &atX, &atY);
    WorldRoomWalkOver(&self->track, room.clock, WorldWalkRoute({ atX, atY }, { x, y }), 1.0f, false);
    WorldRoomTellWalk(room, self->player, self->track, nullptr);
    room.wake.notify_one();
}

// The walking client steers its own agent on its path map until it says
// where it stopped: only the other clients hear of the walk, from where
// that client had the agent.
void WorldRoomWalkAlong (CMsgTestPeer & peer, float x, float y, float dx, float dy, uint32_t code) {
    WorldRoom &                 room = s_worldRoom;
    std::lock_guard<std::mutex> lock(room.lock);
    WorldRoomMember *           self = WorldRoomFind(room, peer);
    if (!self || !std::isfinite(dx) || !std::isfinite(dy) || !WorldRoomTake(room, self, x, y))
        return;
    WorldPrint(L"game: agent %u walks along %g, %g (code %u)", self->player, dx, dy, code);
    const float toX = std::clamp(x + dx, -WORLD_ROOM_MAP_HALF, WORLD_ROOM_MAP_HALF);
    const float toY = std::clamp(y + dy, -WORLD_ROOM_MAP_HALF, WORLD_ROOM_MAP_HALF);
    WorldRoomToAll(room, WorldRoomPlaceOut(self->player, x, y), self);
    WorldRoomWalkOver(&self->track, room.clock, WorldWalkAlong({ x, y }, { toX - x, toY - y }), 1.0f, true);
    WorldRoomTellWalk(room, self->player, self->track, self);
    room.wake.notify_one();
}

void WorldRoomStop (CMsgTestPeer & peer, float x, float y) {
    WorldRoom &                 room = s_worldRoom;
    std::lock_guard<std::mutex> lock(room.lock);
    WorldRoomMember *           self = WorldRoomFind(room, peer);
    if (!self || !WorldRoomTake(room, self, x, y))
        return;
    WorldPrint(L"game: agent %u stops at %g, %g", self->player, x, y);
    WorldRoomToAll(room, { { WORLD_ROOM_REPLY_STOP, self->player }, {}, {} });
    WorldRoomToAll(room, WorldRoomPlaceOut(self->player, x, y));
    room.wake.notify_one();
}

bool WorldRoomSpeak (CMsgTestPeer & peer,
                     const std::function<std::vector<WorldRoomOut>(const std::wstring & character)> & say) {
    WorldRoom &                 room = s_worldRoom;
    std::lock_guard<std::mutex> lock(room.lock);
    WorldRoomMember *           self = WorldRoomFind(room, peer);
    if (!self)
        return false;
    for (const WorldRoomOut & out : say(self->character))
        WorldRoomToAll(room, out);
    room.wake.notify_one();
    return true;
}

bool WorldRoomTell (CMsgTestPeer & peer, const std::vector<WorldRoomOut> & out) {
    WorldRoom &                 room = s_worldRoom;
    std::lock_guard<std::mutex> lock(room.lock);
    WorldRoomMember *           self = WorldRoomFind(room, peer);
    if (!self)
        return false;
    self->out.insert(self->out.end(), out.begin(), out.end());
    room.wake.notify_one();
    return true;
}

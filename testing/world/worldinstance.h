#pragma once
// A game map's opening on the world's game server: the instance, the map
// file, the player's identity, each sent when the client's step before it
// is done.

#include "testing/world/world.h"

#include "net/msg/tests/msgtestpeer.h"

#include <atomic>
#include <memory>

struct WorldInstance {
    uint32_t     map = 0;    // the granted map: the mission id
    std::wstring character;  // the player's name
    uint32_t     appearance = 0;  // the player's packed look
    // The game server's connections so far and this one's number: the
    // instance's clock runs while they match.
    std::shared_ptr<const std::atomic<unsigned>> connections;
    unsigned     connection = 0;
    std::wstring holdMapPath;  // WorldConfig's
};

// Sends the instance information once the session runs.
void WorldInstanceOpen (CMsgTestPeer & peer, const WorldInstance & instance);
// The client's languages (143 or 135): the player's name and the manifest
// that lists the map file.
bool WorldInstanceOnLanguages (CMsgTestPeer & peer, const WorldInstance & instance, const CMsgTestPeer::Message & msg);
// The manifest's files are in (134): the map file to load, or once the
// instance's hold file exists.
bool WorldInstanceOnFilesReady (CMsgTestPeer & peer, const WorldInstance & instance, const CMsgTestPeer::Message & msg);
// The map loaded (142): the clock, the player's agent, the player record,
// the agent's control and the opening's end.
bool WorldInstanceOnLoaded (CMsgTestPeer & peer, const WorldInstance & instance, const CMsgTestPeer::Message & msg);
// A request to walk to a point (60): the player's agent is sent there.
bool WorldInstanceOnMoveRequest (CMsgTestPeer & peer, const WorldInstance & instance, const CMsgTestPeer::Message & msg);
// A walk along a direction (59) and where a walk stopped (69): logged.
bool WorldInstanceOnWalkDirection (const CMsgTestPeer::Message & msg);
bool WorldInstanceOnPosition (const CMsgTestPeer::Message & msg);
// The map failed to load (138): noted; the connection stays.
bool WorldInstanceOnLoadFailed (const WorldInstance & instance);

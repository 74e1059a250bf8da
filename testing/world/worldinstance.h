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
    bool         outpost = false;  // the map is an outpost, where the player leads a party
    uint32_t     player = 0;       // the player id the game map keeps for the connection
    std::wstring character;  // the player's name
    WorldLook    look;       // the player's appearance and outfit
    // The game server's connections so far and this one's number: a held
    // map file waits while they match.
    std::shared_ptr<const std::atomic<unsigned>> connections;
    unsigned     connection = 0;
    std::wstring holdMapPath;  // WorldConfig's
};

// Sends the instance information, with the player id the game map keeps
// for the connection, once the session runs; that id, 0 when none is left.
uint32_t WorldInstanceOpen (CMsgTestPeer & peer, const WorldInstance & instance);
// The client's languages (143 or 135): the player's name and the manifest
// that lists the map file.
bool WorldInstanceOnLanguages (CMsgTestPeer & peer, const WorldInstance & instance, const CMsgTestPeer::Message & msg);
// The manifest's files are in (134): the map file to load, or once the
// instance's hold file exists.
bool WorldInstanceOnFilesReady (CMsgTestPeer & peer, const WorldInstance & instance, const CMsgTestPeer::Message & msg);
// The map loaded (142): the player enters the world's game map, and in an
// outpost the player's party.
bool WorldInstanceOnLoaded (CMsgTestPeer & peer, const WorldInstance & instance, const CMsgTestPeer::Message & msg);
// The player's walks: to a point (60), along a direction (59), and where a
// walk stopped (69).
bool WorldInstanceOnMoveRequest (CMsgTestPeer & peer, const CMsgTestPeer::Message & msg);
bool WorldInstanceOnWalkDirection (CMsgTestPeer & peer, const CMsgTestPeer::Message & msg);
bool WorldInstanceOnPosition (CMsgTestPeer & peer, const CMsgTestPeer::Message & msg);
// The map failed to load (138): noted; the connection stays.
bool WorldInstanceOnLoadFailed (const WorldInstance & instance);

#pragma once
// A hostile server's floods and bad transfers, from the [Hostile] section:
// a burst of agents made at one instant when a player enters the map, map
// files to load that cannot be had or that come while the map is loaded,
// and a file server that serves its dependency table bad, sends a file
// nobody asked for or serves files changed under a checksum that matches.

#include "base/services/profile.h"

#include <cstdint>
#include <string>
#include <vector>

class CFileSrvTestPeer;

struct WorldBursts {
    unsigned              agentBurst = 0;   // AgentBurst: agents made at once after the opening
    uint32_t              mapFile = 0;      // MapFile: the map file the client is told to load; 0: the map's
    std::vector<uint32_t> mapFileAgain;     // MapFileAgain: map files to load sent once the player is on the map
    std::wstring          depTableFault;    // DepTableFault: crc, stream or size, on every copy of the table
    uint32_t              unaskedFile = 0;  // UnaskedFile: sent before what each connection asks for first
    std::vector<uint32_t> mutatedFiles;     // MutatedFiles: a container's type zeroed, the checksum made to match
};

// Reads the settings once, before the servers start; false with a transcript
// line for a fault it does not know.
bool                WorldBurstsLoad (HProfile profile, const wchar_t section[]);
const WorldBursts & WorldBurstsGet ();

// A burst's agents take ids from here on, past the players and the villager.
constexpr uint32_t WORLD_BURST_FIRST_AGENT = 100;
// Where the burst's agent index of count stands: a grid over the map's west
// part, behind the players' cameras, so that few of them are ever drawn.
void WorldBurstsPlace (unsigned index, unsigned count, float * x, float * y);
// The file server's misbehaviour, applied once its files are added.
void WorldBurstsServeFiles (CFileSrvTestPeer & files, uint32_t depTableFileId);

#pragma once
// The file client: fetches the archive files that the local archive lacks
// from the file servers.

#include <cstdint>

// States of the file-server layer, as the file client reports them.
enum : unsigned {
    FILECLI_STATE_LOOKING_UP      = 0,  // server names are still being looked up
    FILECLI_STATE_NO_SERVER       = 1,  // servers are known, none is current
    FILECLI_STATE_SERVER          = 2,  // a current server exists
    FILECLI_STATE_CONNECT_FAILURE = 4,  // no server and no lookup left
};

// The client port of the settings profile (start-up hands it to the network
// client); 6112 until the file-server layer has read it.
unsigned FileCliGetClientPort ();

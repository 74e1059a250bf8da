#pragma once
// The map info dialog: what the world map opens beside a location the
// player clicked: its picture, name and description, the guild that holds a
// contested location with its cape, a district chooser, and for a location
// reached through a port the ports to travel through. Its travel button
// notifies 6; the world map then reads the travel destination.

#include "engine/frame/frame.h"

struct GmMapInfoCreate {
    uint32_t mission;
    float    x, y;  // the location's anchor in the parent's frame pixels
};

struct GmMapInfoDestination {
    uint32_t language;
    int32_t  district;
    uint32_t mission;
    int32_t  territory;
};

enum : unsigned {
    GM_MAP_INFO_MSG_DESTINATION = 70,  // reply: GmMapInfoDestination
};
constexpr unsigned GM_MAP_INFO_NOTIFY_TRAVEL = 6;

// Create param: a GmMapInfoCreate.
int MapInfoProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The holding guild's cape in the tabard's art frame.
int MapInfoTabardProc (const FrameMsgHdr & hdr, void * msg, void * reply);

#pragma once
// The world map: the full-screen map of one world that the game view opens
// over the game, with a tag for every location the character may see, the
// player's arrow, a caption, a close button and, on some maps, the local
// map as an inset. Its detail view shows one map pixel per frame pixel
// around a centre the player drags; its overview fits the whole world; a
// click animates between them. A click on a tag opens the map info dialog, a
// double click or the dialog's travel button sends a travel request.

#include "engine/frame/frame.h"

constexpr uint32_t GM_MAP_WORLD_STYLES = 0xA0;

enum : unsigned {
    GM_MAP_WORLD_MSG_SHOWN = 70,  // value: 1 shown, 0 starting to hide
};
// Notify 6 of the world map: close it.
constexpr unsigned GM_MAP_WORLD_NOTIFY_CLOSE = 6;

// Child 3, a dialog of others, notifies 11 when it wants a travel, and
// answers message 80 with the travel record.
constexpr FrameChildCode GM_MAP_WORLD_CHILD_TRAVEL_DIALOG = 3;
constexpr unsigned       GM_MAP_WORLD_NOTIFY_TRAVEL       = 11;
constexpr unsigned       GM_MAP_WORLD_MSG_TRAVEL_RECORD   = 80;

struct GmMapTravelRecord {
    uint32_t mission;
    int32_t  territory;
    uint32_t language;
    uint32_t district;
};

// Create param: the world (< WORLDS), as a value.
int MapWorldProc (const FrameMsgHdr & hdr, void * msg, void * reply);

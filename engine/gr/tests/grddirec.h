#pragma once
// The recording back end: the DdiEntry that graphics tests link in place of
// the Direct3D 9 back end. It walks the packets by their size words, checks
// each opcode's size (a wrong one fails the running test), and records every
// call as a decoded trace, batch contents included, so that one expectation
// serves the 32- and 64-bit layouts.
//
// It plays the back end's side where the core relies on it: it copies the
// callback table on DDI_CMD_CREATE_DEVICE and writes metrics 17 to 25 of
// every mode through slot 7, answers adapter and mode queries for one
// adapter, reads a performance graph's description (slot 21) and marks
// objects on the device (slot 18) the first time it meets their ids, forgets
// them on DDI_CMD_DESTROY_ID, and hands a back buffer to read-backs.
//
// Textures it meets (a cursor, a render target, a preloaded texture) it
// copies as a device would: description, format and every level of every
// face through the texture callbacks, converted to ARGB 8888; an
// UPDATE_TEXTURE_RECT refreshes the rect through slot 32.

#include <functional>
#include <string>
#include <vector>

#include "engine/gr/grddi.h"

struct DdiRecCall {
    unsigned                 deviceId;
    std::vector<std::string> packets;  // one decoded line each; inner batch packets start with "  "
};

// Forgets the trace, the results, the hooks and the back end's device state.
void DdiRecReset ();

const std::vector<DdiRecCall> & DdiRecCalls ();
// Every recorded packet line, each ended by "\n".
std::string DdiRecTrace ();
// The opcode names of every call: calls separated by " | ", names by spaces.
std::string DdiRecOps ();
// Forgets the trace only.
void        DdiRecClearTrace ();

// The result of every later packet with the opcode (DDI_OK by default).
void DdiRecSetResult (uint32_t opcode, unsigned result);
// Runs before every later packet with the opcode is handled; null removes it.
void DdiRecSetHook (uint32_t opcode, std::function<void(unsigned deviceId, const DdiCommand * cmd)> hook);

// The table of the latest DDI_CMD_CREATE_DEVICE, or null.
const DdiCallbacks * DdiRecCallbacks ();

// Marks the object on the device as the back end does when it makes its copy
// (the first time it meets the id), for objects no decoded packet names.
void DdiRecUseId (unsigned deviceId, unsigned type, unsigned id);

// What adapter 0 reports; further adapters do not exist.
constexpr uint32_t DDI_REC_VIDMEM = 0x4000000;
void DdiRecSetAdapterCaps (uint32_t caps);
// The modes of ENUM_MODE: {width, height, colour bits, refresh rate}.
constexpr unsigned DDI_REC_MODES[][4] = { { 640, 480, 32, 60 }, { 800, 600, 32, 60 }, { 1024, 768, 32, 75 } };
// Metrics 17 to 25 as CREATE_DEVICE writes them in every mode.
constexpr int DDI_REC_METRICS[9] = { 1, 2, 0x80, 2, 2, 60, 2048, 1024, DDI_REC_VIDMEM };
// Until DdiRecReset: the modes ENUM_MODE answers in place of DDI_REC_MODES,
// and one metric of 17 to 25 for later devices.
struct DdiRecMode {
    unsigned mode[4];
    DdiRecMode (const unsigned (&m)[4]) : mode{ m[0], m[1], m[2], m[3] } {}
    DdiRecMode (unsigned cx, unsigned cy, unsigned bits, unsigned refresh) : mode{ cx, cy, bits, refresh } {}
};
void DdiRecSetModes (std::vector<DdiRecMode> modes);
void DdiRecSetMetric (unsigned metric, int value);

// The back buffer handed to the read-back callback; a null one makes the
// callback run without a source.
void DdiRecSetBackBuffer (const void * bits, int format, Coord2u size, unsigned pitch);
// What DDI_CMD_GET_WINDOW answers.
constexpr uintptr_t DDI_REC_WINDOW = 0x5150;

// A device's copy of a texture.
struct DdiRecTexture {
    Coord2u  dims = {};
    unsigned levels = 0;
    unsigned flags = 0;
    int      format = 0;
    unsigned bitCount = 0;
    unsigned type = 0;
    // [face][level]: ARGB 8888 texels, rows packed; empty for render targets.
    std::vector<std::vector<std::vector<uint32_t>>> pixels;
};
// The device's copy of the texture, or null while it holds none.
const DdiRecTexture * DdiRecTextureCopy (unsigned deviceId, unsigned textureId);

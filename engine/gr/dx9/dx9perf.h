#pragma once
// The performance overlay: the core's performance graphs drawn over the
// frame before it is presented or read back. One graph shows at a time; Tab
// cycles through them and Alt with a digit or letter flips a toggle.

#include "engine/gr/dx9/dx9local.h"

namespace IDx9 {

struct DxPerfVertex {
    float    x, y, z, rhw;
    uint32_t color;
};

struct DxPerfTextVertex {
    float    x, y, z, rhw;
    uint32_t color;
    float    u, v;
};

// A texture of text rows and the quads that show them.
struct DxPerfText {
    IDirect3DTexture9 *      texture = nullptr;
    unsigned                 height  = 0;
    TArray<DxPerfTextVertex> quads{ 12 };
};

struct DxPerfGraph {
    unsigned                     ring = 0;  // the vertex the next sample writes
    unsigned                     width = 0, height = 0;
    float                        left = 0, bottom = 0, right = 0, top = 0;
    DxPerfText                   titles;  // the title, "Legend", "Toggles"
    unsigned                     graphId = 0;
    DxPerfText                   labels;
    DxPerfText                   names;
    float                        minimum = 0, maximum = 0;
    TArray<uint32_t>             colors{ 9 };
    uint32_t                     toggles = 0;
    bool                         relayout = false;
    unsigned                     toggleCount = 0;
    DxPerfText                   toggleNames;
    TArray<TArray<DxPerfVertex> *> series{ 9 };
    TArray<DxPerfVertex>         lines{ 12 };
};

struct DxPerfHud {
    unsigned              current = 0;
    IDirect3DDevice9 *    device  = nullptr;
    TArray<DxPerfGraph *> graphs{ 64 };  // by perf-graph id; entry 0 stays null
    bool                  visible = true;
};

} // namespace IDx9

IDx9::DxPerfHud * Dx9PerfHudCreate (IDirect3DDevice9 * device);
void              Dx9PerfHudDestroy (IDx9::DxPerfHud * hud);
void              Dx9PerfHudSetVisible (IDx9::DxPerfHud * hud, bool visible);
// Command 30; nothing without an overlay.
void              Dx9PerfHudSample (IDx9::DxContext * context, const DdiCmdPerfGraphSample & cmd);
// Command 28 of a performance graph.
void              Dx9PerfHudDestroyGraph (IDx9::DxContext * context, unsigned graphId);
// With the overlay's render state set; the frame's scene has ended.
void              Dx9PerfHudDraw (IDx9::DxPerfHud * hud, IDirect3DDevice9 * device);
void              Dx9PerfHudCycle (IDx9::DxPerfHud * hud, bool backwards);
void              Dx9PerfHudKey (IDx9::DxPerfHud * hud, unsigned character);
// The value label of grid line j (1 to 10, the maximum last).
void              Dx9PerfHudLabel (float minimum, float maximum, unsigned j, wchar_t text[16]);
// Command 14.
unsigned          Dx9CmdPerfHud (IDx9::DxContext * context, const DdiCmdValue & cmd);

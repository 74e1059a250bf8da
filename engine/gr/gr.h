#pragma once
// The graphics core: the device-independent renderer. Callers describe what
// to draw through graphics handles; the device turns each request into DDI
// command packets (grddi.h) that it sends to its back end.
//
// Every device operation takes the device handle first and accepts null for
// the default device, the first one created. Changes made outside a frame are
// kept as pending change bits and applied when the next sub-frame opens. All
// of it runs on the drawing thread; misuse is an assertion.

#include <cstdint>

#include "base/rtl/handle.h"
#include "base/rtl/math.h"
#include "engine/gr/img/img.h"

HANDLE_DECLARE(HGrDevice);
HANDLE_DECLARE(HGrTexture);
HANDLE_DECLARE(HGrPerfGraph);

constexpr uint32_t GR_DEVICE_KEY     = HandleKey("grdv");
constexpr uint32_t GR_TEXTURE_KEY    = HandleKey("grtx");
constexpr uint32_t GR_PERF_GRAPH_KEY = HandleKey("grpg");

// ---------------------------------------------------------------------------
// Modes and metrics
// ---------------------------------------------------------------------------

enum : unsigned {
    GR_MODE_FULLSCREEN = 0,
    GR_MODE_HIDDEN     = 1,  // the device window is hidden
    GR_MODE_WINDOWED   = 2,
    GR_MODES           = 3,  // also "none chosen yet"
};

enum : unsigned {
    GR_METRIC_COLOR_BITS         = 0,
    GR_METRIC_FRAME_RATE_LIMIT   = 3,   // 0: none
    GR_METRIC_GAMMA              = 4,   // 16.16, 0 meaning 1.0
    GR_METRIC_MULTISAMPLE        = 5,
    GR_METRIC_WINDOW_X           = 6,
    GR_METRIC_WINDOW_Y           = 7,
    GR_METRIC_REFRESH_RATE       = 8,
    GR_METRIC_SHADER_QUALITY     = 9,   // 0 to 3; 3 in every mode from the start
    GR_METRIC_SCREEN_CX          = 10,
    GR_METRIC_SCREEN_CY          = 11,
    GR_METRIC_TEXTURE_FILTER     = 12,  // 1: anisotropic
    GR_METRIC_TEXTURE_LOD        = 13,  // top mip levels left out
    GR_METRIC_MIP_FILTER         = 14,
    GR_METRIC_VSYNC              = 15,
    GR_METRIC_BORDERLESS         = 16,
    GR_METRIC_CAPS               = 19,  // 17 to 25 are the back end's
    GR_METRIC_TEXTURE_MAX_CX     = 23,
    GR_METRIC_TEXTURE_MAX_CY     = 24,
    GR_METRIC_VIDMEM             = 25,
    GR_METRICS                   = 26,
};

// Pending change bits, as DDI_CMD_APPLY_CHANGES carries them: the bits of the
// metrics (GrDeviceMetricChangeBits) and these.
enum : uint32_t {
    GR_CHANGE_CLIP_PLANES = 0x2,
    GR_CHANGE_FOG         = 0x40,     // fog or fade range
    GR_CHANGE_TITLE       = 0x10000,
    GR_CHANGE_VIEWPORT    = 0x40000,
    GR_CHANGE_ALL         = 0xfff7ffff,
};

// The change bits that setting a metric of the current mode raises.
uint32_t GrDeviceMetricChangeBits (unsigned metric);

// ---------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------

// Probes the null interface, then Direct3D 9, once; 1 when neither qualifies.
unsigned  GrDeviceSelectInterface ();
// interfaceId 0 selects one. With copyFrom, starts from its metrics, current
// mode and title. Null when the back end refuses the device. Only on an
// interactive context; the first device becomes the default one.
HGrDevice GrDeviceCreate (unsigned interfaceId, unsigned adapter, HGrDevice copyFrom);
// Asked without a device. Outputs are zeroed first; true on DDI_OK.
bool      GrDeviceQueryAdapter (unsigned interfaceId, unsigned adapter, unsigned descChars, wchar_t * desc,
                                uint32_t * caps, uint32_t * vidMem);
// True while modeIndex names a display mode of the adapter.
bool      GrDeviceEnumDisplayMode (unsigned interfaceId, unsigned adapter, unsigned modeIndex, unsigned * width,
                                   unsigned * height, unsigned * colorBits, unsigned * refreshRate);
bool      GrDeviceIsCreated ();
// Makes the device the default without taking a reference.
void      GrDeviceSetDefault (HGrDevice device);
// DDI_INVALID_ID when there is no default device.
unsigned  GrDeviceGetDefaultId ();
// GR_MODES when there is no device.
unsigned  GrDeviceGetInterface (HGrDevice device);

// ---------------------------------------------------------------------------
// Modes and metrics
// ---------------------------------------------------------------------------

void     GrDeviceSetMode (HGrDevice device, unsigned mode);
unsigned GrDeviceGetMode (HGrDevice device);
// Not for GR_METRIC_TEXTURE_MAX_CX and _CY, which only the back end sets.
void     GrDeviceSetModeMetric (HGrDevice device, unsigned mode, unsigned metric, int value);
// 0 when unset. Outside a frame, pending changes are applied first, so the
// answer is what the back end made of them.
int      GrDeviceGetMetric (HGrDevice device, unsigned metric);
int      GrDeviceGetModeMetric (HGrDevice device, unsigned mode, unsigned metric);
unsigned GrDeviceGetShaderQuality (unsigned deviceId);
// Applies pending changes; nonzero when the device is usable. Not in a sub-frame.
unsigned GrDeviceValidate (HGrDevice device);

// ---------------------------------------------------------------------------
// Frames and device state
// ---------------------------------------------------------------------------

// DDI_CLEAR_COLOR, _DEPTH, _STENCIL. A debug overlay may force the colour.
void GrDeviceClear (HGrDevice device, unsigned flags, const uint32_t * color);
// Opens the sub-frame, then sends it; the send result.
bool GrDeviceFlush (HGrDevice device);
void GrDeviceEndFrame (HGrDevice device);

// Debug modes: 1 switches the back end's performance HUD on; 2 to 5 draw
// every item with a flat substitute material (2 and 3 also clear the colour).
constexpr unsigned GR_DEBUGS = 6;
void     GrDeviceSetDebugMode (HGrDevice device, unsigned mode);
unsigned GrDeviceGetDebugMode (HGrDevice device);

// Fog is on when end is nonzero and not below start.
void GrDeviceSetFog (HGrDevice device, const uint32_t * color, float start, float end);
// The fade range is on when end > start.
void GrDeviceSetFadeRange (HGrDevice device, float start, float end);
void GrDeviceFogPush (HGrDevice device);
// The bottom entry (fog off) cannot be popped.
void GrDeviceFogPop (HGrDevice device);
// count planes {a, b, c, d}.
void GrDeviceSetClipPlanes (HGrDevice device, unsigned count, const float planes[][4]);
// In 0..1 units of the render target.
void GrDeviceSetViewport (HGrDevice device, const MathRect & viewport);
// Device-wide shader constants, read by the back end when it draws.
void GrDeviceSetConstant (HGrDevice device, unsigned index, const float value[4]);
void GrDeviceSetTitle (HGrDevice device, const wchar_t title[]);
// Null hides the hardware cursor.
void GrDeviceSetCursor (HGrDevice device, HGrTexture texture, int hotX, int hotY);
// Null goes back to the back buffer.
void GrDeviceSetRenderTarget (HGrDevice device, HGrTexture texture, bool useDepthBuffer);
bool GrDeviceCaptureToTexture (HGrDevice device, HGrTexture texture);
// Reads the back buffer into bits (width x height pixels of an uncompressed format).
void GrDeviceCaptureScreen (HGrDevice device, int format, Coord2u size, uint8_t * bits);
// DDI_CMD_READ_BACK's callback: converts the overlap of the two sizes, or
// zero-fills the destination when there is no source.
void GrDeviceCaptureCallback (uint8_t * destBits, int destFormat, Coord2u destSize, const uint8_t * sourceBits,
                              int sourceFormat, Coord2u sourceSize, unsigned sourcePitch);
void *   GrDeviceGetWindow (HGrDevice device);
bool     GrDeviceImeCommand (HGrDevice device, unsigned command, unsigned arg1, unsigned arg2);
// Only the bits of 0xc08000.
bool     GrDeviceDisableCaps (HGrDevice device, uint32_t caps);
// The back end's result for recreating the device.
unsigned GrDeviceReset (HGrDevice device);
// Resets asked for and reported; renderings kept in video memory are rebuilt when it changes.
unsigned GrDeviceGetResetCount (HGrDevice device);
bool     GrDevicePreloadTextures (HGrDevice device, unsigned count, const HGrTexture textures[]);

// ---------------------------------------------------------------------------
// Command queues
// ---------------------------------------------------------------------------

constexpr unsigned GR_QUEUES = 3;

// A new packet of bytes in the queue, its size word written. A packet for the
// queue being sent goes to the next queue, so the block being read never moves.
void * GrDeviceAllocCommand (HGrDevice device, unsigned queue, unsigned bytes);
void * GrDeviceAllocCommandById (unsigned deviceId, unsigned type, unsigned bytes);
// Sends queues 0, 1 and 2; true when the last non-empty one got DDI_OK.
bool   GrDeviceSendCommands (HGrDevice device);

// ---------------------------------------------------------------------------
// Performance counters and graphs
// ---------------------------------------------------------------------------

enum : unsigned {
    GR_COUNTER_RENDER_CALLS                 = 0,
    GR_COUNTER_DRAW_CALLS                   = 2,
    GR_COUNTER_FRAMES                       = 4,
    GR_COUNTER_MATERIALS                    = 6,
    GR_COUNTER_MATERIAL_PASSES              = 7,
    GR_COUNTER_MODELS                       = 8,
    GR_COUNTER_VERTICES_HARDWARE_TRANSFORM  = 14,
    GR_COUNTER_VERTICES_SOFTWARE_TRANSFORM  = 15,
    GR_COUNTER_VIDMEM_RESOURCES             = 16,
    GR_COUNTER_VIDMEM_TOTAL                 = 17,
    GR_COUNTERS                             = 18,
};

enum : unsigned {
    GR_PERIOD_AVERAGE    = 0,  // per frame over the window, rounded
    GR_PERIOD_CURRENT    = 1,  // the frame in progress
    GR_PERIOD_LAST_FRAME = 2,
    GR_PERIOD_WINDOW     = 3,  // about the last second
    GR_PERIOD_TOTAL      = 4,  // up to the last end of frame
    GR_PERIODS           = 5,
};

// Callback slot 20: only the counters the back end keeps.
void     GrPerfAddCounter (unsigned counter, unsigned amount);
unsigned GrPerfGetCounter (unsigned counter, unsigned period);
// Snapshots the counters; called by GrDeviceEndFrame.
void     GrPerfEndFrame ();

constexpr unsigned GR_PERF_TOGGLES = 32;

// Copies every string and array. Null when an argument is missing or there
// are more than GR_PERF_TOGGLES toggles.
HGrPerfGraph GrPerfGraphCreate (const wchar_t title[], unsigned seriesCount, const wchar_t * const seriesNames[],
                                const uint32_t seriesColors[], const float range[2], unsigned toggleCount,
                                const wchar_t * const toggleNames[]);
// One value per series, queued for the default device's performance overlay.
void GrPerfGraphAddSample (HGrPerfGraph graph, const float values[]);
// The toggle states, one bit a toggle, as the overlay shows and flips them.
void GrPerfGraphSetToggles (HGrPerfGraph graph, uint32_t states);

#pragma once
// What only the graphics core's own files use: the device and performance
// graph objects and the device's internal operations.

#include "base/rtl/array.h"
#include "engine/gr/gr.h"
#include "engine/gr/grint.h"

class CGrDebug;
class IGrTexture;

struct GrFogEntry {
    uint32_t color;
    float    fogStart;
    float    fogEnd;
    float    fadeEnd;
    float    fadeStart;
};

struct GrVector4 {
    float v[4];
};

class CGrPerfGraph : public GrIdObject {
public:
    CGrPerfGraph (const wchar_t title[], unsigned seriesCount, const wchar_t * const seriesNames[],
                  const uint32_t seriesColors[], const float range[2], unsigned toggleCount,
                  const wchar_t * const toggleNames[]);
    ~CGrPerfGraph () override;

    // Keeps the values and queues them for the default device.
    void AddSample (const float values[]);

    wchar_t *         m_title;
    TArray<wchar_t *> m_seriesNames;
    TArray<uint32_t>  m_seriesColors;
    float             m_range[2];
    TArray<wchar_t *> m_toggleNames;
    uint32_t          m_toggleStates;
    TArray<float>     m_samples;
};

class CGrDevice : public GrIdObject {
public:
    CGrDevice ();
    ~CGrDevice () override;

    bool InFrame () const { return m_inFrame; }
    bool InSubFrame () const { return m_inSubFrame; }

    // A packet of the type in the queue (redirected while that queue is sent).
    template <class T>
    T * Alloc (unsigned queue, uint32_t opcode, unsigned bytes = sizeof(T)) {
        T * packet = (T *) AllocCommand(queue, bytes);
        packet->head.opcode = opcode;
        return packet;
    }
    void *   AllocCommand (unsigned queue, unsigned bytes);
    bool     Send ();
    // Calls the interface's entry directly, outside the queues.
    unsigned Call (unsigned bytes, const void * packets) const;

    void     OpenSubFrame ();
    // Sends the queues; the send result.
    bool     CloseSubFrame ();
    // Sends the pending change bits, clearing them when the send succeeds;
    // true also when none were pending.
    bool     ApplyChanges ();
    void     SetModeMetric (unsigned mode, unsigned metric, int value, bool raiseChange);
    bool     GetModeMetric (unsigned mode, unsigned metric, int * value) const;
    void     SetMode (unsigned mode, bool markAll);
    void     SetTexture (IGrTexture ** slot, IGrTexture * texture);

    uint32_t              m_skipPresent = 0;
    // The render queue substitutes the overlay's materials while it is set.
    CGrDebug *            m_debug = nullptr;
    unsigned              m_debugMode = 0;
    TArray<GrFogEntry>    m_fogStack { 12 };
    bool                  m_inFrame = false;
    bool                  m_inSubFrame = false;
    unsigned              m_interfaceId = DDI_INVALID_ID;
    TArray<GrVector4>     m_constants { 16 };
    int                   m_metrics[GR_MODES][GR_METRICS] = {};
    uint32_t              m_metricSet[GR_MODES] = {};
    unsigned              m_mode = GR_MODES;
    void *                m_parentWindow = nullptr;
    // Queues keep their storage between sends, growing in chunks of 64 KB.
    TArray<uint8_t>       m_queues[GR_QUEUES] = { TArray<uint8_t>(0x10000), TArray<uint8_t>(0x10000),
                                                  TArray<uint8_t>(0x10000) };
    unsigned              m_queueFlushing = GR_QUEUES;
    IGrTexture *          m_cursor = nullptr;
    IGrTexture *          m_renderTarget = nullptr;
    unsigned              m_resetCount = 0;
    char *                m_title = nullptr;
    uint32_t              m_pending = GR_CHANGE_ALL;
    uint64_t              m_prevFrameTime = 0;
    CGrPerfGraph *        m_frameGraph = nullptr;
    // Triangles queued per model layer (GR_MODEL_LAYERS).
    float                 m_layerTriangles[9] = {};
};

// The device of a handle, or the default device for null (asserted to exist).
CGrDevice * GrDeviceFromHandle (HGrDevice device);
// The default device or null.
CGrDevice * GrDeviceGetDefault ();
// Devices alive.
unsigned    IGrDeviceGetCount ();

// The entry of the interface.
unsigned GrDdiCall (unsigned interfaceId, unsigned deviceId, unsigned bytes, const void * packets);

// The core's modules add to every counter directly.
void GrPerfAdd (unsigned counter, unsigned amount);

// Callback slots of the device and the performance graphs.
void         DdiDeviceGetConstants (unsigned deviceId, unsigned * count, const float ** constants);
bool         DdiDeviceGetMetric (unsigned deviceId, unsigned metric, int * value);
bool         DdiDeviceGetMode (unsigned deviceId, unsigned * mode);
void *       DdiDeviceGetParam (unsigned deviceId);
const char * DdiDeviceGetTitle (unsigned deviceId);
void         DdiDeviceSetModeMetric (unsigned deviceId, unsigned mode, unsigned metric, int value, bool raiseChange);
void         DdiDeviceSetMode (unsigned deviceId, unsigned mode, bool markAll);
void         DdiDeviceNotifyReset (unsigned deviceId);
void         DdiPerfGraphGetData (unsigned graphId, const wchar_t ** title, unsigned * seriesCount,
                                  const wchar_t * const ** seriesNames, const uint32_t ** seriesColors, float range[2],
                                  unsigned * toggleCount, const wchar_t * const ** toggleNames, uint32_t * toggleStates);
void         DdiPerfGraphSetToggle (unsigned graphId, uint32_t toggleStates);

#pragma once
// The device driver interface (DDI): the whole boundary between the graphics
// core and its back end. The core talks only by command packets, which it
// hands to the entry of the device's interface; the back end talks back only
// through the DdiCallbacks table that DDI_CMD_CREATE_DEVICE carries.
//
// Packets lie back to back in one byte block; each starts with its byte size
// (head included) and the reader advances by it, except over a draw batch,
// whose head gives the bytes of the batch and its inner packets. A packet is
// one struct shared by writer and reader, and its size word comes from sizeof.
// Address fields are pointer-sized, so packets are larger in a 64-bit build;
// the head is aligned to a pointer so that every packet keeps its address
// fields aligned. Addresses must stay valid until the packet has run: their
// writers send at once or point into long-lived storage.

#include <cstddef>
#include <cstdint>

#include "base/rtl/error.h"
#include "engine/gr/img/imgblt.h"

// ---------------------------------------------------------------------------
// Interfaces and results
// ---------------------------------------------------------------------------

enum : unsigned {
    DDI_INTERFACE_DX9  = 1,  // DdiEntry
    DDI_INTERFACE_NULL = 2,  // DdiNullEntry
};

// Results of a packet. The core treats DDI_OK as success and all else as
// failure; the entry reports DDI_OK in place of the two recoverable ones.
enum : unsigned {
    DDI_OK                      = 0,
    DDI_ERR_FAILED              = 1,  // applying a mode failed
    DDI_ERR_DEVICE_LOST         = 2,  // the work was dropped
    DDI_ERR_SKIPPED             = 3,  // the rest of a draw batch was dropped
    DDI_ERR_NO_DEVICE           = 4,  // no device or no such adapter
    DDI_ERR_NO_DIRECT3D         = 5,
    DDI_ERR_NO_SUCH_MODE        = 6,
    DDI_ERR_NULL_INTERFACE      = 7,  // every packet of the null interface
    DDI_ERR_OUT_OF_VIDEO_MEMORY = 8,
    DDI_ERR_UNKNOWN_COMMAND     = 9,
};

constexpr unsigned DDI_INVALID_ID = 0xffffffff;

// Executes bytes of packets in order on the device context of deviceId and
// returns the last packet's result. Always called from one thread.
unsigned DdiEntry (unsigned deviceId, unsigned bytes, const void * packets);
// Does nothing and answers DDI_ERR_NULL_INTERFACE.
unsigned DdiNullEntry (unsigned deviceId, unsigned bytes, const void * packets);

// ---------------------------------------------------------------------------
// Command packets
// ---------------------------------------------------------------------------

enum : uint32_t {
    DDI_CMD_CLEAR                = 0,
    DDI_CMD_SET_CLIP_PLANES      = 1,
    DDI_CMD_DESTROY_WINDOW       = 2,
    DDI_CMD_COPY_TO_TEXTURE      = 3,
    DDI_CMD_SET_CURSOR           = 4,
    DDI_CMD_DESTROY_DEVICE       = 5,
    DDI_CMD_DISABLE_CAPS         = 6,
    DDI_CMD_DEVICE_INFO          = 7,
    DDI_CMD_GET_WINDOW           = 8,
    DDI_CMD_SET_FOG              = 9,
    DDI_CMD_SET_FADE_RANGE       = 10,
    DDI_CMD_IME                  = 11,
    DDI_CMD_CREATE_DEVICE        = 12,
    DDI_CMD_RESET_DEVICE         = 13,
    DDI_CMD_PERF_HUD             = 14,
    DDI_CMD_PRESENT              = 15,
    DDI_CMD_READ_BACK            = 16,
    DDI_CMD_APPLY_CHANGES        = 17,
    DDI_CMD_SET_RENDER_TARGET    = 18,
    DDI_CMD_SET_VIEWPORT         = 20,
    DDI_CMD_DRAW_BATCH           = 21,
    DDI_CMD_BATCH_MATERIAL       = 22,  // 22 to 25 only inside a draw batch
    DDI_CMD_BATCH_DRAW_GEOMETRY  = 23,
    DDI_CMD_BATCH_DRAW_GEOSET    = 24,
    DDI_CMD_BATCH_SHADER         = 25,
    DDI_CMD_QUERY_ADAPTER        = 26,
    DDI_CMD_ENUM_MODE            = 27,
    DDI_CMD_DESTROY_ID           = 28,
    DDI_CMD_SET_LIGHT            = 29,
    DDI_CMD_PERF_GRAPH_SAMPLE    = 30,
    DDI_CMD_VALIDATE_SHADER      = 32,
    DDI_CMD_PRELOAD_TEXTURES     = 33,
    DDI_CMD_UPDATE_TEXTURE_RECT  = 34,
    DDI_CMDS                     = 35,
};

// DDI_CMD_CLEAR flags.
enum : uint32_t {
    DDI_CLEAR_COLOR   = 0x1,
    DDI_CLEAR_DEPTH   = 0x2,  // to 1.0
    DDI_CLEAR_STENCIL = 0x4,  // to 0
};

struct alignas(sizeof(void *)) DdiCommand {
    uint32_t size;
    uint32_t opcode;
};

// Packet bytes of a payload that ends in a variable part.
constexpr uint32_t DdiCommandRoundBytes (size_t bytes) {
    return (uint32_t) ((bytes + alignof(DdiCommand) - 1) & ~(alignof(DdiCommand) - 1));
}

// Packets of one head and no payload: DESTROY_WINDOW, DESTROY_DEVICE, RESET_DEVICE.
struct DdiCmdEmpty {
    DdiCommand head;
};

struct DdiCmdClear {
    DdiCommand head;
    uint32_t   flags;
    uint32_t   color;
};

struct DdiCmdSetClipPlanes {
    DdiCommand head;
    uint32_t   inFrame;
    uint32_t   count;
    float      planes[1][4];  // count planes {a, b, c, d}

    static constexpr uint32_t Bytes (unsigned count) { return DdiCommandRoundBytes(offsetof(DdiCmdSetClipPlanes, planes) + 16 * (size_t) count); }
};

// COPY_TO_TEXTURE, VALIDATE_SHADER: the object's DDI id.
struct DdiCmdId {
    DdiCommand head;
    uint32_t   id;
};

struct DdiCmdSetCursor {
    DdiCommand head;
    uint32_t   textureId;  // DDI_INVALID_ID hides the cursor
    int32_t    hotX;
    int32_t    hotY;
};

// DISABLE_CAPS, PERF_HUD, PRESENT, APPLY_CHANGES: one word.
struct DdiCmdValue {
    DdiCommand head;
    uint32_t   value;
};

struct DdiCmdDeviceInfo {
    DdiCommand head;
    uint32_t * flag;
    uint32_t   capacity;
    wchar_t *  text;
};

struct DdiCmdGetWindow {
    DdiCommand head;
    void **    window;
};

struct DdiCmdSetFog {
    DdiCommand head;
    uint32_t   color;
    float      start;
    float      end;
    uint32_t   inFrame;
};

struct DdiCmdSetFadeRange {
    DdiCommand head;
    float      start;
    float      end;
    uint32_t   inFrame;
};

struct DdiCmdIme {
    DdiCommand head;
    uint32_t   command;  // 0 to 6
    uint32_t   arg1;
    uint32_t   arg2;
};

struct DdiCallbacks;

struct DdiCmdCreateDevice {
    DdiCommand           head;
    uint32_t             adapter;
    const DdiCallbacks * callbacks;
};

// The back end locks its back buffer and hands it over; sourceBits is null
// when it has none to give.
using FDdiCaptureCallback = void (*)(uint8_t * destBits, int destFormat, Coord2u destSize,
                                     const uint8_t * sourceBits, int sourceFormat, Coord2u sourceSize,
                                     unsigned sourcePitch);

struct DdiCmdReadBack {
    DdiCommand          head;
    FDdiCaptureCallback callback;
    int32_t             format;
    uint32_t            width;
    uint32_t            height;
    uint8_t *           bits;
};

struct DdiCmdSetRenderTarget {
    DdiCommand head;
    uint32_t   textureId;  // DDI_INVALID_ID: the back buffer
    uint32_t   useDepthBuffer;
};

struct DdiCmdSetViewport {
    DdiCommand head;
    float      x0;
    float      y0;
    float      x1;
    float      y1;
    uint32_t   inFrame;
};

struct DdiCmdDrawBatch {
    DdiCommand head;
    uint32_t   ambient;
    uint32_t   batchBytes;  // this head and every inner packet
};

struct DdiCmdBatchMaterial {
    DdiCommand head;
    uint32_t   materialId;
    float      nearestDepth;
};

struct DdiCmdBatchShader {
    DdiCommand head;
    uint32_t   shaderId;
    uint32_t   shaderFlags;
};

// A constant override of a draw: records sorted by index.
struct DdiConstant {
    uint32_t index;
    float    value[4];
};

// BATCH_DRAW_GEOMETRY (dynamic geometry id) and BATCH_DRAW_GEOSET (geoset id).
struct DdiCmdBatchDraw {
    DdiCommand          head;
    uint32_t            modelId;
    uint32_t            submodel;
    uint32_t            geometryId;
    uint32_t            transformId;
    uint32_t            drawFlags;
    uint32_t            tint;
    uint32_t            sequence;   // equal numbers may be regrouped
    uint32_t            lightMask;  // bit n: light slot n
    const DdiConstant * constants;
    uint32_t            constantCount;
};

struct DdiCmdQueryAdapter {
    DdiCommand head;
    uint32_t   adapter;
    uint32_t   capacity;     // characters of description
    wchar_t *  description;  // or null
    uint32_t * caps;         // or null
    uint32_t * vidMem;       // bytes, or null
};

struct DdiCmdEnumMode {
    DdiCommand head;
    uint32_t   adapter;
    uint32_t   mode;
    uint32_t * width;
    uint32_t * height;
    uint32_t * colorBits;
    uint32_t * refreshRate;
};

struct DdiCmdDestroyId {
    DdiCommand head;
    uint32_t   type;
    uint32_t   id;
};

struct DdiCmdSetLight {
    DdiCommand head;
    uint32_t   slot;  // 0 to 31
    uint32_t   type;
    float      color[3];
    float      color2[3];
    float      vector[3];  // position or direction
    float      nearDist;
    float      farDist;
};

struct DdiCmdPerfGraphSample {
    DdiCommand    head;
    uint32_t      graphId;
    const float * samples;  // one per series
};

struct DdiCmdPreloadTextures {
    DdiCommand head;
    uint32_t   wordCount;
    uint32_t   words[1];  // bit n: texture DDI id n

    static constexpr uint32_t Bytes (unsigned wordCount) { return DdiCommandRoundBytes(offsetof(DdiCmdPreloadTextures, words) + 4 * (size_t) wordCount); }
};

struct DdiCmdUpdateTextureRect {
    DdiCommand head;
    uint32_t   textureId;
    int32_t    left;  // texels of level 0
    int32_t    top;
    int32_t    right;
    int32_t    bottom;
};

// The bytes a reader advances over the packet.
inline uint32_t DdiCommandSkipBytes (const DdiCommand * cmd) {
    if (cmd->opcode == DDI_CMD_DRAW_BATCH)
        return ((const DdiCmdDrawBatch *) cmd)->batchBytes;
    return cmd->size;
}

// ---------------------------------------------------------------------------
// Vertex formats: the components of a vertex, stored in this order
// ---------------------------------------------------------------------------

enum : unsigned {
    GR_FVF_POSITION      = 0x1,   // three floats
    GR_FVF_GROUP         = 0x2,   // packed group index, 4 bytes; only with a position
    GR_FVF_NORMAL        = 0x4,   // three floats
    GR_FVF_DIFFUSE       = 0x8,   // ARGB
    GR_FVF_TANGENT       = 0x10,  // three floats
    GR_FVF_BITANGENT     = 0x20,  // three floats
    GR_FVF_TANGENT_FRAME = 0x40,  // three packed vectors; never with the three above
    GR_FVF_TEXCOORD_MASK = 0xff00,
};
// Texture sets of two floats each, 0 to 8: the n lowest bits from 0x100.
constexpr unsigned GR_FVF_TEXCOORDS (unsigned n) { return ((1u << n) - 1) << 8; }

// ---------------------------------------------------------------------------
// Callbacks: how the back end reads the core's objects, by DDI id
// ---------------------------------------------------------------------------

struct GrMatrix;

struct DdiCallbacks {
    void (*DdiMaterialGetData) (unsigned materialId, unsigned * count, const unsigned ** textureIds);
    void (*DdiReserved1) ();
    void (*DdiDeviceGetConstants) (unsigned deviceId, unsigned * count, const float ** constants);
    bool (*DdiDeviceGetMetric) (unsigned deviceId, unsigned metric, int * value);
    bool (*DdiDeviceGetMode) (unsigned deviceId, unsigned * mode);
    void * (*DdiDeviceGetParam) (unsigned deviceId);
    const char * (*DdiDeviceGetTitle) (unsigned deviceId);
    void (*DdiDeviceSetModeMetric) (unsigned deviceId, unsigned mode, unsigned metric, int value, bool raiseChange);
    void (*DdiDeviceSetMode) (unsigned deviceId, unsigned mode, bool markAll);
    void (*DdiDeviceNotifyReset) (unsigned deviceId);
    unsigned (*DdiGeometryGetFvf) (unsigned geometryId);
    unsigned (*DdiGeometryGetIndexCount) (unsigned geometryId);
    unsigned (*DdiGeometryGetVertexCount) (unsigned geometryId);
    void (*DdiGeometryOutputVertices) (unsigned vertexCount, void * vertices, unsigned fvf, unsigned indexCount,
                                       uint16_t * indices, unsigned geometryId, unsigned transformId,
                                       const float * groupMatrices, bool * transformed, unsigned drawFlags);
    void (*GrFvfPlaneDistances) (float * distances, const void * vertices, unsigned fvf, unsigned vertexCount,
                                 const float * planes);
    void (*GrFvfConvertVertices) (void * dest, unsigned destFvf, const void * source, unsigned sourceFvf,
                                  unsigned vertexCount, const float * groupMatrices);
    void (*DdiGeosetGetIndices) (unsigned geosetId, unsigned * indexCount, const uint16_t ** indices,
                                 unsigned * drawVertexCount);
    void (*DdiGeosetGetVertices) (unsigned geosetId, unsigned * vertexCount, const void ** vertices, unsigned * fvf);
    void (*DdiIdMarkDevice) (unsigned deviceId, unsigned type, unsigned id);
    unsigned (*DdiModelGetTag) (unsigned modelId);
    void (*GrPerfAddCounter) (unsigned counter, unsigned amount);
    void (*DdiPerfGraphGetData) (unsigned graphId, const wchar_t ** title, unsigned * seriesCount,
                                 const wchar_t * const ** seriesNames, const uint32_t ** seriesColors,
                                 float range[2], unsigned * toggleCount, const wchar_t * const ** toggleNames,
                                 uint32_t * toggleStates);
    void (*DdiPerfGraphSetToggle) (unsigned graphId, uint32_t toggleStates);
    bool (*DdiShaderGetPass) (unsigned shaderId, unsigned pass, unsigned * stageCounts, uint32_t * stageWords,
                              unsigned * shaderFlags, bool * isLast);
    unsigned (*GrMatConstRegister) (const char * name, unsigned registerCount);
    const char * (*DdiMatConstGetName) (unsigned constantId);
    const void * (*DdiShaderGetBinary) (unsigned shaderId, uint32_t chunkTag, unsigned * shaderFlags,
                                        unsigned * transformCount, const uint32_t ** transforms);
    void (*DdiPixelProgramGetData) (unsigned programId, unsigned * codeBytes, const void ** code,
                                    unsigned * constantCount, const char * const ** constantNames);
    void (*DdiVertexProgramGetData) (unsigned programId, unsigned * codeBytes, const void ** code,
                                     unsigned * constantCount, const char * const ** constantNames);
    bool (*DdiShaderIsBinary) (unsigned shaderId);
    void (*DdiTextureReleaseSource) (unsigned textureId);
    void (*DdiTextureBlt) (unsigned textureId, uint8_t * destBits, int destFormat, unsigned destPitch, unsigned level);
    void (*DdiTextureBltRect) (unsigned textureId, uint8_t * const destBits[], int destFormat, Coord2u destPos,
                               Coord2u destDims, const unsigned destPitches[], ImgRect sourceRect, unsigned levels);
    void (*DdiTextureCubeBlt) (unsigned textureId, unsigned face, uint8_t * destBits, int destFormat,
                               unsigned destPitch, unsigned level);
    void (*DdiTextureGetDesc) (unsigned textureId, Coord2u * dims, unsigned * levels, unsigned * flags);
    bool (*DdiTextureGetFormat) (unsigned textureId, unsigned candidate, int * format, unsigned * bitCount);
    unsigned (*DdiTextureGetType) (unsigned textureId);
    bool (*DdiTextureExists) (unsigned textureId);
    void (*DdiTransformGetFrustum) (unsigned transformId, float view[16], float projection[16], float eye[3]);
    void (*DdiTransformGetPlanes) (unsigned transformId, unsigned modelId, unsigned submodel, const float ** planes);
    void (*DdiModelGetSubmodelTransform) (unsigned modelId, unsigned submodel, const GrMatrix ** matrix);
    void (*DdiModelGetSubmodelTransforms) (unsigned modelId, unsigned submodel, unsigned * count,
                                           const float ** matrices);
    void (*DdiModelGetPerturbMatrices) (unsigned modelId, unsigned stageCount, const int * stageIndexes,
                                        const float ** matrices);
    void (*DdiModelGetTextureTransforms) (unsigned modelId, unsigned stageCount, const int * stageIndexes,
                                          const unsigned * projected, const float ** matrices);
};

constexpr unsigned DDI_CALLBACKS = 44;
STATIC_ASSERT(sizeof(DdiCallbacks) == DDI_CALLBACKS * sizeof(void (*)()));

// The core's table, handed over with every DDI_CMD_CREATE_DEVICE. Slots whose
// modules are not linked are null.
const DdiCallbacks * GrDdiGetCallbacks ();

#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(DdiCallbacks) == 176);
STATIC_ASSERT(sizeof(DdiCommand) == 8);
STATIC_ASSERT(sizeof(DdiCmdClear) == 16);
STATIC_ASSERT(DdiCmdSetClipPlanes::Bytes(0) == 16);
STATIC_ASSERT(sizeof(DdiCmdId) == 12);
STATIC_ASSERT(sizeof(DdiCmdSetCursor) == 20);
STATIC_ASSERT(sizeof(DdiCmdValue) == 12);
STATIC_ASSERT(sizeof(DdiCmdDeviceInfo) == 20);
STATIC_ASSERT(sizeof(DdiCmdGetWindow) == 12);
STATIC_ASSERT(sizeof(DdiCmdSetFog) == 24);
STATIC_ASSERT(sizeof(DdiCmdSetFadeRange) == 20);
STATIC_ASSERT(sizeof(DdiCmdIme) == 20);
STATIC_ASSERT(sizeof(DdiCmdCreateDevice) == 16);
STATIC_ASSERT(sizeof(DdiCmdReadBack) == 28);
STATIC_ASSERT(sizeof(DdiCmdSetRenderTarget) == 16);
STATIC_ASSERT(sizeof(DdiCmdSetViewport) == 28);
STATIC_ASSERT(sizeof(DdiCmdDrawBatch) == 16);
STATIC_ASSERT(sizeof(DdiCmdBatchMaterial) == 16);
STATIC_ASSERT(sizeof(DdiCmdBatchShader) == 16);
STATIC_ASSERT(sizeof(DdiCmdBatchDraw) == 48);
STATIC_ASSERT(sizeof(DdiCmdQueryAdapter) == 28);
STATIC_ASSERT(sizeof(DdiCmdEnumMode) == 32);
STATIC_ASSERT(sizeof(DdiCmdDestroyId) == 16);
STATIC_ASSERT(sizeof(DdiCmdSetLight) == 60);
STATIC_ASSERT(sizeof(DdiCmdPerfGraphSample) == 16);
STATIC_ASSERT(DdiCmdPreloadTextures::Bytes(0) == 12);
STATIC_ASSERT(sizeof(DdiCmdUpdateTextureRect) == 28);
#endif

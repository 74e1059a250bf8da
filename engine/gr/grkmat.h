#pragma once
// Material blobs ("KMAT"): the stored form of a material, read by the
// material code (header and stage layers) and by the back end (the "DX9S"
// shader set). A blob is "KMAT", a u32 version, then chunks {tag, u32 byte
// count, payload} back to back without alignment until the end of the blob;
// all integers are little-endian. Records inside a chunk locate their arrays
// by signed offsets relative to the field that holds them.
//
// Blobs come from files and from the file servers: every field is read by
// an explicit little-endian load at a position checked against the data, and
// offsets become positions within the data, never unchecked pointers.

#include <cstdint>

#include "base/rtl/error.h"

// A four-character tag as the u32 its bytes make, read little-endian.
consteval uint32_t KmatTag (const char (&tag)[5]) {
    return uint32_t(uint8_t(tag[0])) | uint32_t(uint8_t(tag[1])) << 8 | uint32_t(uint8_t(tag[2])) << 16 |
           uint32_t(uint8_t(tag[3])) << 24;
}

constexpr uint32_t KMAT_SIGNATURE            = KmatTag("KMAT");
constexpr uint32_t KMAT_VERSION              = 4;
constexpr uint32_t KMAT_CHUNK_HEADER         = KmatTag("GRMT");
constexpr uint32_t KMAT_CHUNK_LAYERS         = KmatTag("GRSN");
constexpr uint32_t KMAT_CHUNK_SHADER_SET     = KmatTag("DX9S");
constexpr uint32_t KMAT_DATA_CHUNK_SHADER    = KmatTag("SHAD");
constexpr uint32_t KMAT_DATA_CHUNK_TECHNIQUE = KmatTag("TECH");
constexpr uint32_t KMAT_DATA_CHUNK_PASS      = KmatTag("PASS");

constexpr unsigned KMAT_BLOB_HEADER_BYTES  = 8;   // signature and version
constexpr unsigned KMAT_CHUNK_HEADER_BYTES = 8;   // tag and byte count
constexpr unsigned KMAT_HEADER_BYTES       = 24;  // the "GRMT" payload
constexpr unsigned KMAT_LAYERS_BYTES       = 24;  // the "GRSN" fixed part
constexpr unsigned KMAT_SHADER_SET_BYTES   = 24;
constexpr unsigned KMAT_SAMPLER_BLOCK_BYTES = 12;
constexpr unsigned KMAT_SHADER_BYTES       = 28;
constexpr unsigned KMAT_TECHNIQUE_BYTES    = 28;
constexpr unsigned KMAT_PASS_BYTES         = 52;
constexpr unsigned KMAT_PASS_STAGES_MAX    = 7;
constexpr unsigned KMAT_RANGE_MAX          = 8;   // texArrayRange and texTransformRange
constexpr unsigned KMAT_USAGE_CLASSES      = 4;

inline uint32_t KmatLoad16 (const uint8_t * p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
inline uint32_t KmatLoad32 (const uint8_t * p) { return KmatLoad16(p) | KmatLoad16(p + 2) << 16; }

// Bounded reads of a blob or of a chunk's payload.
struct KmatView {
    const uint8_t * data;
    unsigned        bytes;

    // Whether count items of width bytes from pos lie wholly inside.
    bool     Fits (int64_t pos, uint64_t count, unsigned width) const {
        return pos >= 0 && (uint64_t) pos + count * width <= bytes;
    }
    // Only at positions that Fits checked.
    uint32_t U32 (unsigned pos) const { return KmatLoad32(data + pos); }
    int32_t  I32 (unsigned pos) const { return (int32_t) KmatLoad32(data + pos); }
    // Follows the self-relative offset stored at pos to count items of width
    // bytes; false when they do not lie wholly inside.
    bool     Resolve (unsigned pos, uint64_t count, unsigned width, unsigned * target) const;
    // A zero-terminated name through the offset at pos, its terminator inside.
    bool     ResolveName (unsigned pos, unsigned * target) const;
};

// The payload of the first chunk with the tag. Walking stops at the end of
// the blob and at a chunk whose header or payload does not fit; a blob of
// 15 bytes or less has no chunks.
bool KmatFindChunk (KmatView blob, uint32_t tag, KmatView * payload);

// "GRMT": what the material binds.
struct KmatHeader {
    unsigned texArrayRange;
    unsigned textureCount;
    unsigned texTransformRange;
    unsigned sortGroup;
    uint32_t shaderFlags;
    uint32_t textureTypes;  // bit i: slot i is a cube texture
    uint32_t usageMasks[KMAT_USAGE_CLASSES];
};

// False, logging the range that is out of bounds, when the header is missing,
// short or invalid.
bool     KmatReadHeader (KmatView blob, KmatHeader * header);
unsigned KmatSortGroup (unsigned sortKind);
uint32_t KmatShaderFlags (uint32_t headerFlags);

// "GRSN": fixed-function layers, five arrays of count words each.
enum : unsigned {
    KMAT_LAYER_OP,
    KMAT_LAYER_TEX_ARRAY,
    KMAT_LAYER_TRANSFORM,
    KMAT_LAYER_FLAGS,
    KMAT_LAYER_TEXTURE,
    KMAT_LAYER_ARRAYS,
};

struct KmatLayers {
    KmatView payload;
    unsigned count;
    unsigned arrays[KMAT_LAYER_ARRAYS];  // positions within the payload

    int32_t Word (unsigned array, unsigned layer) const { return payload.I32(arrays[array] + 4 * layer); }
};

// False when the chunk is missing or an array does not lie inside it.
bool     KmatReadLayers (KmatView blob, KmatLayers * layers);
// Stored codes to the stage operations and layer flags of the combiner.
unsigned KmatConvertOp (uint32_t stored);
int      KmatConvertTexArray (int32_t stored);
uint32_t KmatConvertLayerFlags (uint32_t stored);
// Whether the combiner can take a layer of these converted flags: a layer
// that reads no texture needs an argument operation.
bool     KmatLayerFlagsUsable (uint32_t flags);

// "DX9S": the back end's check before it reads a shader set. Every range the
// set refers to lies wholly inside the payload, names end inside it, record
// sizes fit, sampler and pixel shader indices name entries of their tables,
// constant register words count at least one register and passes have at
// most KMAT_PASS_STAGES_MAX stages. A set that fails must not be read.
bool KmatValidateShaderSet (KmatView payload);

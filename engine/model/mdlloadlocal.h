#pragma once
// What the model loader's files share: the cursor over a chunk and the
// field conversions of the expanded format. Only engine/model includes it.

#include <cstdint>
#include <cstring>

#include "engine/model/mdldata.h"

// Fields at any alignment, little-endian like the targets.
inline uint32_t MdlU32 (const uint8_t * p) {
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}
inline int32_t MdlI32 (const uint8_t * p) {
    return (int32_t) MdlU32(p);
}
inline uint16_t MdlU16 (const uint8_t * p) {
    uint16_t v;
    memcpy(&v, p, 2);
    return v;
}
inline float MdlF32 (const uint8_t * p) {
    float v;
    memcpy(&v, p, 4);
    return v;
}

// Walks a chunk: every take that would pass the end fails and leaves the
// cursor failed, so a parse checks once per block.
class MdlCursor {
public:
    MdlCursor (const uint8_t * data, const uint8_t * end) : m_pos(data), m_end(end) {}

    const uint8_t * Take (uint64_t bytes) {
        if (m_failed || bytes > (uint64_t) (m_end - m_pos)) {
            m_failed = true;
            return nullptr;
        }
        const uint8_t * at = m_pos;
        m_pos += bytes;
        return at;
    }
    // count records of size bytes each, the product taken without overflow.
    const uint8_t * TakeArray (uint64_t count, uint64_t size) {
        if (size && count > (uint64_t) (m_end - m_pos) / size) {
            m_failed = true;
            return nullptr;
        }
        return Take(count * size);
    }
    bool            Failed () const { return m_failed; }
    const uint8_t * Pos () const { return m_pos; }
    uint64_t        Left () const { return (uint64_t) (m_end - m_pos); }

private:
    const uint8_t * m_pos;
    const uint8_t * m_end;
    bool            m_failed = false;
};

// Result codes of the chunk parsers.
enum : unsigned {
    MDL_OK                 = 0,
    MDL_ERR_LINEAGE_CHILD  = 2,
    MDL_ERR_HEADER         = 3,
    MDL_ERR_EXTRA          = 4,
    MDL_ERR_VERSION        = 6,
    MDL_ERR_SEQUENCES      = 8,
    MDL_ERR_ATTACH         = 9,
    MDL_ERR_MATERIALS      = 11,
    MDL_ERR_BONES          = 12,
    MDL_ERR_TEX_TRANSFORMS = 13,
    MDL_ERR_GEOSETS        = 14,
    MDL_ERR_CLOUDS         = 15,
    MDL_ERR_CLOTHS         = 16,
    MDL_ERR_VIS_TRACKS     = 17,
    MDL_ERR_COLOR_TRACKS   = 18,
    MDL_ERR_CYLINDERS      = 19,
    MDL_ERR_LIGHTS         = 20,
    MDL_ERR_SEQ_EVENTS     = 23,
    MDL_ERR_SOUNDS         = 25,
    MDL_ERR_LIGHTNING      = 27,
    MDL_ERR_VIS_OBJECTS    = 28,
    MDL_ERR_STREAKS        = 29,
    MDL_ERR_SCALAR_TRACKS  = 30,
    MDL_ERR_BYTE_TRACKS    = 31,
    MDL_ERR_VECTOR_TRACKS  = 32,
    MDL_ERR_DEFORMERS      = 33,
    MDL_ERR_SPAWNS         = 34,
};

constexpr uint32_t MDL_VERSION             = 38;
constexpr unsigned MDL_GEOMETRY_HDR_BYTES  = 84;
constexpr unsigned MDL_SKELETON_HDR_BYTES  = 88;
constexpr float    MDL_SECONDS_TO_TICKS    = 100000.0f;
constexpr float    MDL_TICKS_TO_SECONDS    = 0.00001f;

// A copy of bytes into the record's blocks; null when it cannot be held.
const uint8_t * MdlCopy (ModelData * data, const void * source, uint64_t bytes);
// Takes count variable-length records from the cursor: measure gives each
// record's size from its start and the bytes left (0: malformed). The
// records are copied into one block, each 8-byte aligned.
using FMdlMeasure = uint64_t (*)(const uint8_t * record, uint64_t left, const void * param);
bool MdlTakeRecords (ModelData * data, MdlCursor * cursor, unsigned count, FMdlMeasure measure, const void * param,
                     ModelRecords * records);
// A key track of count u32 times at times: no keys, or two or more rising.
bool MdlKeyTimesValid (const uint8_t * times, unsigned count);

// Field conversions of chunk 4000. The vertex format bits: the file's
// texture sets sit below its tangent and bitangent, the graphics core's above.
inline uint32_t MdlConvertFvf (uint32_t file) {
    return (file & 0xF) | ((file & 0xFF0) << 4) | ((file >> 8) & 0x30);
}
uint32_t MdlConvertTexFlags (uint32_t fileFlags);
uint32_t MdlConvertTexOp (unsigned fileOp);
uint32_t MdlConvertBlendMode (unsigned fileMode);
uint32_t MdlConvertUvSource (unsigned fileSource, unsigned nameByte);
uint32_t MdlConvertMtlFlags (unsigned fileFlags);
uint32_t MdlConvertMtlState (unsigned fileFlags);

// The materials blocks of chunk 4000; result MDL_OK or MDL_ERR_MATERIALS.
struct MdlGeometryHeader;
unsigned MdlParseMaterials (ModelGeometry * geom, const MdlGeometryHeader & hdr, MdlCursor * cursor);

struct MdlGeometryHeader {
    uint32_t blockFlags;
    unsigned layeredMtlCount;
    unsigned binaryMtlCount;
    unsigned binaryConstCount;
    unsigned layerCount;
    unsigned binaryTexCount;
    unsigned binaryUvAnimCount;
    unsigned uvSetCount;
    unsigned lightCount;
    unsigned streakSystemCount;
    unsigned streakEmitterCount;
    uint32_t cloudBytes;
    unsigned cloudCount;
    unsigned cloudEmitterCount;
    unsigned obstacleCount;
    unsigned geosetCount;
    unsigned visTableCount;
    unsigned meshCount;
    unsigned secondMeshCount;
    unsigned lightAnimCount;
    unsigned lightningCount;
};

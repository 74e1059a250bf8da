// The bloat of a downloaded props block: compact records become full ones
// (vectors from angle bytes, scale from its code, footprints in world
// coordinates), and the collision tables the download leaves out are built
// from the props' model files.

#include "engine/map/props/prdata.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "engine/map/mapdata.h"
#include "engine/map/services/mschunk.h"
#include "engine/map/services/msread.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float PROP_ANGLE_UNIT  = 0.024543693f;  // pi / 128
constexpr float PROP_SCALE_STEP  = 0.007781982421875f;
constexpr float PROP_SCALE_BASE  = 0.0078125f;

struct BloatState {
    const uint8_t *         cursor;
    const uint8_t *         end;
    TArray<uint8_t> *       out;
    TArray<const wchar_t *> names{ 64 };
    MapProgress *           progress;
    PropCollisionTables     tables;
};

using FBloatStep = bool (*)(BloatState * state);

void PutVec3 (TArray<uint8_t> * out, const MathVec3 & v) {
    MapAppendF32(out, v.x);
    MapAppendF32(out, v.y);
    MapAppendF32(out, v.z);
}

void AnglesToVectors (const uint8_t angles[3], MathVec3 * up, MathVec3 * forward) {
    const float a = angles[0] * PROP_ANGLE_UNIT, b = angles[1] * PROP_ANGLE_UNIT, c = angles[2] * PROP_ANGLE_UNIT;
    const float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
    const float sc = std::sin(c), cc = std::cos(c);
    *up      = { -sb * ca, -sa, -cb * ca };
    *forward = { sc * cb - cc * sa * sb, cc * ca, -sc * sb - cc * sa * cb };
}

bool StepHeader (BloatState * state) {
    if (!PropsReadHeader(&state->cursor, state->end))
        return false;
    MapAppendU32(state->out, PROPS_SIGNATURE);
    state->out->Add((uint8_t) PROPS_VERSION);
    return true;
}

// One compact record and its footprint offsets become a full record.
bool BloatRecord (BloatState * state) {
    const uint8_t * r = state->cursor;
    if (state->end - r < (ptrdiff_t) PROP_STRIPPED_BYTES)
        return false;
    const unsigned vertices = r[19];
    if (state->end - r - (ptrdiff_t) PROP_STRIPPED_BYTES < (ptrdiff_t) (vertices * PROP_STRIPPED_VERTEX))
        return false;
    MathVec3 up, forward;
    AnglesToVectors(r + 14, &up, &forward);
    const float x = MapReadF32(r + 2), y = MapReadF32(r + 6);
    TArray<uint8_t> * out = state->out;
    MapAppendBytes(out, r, 14);  // name index and position
    PutVec3(out, up);
    PutVec3(out, forward);
    MapAppendF32(out, r[17] * PROP_SCALE_STEP + PROP_SCALE_BASE);
    MapAppendF32(out, 0);  // the range, written by the collision build
    out->Add(r[18]);
    out->Add((uint8_t) vertices);
    const uint8_t * offsets = r + PROP_STRIPPED_BYTES;
    for (unsigned v = 0; v < vertices; ++v) {
        const uint8_t * p = offsets + v * PROP_STRIPPED_VERTEX;
        MapAppendF32(out, x + (float) (int16_t) MapReadU16(p));
        MapAppendF32(out, y + (float) (int16_t) MapReadU16(p + 2));
    }
    state->cursor = offsets + vertices * PROP_STRIPPED_VERTEX;
    return true;
}

bool StepProps (BloatState * state) {
    if (!MapChunkReadExpect(MAP_STAGE_STRIP, &state->cursor, state->end, PROPS_TAG_PROPS, nullptr)
        || state->end - state->cursor < 2)
        return false;
    const unsigned count = MapReadU16(state->cursor);
    state->cursor += 2;
    unsigned lengthPos = 0;
    MapChunkWriteHeader(MAP_STAGE_BLOAT, PROPS_TAG_PROPS, 0, &lengthPos, state->out);
    MapAppendU16(state->out, (uint16_t) count);
    TArray<unsigned> offsets(64);
    offsets.Reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        offsets.Add(state->out->Count());
        if (!BloatRecord(state))
            return false;
    }
    const bool built = !count || PropCollisionBuild(state->out, offsets, state->names, state->progress, &state->tables);
    MapChunkPatchLength(MAP_STAGE_BLOAT, lengthPos, state->out);
    return built;
}

bool StepCollision (BloatState * state) {
    const TArray<PropCollisionPoint> & points = state->tables.points;
    MapChunkWriteHeader(MAP_STAGE_BLOAT, PROPS_TAG_COLLISION, 4 + points.Count() * PROP_COLLISION_POINT_BYTES,
                        nullptr, state->out);
    MapAppendU32(state->out, points.Count());
    for (const PropCollisionPoint & point : points) {
        MapAppendF32(state->out, point.x);
        MapAppendF32(state->out, point.y);
        MapAppendF32(state->out, point.z);
        MapAppendU32(state->out, point.layer);
        MapAppendU32(state->out, point.flags);
        MapAppendU16(state->out, point.portal);
        MapAppendU16(state->out, point.portalLayer);
    }
    return true;
}

bool StepPathLayers (BloatState * state) {
    const TArray<uint16_t> & layers = state->tables.pathLayers;
    MapChunkWriteHeader(MAP_STAGE_BLOAT, PROPS_TAG_PATH, 4 + layers.Count() * 2, nullptr, state->out);
    MapAppendU32(state->out, layers.Count());
    for (uint16_t layer : layers)
        MapAppendU16(state->out, layer);
    return true;
}

bool StepPortals (BloatState * state) {
    const TArray<PropPortalPoint> & portals = state->tables.portals;
    MapChunkWriteHeader(MAP_STAGE_BLOAT, PROPS_TAG_PORTALS, 4 + portals.Count() * PROP_VERTEX_BYTES, nullptr,
                        state->out);
    MapAppendU32(state->out, portals.Count());
    for (const PropPortalPoint & point : portals) {
        MapAppendF32(state->out, point.x);
        MapAppendF32(state->out, point.y);
    }
    return true;
}

// Copies a stripped chunk of headBytes and a u16 count of entryBytes entries
// at countAt into a full chunk.
bool CopyEntries (BloatState * state, unsigned tag, unsigned headBytes, unsigned countAt, unsigned entryBytes) {
    if (!MapChunkReadExpect(MAP_STAGE_STRIP, &state->cursor, state->end, tag, nullptr)
        || state->end - state->cursor < (ptrdiff_t) headBytes)
        return false;
    const unsigned bytes = headBytes + MapReadU16(state->cursor + countAt) * entryBytes;
    if (state->end - state->cursor < (ptrdiff_t) bytes)
        return false;
    MapChunkWriteHeader(MAP_STAGE_BLOAT, tag, bytes, nullptr, state->out);
    MapAppendBytes(state->out, state->cursor, bytes);
    state->cursor += bytes;
    return true;
}

bool StepKeys (BloatState * state) {
    return CopyEntries(state, PROPS_TAG_KEYS, 2, 0, PROP_KEY_ENTRY_BYTES);
}

bool StepTextures (BloatState * state) {
    if (state->cursor >= state->end || *state->cursor != PROPS_TAG_TEXTURES)
        return true;
    if (state->end - state->cursor >= 2 && state->cursor[1] != 0)
        return false;
    return CopyEntries(state, PROPS_TAG_TEXTURES, 3, 1, PROP_TEXTURE_ENTRY_BYTES);
}

bool StepEnd (BloatState * state) {
    if (!MapChunkReadExpect(MAP_STAGE_STRIP, &state->cursor, state->end, MAP_CHUNK_TAG_END, nullptr))
        return false;
    MapChunkWriteHeader(MAP_STAGE_BLOAT, MAP_CHUNK_TAG_END, 0, nullptr, state->out);
    return true;
}

constexpr FBloatStep s_bloatSteps[] = { StepHeader,  StepProps, StepCollision, StepPathLayers,
                                   StepPortals, StepKeys,  StepTextures,  StepEnd };

} // namespace

bool PropsBloat (unsigned dataBytes, const void * data, const wchar_t dependencies[], MapProgress * progress,
                 TArray<uint8_t> * buffer) {
    ASSERT(buffer);
    // The block comes from a downloaded map: an empty one is refused.
    if (!dataBytes || !data) {
        LogPrintf(LOG_ERROR, "Props: empty block refused");
        return false;
    }
    BloatState state;
    state.cursor   = (const uint8_t *) data;
    state.end      = state.cursor + dataBytes;
    state.out      = buffer;
    state.progress = progress;
    PropNamesIndex(dependencies, &state.names);
    for (FBloatStep step : s_bloatSteps) {
        if (!step(&state))
            return false;
    }
    return true;
}

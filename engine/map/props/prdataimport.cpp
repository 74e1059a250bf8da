// The import of a full props block into a store. The block comes from a
// download's bloat: every count and index is checked before it is used.

#include "engine/map/props/prdata.h"
#include "engine/map/props/prlocal.h"

#include "base/rtl/error.h"
#include "base/rtl/str.h"
#include "engine/map/mapdata.h"
#include "engine/map/services/mschunk.h"
#include "engine/map/services/msread.h"

namespace {

struct ImportState {
    Props *                   props;
    const uint8_t *           cursor;
    const uint8_t *           end;
    TArray<const wchar_t *>   names{ 64 };
    bool                      keepCollision;
};

using FImportStep = bool (*)(ImportState * state);

// The body of the next full chunk of the tag; the cursor moves past it.
bool ReadChunk (ImportState * state, unsigned tag, const uint8_t ** body, const uint8_t ** bodyEnd) {
    unsigned bytes = 0;
    if (!MapChunkReadExpect(MAP_STAGE_BLOAT, &state->cursor, state->end, tag, &bytes))
        return false;
    *body         = state->cursor;
    *bodyEnd      = state->cursor + bytes;
    state->cursor = *bodyEnd;
    return true;
}

// A u32 count of records of the given size that fit the body.
bool ReadCount32 (const uint8_t * body, const uint8_t * end, unsigned recordBytes, unsigned * count) {
    if (end - body < 4)
        return false;
    *count = MapReadU32(body);
    return (uint64_t) *count * recordBytes <= (uint64_t) (end - body - 4);
}

bool StepHeader (ImportState * state) {
    return PropsReadHeader(&state->cursor, state->end);
}

bool StepProps (ImportState * state) {
    const uint8_t *body, *end;
    if (!ReadChunk(state, PROPS_TAG_PROPS, &body, &end) || end - body < 2)
        return false;
    Props *        props = state->props;
    const unsigned count = MapReadU16(body);
    body += 2;
    for (unsigned i = 0; i < count; ++i) {
        if (end - body < (ptrdiff_t) PROP_RECORD_BYTES)
            return false;
        const unsigned nameIndex = MapReadU16(body);
        const unsigned vertices  = body[PROP_RECORD_VERTS];
        if (nameIndex >= state->names.Count()
            || end - body - (ptrdiff_t) PROP_RECORD_BYTES < (ptrdiff_t) (vertices * PROP_VERTEX_BYTES))
            return false;
        IProps::Prop * prop = PropAdd(props, i, body, state->names[nameIndex]);
        body += PROP_RECORD_BYTES;
        if (vertices) {
            prop->footprintCount = vertices;
            prop->footprintStart = props->footprints.Count();
            for (unsigned v = 0; v < vertices; ++v, body += PROP_VERTEX_BYTES)
                props->footprints.Add({ MapReadF32(body), MapReadF32(body + 4) });
        }
    }
    return true;
}

bool StepCollision (ImportState * state) {
    const uint8_t *body, *end;
    unsigned       count = 0;
    if (!ReadChunk(state, PROPS_TAG_COLLISION, &body, &end)
        || !ReadCount32(body, end, PROP_COLLISION_POINT_BYTES, &count))
        return false;
    if (!state->keepCollision)
        return true;
    TArray<PropCollisionPoint> & points = state->props->collisionPoints;
    points.Reserve(count);
    for (const uint8_t * p = body + 4; count--; p += PROP_COLLISION_POINT_BYTES) {
        points.Add({ MapReadF32(p), MapReadF32(p + 4), MapReadF32(p + 8), MapReadU32(p + 12), MapReadU32(p + 16),
                     MapReadU16(p + 20), MapReadU16(p + 22) });
    }
    return true;
}

bool StepPathLayers (ImportState * state) {
    const uint8_t *body, *end;
    unsigned       count = 0;
    if (!ReadChunk(state, PROPS_TAG_PATH, &body, &end) || !ReadCount32(body, end, 2, &count))
        return false;
    if (state->keepCollision) {
        state->props->pathLayers.SetCount(count);
        for (unsigned i = 0; i < count; ++i)
            state->props->pathLayers[i] = MapReadU16(body + 4 + 2 * i);
    }
    return true;
}

bool StepPortals (ImportState * state) {
    const uint8_t *body, *end;
    unsigned       count = 0;
    if (!ReadChunk(state, PROPS_TAG_PORTALS, &body, &end) || !ReadCount32(body, end, PROP_VERTEX_BYTES, &count))
        return false;
    if (state->keepCollision) {
        for (const uint8_t * p = body + 4; count--; p += PROP_VERTEX_BYTES)
            state->props->portalPoints.Add({ MapReadF32(p), MapReadF32(p + 4) });
    }
    return true;
}

bool StepKeys (ImportState * state) {
    const uint8_t *body, *end;
    if (!ReadChunk(state, PROPS_TAG_KEYS, &body, &end) || end - body < 2)
        return false;
    Props *        props = state->props;
    const unsigned count = MapReadU16(body);
    if ((ptrdiff_t) (count * PROP_KEY_ENTRY_BYTES) > end - body - 2)
        return false;
    props->keyRecords.SetCount(count);
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t * p         = body + 2 + i * PROP_KEY_ENTRY_BYTES;
        const unsigned  propIndex = MapReadU16(p + 2);
        // A key naming no prop cannot be attached.
        if (propIndex >= props->propArray.Count())
            return false;
        PropKeyRecord & record = props->keyRecords[i];
        record.SetValue(MapReadU16(p));
        record.propIndex = propIndex;
        props->keyHash.Add(&record);
        IProps::Prop * prop = props->propArray[propIndex];
        prop->keyRecord     = &record;
        if (!(prop->flags & PROP_FLAG_NO_KEY_MARK))
            prop->flags |= PROP_FLAG_KEYED;
    }
    return true;
}

bool StepTextures (ImportState * state) {
    if (state->cursor >= state->end || *state->cursor != PROPS_TAG_TEXTURES)
        return true;
    const uint8_t *body, *end;
    if (!ReadChunk(state, PROPS_TAG_TEXTURES, &body, &end) || end - body < 3 || body[0] != 0)
        return false;
    Props *        props = state->props;
    const unsigned count = MapReadU16(body + 1);
    if ((ptrdiff_t) (count * PROP_TEXTURE_ENTRY_BYTES) > end - body - 3)
        return false;
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t * p         = body + 3 + i * PROP_TEXTURE_ENTRY_BYTES;
        const unsigned  propIndex = MapReadU16(p);
        const unsigned  nameIndex = MapReadU16(p + 2);
        if (propIndex >= props->propArray.Count() || nameIndex >= state->names.Count())
            return false;
        IProps::Prop * prop = props->propArray[propIndex];
        MemFree(prop->textureName);
        prop->textureName = StrDup(state->names[nameIndex]);
    }
    return true;
}

bool StepEnd (ImportState * state) {
    unsigned bytes = 0;
    return MapChunkReadExpect(MAP_STAGE_BLOAT, &state->cursor, state->end, MAP_CHUNK_TAG_END, &bytes) != 0;
}

constexpr FImportStep s_importSteps[] = { StepHeader, StepProps,  StepCollision, StepPathLayers,
                                    StepPortals, StepKeys,  StepTextures,  StepEnd };

} // namespace

void PropNamesIndex (const wchar_t dependencies[], TArray<const wchar_t *> * names) {
    ASSERT(!names->Count());
    for (const wchar_t * name = dependencies; name && *name; name += StrLen(name) + 1)
        names->Add(name);
}

bool PropsReadHeader (const uint8_t ** cursor, const uint8_t * end) {
    if (end - *cursor < (ptrdiff_t) PROPS_HEADER_BYTES)
        return false;
    const uint32_t signature = MapReadU32(*cursor);
    const unsigned version   = (*cursor)[4];
    *cursor += PROPS_HEADER_BYTES;
    return signature == PROPS_SIGNATURE && (version == PROPS_VERSION || version == PROPS_VERSION_NEXT);
}

Props * PropsImport (const MathRect & worldRect, unsigned dataBytes, const void * data,
                     const wchar_t dependencies[], bool keepCollision) {
    ASSERT(dataBytes);
    ASSERT(data);
    ImportState state;
    state.props = PropsCreate(worldRect);
    if (!state.props)
        return nullptr;
    state.cursor        = (const uint8_t *) data;
    state.end           = state.cursor + dataBytes;
    state.keepCollision = keepCollision;
    PropNamesIndex(dependencies, &state.names);
    for (FImportStep step : s_importSteps) {
        if (!step(&state)) {
            PropsDestroy(state.props);
            return nullptr;
        }
    }
    return state.props;
}

// The Zones block: the import of the full form into a zones record, and the
// bloat of the downloaded (stripped) form into the full form, which adds the
// coverage of every zone. Blocks come from a download: every field is
// checked before it is read, and data that break the definitions' rules
// fail the whole block.

#include "engine/map/zones/zonelocal.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "engine/map/mapdata.h"
#include "engine/map/services/mschunk.h"
#include "engine/map/services/msread.h"

#include <cmath>
#include <vector>

namespace {

constexpr unsigned ZONE_LAYER_BYTES = 25;  // band, size, radius, density, scale, pattern, file count
constexpr unsigned ZONE_FILE_BYTES  = 8;   // probability, flags
constexpr float    ZONE_ALT_STEP    = 0.762939453125f;
constexpr float    ZONE_ALT_BASE    = 25000.0f;

// A cursor over a chunk body that refuses to pass its end.
struct Reader {
    const uint8_t * p;
    const uint8_t * end;

    bool Has (uint64_t bytes) const { return bytes <= (uint64_t) (end - p); }
    bool U8 (uint32_t * v) {
        if (!Has(1))
            return false;
        *v = *p++;
        return true;
    }
    bool U16 (uint32_t * v) {
        if (!Has(2))
            return false;
        *v = MapReadU16(p);
        p += 2;
        return true;
    }
    bool U32 (uint32_t * v) {
        if (!Has(4))
            return false;
        *v = MapReadU32(p);
        p += 4;
        return true;
    }
    bool F32 (float * v) {
        if (!Has(4))
            return false;
        *v = MapReadF32(p);
        p += 4;
        return true;
    }
    // Past a zero-terminated string of 16-bit units.
    bool SkipName () {
        for (uint32_t unit = 1; unit;) {
            if (!U16(&unit))
                return false;
        }
        return true;
    }
};

// The layer and file arrays of one definition record, after its id (and
// name): u, C, then the arrays.
struct DefRecord {
    uint32_t               id = 0;
    std::vector<ZoneLayer> layers;
    std::vector<ZoneFile>  files;
};

bool ReadDefArrays (Reader * r, DefRecord * def) {
    uint32_t u = 0, c = 0;
    if (!r->U32(&u) || !r->U32(&c) || !r->Has((uint64_t) u * ZONE_LAYER_BYTES + (uint64_t) c * ZONE_FILE_BYTES))
        return false;
    def->layers.assign(u, ZoneLayer{});
    def->files.assign(c, ZoneFile{});
    for (ZoneLayer & l : def->layers)
        r->U32(&l.fadeBand);
    for (ZoneLayer & l : def->layers)
        r->F32(&l.size);
    for (ZoneLayer & l : def->layers)
        r->F32(&l.radius);
    for (ZoneLayer & l : def->layers)
        r->F32(&l.density);
    for (ZoneLayer & l : def->layers)
        r->F32(&l.scale);
    for (ZoneLayer & l : def->layers)
        r->U8(&l.pattern);
    for (ZoneLayer & l : def->layers)
        r->U32(&l.fileCount);
    for (ZoneFile & f : def->files)
        r->F32(&f.probability);
    for (ZoneFile & f : def->files)
        r->U32(&f.flags);
    return true;
}

// ---------------------------------------------------------------------------
// Import
// ---------------------------------------------------------------------------

struct ImportState {
    Zones *         zones;
    const uint8_t * cursor;
    const uint8_t * end;
    const wchar_t * nextName;  // the dependency list's next name
};

bool Chunk (ImportState * s, unsigned tag, Reader * body) {
    unsigned bytes = 0;
    if (!MapChunkReadExpect(MAP_STAGE_BLOAT, &s->cursor, s->end, tag, &bytes))
        return false;
    *body     = { s->cursor, s->cursor + bytes };
    s->cursor = body->end;
    return true;
}

bool StepHeader (ImportState * s) {
    Reader   r = { s->cursor, s->end };
    uint32_t signature = 0, version = 0;
    if (!r.U32(&signature) || !r.U32(&version))
        return false;
    s->cursor = r.p;
    return signature == ZONES_SIGNATURE && version == ZONES_VERSION;
}

bool StepDefinitions (ImportState * s) {
    Reader   r;
    uint32_t count = 0;
    if (!Chunk(s, ZONES_TAG_DEFS, &r) || !r.U32(&count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        DefRecord def;
        if (!r.U32(&def.id) || !ReadDefArrays(&r, &def))
            return false;
        // The files' names are the dependency list's next ones.
        for (ZoneFile & file : def.files) {
            if (!s->nextName || !*s->nextName)
                return false;
            file.name = StrDup(s->nextName);
            s->zones->names.Add(const_cast<wchar_t *>(file.name));
            s->nextName += StrLen(s->nextName) + 1;
        }
        const ZoneDefParams params = { def.id, nullptr, (uint32_t) def.layers.size(), def.layers.data(),
                                       (uint32_t) def.files.size(), def.files.data() };
        if (!ZoneDefCreate(s->zones, params))
            return false;
    }
    return true;
}

bool StepModels (ImportState * s) {
    Reader   r;
    uint32_t count = 0;
    if (!Chunk(s, ZONES_TAG_MODELS, &r) || !r.U8(&count) || !r.Has(4ull * count + (count + 1) / 2))
        return false;
    const wchar_t * names[256];
    uint8_t         codes[256];
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t index = 0;
        r.U32(&index);
        if (index >= s->zones->names.Count())
            return false;
        names[i] = s->zones->names[index];
    }
    for (uint32_t i = 0; i < count; ++i)
        codes[i] = (uint8_t) (i & 1 ? r.p[i / 2] >> 4 : r.p[i / 2] & 15);
    ZoneGroundcoverRegister(s->zones, count, names, codes);
    return true;
}

bool StepZones (ImportState * s) {
    Reader   r;
    uint32_t count = 0;
    if (!Chunk(s, ZONES_TAG_ZONES, &r) || !r.U32(&count))
        return false;
    std::vector<MathVec2> vertices;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t defId = 0, seed = 0, n = 0, offset = 0;
        float    altitude = 0;
        if (!r.U32(&defId) || !r.U8(&seed) || !r.F32(&altitude) || !r.U32(&n) || !r.Has(8ull * n + 20))
            return false;
        vertices.resize(n);
        for (MathVec2 & v : vertices) {
            r.F32(&v.x);
            r.F32(&v.y);
        }
        ZoneCoverageRect rect;
        r.U32(&offset);
        r.U32((uint32_t *) &rect.cx0);
        r.U32((uint32_t *) &rect.cy0);
        r.U32((uint32_t *) &rect.cx1);
        r.U32((uint32_t *) &rect.cy1);
        if (n > ZONE_MAX_VERTICES) {
            LogPrintf(LOG_ERROR, "Zone vertex count exceeded 100");
            continue;
        }
        // Too few vertices for an area, or a definition the block does not
        // hold: the zone would place nothing.
        const TArray<ZoneDef *> & defs = s->zones->m_defArray;
        if (n < 3 || (defId && (defId >= defs.Count() || !defs[defId])))
            continue;
        ZoneAdd(s->zones, defId, n, vertices.data(), seed, std::round(altitude), &offset, &rect);
    }
    return true;
}

// Every zone's coverage grid must lie inside the coverage bytes.
bool StepCoverage (ImportState * s) {
    Reader r;
    if (!Chunk(s, ZONES_TAG_COVERAGE, &r))
        return false;
    Zones * zones = s->zones;
    zones->coverage.SetCount((unsigned) (r.end - r.p));
    if (zones->coverage.Count())
        memcpy(zones->coverage.Ptr(), r.p, zones->coverage.Count());
    for (const IZones::Zone * zone : zones->zones) {
        const ZoneCoverageRect & c      = zone->coverageRect;
        const int64_t            width  = (int64_t) c.cx1 - c.cx0;
        const int64_t            height = (int64_t) c.cy1 - c.cy0;
        if (width < 0 || height < 0 || width % 4 || (double) width * (double) height > ZONE_COVERAGE_CELL_LIMIT
            || (uint64_t) zone->coverageOffset + (uint64_t) (width * height / 4) > zones->coverage.Count())
            return false;
    }
    return true;
}

bool StepEnd (ImportState * s) {
    unsigned bytes = 0;
    return MapChunkReadExpect(MAP_STAGE_BLOAT, &s->cursor, s->end, MAP_CHUNK_TAG_END, &bytes) != 0;
}

using FImportStep = bool (*)(ImportState * state);
constexpr FImportStep s_importSteps[] = { StepHeader, StepDefinitions, StepModels, StepZones, StepCoverage, StepEnd };

// ---------------------------------------------------------------------------
// Bloat
// ---------------------------------------------------------------------------

struct BloatState {
    Zones *           scratch;
    const uint8_t *   cursor;
    const uint8_t *   end;
    TArray<uint8_t> * out;
};

// A framed chunk copied as it is.
bool CopyFramed (BloatState * s, unsigned tag) {
    const uint8_t * start = s->cursor;
    unsigned        bytes = 0;
    if (!MapChunkReadExpect(MAP_STAGE_BLOAT, &s->cursor, s->end, tag, &bytes))
        return false;
    s->cursor += bytes;
    MapAppendBytes(s->out, start, (unsigned) (s->cursor - start));
    return true;
}

bool BloatHeader (BloatState * s) {
    Reader   r = { s->cursor, s->end };
    uint32_t signature = 0, version = 0;
    if (!r.U32(&signature) || !r.U8(&version) || signature != ZONES_SIGNATURE || version != ZONES_VERSION)
        return false;
    s->cursor = r.p;
    MapAppendU32(s->out, ZONES_SIGNATURE);
    MapAppendU32(s->out, ZONES_VERSION);
    return true;
}

bool BloatDefinitions (BloatState * s) {
    if (!MapChunkReadExpect(MAP_STAGE_STRIP, &s->cursor, s->end, ZONES_TAG_DEFS, nullptr))
        return false;
    Reader   r     = { s->cursor, s->end };
    uint32_t count = 0;
    if (!r.U32(&count))
        return false;
    unsigned lengthPos = 0;
    MapChunkWriteHeader(MAP_STAGE_BLOAT, ZONES_TAG_DEFS, 0, &lengthPos, s->out);
    MapAppendU32(s->out, count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = 0;
        if (!r.U32(&id) || !r.SkipName())
            return false;
        MapAppendU32(s->out, id);
        const uint8_t * arrays = r.p;
        DefRecord       def;
        if (!ReadDefArrays(&r, &def))
            return false;
        MapAppendBytes(s->out, arrays, (unsigned) (r.p - arrays));
    }
    MapChunkPatchLength(MAP_STAGE_BLOAT, lengthPos, s->out);
    s->cursor = r.p;
    return true;
}

bool BloatModels (BloatState * s) {
    return CopyFramed(s, ZONES_TAG_MODELS);
}

bool BloatZones (BloatState * s) {
    if (!MapChunkReadExpect(MAP_STAGE_STRIP, &s->cursor, s->end, ZONES_TAG_ZONES, nullptr))
        return false;
    Reader   r     = { s->cursor, s->end };
    uint32_t count = 0;
    if (!r.U32(&count))
        return false;
    struct Record {
        uint32_t       defId, seed;
        float          altitude;
        uint32_t       first, count;
        IZones::Zone * zone;
    };
    std::vector<Record>   records;
    std::vector<MathVec2> vertices;
    for (uint32_t i = 0; i < count; ++i) {
        Record   record = {};
        uint32_t q = 0;
        if (!r.U32(&record.defId) || !r.U8(&record.seed) || !r.U16(&q) || !r.U32(&record.count)
            || !r.Has(8ull * record.count))
            return false;
        record.altitude = (float) q * ZONE_ALT_STEP - ZONE_ALT_BASE;
        record.first    = (uint32_t) vertices.size();
        for (uint32_t v = 0; v < record.count; ++v) {
            MathVec2 point;
            r.F32(&point.x);
            r.F32(&point.y);
            vertices.push_back(point);
        }
        // Fewer than three vertices make no area: no coverage; the import skips them.
        if (record.count >= 3)
            record.zone = ZoneAdd(s->scratch, 0, record.count, vertices.data() + record.first, record.seed,
                                  record.altitude, nullptr, nullptr);
        records.push_back(record);
    }
    s->cursor = r.p;
    unsigned lengthPos = 0;
    MapChunkWriteHeader(MAP_STAGE_BLOAT, ZONES_TAG_ZONES, 0, &lengthPos, s->out);
    MapAppendU32(s->out, count);
    for (const Record & record : records) {
        MapAppendU32(s->out, record.defId);
        MapAppendBytes(s->out, &record.seed, 1);
        MapAppendF32(s->out, record.altitude);
        MapAppendU32(s->out, record.count);
        for (uint32_t v = 0; v < record.count; ++v) {
            MapAppendF32(s->out, vertices[record.first + v].x);
            MapAppendF32(s->out, vertices[record.first + v].y);
        }
        const ZoneCoverageRect rect = record.zone ? record.zone->coverageRect : ZoneCoverageRect{};
        MapAppendU32(s->out, record.zone ? record.zone->coverageOffset : s->scratch->coverage.Count());
        MapAppendU32(s->out, (uint32_t) rect.cx0);
        MapAppendU32(s->out, (uint32_t) rect.cy0);
        MapAppendU32(s->out, (uint32_t) rect.cx1);
        MapAppendU32(s->out, (uint32_t) rect.cy1);
    }
    MapChunkPatchLength(MAP_STAGE_BLOAT, lengthPos, s->out);
    MapChunkWriteHeader(MAP_STAGE_BLOAT, ZONES_TAG_COVERAGE, s->scratch->coverage.Count(), nullptr, s->out);
    MapAppendBytes(s->out, s->scratch->coverage.Ptr(), s->scratch->coverage.Count());
    return true;
}

bool BloatEnd (BloatState * s) {
    return CopyFramed(s, MAP_CHUNK_TAG_END);
}

using FBloatStep = bool (*)(BloatState * state);
constexpr FBloatStep s_bloatSteps[] = { BloatHeader, BloatDefinitions, BloatModels, BloatZones, BloatEnd };

} // namespace

Zones * ZonesImport (const MathRect & rect, uint32_t mapFlags, unsigned bytes, const void * data,
                     const wchar_t dependencies[]) {
    ASSERT(!bytes || data);
    ImportState state = { ZonesCreate(rect, mapFlags), (const uint8_t *) data, (const uint8_t *) data + bytes,
                          dependencies };
    if (!state.zones)
        return nullptr;
    for (FImportStep step : s_importSteps) {
        if (!step(&state)) {
            ZonesDestroy(state.zones);
            return nullptr;
        }
    }
    // A groundcover model without a texture size is broken data like any other.
    if (!ZoneGroundcoverNamesKnown(state.zones)) {
        ZonesDestroy(state.zones);
        return nullptr;
    }
    return state.zones;
}

bool ZonesBloat (const MathRect & rect, uint32_t mapFlags, unsigned bytes, const void * data,
                 TArray<uint8_t> * out) {
    ASSERT(!bytes || data);
    ASSERT(out);
    // The scratch zones rasterize coverage only: no partition.
    BloatState state = { ZonesCreateRecord(rect, mapFlags, false), (const uint8_t *) data,
                         (const uint8_t *) data + bytes, out };
    if (!state.scratch)
        return false;
    bool bloated = true;
    for (FBloatStep step : s_bloatSteps) {
        if (!(bloated = step(&state)))
            break;
    }
    ZonesDestroy(state.scratch);
    return bloated;
}

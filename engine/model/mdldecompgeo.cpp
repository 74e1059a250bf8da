// The geometry chunk of compressed model files: blocks copied or widened in
// the loader's order (geosets in mdldecompgeoset). Every count and size
// comes from a download and is checked first.

#include "engine/model/mdldecomp.h"

#include "engine/model/cloth/mdlcloth.h"
#include "engine/model/mdldecompio.h"
#include "engine/model/mdlloadlocal.h"

#include <cstring>

namespace {

constexpr unsigned GEO_COMPRESSED_HDR_BYTES = 48;
constexpr unsigned LIGHTS_MAX           = 4;
constexpr unsigned LIGHT_ANIM_HDR_BYTES = 24;
constexpr unsigned MTL_COUNT_INVALID    = 255;
constexpr unsigned LAYERS_MAX           = 127;
constexpr unsigned UV_SETS_MAX          = 7;
constexpr unsigned GEOSETS_MAX          = 254;
constexpr unsigned STREAK_SYSTEMS_MAX   = 32;
constexpr unsigned STREAK_EMITTERS_MAX  = 255;

enum : uint32_t {
    BLOCK_LIGHTS     = 0x2,
    BLOCK_CLOUDS     = 0x4,
    BLOCK_GEOSETS    = 0x8,
    BLOCK_MESHES     = 0x10,
    BLOCK_CLOTHS     = 0x20,
    BLOCK_LIGHT_ANIM = 0x40,
    BLOCK_LIGHTNING  = 0x80,
    BLOCK_VIS_TABLES = 0x100,
    BLOCK_STREAKS    = 0x200,
    BLOCK_MESHES_2   = 0x400,
};


// The expanded header's count fields.
enum : unsigned {
    HDR_LIGHTS          = 48,
    HDR_STREAK_SYSTEMS  = 49,
    HDR_STREAK_EMITTERS = 50,
    HDR_CLOUD_WORDS     = 52,
    HDR_GEOSETS         = 68,
    HDR_VIS_TABLES      = 72,
    HDR_MESHES          = 76,
    HDR_MESHES_2        = 78,
    HDR_LIGHT_ANIMS     = 80,
    HDR_LIGHTNING       = 82,
};

bool Copy (MdlCursor * in, uint64_t bytes, TArray<uint8_t> * out) {
    const uint8_t * data = in->Take(bytes);
    if (data)
        DecompAppend(out, data, (size_t) bytes);
    return data != nullptr;
}

bool TakeU32 (MdlCursor * in, uint32_t * value) {
    const uint8_t * p = in->Take(4);
    if (p)
        *value = DecompReadU32(p);
    return p != nullptr;
}

// Records whose size the measure gives from the bytes left, copied.
using FMeasure = uint64_t (*)(const uint8_t * rec, uint64_t left);

bool CopyRecords (MdlCursor * in, uint32_t count, FMeasure measure, TArray<uint8_t> * out) {
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t bytes = measure(in->Pos(), in->Left());
        if (!bytes || !Copy(in, bytes, out))
            return false;
    }
    return true;
}

uint64_t MeasureLightAnim (const uint8_t * rec, uint64_t left) {
    if (left < LIGHT_ANIM_HDR_BYTES)
        return 0;
    return LIGHT_ANIM_HDR_BYTES + 7ull * DecompReadU32(rec + 8) + 8ull * DecompReadU32(rec + 12)
           + 8ull * DecompReadU32(rec + 16) + 8ull * DecompReadU32(rec + 20);
}

uint64_t MeasureMesh (const uint8_t * rec, uint64_t left) {
    if (left < 8 || !DecompReadU32(rec) || !DecompReadU32(rec + 4))
        return 0;
    return 8 + 2ull * DecompReadU32(rec) + 12ull * DecompReadU32(rec + 4);
}

uint64_t MeasureMesh2 (const uint8_t * rec, uint64_t left) {
    if (left < 12 || !DecompReadU32(rec + 4) || !DecompReadU32(rec + 8))
        return 0;
    return 12 + 2 * (DecompReadU32(rec + 4) + 6ull * DecompReadU32(rec + 8));
}

// The material tables are stored as the loader reads them.
bool CopyMaterials (const uint8_t * h, MdlCursor * in, TArray<uint8_t> * out) {
    const unsigned layered = h[24], binary = h[25], layers = h[28], textures = h[29];
    const unsigned consts = DecompReadU32(h + 26) & 0xFFFF, uvAnims = DecompReadU32(h + 30) & 0xFFFF;
    const uint32_t uvSets = DecompReadU32(h + 32);
    if (layered == MTL_COUNT_INVALID || binary == MTL_COUNT_INVALID || layers > LAYERS_MAX || uvSets > UV_SETS_MAX)
        return false;
    const unsigned uvBytes = uvSets ? 1 : 0;
    if (layered && !Copy(in, 8ull * layered + (9ull + uvBytes) * layers, out))
        return false;
    if (!binary)
        return true;
    if (consts > 255 || uvAnims > 255 || !Copy(in, 9ull * binary + (3ull + uvBytes) * textures + 8ull * consts, out))
        return false;
    for (unsigned c = 0; c < consts; ++c) {
        const uint8_t * end = (const uint8_t *) memchr(in->Pos(), 0, (size_t) in->Left());
        if (!end || !Copy(in, (uint64_t) (end - in->Pos()) + 1, out))
            return false;
    }
    return Copy(in, 8ull * uvAnims, out);
}

// {u32 size, u32 count}, then the compressed cloths; the same prefix with
// the expanded size before the expanded cloths.
bool ExpandCloths (MdlCursor * in, TArray<uint8_t> * out) {
    uint32_t bytes = 0, count = 0;
    if (!TakeU32(in, &bytes) || !TakeU32(in, &count) || !count)
        return false;
    const uint8_t * data = in->Take(bytes);
    TArray<uint8_t> cloths;
    if (!data || !ModelClothsExpand(bytes, count, data, &cloths))
        return false;
    DecompAppendU32(out, cloths.Count());
    DecompAppendU32(out, count);
    DecompAppend(out, cloths.Ptr(), cloths.Count());
    return true;
}

bool ExpandBlocks (const uint8_t * h, MdlCursor * in, TArray<uint8_t> * out) {
    const uint32_t flags = DecompReadU32(h + 8);
    float          costs[2];
    memcpy(&costs[0], h + 40, 4);
    memcpy(&costs[1], h + 44, 4);
    uint32_t n = 0;
    if (flags & BLOCK_LIGHTS) {
        if (!TakeU32(in, &n) || n > LIGHTS_MAX || !Copy(in, (uint64_t) n * 28, out))
            return false;
        (*out)[HDR_LIGHTS] = (uint8_t) n;
    }
    if (flags & BLOCK_LIGHT_ANIM) {
        if (!TakeU32(in, &n) || n > 0xFFFF || !CopyRecords(in, n, MeasureLightAnim, out))
            return false;
        DecompPutU16(out->Ptr() + HDR_LIGHT_ANIMS, n);
    }
    if (!CopyMaterials(h, in, out))
        return false;
    if ((flags & BLOCK_CLOTHS) && !ExpandCloths(in, out))
        return false;
    if (flags & BLOCK_LIGHTNING) {
        uint32_t sources = 0, targets = 0;
        if (!TakeU32(in, &n) || !TakeU32(in, &sources) || !TakeU32(in, &targets) || !n || !sources || !targets
            || n > 0xFFFF || !Copy(in, 48ull * n + 24ull * sources + 16ull * targets, out))
            return false;
        DecompPutU16(out->Ptr() + HDR_LIGHTNING, n);
    }
    if (flags & BLOCK_GEOSETS) {
        if (!TakeU32(in, &n) || n > GEOSETS_MAX)
            return false;
        for (uint32_t i = 0; i < n; ++i)
            if (!ModelExpandGeoset(in, flags, costs, out))
                return false;
        DecompPutU32(out->Ptr() + HDR_GEOSETS, n);
    }
    if (flags & BLOCK_MESHES) {
        if (!TakeU32(in, &n) || n > 0xFFFF || !CopyRecords(in, n, MeasureMesh, out))
            return false;
        DecompPutU16(out->Ptr() + HDR_MESHES, n);
    }
    if (flags & BLOCK_MESHES_2) {
        if (!TakeU32(in, &n) || n > 0xFFFF || !CopyRecords(in, n, MeasureMesh2, out))
            return false;
        DecompPutU16(out->Ptr() + HDR_MESHES_2, n);
    }
    if (flags & BLOCK_STREAKS) {
        uint32_t emitters = 0;
        if (!TakeU32(in, &n) || !TakeU32(in, &emitters) || !n || n > STREAK_SYSTEMS_MAX || !emitters
            || emitters > STREAK_EMITTERS_MAX || !Copy(in, 16ull * n + 84ull * emitters, out))
            return false;
        (*out)[HDR_STREAK_SYSTEMS]  = (uint8_t) n;
        (*out)[HDR_STREAK_EMITTERS] = (uint8_t) emitters;
    }
    if (flags & BLOCK_VIS_TABLES) {
        if (!TakeU32(in, &n))
            return false;
        const uint8_t * at  = in->Pos();
        const uint8_t * end = at + in->Left();
        if (!ModelCopyTables(&at, end, n, 4, 0, 8, out))
            return false;
        in->Take((uint64_t) (at - in->Pos()));
        DecompPutU32(out->Ptr() + HDR_VIS_TABLES, n);
    }
    if (flags & BLOCK_CLOUDS) {
        const uint8_t * words = in->Take(16);
        if (!words || !DecompReadU32(words + 4) || !DecompReadU32(words + 8)
            || !Copy(in, DecompReadU32(words), out))
            return false;
        memcpy(out->Ptr() + HDR_CLOUD_WORDS, words, 16);
    }
    return !in->Left();
}

} // namespace

bool ModelExpandGeometry (const uint8_t * in, unsigned bytes, TArray<uint8_t> * out) {
    if (bytes <= 4)
        return true;
    if (bytes < GEO_COMPRESSED_HDR_BYTES)
        return false;
    DecompAppend(out, in, GEO_COMPRESSED_HDR_BYTES);
    for (unsigned b = GEO_COMPRESSED_HDR_BYTES; b < MDL_GEOMETRY_HDR_BYTES; ++b)
        out->Add(0);
    MdlCursor cursor(in + GEO_COMPRESSED_HDR_BYTES, in + bytes);
    return ExpandBlocks(in, &cursor, out);
}

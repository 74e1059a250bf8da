// Zone definitions by id, and the records of their model files: the size
// and height of a model, read once from its collision container, and the
// groundcover models with their texture sizes.

#include "engine/map/zones/zonelocal.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "engine/map/services/msread.h"
#include "engine/model/mdlcollide.h"

#include <algorithm>

namespace {

constexpr unsigned ZONE_RANGES[ZONE_LEVEL_COUNT] = { 1920, 4416, 7296, 12288, 15360 };
constexpr unsigned ZONE_FADE_BANDS[]             = { 500, 1000, 2000 };
constexpr float    ZONE_LEVEL_SIZE_FACTOR        = 0.1f;
constexpr float    ZONE_VISIBLE_MIN              = 3000.0f;
constexpr float    ZONE_VISIBLE_MAX              = 16000.0f;
constexpr float    ZONE_VISIBLE_FACTOR           = 5.2083335f;
constexpr float    ZONE_VISIBLE_DIVISOR          = 0.767327f;
constexpr uint32_t ZONE_MODEL_NO_OCCLUSION       = 0x40;  // of the geometry's class flags

unsigned FadeBand (uint32_t band) {
    return band < std::size(ZONE_FADE_BANDS) ? ZONE_FADE_BANDS[band] : ZONE_FADE_BANDS[1];
}

bool LayerIsValid (const ZoneLayer & layer) {
    return layer.scale >= 0 && layer.scale <= ZONE_MAX_SCALE_VAR && layer.pattern < ZONE_PATTERNS
        && layer.fileCount <= ZONE_MAX_FILES;
}

} // namespace

unsigned ZoneLevelOfSize (float size) {
    for (unsigned level = 0; level < ZONE_LEVEL_COUNT; ++level) {
        if (size < (float) (1u << level) * ZONE_CELL_SIZE * ZONE_LEVEL_SIZE_FACTOR)
            return level;
    }
    return ZONE_LEVEL_COUNT - 1;
}

unsigned ZoneLevelRange (unsigned level, unsigned rangeScale) {
    ASSERT(level < ZONE_LEVEL_COUNT);
    const unsigned range = ZONE_RANGES[level] * rangeScale;
    return level == 0 && rangeScale >= 2 ? 2 * range : range;
}

bool ZoneDefCreate (Zones * zones, const ZoneDefParams & params) {
    uint32_t fileTotal = 0;
    for (unsigned i = 0; i < params.layerCount; ++i) {
        if (!LayerIsValid(params.layers[i]))
            return false;
        fileTotal += params.layers[i].fileCount;
    }
    if (fileTotal != params.fileCount || params.id >= ZONE_DEF_ID_LIMIT)
        return false;
    if (!fileTotal) {
        if (params.name && *params.name)
            LogPrintfW(LOG_INFO, L"Zones: Zone definition %s has zero models", params.name);
        else
            LogPrintf(LOG_INFO, "Zones: Zone id #%d has zero models", (int) params.id);
    }
    TArray<ZoneDef *> & table = zones->m_defArray;
    uint32_t            id    = params.id;
    if (!id)
        id = zones->freeIds.Count() ? zones->freeIds.Pop() : table.Count();
    if (id < table.Count() && table[id])
        return false;
    if (id >= table.Count()) {
        const unsigned count = table.Count();
        table.SetCount(id + 1);
        table.ZeroRange(count, id + 1 - count);
    }
    ZoneDef * def    = new ZoneDef(params.name && *params.name ? params.name : nullptr);
    def->id          = id;
    def->refCount    = 0;
    def->layerCount  = params.layerCount;
    def->files.SetCount(fileTotal);
    std::copy(params.files, params.files + fileTotal, def->files.Ptr());
    const unsigned scale = zones->map.rangeScale;
    unsigned       file  = 0;
    for (unsigned i = 0; i < params.layerCount; ++i) {
        ZoneLayer layer = params.layers[i];
        layer.mipLevel  = ZoneLevelOfSize(layer.size);
        // Integer arithmetic: only levels 1 to 4 use it, whose ranges pass every band.
        const unsigned range = ZoneLevelRange(layer.mipLevel, scale);
        const unsigned band  = FadeBand(layer.fadeBand);
        layer.fadeDistance   = (float) std::max(range > band ? range - band : 0, range / 2);
        layer.files          = def->files.Ptr() + file;
        file += layer.fileCount;
        def->layers.Add(layer);
    }
    table[id] = def;
    if (def->GetString())
        zones->defNames.Add(def);
    ++zones->defChanges;
    return true;
}

void ZoneDefAddRef (ZoneDef * def) {
    ++def->refCount;
}

void ZoneDefRelease (ZoneDef * def) {
    ASSERT(def->refCount);
    --def->refCount;
}

void ZoneDefFreeUnused (Zones * zones) {
    TArray<ZoneDef *> & table = zones->m_defArray;
    ASSERT(table.Count());
    for (unsigned id = 1; id < table.Count(); ++id) {
        ZoneDef * def = table[id];
        if (!def || def->refCount)
            continue;
        if (def->GetString())
            zones->defNames.Remove(def);
        delete def;
        table[id] = nullptr;
        zones->freeIds.Add(id);
        ++zones->defChanges;
    }
}

ZoneDef * ZoneDefFind (Zones * zones, const wchar_t name[]) {
    ASSERT(name);
    return zones->defNames.Find(THashKeyStrI(name));
}

ZoneModelInfo * ZoneModelInfoGet (Zones * zones, const wchar_t name[]) {
    if (ZoneModelInfo * info = zones->modelInfos.Find(THashKeyStrI(name)))
        return info;
    ZoneModelInfo * info = new ZoneModelInfo(name);
    zones->modelInfos.Add(info);
    HFile file = ModelOpenCollision(name, nullptr);
    if (!file)
        return info;
    uint32_t              geometryWord = 0;
    TArray<ModelRecord16> cylinders;
    ModelReadInfo(file, nullptr, &geometryWord, nullptr, &cylinders);
    HandleClose(file);
    for (const ModelRecord16 & cylinder : cylinders) {
        const uint32_t kind = MapReadU32(cylinder.bytes);
        const float    a    = MapReadF32(cylinder.bytes + 4);
        const float    b    = MapReadF32(cylinder.bytes + 8);
        if (kind == 0) {
            if (info->height == 0)
                info->height = b;
            const float reach     = std::max(b, 2 * a) * ZONE_VISIBLE_FACTOR / ZONE_VISIBLE_DIVISOR;
            info->visibleDistance = std::min(ZONE_VISIBLE_MAX, std::max(ZONE_VISIBLE_MIN, reach));
        } else if (kind == 1) {
            info->radius = a;
            info->height = b;
        }
    }
    info->noOcclusion = (geometryWord & ZONE_MODEL_NO_OCCLUSION) ? 1 : 0;
    return info;
}

void ZoneGroundcoverRegister (Zones * zones, unsigned count, const wchar_t * const names[],
                              const uint8_t sizeCodes[]) {
    while (ZoneGroundcoverModel * model = zones->groundcover.Head()) {
        zones->groundcover.Remove(model);
        delete model;
    }
    uint32_t id = 0;
    for (unsigned i = 0; i < count; ++i) {
        if (ZoneGroundcoverFind(zones, names[i]))
            continue;
        ZoneGroundcoverModel * model = new ZoneGroundcoverModel(names[i]);
        // Each code step doubles the width and the height in turn.
        const unsigned code = sizeCodes[i] & 15;
        model->id     = ++id;
        model->width  = 8u << ((code + 1) / 2);
        model->height = 8u << (code / 2);
        zones->groundcover.Add(model);
    }
}

ZoneGroundcoverModel * ZoneGroundcoverFind (Zones * zones, const wchar_t name[]) {
    return zones->groundcover.Find(THashKeyStrI(name));
}

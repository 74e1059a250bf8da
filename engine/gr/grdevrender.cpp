// The render queue: GrDeviceRenderModels lets each model put its visible
// submodels into the 17 sort groups, sorts each group by its sort type and
// writes the result as draw batches, giving each draw its light slots.
//
// Shader and material packets are written only when the value changes, and a
// batch ends where the light slots run out, so no batch needs more slots than
// the back end has. The groups and the nearest-depth tables keep their
// storage: steady frames allocate nothing. Not reentrant.

#include "engine/gr/grdebug.h"
#include "engine/gr/grmodellocal.h"

namespace {

enum : unsigned {
    GRRENDER_SORT_NONE     = 0,
    GRRENDER_SORT_NEAREST  = 1,  // by the nearest depth of shader, then of material
    GRRENDER_SORT_FARTHEST = 2,  // by depth, farthest first
    GRRENDER_SORT_KEYS     = 3,  // by shader, material and transform
};

constexpr unsigned s_renderSortType[GR_SORTS] = { 0, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 2, 2 };

// Tint halving of the draw flags.
constexpr uint32_t GRRENDER_HALF_TINT = 0x2000;
// Shader flag: per-draw lights.
constexpr uint32_t GRRENDER_SHADER_LIGHTS = 0x80000;

STATIC_ASSERT(sizeof(CGrDevice::m_layerTriangles) == GR_MODEL_LAYERS * sizeof(float));

GrSortGroups         s_renderGroups;
TArray<float>        s_renderShaderDepth(64);
TArray<float>        s_renderMaterialDepth(64);

void RenderGrowTable (TArray<float> * table, unsigned id, float fill) {
    if (id < table->Count())
        return;
    unsigned count = table->Count();
    table->SetCount(id + 1);
    for (unsigned i = count; i <= id; ++i)
        (*table)[i] = fill;
}

void RenderUpdateDepthTables (bool keep) {
    if (!keep) {
        for (float & depth : s_renderShaderDepth)
            depth = INFINITY;
        for (float & depth : s_renderMaterialDepth)
            depth = INFINITY;
    }
    float fill = keep ? 0.0f : INFINITY;
    for (unsigned group = 1; group < GR_SORTS; ++group) {
        for (const GrSubmodel * item : s_renderGroups[group]) {
            RenderGrowTable(&s_renderShaderDepth, item->shaderId, fill);
            RenderGrowTable(&s_renderMaterialDepth, item->materialId, fill);
            if (keep)
                continue;
            s_renderShaderDepth[item->shaderId]     = std::min(s_renderShaderDepth[item->shaderId], item->depth);
            s_renderMaterialDepth[item->materialId] = std::min(s_renderMaterialDepth[item->materialId], item->depth);
        }
    }
}

// -1, 0 or 1 on the keys shared by every sort type after depth.
int RenderCompareKeys (const GrSubmodel * a, const GrSubmodel * b) {
    if (a->shaderId != b->shaderId)
        return a->shaderId < b->shaderId ? -1 : 1;
    if (a->materialId != b->materialId)
        return a->materialId < b->materialId ? -1 : 1;
    if (a->transformId != b->transformId)
        return a->transformId < b->transformId ? -1 : 1;
    return 0;
}

bool RenderLess (unsigned sortType, const GrSubmodel * a, const GrSubmodel * b) {
    switch (sortType) {
        case GRRENDER_SORT_NEAREST: {
            float da = s_renderShaderDepth[a->shaderId], db = s_renderShaderDepth[b->shaderId];
            if (da != db)
                return da < db;
            if (a->shaderId != b->shaderId)
                return a->shaderId < b->shaderId;
            da = s_renderMaterialDepth[a->materialId];
            db = s_renderMaterialDepth[b->materialId];
            if (da != db)
                return da < db;
            return RenderCompareKeys(a, b) < 0;
        }
        case GRRENDER_SORT_FARTHEST:
            if (a->depth != b->depth)
                return a->depth > b->depth;
            return RenderCompareKeys(a, b) < 0;
        case GRRENDER_SORT_KEYS:
            return RenderCompareKeys(a, b) < 0;
        default:
            ErrorAssert("No valid case for switch variable 's_sortType[sortGroup]'", __FILE__, __LINE__);
    }
}

// In place and not stable: the middle element as pivot, the smaller part
// first and the larger deferred, so 32 pending ranges always suffice.
void RenderSortGroup (unsigned group) {
    TArray<GrSubmodel *> & array    = s_renderGroups[group];
    unsigned               sortType = s_renderSortType[group];
    if (array.Count() < 2)
        return;
    struct Range {
        int lo;
        int hi;
    };
    Range          pending[32];
    unsigned       top   = 0;
    GrSubmodel **  items = array.Ptr();
    int            lo = 0, hi = (int) array.Count() - 1;
    for (;;) {
        while (lo < hi) {
            const GrSubmodel * pivot = items[lo + (hi - lo) / 2];
            int                i = lo, j = hi;
            while (i <= j) {
                while (RenderLess(sortType, items[i], pivot))
                    ++i;
                while (RenderLess(sortType, pivot, items[j]))
                    --j;
                if (i <= j)
                    std::swap(items[i++], items[j--]);
            }
            ASSERT(top < 32);
            if (j - lo < hi - i) {
                pending[top++] = { i, hi };
                hi             = j;
            } else {
                pending[top++] = { lo, j };
                lo             = i;
            }
        }
        if (!top)
            break;
        --top;
        lo = pending[top].lo;
        hi = pending[top].hi;
    }
}

// A position in the groups, walked in increasing group number.
struct RenderCursor {
    unsigned group;
    unsigned index;

    bool AtEnd () const { return group >= GR_SORTS; }
    GrSubmodel * Item () const { return s_renderGroups[group][index]; }
    bool operator== (const RenderCursor & other) const = default;
    void Skip () {
        while (group < GR_SORTS && index >= s_renderGroups[group].Count()) {
            ++group;
            index = 0;
        }
    }
    void Next () {
        ++index;
        Skip();
    }
};

bool RenderWantsLights (const GrSubmodel * item, bool overlay) {
    if (!overlay && !(item->shaderFlags & GRRENDER_SHADER_LIGHTS))
        return false;
    return !item->geometry || (item->geometry->GetFvf() & GR_FVF_NORMAL);
}

// Gives the chunk's items their light slots; the chunk ends before the first
// item (not the first of the chunk) whose lights no longer fit.
RenderCursor RenderCollectLights (unsigned deviceId, RenderCursor start, bool overlay) {
    uint32_t batchMask = 0;
    for (RenderCursor cursor = start; !cursor.AtEnd(); cursor.Next()) {
        GrSubmodel * item = cursor.Item();
        if (!RenderWantsLights(item, overlay)) {
            item->lightMask = 0;
            continue;
        }
        bool fits = GrLightCollect(deviceId, item->lightZone, item->extraLightZone, item->bound, &item->lightMask,
                                   &batchMask);
        if (!fits && !(cursor == start))
            return cursor;
    }
    return { GR_SORTS, 0 };
}

template <class T>
T * RenderAlloc (CGrDevice * device, uint32_t opcode, unsigned * bytes) {
    *bytes += sizeof(T);
    return device->Alloc<T>(2, opcode);
}

void RenderEmitBatch (CGrDevice * device, RenderCursor start, RenderCursor end, uint32_t ambient,
                      unsigned * sequence) {
    TArray<uint8_t> & queue = device->m_queues[2];
    ASSERT(device->m_queueFlushing != 2);
    unsigned batchBytes       = 0;
    auto *   head             = RenderAlloc<DdiCmdDrawBatch>(device, DDI_CMD_DRAW_BATCH, &batchBytes);
    size_t   batchBytesOffset = (uint8_t *) &head->batchBytes - queue.Ptr();
    head->ambient             = ambient;

    uint32_t lastShader = DDI_INVALID_ID, lastMaterial = DDI_INVALID_ID;
    unsigned lastGroup  = 0;
    for (RenderCursor cursor = start; !(cursor == end); cursor.Next()) {
        const GrSubmodel * item = cursor.Item();
        GrMaterialDrawInfo use = { item->shaderId, item->shaderFlags, item->materialId, item->materialFlags, 0 };
        if (device->m_debug)
            GrDebugSubstitute(device->m_debug, &use);
        if (use.shaderId != lastShader) {
            auto * packet        = RenderAlloc<DdiCmdBatchShader>(device, DDI_CMD_BATCH_SHADER, &batchBytes);
            packet->shaderId     = use.shaderId;
            packet->shaderFlags  = use.shaderFlags;
            lastShader           = use.shaderId;
        }
        if (use.textureSetId != lastMaterial) {
            auto * packet         = RenderAlloc<DdiCmdBatchMaterial>(device, DDI_CMD_BATCH_MATERIAL, &batchBytes);
            packet->materialId    = use.textureSetId;
            packet->nearestDepth  = use.textureSetId < s_renderMaterialDepth.Count() ? s_renderMaterialDepth[use.textureSetId] : 0;
            lastMaterial          = use.textureSetId;
        }
        if (cursor.group != lastGroup || s_renderSortType[cursor.group] == GRRENDER_SORT_FARTHEST)
            ++*sequence;
        lastGroup = cursor.group;

        bool   dynamic = item->geometryId != DDI_INVALID_ID;
        auto * draw    = RenderAlloc<DdiCmdBatchDraw>(
            device, dynamic ? DDI_CMD_BATCH_DRAW_GEOMETRY : DDI_CMD_BATCH_DRAW_GEOSET, &batchBytes);
        draw->modelId       = item->modelId;
        draw->submodel      = item->index;
        draw->geometryId    = dynamic ? item->geometryId : item->geosetId;
        draw->transformId   = item->transformId;
        draw->drawFlags     = use.materialFlags;
        draw->tint          = (use.materialFlags & GRRENDER_HALF_TINT) ? (item->color >> 1) & 0x7f7f7f7f : item->color;
        draw->sequence      = *sequence;
        draw->lightMask     = item->lightMask;
        draw->constants     = item->constants.Count() ? item->constants.Ptr() : nullptr;
        draw->constantCount = item->constants.Count();
    }
    ASSERT(batchBytesOffset);
    MemCopy(queue.Ptr() + batchBytesOffset, &batchBytes, sizeof(batchBytes));
}

} // namespace

void GrDeviceRenderModels (HGrDevice device, unsigned count, const HGrModel models[], unsigned flags) {
    CGrDevice * devicePtr = GrDeviceFromHandle(device);
    unsigned    deviceId  = devicePtr->GetId();
    devicePtr->OpenSubFrame();
    GrPerfAdd(GR_COUNTER_RENDER_CALLS, 1);
    GrPerfAdd(GR_COUNTER_MODELS, count);

    for (TArray<GrSubmodel *> & group : s_renderGroups)
        group.SetCount(0);
    for (unsigned i = 0; i < count; ++i)
        GrModelQueueRender(deviceId, GrModelFromHandle(models[i]), devicePtr->m_layerTriangles, 0xffffffff, flags,
                           s_renderGroups);
    RenderUpdateDepthTables((flags & GR_RENDER_KEEP_DEPTHS) != 0);
    if (s_renderGroups[GR_SORT_DEFAULT].Count())
        ErrorAssert("!array[GR_SORT_DEFAULT].Count()", __FILE__, __LINE__);
    for (unsigned group = 1; group < GR_SORTS; ++group)
        RenderSortGroup(group);

    RenderCursor cursor = { 1, 0 };
    cursor.Skip();
    if (cursor.AtEnd())
        return;
    uint32_t            ambient = GrLightGetAmbient();
    bool     overlay  = devicePtr->m_debug != nullptr;
    unsigned sequence = 0;
    while (!cursor.AtEnd()) {
        RenderCursor end = RenderCollectLights(deviceId, cursor, overlay);
        RenderEmitBatch(devicePtr, cursor, end, ambient, &sequence);
        cursor = end;
    }
}

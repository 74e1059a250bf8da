// The impostor manager: impostor records, the target sets they share, the
// render-target sheets that hold the pictures, their rendering, eviction and
// the fade between the picture and the full model.

#include "engine/model/mdlimpostor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "engine/gr/gr.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grddi.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grtex.h"
#include "engine/gr/grxform.h"
#include "engine/model/mdldraw.h"
#include "engine/model/mdlintern.h"
#include "engine/model/mdlseq.h"

const float MODEL_IMPOSTOR_DIRS[MODEL_IMPOSTOR_ANGLES][2] = {
    { 0.892399f, -0.369644f }, { 0.369644f, -0.892399f },  { -0.369644f, -0.892399f }, { -0.892399f, -0.369644f },
    { -0.892399f, 0.369644f }, { -0.369644f, 0.892399f }, { 0.369644f, 0.892399f },    { 0.892399f, 0.369644f },
};

namespace {

constexpr float    COS15              = 0.9659258f;
constexpr float    CAMERA_HEIGHT      = 205.4f;
constexpr float    CAMERA_TARGET      = 76.0f;
constexpr float    CELL_INSET         = 0.006f;
constexpr int32_t  MAINTENANCE_TICKS  = 50000;
constexpr uint32_t POSE_SEQUENCE      = 0x8985FC36;
constexpr uint32_t PICTURE_MTL_FLAGS  = 0x40;
constexpr unsigned QUAD_LAYER         = 3;
constexpr uint32_t QUAD_TAG           = 0xC0000000;
constexpr unsigned STATUS_NONE        = 0;
constexpr unsigned STATUS_CELL        = 1;

struct ImpAngle {
    MathVec3    eye;
    Coord2u     cell;
    ModelTime   wantedAt;
    unsigned    useCount;
    HGrMaterial mtl;
    HGrTexture  sheetCell;     // the cell's place on its sheet
    HGrTexture  renderTarget;  // what the picture is drawn into
    unsigned    status;
    MathRect    uv;
    int32_t     maxFade;
    unsigned    renders;
};

struct ImpTargetSet {
    ModelGeometry * geom;
    ModelSkeleton * skel;
    unsigned        octant;
    unsigned        option;
    unsigned        count;
    unsigned        numAngles;
    bool            noLayered;
    MathVec3        position;
    float           facing[2];
    MathRect        rect;
    float           depth;
    ImpAngle           angles[MODEL_IMPOSTOR_ANGLES];
};

struct ImpRecord {
    HGrModel        quad;
    HGrMaterial     quadMtl;
    unsigned        numAngles;
    unsigned        option;
    uint32_t        target;
    MathVec3        position;
    float           rotations[2][4];
    ModelTime       requestAt;
    int32_t         fade;
    unsigned        alpha;
    uint32_t        index;
};

struct ImpSheet {
    HGrTextureSheet sheet;
    bool            full;
};

struct ImpManager {
    TArray<ImpSheet>     sheets;  // the free list is the sheets not full, in order
    unsigned          sheetSize = 0;
    bool              enabled   = false;
    bool              changed   = false;
    TArray<ImpRecord>  impostors;
    TArray<ImpTargetSet> targets;
    TArray<uint32_t>  freeImpostors;
    TArray<uint32_t>  freeTargets;
    HGrMaterial       dummyMtl = nullptr;
    unsigned          cellsInUse = 0;
    unsigned          resetCount = 0;
    ModelTime         maintainedAt = 0;

    ImpManager ();
};

// The manager as the process starts: the reserved dummy entries 0, no
// sheets, nothing released, counts 0.
void ModelImpostorsInit (ImpManager * manager) {
    manager->impostors.Add({});
    manager->targets.Add({});
    manager->impostors[0].numAngles = manager->targets[0].numAngles = MODEL_IMPOSTOR_ANGLES;
}

ImpManager::ImpManager () {
    ModelImpostorsInit(this);
}

ImpManager & ImpMgr () {
    static ImpManager manager;
    return manager;
}

bool ImpHaveDevice () {
    return GrDeviceGetDefaultId() != DDI_INVALID_ID;
}

ImpRecord & ImpGet (uint32_t id) {
    if (!id)
        ErrorAssert("impostorId", __FILE__, __LINE__);
    if (id >= ImpMgr().impostors.Count())
        ErrorAssert("impostorId < m_impostors.Count()", __FILE__, __LINE__);
    return ImpMgr().impostors[id];
}

ImpTargetSet & ImpGetTarget (uint32_t id) {
    if (!id)
        ErrorAssert("targetId", __FILE__, __LINE__);
    if (id >= ImpMgr().targets.Count())
        ErrorAssert("targetId < m_targetSetRef.Count()", __FILE__, __LINE__);
    return ImpMgr().targets[id];
}

MathVec3 ImpSub (const MathVec3 & a, const MathVec3 & b) {
    return { a.x - b.x, a.y - b.y, a.z - b.z };
}
float ImpDot (const MathVec3 & a, const MathVec3 & b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
MathVec3 ImpCross (const MathVec3 & a, const MathVec3 & b) {
    return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}
MathVec3 ImpUnit (const MathVec3 & v) {
    const float length = std::sqrt(ImpDot(v, v));
    return length > 0 ? MathVec3{ v.x / length, v.y / length, v.z / length } : v;
}

// The picture's window: the skeleton's first cylinder seen by a left-handed
// look-at camera at the impostor distance.
void ImpProject (ImpTargetSet * set) {
    const ModelCylinder & c  = set->skel->m_bounds[0];
    const float           d  = set->skel->m_impostorDist;
    const MathVec3        eye = { d * COS15, 0, -CAMERA_HEIGHT };
    const MathVec3        zAxis = ImpUnit(ImpSub({ 0, 0, -CAMERA_TARGET }, eye));
    const MathVec3        xAxis = ImpUnit(ImpCross({ 0, 0, -1 }, zAxis));
    const MathVec3        yAxis = ImpCross(zAxis, xAxis);
    MathVec3              corners[8];
    for (unsigned i = 0; i < 8; ++i)
        corners[i] = { i & 1 ? c.radius : -c.radius, i & 2 ? c.radius : -c.radius, i & 4 ? -c.top : -c.bottom };
    float depth = 0;
    for (const MathVec3 & p : corners)
        depth = std::max(depth, ImpDot(zAxis, ImpSub(p, eye)));
    MathRect rect = { 0, 0, 0, 0 };
    for (unsigned i = 0; i < 8; ++i) {
        const MathVec3 v = ImpSub(corners[i], eye);
        const float    z = ImpDot(zAxis, v);
        const float    x = z > 0 ? ImpDot(xAxis, v) * depth / z : 0;
        const float    y = z > 0 ? ImpDot(yAxis, v) * depth / z : 0;
        rect = i ? MathRect{ std::min(rect.x0, x), std::min(rect.y0, y), std::max(rect.x1, x), std::max(rect.y1, y) }
                 : MathRect{ x, y, x, y };
    }
    set->rect  = rect;
    set->depth = depth;
}

bool ImpSheetFits (Coord2u cell) {
    for (const ImpSheet & s : ImpMgr().sheets) {
        if (!s.full && GrTextureSheetCanFit(s.sheet, cell))
            return true;
    }
    return false;
}

// Sheets that gained room leave the full list.
void ImpReturnSheets () {
    for (ImpSheet & s : ImpMgr().sheets) {
        if (s.full && !GrTextureSheetIsFull(s.sheet))
            s.full = false;
    }
}

void ImpMarkFullSheets () {
    for (ImpSheet & s : ImpMgr().sheets) {
        if (!s.full && GrTextureSheetIsFull(s.sheet))
            s.full = true;
    }
}

void ImpShowDummy (uint32_t targetId, HGrMaterial mtl) {
    for (ImpRecord & imp : ImpMgr().impostors) {
        if (imp.index && imp.target == targetId && imp.quad && imp.quadMtl == mtl) {
            GrModelSetMaterial(imp.quad, ImpMgr().dummyMtl);
            imp.quadMtl = ImpMgr().dummyMtl;
        }
    }
}

void ImpClosePicture (ImpAngle * a) {
    HandleCloseSafe(a->mtl);
    HandleCloseSafe(a->renderTarget);
    HandleCloseSafe(a->sheetCell);
    a->mtl          = nullptr;
    a->renderTarget = nullptr;
    a->sheetCell    = nullptr;
    a->status       = STATUS_NONE;
}

void ImpReleasePicture (uint32_t targetId, unsigned angle) {
    ImpAngle & a = ImpGetTarget(targetId).angles[angle];
    ASSERT(a.renderTarget);
    ASSERT(ImpMgr().cellsInUse);
    ASSERT(ImpMgr().dummyMtl);
    ImpShowDummy(targetId, a.mtl);
    ImpClosePicture(&a);
    a.useCount = 0;
    --ImpMgr().cellsInUse;
}

// Draws the set's model from the angle into the angle's cell.
void ImpRenderAngle (uint32_t targetId, unsigned angle) {
    ImpTargetSet & set = ImpGetTarget(targetId);
    ImpAngle &     a   = set.angles[angle];
    if (a.status == STATUS_NONE)
        ErrorAssert("m_targetSetRef[targetId]->targets[angle].status != IMP_STATUS_NOT_AVAILABLE", __FILE__, __LINE__);
    HandleCloseSafe(a.mtl);
    a.mtl = nullptr;
    const uint32_t flags = MODEL_INSTANCE_FLAG_NO_IMPOSTOR | MODEL_INSTANCE_FLAG_NO_SOUND | MODEL_INSTANCE_FLAG_FULL_LOD
                         | MODEL_INSTANCE_FLAG_MTLS_CHECKED | (set.option ? MODEL_INSTANCE_FLAG_IMPOSTOR_OPTION : 0);
    auto * inst = new ModelInstance;
    ModelInstanceInit(inst, set.geom, set.skel, set.position, flags);
    ModelInstanceBuild(inst);
    HModel model = ModelInstanceHandle(inst);
    ModelStorePlacement(inst, set.position, { set.facing[0], set.facing[1], 0 }, { 0, 0, -1 }, inst->m_flags);
    ModelSeqPlayById(inst, POSE_SEQUENCE, MODEL_SEQ_FLAG_NO_BLEND);

    GrTransformPush(GR_TRANSFORM_PROJECTION);
    GrTransformPush(GR_TRANSFORM_VIEW);
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransformMultiplyFrustum(GR_TRANSFORM_PROJECTION, set.rect, set.depth);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    const MathVec3 target = { set.position.x, set.position.y, set.position.z - CAMERA_TARGET };
    GrTransformLookAt(GR_TRANSFORM_VIEW, a.eye, target, { 0, 0, -1 });

    TArray<HGrModel> models;
    ModelDraw(model, 0, &models, 0);
    if (!models.Count())
        ErrorAssert("s_modelArray.Count() > 0", __FILE__, __LINE__);
    const bool glow = (GrDeviceGetMetric(nullptr, GR_METRIC_CAPS) & MODEL_IMPOSTOR_CAPS_GLOW) != 0;
    const uint32_t clear = 0;
    GrDeviceFogPush(nullptr);
    GrDeviceSetFog(nullptr, &clear, 0, 0);
    GrDeviceSetRenderTarget(nullptr, a.renderTarget, true);
    GrDeviceClear(nullptr, 0x3, &clear);
    GrModelArraySetFrustum(models.Count(), models.Ptr());
    if (!glow || !set.noLayered)
        GrDeviceRenderModels(nullptr, models.Count(), models.Ptr(), 0);
    if (glow) {
        // The queued models may not change until their commands are sent.
        GrDeviceFlush(nullptr);
        ModelAddEffect(model, MODEL_EFFECT_GLOW);
        models.SetCount(0);
        ModelDraw(model, 0, &models, 0);
        GrDeviceRenderModels(nullptr, models.Count(), models.Ptr(), 0);
    }
    GrDeviceFlush(nullptr);
    GrDeviceSetRenderTarget(nullptr, nullptr, true);
    GrDeviceFogPop(nullptr);
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
    HandleClose(model);

    unsigned        bytes = 0;
    const uint8_t * blob  = ModelBuiltinBlob(MODEL_KMAT_IMPOSTOR, &bytes);
    a.mtl = GrMaterialCreateFromData(bytes, blob, 1, &a.renderTarget, 0, nullptr, PICTURE_MTL_FLAGS);
    ++a.renders;
}

// A cell for the angle on the first free sheet with room; false when none.
bool ImpAllocateCell (uint32_t targetId, unsigned angle) {
    ImpAngle & a = ImpGetTarget(targetId).angles[angle];
    for (ImpSheet & s : ImpMgr().sheets) {
        if (s.full)
            continue;
        ImgRect    rect;
        HGrTexture texture = GrTextureSheetAllocTexture(s.sheet, a.cell, &rect);
        if (!texture)
            continue;
        // The graphics core renders only into render-target textures, not
        // into sheet cells: the cell holds the picture's place on the sheet
        // and the picture is drawn into a target of the cell's size.
        a.sheetCell    = texture;
        a.renderTarget = GrTextureCreateRenderTarget(a.cell, true);
        a.uv           = { 0, 0, 1, 1 };
        a.status         = STATUS_CELL;
        ++ImpMgr().cellsInUse;
        ImpMgr().changed = true;
        return true;
    }
    return false;
}

void ImpBuildQuad (ImpRecord * imp) {
    if (imp->quad)
        return;
    const ImpTargetSet &     set   = ImpGetTarget(imp->target);
    const ModelCylinder & c     = set.skel->m_bounds[0];
    const float           scale = set.depth > 0 ? set.skel->m_impostorDist * COS15 / set.depth : 0;
    const float           mid   = (c.top + c.bottom) * 0.5f;
    const float           half  = (set.rect.y1 - set.rect.y0) * scale * 0.5f;
    const MathRect        rect  = { set.rect.x0 * scale, -mid - half, set.rect.x1 * scale, -mid + half };
    imp->quad    = GrBuildQuadModel(rect, 0, 1, ImpMgr().dummyMtl);
    imp->quadMtl = ImpMgr().dummyMtl;
    imp->alpha   = 255;
    GrModelSetLayer(imp->quad, QUAD_LAYER);
    GrModelSetTag(imp->quad, ExtractArchiveFileId(set.skel->Name(), nullptr) | QUAD_TAG);
}

float ImpSignedSquare (float x) {
    return x * std::fabs(x);
}

void ImpSetRotations (ImpRecord * imp, const float facing[2], const MathVec3 & up) {
    const float c     = ImpSignedSquare(up.x * facing[1] - facing[0] * up.y);
    const float d     = ImpSignedSquare(facing[0] * up.x + facing[1] * up.y);
    const float pairs[2][2] = { { up.z > 0 ? -1 : c, up.z > 0 ? c : -1 }, { up.z > 0 ? -1 : d, up.z > 0 ? d : -1 } };
    for (unsigned i = 0; i < 2; ++i) {
        const float length = std::sqrt(pairs[i][0] * pairs[i][0] + pairs[i][1] * pairs[i][1]);
        imp->rotations[i][0] = 0;
        imp->rotations[i][1] = pairs[i][0] / length;
        imp->rotations[i][2] = 0;
        imp->rotations[i][3] = pairs[i][1] / length;
    }
}

void ImpReleaseTargetRef (uint32_t targetId) {
    ImpTargetSet & set = ImpGetTarget(targetId);
    ASSERT(set.count);
    if (--set.count)
        return;
    for (unsigned k = 0; k < set.numAngles; ++k) {
        if (set.angles[k].renderTarget)
            ImpReleasePicture(targetId, k);
    }
    ImpReturnSheets();
    set.geom = nullptr;
    set.skel = nullptr;
    ImpMgr().freeTargets.Add(targetId);
}

uint32_t ImpFindTarget (ModelGeometry * geom, ModelSkeleton * skel, const MathVec3 & position, const float facing[2],
                     unsigned option) {
    const unsigned octant = ModelImpostorOctant(facing[0], facing[1]);
    for (unsigned id = 1; id < ImpMgr().targets.Count(); ++id) {
        ImpTargetSet & set = ImpMgr().targets[id];
        if (set.count && set.geom == geom && set.skel == skel && set.octant == octant && set.option == option) {
            ASSERT(set.count);
            ++set.count;
            return id;
        }
    }
    uint32_t id;
    if (ImpMgr().freeTargets.Count()) {
        id = ImpMgr().freeTargets[ImpMgr().freeTargets.Count() - 1];
        ImpMgr().freeTargets.SetCount(ImpMgr().freeTargets.Count() - 1);
    }
    else {
        id = ImpMgr().targets.Add({});
    }
    ImpTargetSet & set = ImpMgr().targets[id];
    set             = {};
    set.geom        = geom;
    set.skel        = skel;
    set.octant      = octant;
    set.option      = option;
    set.count       = 1;
    set.numAngles   = MODEL_IMPOSTOR_ANGLES;
    set.noLayered   = geom->m_layeredMtls.mtlCount == 0;
    set.position    = position;
    set.facing[0]   = facing[0];
    set.facing[1]   = facing[1];
    ImpProject(&set);
    const ModelCylinder & c = skel->m_bounds[0];
    const Coord2u cell = ModelImpostorCellSize(c.radius, std::fabs(c.top - c.bottom));
    const float   d    = skel->m_impostorDist;
    for (unsigned k = 0; k < MODEL_IMPOSTOR_ANGLES; ++k) {
        set.angles[k].cell = cell;
        set.angles[k].eye  = { position.x + MODEL_IMPOSTOR_DIRS[k][0] * d, position.y + MODEL_IMPOSTOR_DIRS[k][1] * d,
                               position.z - CAMERA_TARGET - (CAMERA_HEIGHT - CAMERA_TARGET) };
    }
    return id;
}

void ImpFacing (const MathVec3 & forward, float facing[2]) {
    const float length = std::sqrt(forward.x * forward.x + forward.y * forward.y);
    facing[0] = length > 0 ? forward.x / length : 0;
    facing[1] = length > 0 ? forward.y / length : 1;
}

void ImpCreateSheets () {
    ImpManager & m = ImpMgr();
    for (unsigned i = 0; i < MODEL_IMPOSTOR_SHEETS; ++i)
        m.sheets.Add({ GrTextureSheetCreate({ MODEL_IMPOSTOR_SHEET_SIZE, MODEL_IMPOSTOR_SHEET_SIZE }), false });
    m.sheetSize = MODEL_IMPOSTOR_SHEET_SIZE;
    m.enabled   = true;
    m.changed   = true;
    TArray<HGrTexture> textures;
    for (const ImpSheet & s : m.sheets)
        textures.Add(GrTextureSheetGetTexture(s.sheet));
    GrDevicePreloadTextures(nullptr, textures.Count(), textures.Ptr());
    for (HGrTexture texture : textures)
        HandleClose(texture);
    if (!m.dummyMtl)
        m.dummyMtl = GrMaterialCreateSolidDefault(0xFFFFFFFF);
}

struct ImpRank {
    uint32_t target;
    unsigned angle;
    unsigned score;
};

// Pictures not wanted now go first; wanted ones without a picture take
// the place of the least used.
void ImpEvict (ModelTime time) {
    ImpManager &     m = ImpMgr();
    TArray<ImpRank> entries;
    for (unsigned id = 1; id < m.targets.Count(); ++id) {
        const ImpTargetSet & set = m.targets[id];
        if (set.numAngles != MODEL_IMPOSTOR_ANGLES)
            ErrorAssert("(*imp)->numAngles == MODEL_IMPOSTOR_ANGLES", __FILE__, __LINE__);
        for (unsigned k = 0; k < MODEL_IMPOSTOR_ANGLES; ++k) {
            const ImpAngle & a = set.angles[k];
            entries.Add({ id, k, set.count && a.wantedAt == time ? a.useCount : 0 });
        }
    }
    std::sort(entries.Ptr(), entries.Ptr() + entries.Count(),
              [](const ImpRank & a, const ImpRank & b) { return a.score > b.score; });
    const unsigned inUse = m.cellsInUse;
    for (unsigned i = entries.Count(); i-- > 0;) {
        const ImpRank & e = entries[i];
        if (i + 1 <= inUse || e.score)
            break;
        if (m.targets[e.target].angles[e.angle].renderTarget)
            ImpReleasePicture(e.target, e.angle);
    }
    ImpReturnSheets();
    unsigned lowest = entries.Count();
    for (unsigned i = 0; i < entries.Count() && i + 1 < inUse; ++i) {
        const ImpRank & e = entries[i];
        ImpAngle &       a = m.targets[e.target].angles[e.angle];
        if (!e.score || !m.targets[e.target].count || a.renderTarget)
            continue;
        while (!ImpAllocateCell(e.target, e.angle)) {
            while (lowest > i + 1 && !m.targets[entries[lowest - 1].target].angles[entries[lowest - 1].angle].renderTarget)
                --lowest;
            if (lowest <= i + 1)
                return;
            --lowest;
            ImpReleasePicture(entries[lowest].target, entries[lowest].angle);
            ImpReturnSheets();
        }
        ImpRenderAngle(e.target, e.angle);
        ImpMarkFullSheets();
    }
}

} // namespace

unsigned ModelImpostorOctant (float x, float y) {
    if (std::fabs(x) > std::fabs(y)) {
        if (y > 0)
            return x >= 0 ? 3 : 0;
        return x >= 0 ? 4 : 7;
    }
    if (y > 0)
        return x >= 0 ? 2 : 1;
    return x >= 0 ? 5 : 6;
}

Coord2u ModelImpostorCellSize (float radius, float height) {
    if (!(radius > 45) && !(height > 90))
        return { 32, 32 };
    if (2 * height < radius)
        return { 64, 32 };
    if (4 * radius < height)
        return { 32, 64 };
    return { 64, 64 };
}

void ModelImpostorsCreate () {

    if (ImpMgr().sheets.Count())
        ErrorAssert("!m_freeSheetCount", __FILE__, __LINE__);
    if (ImpHaveDevice() && (GrDeviceGetMetric(nullptr, GR_METRIC_CAPS) & MODEL_IMPOSTOR_CAPS_TARGETS))
        ImpCreateSheets();
}

void ModelImpostorsRelease () {
    ImpManager & m = ImpMgr();
    for (unsigned id = 1; id < m.targets.Count(); ++id) {
        for (ImpAngle & a : m.targets[id].angles)
            ImpClosePicture(&a);
    }
    for (unsigned id = 1; id < m.impostors.Count(); ++id) {
        HandleCloseSafe(m.impostors[id].quad);
        m.impostors[id].quad    = nullptr;
        m.impostors[id].quadMtl = nullptr;
    }
    for (const ImpSheet & s : m.sheets)
        HandleClose(s.sheet);
    m.sheets.SetCount(0);
    m.sheetSize  = 0;
    m.enabled    = false;
    m.changed    = false;
    m.cellsInUse = 0;
    HandleCloseSafe(m.dummyMtl);
    m.dummyMtl = nullptr;
}

int ModelImpostorsEnabled () {
    return ImpMgr().enabled ? 1 : 0;
}

uint32_t ModelImpostorCreate (ModelGeometry * geom, ModelSkeleton * skel, const MathVec3 & position,
                              const MathVec3 & forward, const MathVec3 & up, unsigned numAngles, unsigned option) {
    ImpManager & m = ImpMgr();
    uint32_t  id;
    if (m.freeImpostors.Count()) {
        id = m.freeImpostors[m.freeImpostors.Count() - 1];
        m.freeImpostors.SetCount(m.freeImpostors.Count() - 1);
    }
    else {
        id = m.impostors.Add({});
    }
    float facing[2];
    ImpFacing(forward, facing);
    const uint32_t target = ImpFindTarget(geom, skel, position, facing, option);
    ImpRecord &     imp    = m.impostors[id];
    imp           = {};
    imp.numAngles = numAngles;
    imp.option    = option;
    imp.position  = position;
    imp.target    = target;
    imp.fade      = -1;
    imp.index     = id;
    ImpSetRotations(&imp, facing, up);
    if (m.dummyMtl)
        ImpBuildQuad(&imp);
    return id;
}

void ModelImpostorRelease (uint32_t id) {
    if (!id)
        return;
    ImpRecord & imp = ImpGet(id);
    if (imp.index != id)
        ErrorAssert("m_impostors[impostorId]->index == impostorId", __FILE__, __LINE__);
    ImpReleaseTargetRef(imp.target);
    HandleCloseSafe(imp.quad);
    imp = {};
    ImpMgr().freeImpostors.Add(id);
}

void ModelImpostorSetPlacement (uint32_t id, const MathVec3 & position, float facingX, float facingY,
                                const ModelSkeleton * skel, const MathVec3 & up) {
    ImpRecord & imp = ImpGet(id);
    imp.position   = position;
    const ImpTargetSet & set = ImpGetTarget(imp.target);
    ASSERT(set.skel == skel);
    float facing[2];
    ImpFacing({ facingX, facingY, 0 }, facing);
    if (ModelImpostorOctant(facing[0], facing[1]) == set.octant)
        return;
    ModelGeometry * geom = set.geom;
    ModelSkeleton * own  = set.skel;
    const uint32_t  old  = imp.target;
    // Found before the old reference goes, so the set's data stay alive.
    const uint32_t  next = ImpFindTarget(geom, own, position, facing, imp.option);
    ImpReleaseTargetRef(old);
    ImpRecord & moved = ImpGet(id);
    moved.target     = next;
    ImpSetRotations(&moved, facing, up);
}

int ModelImpostorDrawDecision (uint32_t id, const MathVec3 & eye, float impostorDist2, ModelTime time,
                               unsigned drawFlags, int * used) {
    ImpRecord &     imp   = ImpGet(id);
    const MathVec3 to    = ImpSub(imp.position, eye);
    const float    dist2 = ImpDot(to, to);
    const unsigned angle = ModelImpostorOctant(to.x, to.y);
    if (angle >= ImpGetTarget(imp.target).numAngles)
        ErrorAssert("angle < m_targetSetRef[targetId]->numAngles", __FILE__, __LINE__);
    ImpAngle &    a      = ImpGetTarget(imp.target).angles[angle];
    const bool fits   = ImpSheetFits(a.cell);
    const bool wanted = dist2 >= impostorDist2 && (fits || a.status == STATUS_CELL);
    const bool keep   = (drawFlags & MODEL_DRAW_FLAG_KEEP_LOD) != 0;
    if (imp.fade < 0) {
        imp.fade      = wanted ? MODEL_IMPOSTOR_FADE_TICKS : 0;
        imp.requestAt = time;
    }
    if (!keep) {
        // The model clock wraps: the step is the signed difference.
        const int64_t step = (int64_t) (int32_t) ((uint32_t) time - (uint32_t) imp.requestAt);
        const int64_t fade = imp.fade + (wanted ? step : -step);
        imp.fade           = (int32_t) std::clamp<int64_t>(fade, 0, MODEL_IMPOSTOR_FADE_TICKS);
        imp.requestAt      = time;
    }
    if ((drawFlags & MODEL_DRAW_FLAG_IMPOSTOR_ONLY) && dist2 < impostorDist2)
        return 0;
    *used = 1;
    if (!keep && !(dist2 < impostorDist2 && imp.fade == 0)) {
        a.useCount = a.wantedAt != imp.requestAt ? 1 : a.useCount + 1;
        a.wantedAt = imp.requestAt;
        a.maxFade  = std::max(a.maxFade, imp.fade);
    }
    if (a.status == STATUS_NONE && !fits)
        return 0;
    if (!ImpMgr().dummyMtl)
        return 0;
    ImpBuildQuad(&imp);
    if (!a.renderTarget) {
        if (!ImpAllocateCell(imp.target, angle))
            return 0;
        ImpRenderAngle(imp.target, angle);
    }
    if (!a.mtl)
        return 0;
    if (imp.quadMtl != a.mtl) {
        GrModelSetMaterial(imp.quad, a.mtl);
        imp.quadMtl = a.mtl;
        GrTransformPush(GR_TRANSFORM_TEXTURE);
        GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
        GrTransformTranslate(GR_TRANSFORM_TEXTURE, { a.uv.x0 + CELL_INSET, 1 - (a.uv.y0 + CELL_INSET), 0 });
        GrTransformScaleXyz(GR_TRANSFORM_TEXTURE,
                            { a.uv.x1 - a.uv.x0 - 2 * CELL_INSET, -(a.uv.y1 - a.uv.y0 - 2 * CELL_INSET), 1 });
        GrModelSetTextureTransform(imp.quad, 0);
        GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
    }
    return 1;
}

int32_t ModelImpostorGetFade (uint32_t id) {
    return ImpGet(id).fade;
}

HGrModel ModelImpostorGetQuad (uint32_t id) {
    return ImpGet(id).quad;
}

int ModelImpostorSplitAlpha (uint32_t id, unsigned alpha, unsigned * modelAlpha) {
    ImpRecord &     imp  = ImpGet(id);
    const float    q    = (float) std::max(imp.fade, 0) / (float) MODEL_IMPOSTOR_FADE_TICKS;
    const unsigned quad = (unsigned) (uint8_t) (q * (float) alpha);
    *modelAlpha         = alpha - quad;
    if (imp.quad && quad != imp.alpha) {
        const Argb color = (Argb) quad << 24 | 0xFFFFFF;
        GrModelSetSubmodelColor(imp.quad, 0, &color);
    }
    imp.alpha = quad;
    return imp.fade > MODEL_IMPOSTOR_FADE_TICKS - 1 ? 1 : 0;
}

void ModelImpostorPlaceQuad (uint32_t id, const float rows[3][4], const MathVec3 & viewDirection, float scale) {
    ImpRecord & imp = ImpGet(id);
    ImpBuildQuad(&imp);
    float moved[3][4];
    memcpy(moved, rows, sizeof(moved));
    moved[0][3] = imp.position.x;
    moved[1][3] = imp.position.y;
    moved[2][3] = imp.position.z;
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformMultiplyRows(GR_TRANSFORM_WORLD, moved[0], moved[1], moved[2]);
    const float v = viewDirection.y;
    float       first[4];
    memcpy(first, imp.rotations[0], sizeof(first));
    if (v > 0)
        first[1] = -first[1];
    float blend[4], turn[3][4];
    ModelQuatNlerp(imp.rotations[1], first, v * v, blend);
    ModelQuatToRows(blend, { 0, 0, 0 }, turn);
    GrTransformMultiplyRows(GR_TRANSFORM_WORLD, turn[0], turn[1], turn[2]);
    if (scale != 1)
        GrTransformScale(GR_TRANSFORM_WORLD, scale);
    GrModelSetWorldTransform(imp.quad, 0);
}

void ModelImpostorUpdate (ModelTime time) {
    ImpManager & m = ImpMgr();
    if (!ImpHaveDevice())
        return;
    const unsigned resets = GrDeviceGetResetCount(nullptr);
    if (resets != m.resetCount) {
        m.resetCount = resets;
        if (!(GrDeviceGetMetric(nullptr, GR_METRIC_CAPS) & MODEL_IMPOSTOR_CAPS_TARGETS)) {
            ModelImpostorsRelease();
            return;
        }
        if (m.enabled && !m.sheets.Count())
            ImpCreateSheets();
        for (unsigned id = 1; id < m.targets.Count(); ++id) {
            for (unsigned k = 0; k < MODEL_IMPOSTOR_ANGLES; ++k) {
                if (m.targets[id].angles[k].renderTarget) {
                    ImpShowDummy(id, m.targets[id].angles[k].mtl);
                    ImpRenderAngle(id, k);
                }
            }
        }
    }
    if ((int32_t) ((uint32_t) time - (uint32_t) m.maintainedAt) <= MAINTENANCE_TICKS)
        return;
    m.maintainedAt = time;
    if (!m.changed)
        return;
    ImpMarkFullSheets();
    ImpReturnSheets();
    if (!ImpSheetFits({ 32, 32 }))
        ImpEvict(time);
    m.changed = false;
}

uint32_t ModelImpostorTargetSet (uint32_t id) {
    return ImpGet(id).target;
}

ModelImpostorAngleState ModelImpostorGetAngle (uint32_t targetSet, unsigned angle) {
    const ImpAngle & a = ImpGetTarget(targetSet).angles[angle % MODEL_IMPOSTOR_ANGLES];
    return { a.status, a.cell, a.mtl != nullptr, a.useCount, a.renders };
}

HGrTexture ModelImpostorAngleTexture (uint32_t targetSet, unsigned angle) {
    return ImpGetTarget(targetSet).angles[angle % MODEL_IMPOSTOR_ANGLES].renderTarget;
}

unsigned ModelImpostorCellsInUse () {
    return ImpMgr().cellsInUse;
}

unsigned ModelImpostorFreeSheets () {
    unsigned count = 0;
    for (const ImpSheet & s : ImpMgr().sheets)
        count += s.full ? 0 : 1;
    return count;
}

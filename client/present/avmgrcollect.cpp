// The manager's per-frame collection of the views' models, culled by the
// partition's visible cells, and the queries over views: picking under the
// pointer and enumeration by filter or area.
//
// Culling costs one stamp increment: the cells the camera sees stamp their
// views, and a view is visible while a stamp word equals the partition's.
// Handles given to the renderer are duplicates closed one collection later,
// so a view may replace its model at any time in between.

#include "client/present/avmgr.h"

#include <algorithm>
#include <cmath>

#include "base/rtl/error.h"
#include "client/present/av.h"
#include "client/present/avcharview.h"
#include "client/present/avfootprint.h"
#include "client/present/avgadget.h"
#include "client/present/avghost.h"
#include "client/present/avproj.h"
#include "client/present/avshadow.h"
#include "client/present/avstreak.h"
#include "client/present/cps.h"
#include "engine/gr/grxform.h"
#include "engine/map/mapvis.h"

namespace {

constexpr float AV_PICK_LENGTH        = 5000.0f;
constexpr float AV_PICK_NEAR_DEFAULT  = 500.0f;
constexpr float AV_PICK_NEAR_FRACTION = 0.9f;
constexpr float AV_PICK_BIAS_SCALE    = 200.0f;
constexpr float AV_PICK_MODEL_MIN     = 20.0f;
// The near-pointer flag is taken inside the narrow cone and dropped only
// outside the wide one.
constexpr float AV_CONE_TAKE          = 0.025f;
constexpr float AV_CONE_KEEP          = 0.125f;

void AvStampVisibleViews (AvManager & m) {
    const MathVec2 viewer = { m.eye.x, m.eye.y };
    PartitionQueryView(&m.partition, viewer, MapVisGetLevel(0, AV_PARTITION_VIS_LEVEL, nullptr),
                       MapVisGetLevel(1, AV_PARTITION_VIS_LEVEL, nullptr));
    const uint32_t stamp = ++m.partition.m_queryStamp;
    for (PartitionCell * cell : m.partition.m_results) {
        for (IPartition::Tag * tag = cell->tags.Head(); tag; tag = cell->tags.Next(tag)) {
            PartitionEntry * entry = PartitionGetEntry(m.partition, tag->object);
            if (cell->visFlags & PARTITION_VIS_FIRST)
                entry->stamp[0] = stamp;
            if (cell->visFlags & PARTITION_VIS_SECOND)
                entry->stamp[1] = stamp;
        }
    }
}

void AvCollectList (const TList<CAgentView> & list, float seconds, TArray<HGrModel> * collected) {
    for (CAgentView * view = list.Head(); view; view = list.Next(view)) {
        const unsigned first  = collected->Count();
        const bool     culled = !ManagerViewVisible(*view);
        const bool     drawn  = view->CollectModels(culled, seconds, collected);
        view->m_modelFirst    = drawn ? (uint16_t) first : 0;
        view->m_modelCount    = drawn ? (uint16_t) (collected->Count() - first) : 0;
        view->SetFlag(AV_FLAG_DRAWN, drawn);
    }
}

} // namespace

void ManagerCollectModels (float seconds, TArray<HGrModel> * models) {
    AvManager & m = AvManagerGet();
    for (HGrModel model : m.collected)
        HandleClose(model);
    m.collected.SetCount(0);
    AvCharBarAdvanceBob(seconds);
    if (m.partition.IsCreated())
        AvStampVisibleViews(m);
    if (m.charList.Head()) {
        GrTransformPush(GR_TRANSFORM_VIEW);
        GrTransformPush(GR_TRANSFORM_PROJECTION);
        AvCollectList(m.charList, seconds, &m.collected);
        GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
        GrTransformPop(GR_TRANSFORM_VIEW, 1);
        if (m.collected.Count())
            GrModelArraySetFrustum(m.collected.Count(), m.collected.Ptr());
    }
    // Gadgets, items and mannequins are culled by the same view.
    const unsigned others = m.collected.Count();
    AvCollectList(m.otherList, seconds, &m.collected);
    AvMannequinCollect(&m.collected);
    if (m.collected.Count() > others)
        GrModelArraySetFrustum(m.collected.Count() - others, m.collected.Ptr() + others);
    AvFootprintCollectModels(&m.collected);
    AvGhostCollect(seconds, &m.collected);
    AvProjUpdate(seconds, &m.collected);
    AvStreakCollect(seconds, &m.collected);
    for (HGrModel & model : m.collected)
        model = (HGrModel) HandleDuplicate(model);
    for (HGrModel model : m.collected)
        models->Add(model);
}

void AvCollectModels (float seconds, TArray<HGrModel> * models, unsigned * first, unsigned * count) {
    ASSERT(models && first && count);
    *first = models->Count();
    CpsUpdate();
    const CAgentView * controlled = ManagerFindAgent(AvManagerGet().controlledAgent);
    AvShadowPrepare(controlled ? controlled->m_position : MathVec3 {});
    ManagerCollectModels(seconds, models);
    *count = models->Count() - *first;
}

unsigned ManagerPickView (uint32_t filter, const MathVec2 & screenPoint) {
    AvManager &    m      = AvManagerGet();
    const MathVec3 origin = GrTransformScreenToWorld(screenPoint.x, screenPoint.y, false);
    const MathVec3 back   = GrTransformScreenToWorld(screenPoint.x, screenPoint.y, true);
    MathVec3       dir    = { back.x - origin.x, back.y - origin.y, back.z - origin.z };
    MathNormalize3(&dir);
    float    length = AV_PICK_LENGTH;
    MathVec3 hit;
    unsigned layer;
    if (MapQueryIntersect(origin, dir, &hit, &layer)) {
        const float dx = hit.x - origin.x, dy = hit.y - origin.y, dz = hit.z - origin.z;
        length         = std::min(length, sqrtf(dx * dx + dy * dy + dz * dz));
    }
    float nearLimit = AV_PICK_NEAR_DEFAULT;
    if (const CAgentView * controlled = ManagerFindAgent(m.controlledAgent)) {
        const MathVec3 & p = controlled->m_position;
        const float      dx = p.x - origin.x, dy = p.y - origin.y, dz = p.z - origin.z;
        nearLimit          = AV_PICK_NEAR_FRACTION * sqrtf(dx * dx + dy * dy + dz * dz);
    }
    const bool shown = ManagerAgentsShown();
    float      bias;
    for (CAgentView * view : m.nearPointer) {
        const bool keep = ManagerViewVisible(*view) && view->MatchFilter(filter, &bias) && shown &&
                          view->ConeTest(origin, dir, length, AV_CONE_KEEP);
        if (!keep)
            view->SetFlag(AV_FLAG_NEAR_POINTER, false);
    }
    m.nearPointer.SetCount(0);

    CAgentView * cylinderView = nullptr;
    CAgentView * modelView    = nullptr;
    float        cylinderBest = length;
    float        modelBest    = length;
    for (CAgentView * view : m.table) {
        if (!view || !ManagerViewVisible(*view) || !view->MatchFilter(filter, &bias))
            continue;
        if (shown) {
            if (view->m_flags & AV_FLAG_NEAR_POINTER) {
                m.nearPointer.Add(view);
            } else if (view->ConeTest(origin, dir, length, AV_CONE_TAKE)) {
                view->SetFlag(AV_FLAG_NEAR_POINTER, true);
                m.nearPointer.Add(view);
            }
        }
        float distance = cylinderBest;
        if (view->HitTestRay(origin, dir, &distance)) {
            const float score = std::min(bias * AV_PICK_BIAS_SCALE + distance, length);
            if (score > nearLimit && score <= cylinderBest) {
                cylinderBest = score;
                cylinderView = view;
            }
        }
        if (cylinderView)
            continue;
        float nearest = modelBest;
        bool  modelHit = false;
        for (unsigned i = view->m_modelFirst; i < view->m_modelFirst + view->m_modelCount && i < m.collected.Count(); ++i)
            modelHit |= view->ModelHitTest(m.collected[i], origin, dir, &nearest);
        if (!modelHit)
            continue;
        const float score = std::min(bias * AV_PICK_BIAS_SCALE + nearest, length);
        if (score > AV_PICK_MODEL_MIN && score <= modelBest) {
            modelBest = score;
            modelView = view;
        }
    }
    const CAgentView * picked = cylinderView ? cylinderView : modelView;
    return picked ? picked->m_agentId : 0;
}

void ManagerEnumViewsInRect (const MathRect & rect, uint32_t filter, TArray<unsigned> * agents) {
    AvManager & m = AvManagerGet();
    if (m.reusable.Count())
        ErrorAssert("!s_reusableAgentArray.Count()", __FILE__, __LINE__);
    if (!m.partition.IsCreated())
        return;
    PartitionQueryRect(&m.partition, PartitionGetCellRect(m.partition, rect));
    PartitionCollectObjects(&m.partition, &m.reusable);
    float bias;
    for (CAgentView * view : m.reusable) {
        if (view->MatchFilter(filter, &bias))
            agents->Add(view->m_agentId);
    }
    m.reusable.SetCount(0);
}

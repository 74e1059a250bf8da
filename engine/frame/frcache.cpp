// The render cache: the frame tree flattened into a list of drawable frames
// sorted by draw level, and from it a list of commands (render models, let a
// 3D view render, set a viewport). Both are rebuilt only when stale, so each
// rendered frame is one pass over the commands without walking the tree.
// Hit testing and key dispatch read the same frame list.

#include "engine/frame/frlocal.h"
#include "engine/frame/frparts.h"
#include "engine/frame/frinputlocal.h"
#include "engine/gr/gr.h"
#include "base/rtl/log.h"

#include <algorithm>

namespace {

enum : uint32_t {
    CACHE_CMD_MODELS          = 0,
    CACHE_CMD_RENDER          = 1,
    CACHE_CMD_CLIENT_VIEWPORT = 2,
    CACHE_CMD_FRAME_VIEWPORT  = 3,
};

struct CacheCommand {
    uint32_t type;
    uint32_t index;
    uint32_t count;
};

struct CacheGroup {
    unsigned firstLayer;
    unsigned lastLayer;
    bool     client;
};

constexpr CacheGroup CACHE_GROUPS[] = { { 0, 3, false }, { 4, 8, true }, { 9, 9, false } };

unsigned               s_cacheCount;
bool                   s_frameListValid;
bool                   s_commandsValid;
TArray<CFrame *>       s_frameList;
TArray<FrameId>        s_frameListIds;
TArray<CacheCommand>   s_commands;
TArray<HGrModel>       s_cacheModels;
TArray<FrameId>        s_cacheFrames;
TArray<HGrModel>       s_buckets[FRAME_CONTENT_LAYERS];

bool CacheHidden (const CFrame * frame) {
    return frame->state.Test(FRAME_STATE_NOT_VISIBLE);
}

void CacheWalk (CFrame * frame, unsigned level, unsigned * highest) {
    if (CacheHidden(frame))
        return;
    if (!(frame->state.Test(FRAME_STATE_HIDEABLE) && !FrameIsInterfaceShown())) {
        frame->cache.m_drawLevel = level;
        s_frameList.Add(frame);
    }
    *highest = std::max(*highest, level);
    unsigned  under      = level;
    unsigned  childLevel = level + 1;
    bool      first      = true;
    int       prevLayer  = 0;
    const FrameRelationList & depth = frame->relation.m_depth;
    for (FrameRelation * child = depth.Head(); child; child = depth.Next(child)) {
        if (child->IsMarker() || (child->m_frame->styles & (FRAME_STYLE_POPUP | FRAME_STYLE_OVERLAY)))
            continue;
        // A new z-order layer starts above every earlier sibling's subtree;
        // the siblings of one layer share its level.
        if (!first && child->m_layer != prevLayer)
            childLevel = under + 1;
        first     = false;
        prevLayer = child->m_layer;
        CacheWalk(child->m_frame, childLevel, &under);
    }
    *highest = std::max(*highest, under);
}

void CacheWalkDetached (const TArray<CFrame *> & frames, unsigned * highest) {
    for (CFrame * frame : frames) {
        if (!FrameContentIsHidden(frame))
            CacheWalk(frame, *highest + 1, highest);
    }
}

void CacheBuildFrameList () {
    s_frameList.ShrinkCount(0);
    unsigned highest = 0;
    if (CFrame * root = FrameRelationRoot())
        CacheWalk(root, 0, &highest);
    TArray<CFrame *> detached(16);
    FrameRelationCopyPopups(&detached);
    CacheWalkDetached(detached, &highest);
    detached.ShrinkCount(0);
    FrameRelationCopyOverlays(&detached);
    std::stable_sort(detached.begin(), detached.end(),
                     [](const CFrame * a, const CFrame * b) { return a->relation.m_layer < b->relation.m_layer; });
    CacheWalkDetached(detached, &highest);
    std::stable_sort(s_frameList.begin(), s_frameList.end(),
                     [](const CFrame * a, const CFrame * b) { return a->cache.m_drawLevel < b->cache.m_drawLevel; });
    s_frameListIds.SetCount(s_frameList.Count());
    for (unsigned i = 0; i < s_frameList.Count(); ++i)
        s_frameListIds[i] = s_frameList[i]->msg.m_id;
    s_frameListValid = true;
}

void CacheReleaseCommands () {
    GrModelArrayCacheRelease(s_cacheModels.Count(), s_cacheModels.Ptr());
    s_cacheModels.ShrinkCount(0);
    s_cacheFrames.ShrinkCount(0);
    s_commands.ShrinkCount(0);
    s_commandsValid = false;
}

void CacheEmit (uint32_t type, uint32_t index, uint32_t count) {
    s_commands.Add({ type, index, count });
}

void CacheFlush () {
    for (TArray<HGrModel> & bucket : s_buckets) {
        if (!bucket.Count())
            continue;
        const unsigned first = s_cacheModels.Count();
        for (HGrModel model : bucket)
            s_cacheModels.Add(model);
        GrModelArrayCacheAddRef(bucket.Count(), s_cacheModels.Ptr() + first);
        CacheEmit(CACHE_CMD_MODELS, first, bucket.Count());
        bucket.ShrinkCount(0);
    }
}

uint32_t CacheFrameIndex (const CFrame * frame) {
    if (!s_cacheFrames.Count() || s_cacheFrames[s_cacheFrames.Count() - 1] != frame->msg.m_id)
        s_cacheFrames.Add(frame->msg.m_id);
    return s_cacheFrames.Count() - 1;
}

MathRect CachePixels (const MathRect & rect) {
    const float p = FrameGetPixelSize();
    return { rect.x0 / p, rect.y0 / p, rect.x1 / p, rect.y1 / p };
}

bool CacheSameRect (const MathRect & a, const MathRect & b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

void CacheBuildCommands () {
    const MathVec2 screen = FrameRectSize(CachePixels(FrameRectScreen()));
    bool     haveLast    = false;
    bool     lastVisible = false;
    MathRect lastRect    = {};
    unsigned prevLevel   = 0;
    for (unsigned i = 0; i < s_frameList.Count(); ++i) {
        CFrame * frame = s_frameList[i];
        if (i && frame->cache.m_drawLevel != prevLevel)
            CacheFlush();
        prevLevel = frame->cache.m_drawLevel;

        const FrameContentPart & content    = frame->content;
        const HGrModel           dimming    = FrameContentDimmingModel(frame);
        const unsigned           layerCount = std::max(content.m_layerCount, dimming ? 1u : 0u);
        bool     owesRender = (frame->styles & FRAME_STYLE_UNIT_POINTS) != 0;
        unsigned bucket     = 0;
        for (unsigned g = 0; g < arrsize(CACHE_GROUPS); ++g) {
            const CacheGroup & group = CACHE_GROUPS[g];
            const MathRect     rect  = CachePixels(FrameRectDrawView(frame, group.client));
            if (!haveLast || !CacheSameRect(rect, lastRect)) {
                haveLast    = true;
                lastRect    = rect;
                lastVisible = std::max(rect.x0, 0.0f) < std::min(rect.x1, screen.x)
                           && std::max(rect.y0, 0.0f) < std::min(rect.y1, screen.y);
                if (!lastVisible)
                    continue;
                CacheFlush();
                CacheEmit(group.client ? CACHE_CMD_CLIENT_VIEWPORT : CACHE_CMD_FRAME_VIEWPORT, CacheFrameIndex(frame), 0);
            } else if (!lastVisible) {
                continue;
            }
            if (owesRender && group.client) {
                CacheEmit(CACHE_CMD_RENDER, CacheFrameIndex(frame), 0);
                owesRender = false;
            }
            bool frameDone = false;
            for (unsigned layer = group.firstLayer; layer <= group.lastLayer; ++layer) {
                if (layer >= layerCount) {
                    frameDone = !owesRender;
                    break;
                }
                TArray<HGrModel> & target = s_buckets[bucket];
                const unsigned     before = target.Count();
                if (layer == 0 && dimming)
                    target.Add(dimming);
                for (HGrModel model : content.m_layers[layer])
                    target.Add(model);
                if (target.Count() != before)
                    ++bucket;
            }
            if (frameDone)
                break;
        }
    }
    CacheFlush();
    s_commandsValid = true;
}

void CacheSetViewport (const CacheCommand & command, MathRect * current) {
    if (!FrameIsValid(s_cacheFrames[command.index]))
        return;
    const CFrame * frame  = FrameLookup(s_cacheFrames[command.index]);
    const bool     client = command.type == CACHE_CMD_CLIENT_VIEWPORT;
    const MathRect px     = CachePixels(FrameRectDrawView(frame, client));
    const MathVec2 screen = FrameRectSize(CachePixels(FrameRectScreen()));
    MathRect unit = { std::max(px.x0 / screen.x, 0.0f), std::max(px.y0 / screen.y, 0.0f),
                      std::min(px.x1 / screen.x, 1.0f), std::min(px.y1 / screen.y, 1.0f) };
    if (unit.x1 >= unit.x0 && unit.y1 >= unit.y0) {
        GrDeviceSetViewport(nullptr, unit);
        *current = unit;
        return;
    }
    LogPrintf(LOG_INFO, client ? "FrCache: ignored invalid client viewport rect (%0.6f,%0.6f,%0.6f,%0.6f)"
                               : "FrCache: ignored invalid frame viewport rect (%0.6f,%0.6f,%0.6f,%0.6f)",
              unit.x0, unit.y0, unit.x1, unit.y1);
}

void CacheExecute (float elapsed) {
    MathRect viewport = { 0, 0, 1, 1 };
    // A custom render may destroy frames, which empties the list.
    for (unsigned i = 0; i < s_commands.Count(); ++i) {
        const CacheCommand command = s_commands[i];
        switch (command.type) {
            case CACHE_CMD_MODELS:
                GrDeviceRenderModels(nullptr, command.count, s_cacheModels.Ptr() + command.index, GR_RENDER_KEEP_DEPTHS);
                break;
            case CACHE_CMD_RENDER: {
                const FrameId id = s_cacheFrames[command.index];
                if (!FrameIsValid(id) || FrameLookup(id)->state.Test(FRAME_STATE_CALLER_1000))
                    break;
                FrameMsgRender render = { elapsed, viewport };
                FrameMsgSend(FrameLookup(id), FRAME_MSG_RENDER, &render, nullptr);
                break;
            }
            default:
                CacheSetViewport(command, &viewport);
                break;
        }
    }
    GrDeviceSetViewport(nullptr, { 0, 0, 1, 1 });
}

void CacheFreeAll () {
    CacheReleaseCommands();
    s_commands.Destroy();
    s_cacheModels.Destroy();
    s_cacheFrames.Destroy();
    s_frameList.Destroy();
    s_frameListIds.Destroy();
    for (TArray<HGrModel> & bucket : s_buckets)
        bucket.Destroy();
    s_frameListValid = false;
}

} // namespace

void FramePartCacheInit (CFrame *) {
    ++s_cacheCount;
    FrameCacheInvalidateFrames();
}

void FramePartCacheState (CFrame *, uint32_t, uint32_t changed) {
    if (changed & FRAME_STATE_NOT_VISIBLE)
        FrameCacheInvalidateFrames();
}

void FramePartCacheDestroy (CFrame *) {
    ASSERT(s_cacheCount);
    FrameCacheInvalidateFrames();
    if (!--s_cacheCount)
        CacheFreeAll();
}

void FrameCacheInvalidateCommands () {
    if (s_commandsValid || s_commands.Count())
        CacheReleaseCommands();
}

void FrameCacheInvalidateFrames () {
    s_frameListValid = false;
    FrameMouseSetDirty();  // the frame under the pointer may have changed
    FrameCacheInvalidateCommands();
}

void FrameCacheRender (float elapsed) {
    if (!s_frameListValid) {
        CacheBuildFrameList();
        CacheReleaseCommands();
        CacheBuildCommands();
    } else if (!s_commandsValid) {
        CacheBuildCommands();
    }
    CacheExecute(elapsed);
}

const FrameId * FrameCacheGetFrameList (unsigned * count) {
    ASSERT(count);
    if (!s_frameListValid)
        CacheBuildFrameList();
    *count = s_frameListIds.Count();
    return s_frameListIds.Ptr();
}

unsigned FrameCacheGetDrawLevel (FrameId frameId) {
    CFrame * frame = FrameGet(frameId);
    if (!s_frameListValid)
        CacheBuildFrameList();
    return frame->cache.m_drawLevel;
}

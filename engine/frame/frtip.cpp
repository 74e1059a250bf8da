// Tooltips: the frame under the pointer names a procedure and param, and
// this part creates the one tooltip frame from them, next to its owner, and
// destroys it when the pointer goes to a frame outside it. There is no delay
// here: the tooltip's procedure decides what it shows and when.

#include "engine/frame/frinputlocal.h"
#include "engine/frame/frparts.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"

#include <cstring>
#include <new>

struct FrameTooltipRecord {
    uint32_t     styles      = 0;
    FrameProc    proc        = nullptr;
    const void * param       = nullptr;
    void *       copy        = nullptr;  // the private copy of param, when bytes were given
    unsigned     bytes       = 0;
    uint32_t     ownerAnchor = 12;
    uint32_t     tipAnchor   = 3;
    MathVec2     offset      = { 0, 0 };
};

namespace {

constexpr FrameChildCode TIP_CHILD_CODE = -1;
constexpr uint32_t       TIP_LEFT   = 2;
constexpr uint32_t       TIP_RIGHT  = 4;
constexpr uint32_t       TIP_BOTTOM = 1;
constexpr uint32_t       TIP_TOP    = 8;

FrameId s_tipOwner;     // the owner whose tooltip is active
FrameId s_tipFrame;

FrameTooltipRecord * TipRecord (CFrame * frame) {
    if (!frame->tooltip.m_tip)
        frame->tooltip.m_tip = new (MEM_ALLOC(sizeof(FrameTooltipRecord))) FrameTooltipRecord;
    return frame->tooltip.m_tip;
}

void TipFreeParam (FrameTooltipRecord * tip) {
    if (tip->copy)
        MemFree(tip->copy);
    tip->copy  = nullptr;
    tip->param = nullptr;
    tip->bytes = 0;
}

void TipDestroyFrame () {
    const FrameId tip = s_tipFrame;
    s_tipFrame        = 0;
    if (FrameIsValid(tip))
        FrameDestroy(tip);
}

float TipAnchor (float lo, float hi, bool nearEdge, bool farEdge) {
    return nearEdge ? lo : farEdge ? hi : (lo + hi) / 2;
}

float TipPlace (float anchor, float size, bool nearEdge, bool farEdge) {
    return nearEdge ? anchor : farEdge ? anchor - size : anchor - size / 2;
}

void TipShow (FrameId ownerId) {
    const FrameTooltipRecord * tip = FrameLookup(ownerId)->tooltip.m_tip;
    if (!tip || !tip->proc)
        return;
    const FrameId frameId = FrameCreate(0, tip->styles | FRAME_STYLE_POPUP, TIP_CHILD_CODE, tip->proc,
                                        (void *) tip->param, nullptr);
    if (!frameId)
        ErrorAssert("frame", __FILE__, __LINE__);
    if (!FrameIsValid(frameId) || !FrameIsValid(ownerId))
        return;
    s_tipFrame = frameId;
    FrameSetMouseFlags(frameId, 0, 0xffffffff);
    tip = FrameLookup(ownerId)->tooltip.m_tip;
    const MathVec2 size  = FrameMeasure(frameId, { 0, 0 });
    const MathRect owner = FrameGetWindowRect(ownerId);
    const uint32_t o = tip->ownerAnchor, t = tip->tipAnchor;
    const MathVec2 anchor = { TipAnchor(owner.x0, owner.x1, o & TIP_LEFT, o & TIP_RIGHT),
                              TipAnchor(owner.y0, owner.y1, o & TIP_BOTTOM, o & TIP_TOP) };
    const MathVec2 pos = { TipPlace(anchor.x, size.x, t & TIP_LEFT, t & TIP_RIGHT) + tip->offset.x,
                           TipPlace(anchor.y, size.y, t & TIP_BOTTOM, t & TIP_TOP) + tip->offset.y };
    FrameSetRect(frameId, pos, size);
}

void TipRefresh (FrameId ownerId) {
    if (s_tipOwner != ownerId)
        return;
    TipDestroyFrame();
    TipShow(ownerId);
}

} // namespace

void FrameTipActivate (CFrame * owner) {
    const FrameId ownerId = owner ? owner->msg.m_id : 0;
    if (ownerId == s_tipOwner)
        return;
    if (FrameIsValid(s_tipFrame) && ownerId && FrameIsAncestor(s_tipFrame, ownerId))
        return;
    TipDestroyFrame();
    s_tipOwner = ownerId;
    if (!ownerId)
        return;
    if (!FrameIsValid(ownerId))
        ErrorAssert("CMsg::Validate(id)", __FILE__, __LINE__);
    TipShow(ownerId);
}

void FramePartTooltipDestroy (CFrame * frame) {
    const FrameId id = frame->msg.m_id;
    if (id == s_tipFrame)
        s_tipFrame = 0;
    if (id == s_tipOwner) {
        TipDestroyFrame();
        s_tipOwner = 0;
    }
    if (FrameTooltipRecord * tip = frame->tooltip.m_tip) {
        TipFreeParam(tip);
        tip->~FrameTooltipRecord();
        MemFree(tip);
        frame->tooltip.m_tip = nullptr;
    }
}

void FrameSetTooltip (FrameId frameId, uint32_t styles, FrameProc frameProc, const void * createParam,
                      unsigned createBytes) {
    if (!frameId)
        ErrorAssert("frameId", __FILE__, __LINE__);
    if (!frameProc)
        ErrorAssert("frameProc", __FILE__, __LINE__);
    if (createBytes && !createParam)
        ErrorAssert("!createBytes || createParam", __FILE__, __LINE__);
    FrameTooltipRecord * tip = TipRecord(FrameGet(frameId));
    TipFreeParam(tip);
    tip->styles = styles;
    tip->proc   = frameProc;
    tip->bytes  = createBytes;
    if (createBytes) {
        tip->copy = MEM_ALLOC(createBytes);
        memcpy(tip->copy, createParam, createBytes);
        tip->param = tip->copy;
    } else {
        tip->param = createParam;
    }
    TipRefresh(frameId);
}

void FrameSetTooltipPlacement (FrameId frameId, uint32_t ownerAnchorFlags, uint32_t tooltipAnchorFlags,
                               const MathVec2 & offset) {
    FrameTooltipRecord * tip = TipRecord(FrameGet(frameId));
    tip->ownerAnchor = ownerAnchorFlags;
    tip->tipAnchor   = tooltipAnchorFlags;
    tip->offset      = offset;
    TipRefresh(frameId);
}

void FrameClearTooltip (FrameId frameId) {
    CFrame * frame = FrameGet(frameId);
    if (FrameTooltipRecord * tip = frame->tooltip.m_tip) {
        TipFreeParam(tip);
        tip->styles = 0;
        tip->proc   = nullptr;
    }
    if (s_tipOwner == frameId)
        TipDestroyFrame();
}

FrameId FrameGetTooltipFrame () {
    return FrameIsValid(s_tipFrame) ? s_tipFrame : 0;
}

bool FrameHasTooltip (FrameId frameId) {
    const FrameTooltipRecord * tip = FrameGet(frameId)->tooltip.m_tip;
    return tip && tip->proc;
}

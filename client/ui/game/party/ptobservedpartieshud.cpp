// The observed-parties strip: the rosters of the watched game's parties side
// by side, in the order the character client ranks them, held in the screen
// corner nearest to the HUD. The strip keeps its list while the pointer is
// over it, so that rows do not move under the player's hand.

#include "client/ui/game/party/ptobserve.h"

#include "base/rtl/array.h"
#include "base/rtl/log.h"
#include "client/char/chcliobserver.h"
#include "client/char/chcliquerysub.h"
#include "client/mission/mscliserver.h"
#include "client/party/partycli.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/party/pt_local.h"
#include "client/ui/game/party/ptroster.h"
#include "engine/frame/frinput.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t PT_STRIP_STYLES       = 0x300;
constexpr uint32_t PT_STRIP_PANEL_FLAGS  = 36;
constexpr uint32_t PT_HUD_ROSTER_STYLES  = 0x17300;
constexpr float    PT_HUD_ROSTER_WIDTH   = 280;  // wished per roster
constexpr float    PT_HUD_ROSTER_LEAST   = 220;  // below this a roster gives way
constexpr float    PT_HUD_ROSTER_GAP     = 4;
constexpr uint32_t PT_HUD_ROSTER_PLACE   = 0x94;
constexpr uintptr_t PT_ROSTER_UNUSED     = 1;  // user data of a roster during a layout pass
constexpr unsigned PT_TEXT_HUD_TITLE     = 744;

class PtStrip : public UiCtlInstance {
public:
    void OnCreate (void *) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);
    void OnMouseFrame (FrameId under) { m_mouseInside = FrameIsAncestor(m_frameId, under); }

private:
    void OnParties (const UiMsgObservedPartiesChanged & msg);

    TArray<uint32_t> m_partyIds{ 64 };
    bool             m_mouseInside = false;
};

void PtStrip::OnCreate (void *) {
    FrameShow(m_frameId, false);
    FrameRegisterMsg(m_frameId, FRAME_MSG_MOUSE_OVER_CHANGED);
    FrameRegisterMsg(m_frameId, UI_MSG_OBSERVED_PARTIES_CHANGED);
    CharCliObserverRank();
}

void PtStrip::OnParties (const UiMsgObservedPartiesChanged & msg) {
    if (m_mouseInside)
        return;
    if (msg.count && !msg.teamTokens) {
        LogPrintf(LOG_ERROR, "Observed parties: %u teams without their tokens\n", msg.count);
        return;
    }
    TArray<uint32_t> ids;
    for (unsigned i = 0; i < msg.count; ++i)
        if (const uint32_t partyId = MissionCliGetTeamPartyId(msg.teamTokens[i], 0))
            ids.Add(partyId);
    FrameShow(m_frameId, ids.Count() != 0);
    if (ids.Count() == m_partyIds.Count() && std::equal(ids.begin(), ids.end(), m_partyIds.begin()))
        return;
    if (!ids.Count()) {
        m_partyIds.SetCount(0, m_partyIds.Alloc());
        FrameInvalidateLayout(m_frameId);
        return;
    }
    m_partyIds.SetCount(0, m_partyIds.Alloc());
    for (uint32_t partyId : ids)
        m_partyIds.Add(partyId);
    FrameInvalidateLayout(m_frameId);
    FrameSizeChanged(m_frameId);
}

void PtStrip::OnMeasure (void * msg) {
    const auto & measure = *(const FrameMsgMeasure *) msg;
    float        height  = 0;
    for (FrameId child = FrameGetRelative(m_frameId, FRAME_REL_CHILD_FIRST, 0); child;
         child         = FrameGetRelative(m_frameId, FRAME_REL_CHILD_NEXT, child))
        if (FrameIsShown(child))
            height = std::max(height, FrameMeasure(child, { 0, 0 }).y);
    const float wish = PT_HUD_ROSTER_WIDTH * (float) m_partyIds.Count();
    *measure.answer  = { measure.availableWidth > 0 ? std::min(wish, measure.availableWidth) : wish, height };
}

// The first rosters that fit at their least width; the others stay hidden
// rather than destroyed, to come back when the strip widens.
void PtStrip::OnResize (void * msg) {
    const MathVec2 size  = ((const FrameMsgRectChanged *) msg)->clientSize;
    const unsigned shown = std::min(m_partyIds.Count(), (unsigned) std::ceil(size.x / PT_HUD_ROSTER_LEAST));
    for (FrameId child = FrameGetRelative(m_frameId, FRAME_REL_CHILD_FIRST, 0); child;
         child         = FrameGetRelative(m_frameId, FRAME_REL_CHILD_NEXT, child))
        FrameSetUserData(child, PT_ROSTER_UNUSED);
    for (unsigned i = 0; i < shown; ++i)
        if (const FrameId roster = FrameGetChild(m_frameId, (FrameChildCode) (PT_HUD_ROSTER_FIRST + m_partyIds[i])))
            FrameSetUserData(roster, 0);
    bool changed = false;
    for (unsigned i = 0; i < shown; ++i) {
        uint32_t       partyId = m_partyIds[i];
        FrameId        roster  = FrameGetChild(m_frameId, (FrameChildCode) (PT_HUD_ROSTER_FIRST + partyId));
        const bool     created = !roster;
        if (created) {
            roster  = FrameCreate(m_frameId, PT_HUD_ROSTER_STYLES, (FrameChildCode) (PT_HUD_ROSTER_FIRST + partyId),
                                  PtRosterProc, &partyId, nullptr);
            changed = true;
        }
        if (created || !FrameIsShown(roster)) {
            FrameId unused = 0;
            for (FrameId child = FrameGetRelative(m_frameId, FRAME_REL_CHILD_FIRST, 0); child && !unused;
                 child         = FrameGetRelative(m_frameId, FRAME_REL_CHILD_NEXT, child))
                if (FrameGetUserData(child) & PT_ROSTER_UNUSED)
                    unused = child;
            FrameSetChildOrder(roster, 1, unused);
        }
    }
    for (FrameId child = FrameGetRelative(m_frameId, FRAME_REL_CHILD_FIRST, 0); child;
         child         = FrameGetRelative(m_frameId, FRAME_REL_CHILD_NEXT, child)) {
        const bool show = !(FrameGetUserData(child) & PT_ROSTER_UNUSED);
        if (FrameIsShown(child) != show) {
            FrameShow(child, show);
            changed = true;
        }
    }
    if (changed)
        FrameSizeChanged(m_frameId);
    if (!shown)
        return;
    MathRect           margins = { 0, 0, size.x, size.y };
    FrameMarginsParams params  = { FrameMarginsParams::WIDTH_GIVEN, size.x / (float) shown, 0, 0, 0, 0, 0 };
    for (FrameId child = FrameGetRelative(m_frameId, FRAME_REL_CHILD_FIRST, 0); child;
         child         = FrameGetRelative(m_frameId, FRAME_REL_CHILD_NEXT, child)) {
        if (!FrameIsShown(child))
            continue;
        FramePlaceInMargins(child, PT_HUD_ROSTER_PLACE, &margins, &params);
        FrameMarginsShrink(PT_HUD_ROSTER_GAP, FRAME_EDGE_LEFT, &margins);
    }
}

bool PtStrip::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    if (hdr.msgId != UI_MSG_OBSERVED_PARTIES_CHANGED)
        return false;
    OnParties(*(const UiMsgObservedPartiesChanged *) msg);
    *result = 1;
    return true;
}

// The frame system's broadcast of the frame under the mouse comes below the
// controls' messages: the procedure takes it before the slots.
int PtStripProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == PT_HUD_MSG_MOUSE_FRAME && hdr.param && *hdr.param)
        static_cast<PtStrip *>(UiCtlInstance::Ptr(hdr))->OnMouseFrame(((const FrameMouseOverMsg *) msg)->current);
    return UiCtlInstanceProc<PtStrip>(hdr, msg, reply);
}

// The HUD keeps only the corner it is nearest to.
class PtObservedPartiesHud : public UiCtlInstance {
public:
    void OnCreate (void *) override;
    void OnPlaced (void * msg) override;
    void OnResize (void * msg) override;
    // The strip's wish changed: it is measured again.
    void OnChildNotify (void * msg) override {
        if (((const FrameNotifyMsg *) msg)->notifyId == FRAME_NOTIFY_RECT)
            FrameInvalidateLayout(m_frameId);
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    bool m_lowerHalf = false;
    bool m_leftHalf  = false;
};

void PtObservedPartiesHud::OnCreate (void *) {
    FrameSetTitle(m_frameId, TextEncode(PT_TEXT_HUD_TITLE));
    FrameSetMouseFlags(m_frameId, 0, (uint32_t) -1);
    FrameRegisterMsg(m_frameId, UI_MSG_OBSERVED_PARTY_CHANGED);
}

// Frame y grows upwards: the lower half is below half the parent's height.
void PtObservedPartiesHud::OnPlaced (void * msg) {
    const auto & moved = *(const FrameMsgMoved *) msg;
    const bool   lower = moved.pos.y + moved.size.y / 2 < moved.parentSize.y / 2;
    const bool   left  = moved.pos.x + moved.size.x / 2 < moved.parentSize.x / 2;
    if (lower == m_lowerHalf && left == m_leftHalf)
        return;
    m_lowerHalf = lower;
    m_leftHalf  = left;
    FrameInvalidateLayout(m_frameId);
}

void PtObservedPartiesHud::OnResize (void * msg) {
    const FrameId strip = FrameGetChild(m_frameId, PT_HUD_CHILD_STRIP);
    if (!strip)
        return;
    const MathVec2 size  = ((const FrameMsgRectChanged *) msg)->clientSize;
    const MathVec2 wish  = FrameMeasure(strip, { size.x, 0 });
    FrameSetRect(strip, { m_leftHalf ? 0 : size.x - wish.x, m_lowerHalf ? 0 : size.y - wish.y }, wish);
}

bool PtObservedPartiesHud::OnControlMsg (const FrameMsgHdr & hdr, void *, void *, int * result) {
    if (hdr.msgId != UI_MSG_OBSERVED_PARTY_CHANGED)
        return false;
    if (!FrameGetChild(m_frameId, PT_HUD_CHILD_STRIP)) {
        const FrameId strip = FrameCreate(m_frameId, PT_STRIP_STYLES, PT_HUD_CHILD_STRIP, PtStripProc, nullptr, nullptr);
        FrameSubclass(strip, UiCtlPanelProc, PT_STRIP_PANEL_FLAGS);
    }
    *result = 1;
    return true;
}

} // namespace

int PtObservedPartiesHudProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PtObservedPartiesHud>(hdr, msg, reply);
}

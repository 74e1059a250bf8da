// The skill bar control: one skill image per hot key, square, side by side.
// A skill dropped on a slot goes to the bar's agent; a bar that was given
// none edits the agent of the open deck builder.

#include "client/ui/game/gmskillbar.h"

#include "client/char/chcliquery.h"
#include "client/char/chcliskill.h"
#include "client/char/chcliui.h"
#include "client/ui/game/attrib/attrib.h"
#include "client/ui/game/controls/gmctlskcard.h"
#include "client/ui/game/controls/gmctlskimage.h"
#include "engine/frame/frinput.h"

namespace {

// A slot's side when the bar is as wide as it likes: a skill picture's own
// size, which the rows of skills elsewhere draw at too.
constexpr float GM_SKILL_BAR_SLOT_SIDE = 32.0f;

struct GmSkillBar {
    FrameId  frameId;
    uint32_t agent;       // shown
    bool     fixedAgent;  // set by its owner; otherwise the deck builder's
    float    side;        // of a slot, from the last layout
};

// The agent whose bar the slots show and a drop edits: the bar's own, or
// the one the deck builder answers for.
uint32_t SkillBarEditedAgent (const GmSkillBar & bar) {
    if (bar.fixedAgent)
        return bar.agent;
    uint32_t agent = 0;
    FrameBroadcastMsg(UI_MSG_SKILL_BAR_DRAG, &agent, nullptr);
    return agent;
}

void SkillBarRefresh (const GmSkillBar & bar) {
    for (unsigned key = 0; key < CHAR_SKILL_HOTKEYS; ++key) {
        uint32_t skill = 0, copy = 0;
        if (bar.agent)
            CharCliGetHotkeySkill(bar.agent, key, &skill, &copy);
        const FrameId image = FrameGetChild(bar.frameId, (FrameChildCode) key);
        FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_AGENT, FrameMsgFromValue(bar.agent), nullptr);
        FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, FrameMsgFromValue(skill), nullptr);
    }
}

void SkillBarShow (GmSkillBar & bar, uint32_t agent) {
    bar.agent = agent;
    SkillBarRefresh(bar);
}

// Squares as high as the bar, unless eight of them would be wider.
void SkillBarLayout (GmSkillBar & bar, const MathVec2 & size) {
    const float wide = size.x / CHAR_SKILL_HOTKEYS;
    bar.side         = size.y < wide ? size.y : wide;
    for (unsigned key = 0; key < CHAR_SKILL_HOTKEYS; ++key)
        FrameSetRect(FrameGetChild(bar.frameId, (FrameChildCode) key), { key * bar.side, 0 }, { bar.side, bar.side });
}

// The slot under a point of the bar; CHAR_SKILL_HOTKEYS for none.
unsigned SkillBarSlotAt (const GmSkillBar & bar, float x, float y) {
    if (bar.side <= 0 || x < 0 || y < 0 || y >= bar.side)
        return CHAR_SKILL_HOTKEYS;
    const unsigned key = (unsigned) (x / bar.side);
    return key < CHAR_SKILL_HOTKEYS ? key : CHAR_SKILL_HOTKEYS;
}

// Eight slots of the preferred side, narrower when the width offered is
// less.
MathVec2 SkillBarMeasure (float availableWidth) {
    float side = GM_SKILL_BAR_SLOT_SIDE;
    if (availableWidth > 0 && availableWidth < side * CHAR_SKILL_HOTKEYS)
        side = availableWidth / CHAR_SKILL_HOTKEYS;
    return { side * CHAR_SKILL_HOTKEYS, side };
}

// A skill dragged over a slot: the bar accepts it; the drop sets it.
void SkillBarDrag (const GmSkillBar & bar, const FrameDragMsg & drag, bool drop) {
    const unsigned key = SkillBarSlotAt(bar, drag.x, drag.y);
    if (drag.type != GM_CTL_SKILL_DRAG_KIND || !drag.data || key == CHAR_SKILL_HOTKEYS)
        return;
    if (!drop) {
        *(uint32_t *) drag.result = 1;
        return;
    }
    if (const uint32_t agent = SkillBarEditedAgent(bar))
        CharCliHotKeySetSkill(agent, key, ((const GmCtlSkillDragData *) drag.data)->skillId, 0);
}

} // namespace

int GmSkillBarProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * bar = hdr.msgId == FRAME_MSG_CREATE || !hdr.param ? nullptr : (GmSkillBar *) *hdr.param;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            bar        = new GmSkillBar{ hdr.frameId, 0, false, 0 };
            *hdr.param = bar;
            for (unsigned key = 0; key < CHAR_SKILL_HOTKEYS; ++key)
                FrameCreate(hdr.frameId, 0, (FrameChildCode) key, GmCtlSkillImageProc, nullptr, nullptr);
            FrameSetMouseFlags(hdr.frameId, FRAME_MOUSE_DRAG_TARGET, 0);
            FrameRegisterMsg(hdr.frameId, UI_MSG_SKILL_BAR_CHANGED);
            FrameRegisterMsg(hdr.frameId, UI_MSG_SKILL_TOME_TO_BAR);
            SkillBarRefresh(*bar);
            break;
        case FRAME_MSG_DESTROY:
            delete bar;
            *hdr.param = nullptr;
            break;
        case GM_SKILL_BAR_MSG_GET_DRAG_SIZE:
            if (msg)
                *(MathVec2 *) msg = { bar->side, bar->side };
            return 1;
        case GM_SKILL_BAR_MSG_SET_AGENT:
            bar->fixedAgent = true;
            SkillBarShow(*bar, (uint32_t) FrameMsgValue(msg));
            return 1;
        case UI_MSG_SKILL_TOME_TO_BAR:
            if (!bar->fixedAgent)
                SkillBarShow(*bar, (uint32_t) FrameMsgValue(msg));
            return 1;
        case UI_MSG_SKILL_BAR_CHANGED:
            if (bar->agent && *(const uint32_t *) msg == bar->agent)
                SkillBarRefresh(*bar);
            return 1;
        case FRAME_MSG_MEASURE: {
            const auto & measure = *(const FrameMsgMeasure *) msg;
            *measure.answer      = SkillBarMeasure(measure.availableWidth);
        } return 1;
        case FRAME_MSG_RECT_CHANGED:
            SkillBarLayout(*bar, ((const FrameMsgRectChanged *) msg)->clientSize);
            return 1;
        case FRAME_MSG_DRAG_OVER:
        case FRAME_MSG_DROP:
            SkillBarDrag(*bar, *(const FrameDragMsg *) msg, hdr.msgId == FRAME_MSG_DROP);
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

// An option row of the NPC interaction window: an icon by the option's type
// (or the skill's picture), the option's text, and a frame that lights up
// while the pointer is over the row. A press and release chooses it.

#include "client/ui/game/gmnpc_local.h"

#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/controls/gmctlskimage.h"
#include "client/ui/game/gmtipskill.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

#include <algorithm>

namespace {

enum : FrameChildCode { ROW_CHILD_TEXT = 0, ROW_CHILD_ICON = 1, ROW_CHILD_SKILL = 2 };

constexpr uint32_t ROW_TEXT_STYLES      = 0x300;
constexpr int      ROW_TEXT_STYLE       = 3;
constexpr int      ROW_TEXT_STYLE_FOCUS = 5;
constexpr uint32_t ROW_ART_PLAIN        = 134696;
constexpr uint32_t ROW_ART_FOCUS        = 134698;
constexpr Coord2u  ROW_ART_DIMS         = { 32, 32 };
constexpr unsigned ROW_ART_LAYER        = 0;
constexpr float    ROW_INSET            = 4;
constexpr float    ROW_ICON_GAP         = 4;
constexpr float    ROW_SKILL_SIDE       = 32;
constexpr float    ROW_EMPTY_HEIGHT     = 16;
constexpr int      ROW_ICON_FORMAT      = 2;
constexpr uint32_t ROW_TIP_OWNER        = 10;
constexpr uint32_t ROW_TIP_MODE         = 3;

constexpr uint32_t ICON_LARGE_ART = 144536;  // 256 x 128: 26 images of 32 x 32
constexpr uint32_t ICON_SMALL_ART = 144537;  // 128 x 64: 22 images of 16 x 16

HFrameImageList s_iconLargeImageList;
HFrameImageList s_iconSmallImageList;

enum : uint8_t { ICON_NONE, ICON_LARGE, ICON_SMALL, ICON_SKILL };
struct NpcIcon {
    uint8_t  list;
    uint8_t  index;  // unfocused; focused is index + 1
};
// By option type.
constexpr NpcIcon s_icons[] = {
    /*  0 */ { ICON_LARGE, 20 }, { ICON_LARGE, 12 }, { ICON_LARGE, 14 }, { ICON_LARGE, 2 }, { ICON_LARGE, 16 },
    /*  5 */ { ICON_LARGE, 8 },  { ICON_LARGE, 10 }, { ICON_LARGE, 6 },  { ICON_LARGE, 22 }, { ICON_LARGE, 18 },
    /* 10 */ { ICON_LARGE, 24 }, { ICON_SMALL, 0 },  { ICON_NONE, 0 },   { ICON_SMALL, 10 }, { ICON_SMALL, 12 },
    /* 15 */ { ICON_SMALL, 2 },  { ICON_LARGE, 0 },  { ICON_LARGE, 2 },  { ICON_SMALL, 4 },  { ICON_SMALL, 20 },
    /* 20 */ { ICON_SMALL, 18 }, { ICON_SMALL, 6 },  { ICON_SMALL, 8 },  { ICON_LARGE, 4 },  { ICON_SMALL, 10 },
    /* 25 */ { ICON_SMALL, 12 }, { ICON_SMALL, 14 }, { ICON_SKILL, 0 },  { ICON_SMALL, 16 },
};

NpcIcon NpcIconOf (uint32_t type) {
    return type < std::size(s_icons) ? s_icons[type] : NpcIcon{ ICON_NONE, 0 };
}

class NpcOptionRow final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnNcDraw (void * msg) override;
    void OnQueryInsets (void * reply) override;
    void OnMouseDown (void * msg) override;
    void OnMouseUp (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    // The frame now under the mouse: the row lights while it is inside.
    void OnMouseFrame (FrameId current) { SetFocused(FrameIsAncestor(m_frameId, current)); }

private:
    FrameId  Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    MathVec2 IconSize () const;
    void     SetPressed (bool pressed);
    void     SetFocused (bool focused);

    NpcOption m_option   = {};
    NpcIcon   m_icon     = {};
    bool      m_focused  = false;
    bool      m_pressed  = false;
};

void NpcOptionRow::OnCreate (void * msg) {
    const auto * option = *(const NpcOption * const *) msg;
    UI_ASSERT_NAMED(option, "msg.createParam");
    m_option      = *option;
    m_option.text = nullptr;  // the text child keeps its own copy
    m_icon        = NpcIconOf(option->type);
    if (m_icon.list == ICON_SKILL) {
        const FrameId skill = FrameCreate(m_frameId, 0, ROW_CHILD_SKILL, GmCtlSkillImageProc, nullptr, nullptr);
        FrameSetMouseFlags(skill, 0, (uint32_t) -1);
        FrameSendMsg(skill, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, FrameMsgFromValue(option->skill), nullptr);
        const GmTipSkillParam tip = { option->skill, 0, 1, 0, 0 };
        FrameSetTooltip(m_frameId, 0, GmTipSkillProc, &tip, sizeof(tip));
        FrameSetTooltipPlacement(m_frameId, ROW_TIP_OWNER, ROW_TIP_MODE, { 0, 0 });
    } else if (m_icon.list != ICON_NONE) {
        const CtlImageListImage image = { m_icon.list == ICON_LARGE ? s_iconLargeImageList : s_iconSmallImageList,
                                          m_icon.index };
        FrameCreate(m_frameId, 0, ROW_CHILD_ICON, CtlImageListProc, (void *) &image, nullptr);
    }
    const FrameId text = FrameCreate(m_frameId, ROW_TEXT_STYLES, ROW_CHILD_TEXT, CtlTextMlProc, nullptr, nullptr);
    FrameSetMouseFlags(text, 0, (uint32_t) -1);
    FrameSetTextStyle(text, ROW_TEXT_STYLE);
    if (option->text)
        CtlTextMlSetCodedText(text, option->text);
    FrameRegisterMsg(m_frameId, FRAME_MSG_MOUSE_OVER_CHANGED);
}

void NpcOptionRow::OnNcDraw (void * msg) {
    const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
    if (!(paint.layerMask & 1u << ROW_ART_LAYER))
        return;
    FrameDrawArtFrame(m_frameId, paint.frameRect, UiArtName(m_focused ? ROW_ART_FOCUS : ROW_ART_PLAIN), ROW_ART_DIMS,
                      UI_ART_TEX_OP, UI_ART_LAYER_FLAGS, ROW_ART_LAYER, nullptr);
}

// {left, lower, right, upper}: a pressed row's content sits one step down
// and to the right.
void NpcOptionRow::OnQueryInsets (void * reply) {
    MathRect & insets = *(MathRect *) reply;
    insets = m_pressed ? MathRect{ ROW_INSET + 1, ROW_INSET + 1, ROW_INSET - 1, ROW_INSET - 1 }
                       : MathRect{ ROW_INSET, ROW_INSET, ROW_INSET, ROW_INSET };
}

void NpcOptionRow::SetPressed (bool pressed) {
    m_pressed = pressed;
    FrameInvalidateLayout(m_frameId);
    FrameInvalidateLayers(m_frameId, 1u << ROW_ART_LAYER);
}

void NpcOptionRow::OnMouseDown (void * msg) {
    if (((const FrameMouseMsg *) msg)->button == 0 && m_option.value)
        SetPressed(true);
}

void NpcOptionRow::OnMouseUp (void * msg) {
    if (((const FrameMouseMsg *) msg)->button != 0)
        return;
    SetPressed(false);
    if (m_option.value)
        FrameNotify(m_frameId, NPC_ROW_NOTIFY_CHOSEN, 0, &m_option);
}

void NpcOptionRow::SetFocused (bool focused) {
    if (focused == m_focused)
        return;
    m_focused = focused;
    if (const FrameId icon = Child(ROW_CHILD_ICON))
        CtlImageListSetImage(icon, m_icon.list == ICON_LARGE ? s_iconLargeImageList : s_iconSmallImageList,
                             m_icon.index + (focused ? 1 : 0));
    if (const FrameId skill = Child(ROW_CHILD_SKILL))
        FrameSendMsg(skill, GM_CTL_SKILL_IMAGE_MSG_SET_HOVER, FrameMsgFromValue(focused), nullptr);
    FrameSetTextStyle(Child(ROW_CHILD_TEXT), focused ? ROW_TEXT_STYLE_FOCUS : ROW_TEXT_STYLE);
    FrameInvalidateLayers(m_frameId, 1u << ROW_ART_LAYER);
}

MathVec2 NpcOptionRow::IconSize () const {
    if (Child(ROW_CHILD_SKILL))
        return { ROW_SKILL_SIDE, ROW_SKILL_SIDE };
    if (const FrameId icon = Child(ROW_CHILD_ICON))
        return FrameMeasure(icon, { 0, 0 });
    return {};
}

void NpcOptionRow::OnResize (void * msg) {
    const MathVec2 client  = ((const FrameMsgRectChanged *) msg)->clientSize;
    MathRect       margins = { 0, 0, client.x, client.y };
    const FrameId  icon    = Child(ROW_CHILD_SKILL) ? Child(ROW_CHILD_SKILL) : Child(ROW_CHILD_ICON);
    if (icon) {
        const MathVec2     size  = IconSize();
        FrameMarginsParams given = { FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN, size.x, size.y,
                                     0, 0, 0, 0 };
        FramePlaceInMargins(icon, FRAME_PLACE_CONSUME_W | FRAME_PLACE_LEFT | FRAME_PLACE_CENTER, &margins, &given);
        FrameMarginsShrink(ROW_ICON_GAP, FRAME_EDGE_LEFT, &margins);
    }
    FramePlaceInMargins(Child(ROW_CHILD_TEXT), FRAME_PLACE_FILL_H | FRAME_PLACE_CENTER, &margins, nullptr);
}

void NpcOptionRow::OnMeasure (void * msg) {
    const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
    const MathVec2          icon    = IconSize();
    const float             gap     = icon.x ? ROW_ICON_GAP : 0;
    const MathVec2 text = FrameMeasure(Child(ROW_CHILD_TEXT), { std::max(measure.availableWidth - icon.x - gap, 0.0f), 0 });
    *measure.answer = { icon.x + gap + text.x, std::max({ icon.y, text.y, icon.x ? 0 : ROW_EMPTY_HEIGHT }) };
}

} // namespace

int NpcOptionProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_INIT) {
        UI_ASSERT_NAMED(!s_iconLargeImageList, "!s_iconLargeImageList");
        UI_ASSERT_NAMED(!s_iconSmallImageList, "!s_iconSmallImageList");
        s_iconLargeImageList = FrameImageListCreateFromArt(ROW_ICON_FORMAT, UI_ART_TEX_OP, UI_ART_LAYER_FLAGS, { 32, 32 },
                                                           { 256, 128 }, UiArtName(ICON_LARGE_ART), 26);
        s_iconSmallImageList = FrameImageListCreateFromArt(ROW_ICON_FORMAT, UI_ART_TEX_OP, UI_ART_LAYER_FLAGS, { 16, 16 },
                                                           { 128, 64 }, UiArtName(ICON_SMALL_ART), 22);
    } else if (hdr.msgId == FRAME_MSG_CLASS_SHUTDOWN) {
        HandleCloseSafe(s_iconLargeImageList);
        HandleCloseSafe(s_iconSmallImageList);
        s_iconLargeImageList = nullptr;
        s_iconSmallImageList = nullptr;
    }
    // The frame system's broadcast comes below the controls' messages: the
    // procedure takes it before the slots.
    if (hdr.msgId == FRAME_MSG_MOUSE_OVER_CHANGED && hdr.param && *hdr.param)
        static_cast<NpcOptionRow *>(UiCtlInstance::Ptr(hdr))->OnMouseFrame(((const FrameMouseOverMsg *) msg)->current);
    return UiCtlInstanceProc<NpcOptionRow>(hdr, msg, reply);
}

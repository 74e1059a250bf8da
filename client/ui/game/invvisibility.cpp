// The visibility toggles: a drop menu per part of the equipment display
// flags, showing the part's state and asking the server for another.

#include "client/ui/game/invequipment.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "client/char/charquestui.h"
#include "client/char/charquest.h"
#include "client/char/chclireq.h"
#include "client/char/chcliui.h"
#include "client/ui/controls/uictldropmenu.h"
#include "client/ui/controls/uictlicontoggle.h"
#include "client/ui/controls/uitip.h"
#include "client/ui/uiart.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"

#include <span>

namespace {

constexpr uint32_t INV_VIS_STATE_NONE = 7;
constexpr unsigned INV_TEXT_NONE      = 100298;
constexpr uint32_t INV_VIS_MENU_STYLE = 0x280;
constexpr float    INV_VIS_ICON_SIDE  = 24;

constexpr uint32_t s_partMask[INV_VIS_PARTS]  = { 0x3, 0xc, 0x30, 0xc0 };
constexpr unsigned s_partTitle[INV_VIS_PARTS] = { 810, 811, 89052, 89053 };
constexpr unsigned s_stateText[]             = { 812, 89054, 813, 816, 814, 815, 817 };
// Every 2-bit value of a part is one of its options.
constexpr InvVisOption s_options[INV_VIS_PARTS][INV_VIS_OPTIONS] = {
    { { 0, 0x3 }, { 2, 0x1 }, { 5, 0x2 }, { 6, 0 } },
    { { 0, 0xc }, { 2, 0x4 }, { 4, 0x8 }, { 3, 0 } },
    { { 1, 0x30 }, { 2, 0x10 }, { 4, 0x20 }, { 3, 0 } },
    { { 1, 0xc0 }, { 2, 0x40 }, { 4, 0x80 }, { 3, 0 } },
};

// The icon of the toggle's button: three image lists shared by the toggles.
HFrameImageList s_visIconList;
HFrameImageList s_visBackgroundList;
HFrameImageList s_visHighlightList;

void InvVisIconClassInit () {
    ASSERT(!s_visIconList && !s_visBackgroundList && !s_visHighlightList);
    s_visIconList       = FrameImageListCreateFromArt(0, UI_ART_TEX_OP, 0, { 24, 24 }, { 128, 64 }, UiArtName(157730), 8);
    s_visBackgroundList = FrameImageListCreateFromArt(0, UI_ART_TEX_OP, 0, { 24, 24 }, { 64, 32 }, UiArtName(157732), 2);
    s_visHighlightList  = FrameImageListCreateFromArt(21, 14, 0x100000, { 32, 32 }, { 32, 32 }, UiArtName(152636), 1);
}

void InvVisIconClassShutdown () {
    for (HFrameImageList * list : { &s_visIconList, &s_visBackgroundList, &s_visHighlightList }) {
        HandleClose(*list);
        *list = nullptr;
    }
}

unsigned InvVisIconBase (uint32_t state) {
    switch (state) {
        case 2:
            return 2;
        case 3:
        case 6:
            return 6;
        case 4:
        case 5:
            return 4;
    }
    return 0;
}

// The icon toggle's lower class: the elements it asks for.
int InvVisibilityIconProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            InvVisIconClassInit();
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            InvVisIconClassShutdown();
            break;
        case FRAME_MSG_CREATE:
            // The toggle on top keeps the state as its image index.
            FrameSubclass(hdr.frameId, UiCtlIconToggleProc, 0);
            FrameSendMsg(hdr.frameId, UI_ICONTOGGLE_MSG_SET_IMAGE, *(void **) msg, nullptr);
            break;
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure *) msg)->answer = { INV_VIS_ICON_SIDE, INV_VIS_ICON_SIDE };
            return 1;
        case FRAME_MSG_DRAW: {
            const FrameMsgDraw & draw  = *(const FrameMsgDraw *) msg;
            const unsigned       state = draw.flags;
            switch (draw.element) {
                case UI_ICONTOGGLE_ELEMENT_CHECKED:
                    FrameDrawImage(hdr.frameId, draw.rect, s_visBackgroundList, 1, draw.layer, draw.out);
                    return 1;
                case UI_ICONTOGGLE_ELEMENT_UNCHECKED:
                    FrameDrawImage(hdr.frameId, draw.rect, s_visBackgroundList, 0, draw.layer, draw.out);
                    return 1;
                case UI_ICONTOGGLE_ELEMENT_HOVER:
                    FrameDrawImage(hdr.frameId, draw.rect, s_visHighlightList, 0, draw.layer, draw.out);
                    return 1;
                case UI_ICONTOGGLE_ELEMENT_ICON_ON:
                case UI_ICONTOGGLE_ELEMENT_ICON_OFF:
                    FrameDrawImage(hdr.frameId, draw.rect, s_visIconList,
                                   InvVisIconBase(state) + (draw.element == UI_ICONTOGGLE_ELEMENT_ICON_ON), draw.layer,
                                   draw.out);
                    return 1;
            }
        } break;
    }
    return FrameDefProc(hdr, msg, reply);
}

struct InvVisToggle {
    FrameId  m_frameId;
    uint32_t m_part;
};

FrameId InvVisMenu (const InvVisToggle & toggle) {
    return FrameGetChild(toggle.m_frameId, 0);
}

// The tooltip's provider: the part's title with its current state, built
// again when the part's display flags change.
class InvVisTipText : public UiTipContent {
public:
    explicit InvVisTipText (uint32_t part) : m_part(part) {}
    const wchar_t * GetText () override {
        const uint32_t state = InvVisState(m_part, CharCliGetEquipDisplayFlags());
        TextEncodeParamsToBuffer(&m_text, s_partTitle[m_part],
                                 { { TEXT_PARAM_CODED_FIRST, TextEncode(InvVisStateText(state)) } });
        return m_text.Ptr();
    }
    int OnMsg (const FrameMsgHdr & hdr, void * msg, void *) override {
        return hdr.msgId == UI_MSG_CHAR_FLAGS_CHANGED &&
               (((const UiMsgCharFlagsChanged *) msg)->mask & InvVisPartMask(m_part)) != 0;
    }
    void GetMsgIds (TArray<uint32_t> * ids) override { ids->Add(UI_MSG_CHAR_FLAGS_CHANGED); }

private:
    uint32_t        m_part;
    TArray<wchar_t> m_text;
};

UiTipContent * InvVisTipFactory (const UiTipCreateParam * param) {
    return new InvVisTipText(param->arg);
}

void InvVisShow (const InvVisToggle & toggle, uint32_t state) {
    FrameSendMsg(InvVisMenu(toggle), UI_DROPMENU_MSG_SET_IMAGE, FrameMsgFromValue(state), nullptr);
}

void InvVisFill (const InvVisToggle & toggle) {
    for (const InvVisOption & option : std::span(s_options[toggle.m_part])) {
        const UiDropMenuEntry entry = { option.state,
                                        { nullptr, InvVisibilityIconProc, (void *) (uintptr_t) option.state,
                                          TextEncode(InvVisStateText(option.state)) } };
        FrameSendMsg(InvVisMenu(toggle), UI_DROPMENU_MSG_ADD_ENTRY, (void *) &entry, nullptr);
    }
}

void InvVisCreate (const FrameMsgHdr & hdr, uint32_t part) {
    ASSERT(!*hdr.param);
    ASSERT(part < INV_VIS_PARTS);
    auto * toggle = new InvVisToggle{ hdr.frameId, part };
    *hdr.param    = toggle;
    UiDropMenuCreate create = { InvVisibilityIconProc, nullptr };
    FrameCreate(hdr.frameId, INV_VIS_MENU_STYLE, 0, UiCtlDropMenuProc, &create, nullptr);
    FrameRegisterMsg(hdr.frameId, UI_MSG_CHAR_FLAGS_CHANGED);
    const UiTipCreateParam tip = { InvVisTipFactory, part };
    FrameSetTooltip(InvVisMenu(*toggle), 0, UiTipProc, &tip, sizeof(tip));
    InvVisShow(*toggle, InvVisState(part, CharCliGetEquipDisplayFlags()));
}

} // namespace

uint32_t InvVisPartMask (uint32_t part) {
    ASSERT(part < INV_VIS_PARTS);
    return s_partMask[part];
}

const InvVisOption * InvVisOptions (uint32_t part) {
    ASSERT(part < INV_VIS_PARTS);
    return s_options[part];
}

uint32_t InvVisState (uint32_t part, uint32_t displayFlags) {
    const uint32_t mask = InvVisPartMask(part);
    for (const InvVisOption & option : std::span(s_options[part])) {
        if ((option.bits & mask) == (displayFlags & mask))
            return option.state;
    }
    return INV_VIS_STATE_NONE;
}

unsigned InvVisStateText (uint32_t state) {
    return state < arrsize(s_stateText) ? s_stateText[state] : INV_TEXT_NONE;
}

void InvVisChoose (uint32_t part, uint32_t state) {
    const uint32_t mask = InvVisPartMask(part);
    if (state == InvVisState(part, CharCliGetEquipDisplayFlags()))
        return;
    for (const InvVisOption & option : std::span(s_options[part])) {
        if (option.state == state) {
            CharCliSendRequest85(option.bits & mask, mask);
            return;
        }
    }
}

int InvVisibilityToggleProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * toggle = hdr.param ? (InvVisToggle *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            InvVisCreate(hdr, (uint32_t) FrameMsgValue(*(void **) msg));
            break;
        case FRAME_MSG_DESTROY:
            delete toggle;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_RECT_CHANGED: {
            const MathVec2 size    = ((const FrameMsgRectChanged *) msg)->clientSize;
            MathRect       margins = { 0, 0, size.x, size.y };
            FramePlaceInMargins(InvVisMenu(*toggle), FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V, &margins, nullptr);
        } break;
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure *) msg)->answer = { INV_VIS_ICON_SIDE, INV_VIS_ICON_SIDE };
            return 1;
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
            if (note.notifyId == UI_DROPMENU_NOTIFY_OPENED)
                InvVisFill(*toggle);
            else if (note.notifyId == UI_DROPMENU_NOTIFY_CHOSEN)
                InvVisChoose(toggle->m_part, (uint32_t) note.value);
        } return 1;
        case UI_MSG_CHAR_FLAGS_CHANGED: {
            const UiMsgCharFlagsChanged & changed = *(const UiMsgCharFlagsChanged *) msg;
            if (changed.mask & InvVisPartMask(toggle->m_part))
                InvVisShow(*toggle, InvVisState(toggle->m_part, changed.flags));
        } return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

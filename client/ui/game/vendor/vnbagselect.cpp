// The vendor bag select control and its bag toggles. A toggle is the
// engine's check box drawing its cell of the bag art in place of the check
// element; the row lays itself out, one 32 by 32 cell per toggle.

#include "client/ui/game/vendor/vnbagselect.h"

#include "base/rtl/handle.h"
#include "client/item/itcli.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uitip.h"
#include "client/ui/game/vendor/vnitem.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlinstance.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"

#include <cwchar>

namespace {

constexpr float    VN_BAG_SIDE          = 32;
constexpr unsigned VN_BAG_IMAGE_COUNT   = 20;
constexpr unsigned VN_BAG_TEXT_EQUIPPED = 1042;
constexpr unsigned VN_BAG_NAME_OPTIONS  = 2;
constexpr uint32_t VN_BAG_TIP_OWNER     = 10;
constexpr uint32_t VN_BAG_TIP_ANCHOR    = 3;
constexpr unsigned VN_BAG_ART_TEX_OP    = 7;
constexpr int      VN_BAG_ART_FORMAT    = 0;
const wchar_t      VN_BAG_ART[]         = { 0xCAF1, 0x0101, 0 };
const wchar_t      VN_BAG_HOVER_ART[]   = { 0x112B, 0x0102, 0 };

enum : unsigned {
    VN_BAG_BTN_MSG_SET_BAG = FRAME_MSG_EX + 11,  // value: bag id
};

constexpr unsigned s_bagPrefFlag[ITEM_BAG_SLOT_BASIC_LAST + 1] = { 61, 62, 63, 64, 79 };
constexpr unsigned s_bagImageBase[ITEM_BAG_SLOT_BASIC_LAST + 1] = { 0, 4, 8, 12, 0 };
constexpr unsigned VN_BAG_IMAGE_BASE_EQUIPPED = 16;

HFrameImageList s_vnBagImages;
HFrameImageList s_vnBagHover;

// ---- The bag toggle: its bag id + 1 in the class slot (0 while unset) ------

unsigned VnBagBtnBag (const FrameMsgHdr & hdr) {
    return (unsigned) (uintptr_t) *hdr.param - 1;
}

void VnBagBtnDraw (const FrameMsgHdr & hdr, const FrameMsgDraw & draw) {
    const unsigned bag = VnBagBtnBag(hdr);
    const unsigned cell = VnBagImageCell(bag, FrameIsEnabled(hdr.frameId), CtlBtnIsChecked(hdr.frameId),
                                         CtlBtnIsPushed(hdr.frameId));
    FrameDrawImage(hdr.frameId, draw.rect, s_vnBagImages, cell, draw.layer, draw.out);
    if (FrameIsMouseOver(hdr.frameId))
        FrameDrawImage(hdr.frameId, draw.rect, s_vnBagHover, 0, draw.layer, nullptr);
}

int VnBagBtnProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE: {
            auto & query = *(FrameClassBaseQuery *) msg;
            query.baseProc = CtlBtnProc;
            *query.styles |= CTL_BTN_STYLE_CHECKBOX;
        } break;
        case FRAME_MSG_CLASS_INIT:
            UI_ASSERT_NAMED(!s_vnBagImages, "!s_imageList");
            s_vnBagImages = FrameImageListCreateFromArt(VN_BAG_ART_FORMAT, VN_BAG_ART_TEX_OP, 0, { 32, 32 }, { 256, 128 },
                                                      VN_BAG_ART, VN_BAG_IMAGE_COUNT);
            s_vnBagHover = FrameImageListCreateFromArt(VN_BAG_ART_FORMAT, VN_BAG_ART_TEX_OP, 0, { 32, 32 }, { 32, 32 },
                                                      VN_BAG_HOVER_ART, 1);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            for (HFrameImageList * list : { &s_vnBagImages, &s_vnBagHover }) {
                HandleClose(*list);
                *list = nullptr;
            }
            break;
        case VN_BAG_BTN_MSG_SET_BAG:
            *hdr.param = (void *) (FrameMsgValue(msg) + 1);
            return 1;
        case CTL_BTN_MSG_QUERY_CHECK_METRICS:
            UI_ASSERT_NAMED(reply, "metrics");
            *(CtlBtnCheckMetrics *) reply = { VN_BAG_SIDE, VN_BAG_SIDE, 0 };
            return 1;
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure *) msg)->answer = { VN_BAG_SIDE, VN_BAG_SIDE };
            return 1;
        case FRAME_MSG_DRAW: {
            const FrameMsgDraw & draw = *(const FrameMsgDraw *) msg;
            if (draw.element == CTL_BTN_ELEMENT_CHECK && *hdr.param) {
                VnBagBtnDraw(hdr, draw);
                return 1;
            }
            if (draw.element == CTL_BTN_ELEMENT_BACKGROUND)
                return 1;
        } break;
    }
    return FrameDefProc(hdr, msg, reply);
}

void VnBagBtnSetTip (FrameId button, CodedText name) {
    if (!name) {
        FrameClearTooltip(button);
        return;
    }
    FrameSetTooltip(button, 0, UiTipTextProc, name, (unsigned) ((wcslen(name) + 1) * sizeof(wchar_t)));
    FrameSetTooltipPlacement(button, VN_BAG_TIP_OWNER, VN_BAG_TIP_ANCHOR, { 0, 0 });
}

// ---- The row -------------------------------------------------------------------

class VnBagSelect : public CtlInstance::CBase {
public:
    void Create (const FrameMsgHdr & hdr, void * msg);
    void BuildLayout (Ui::CLayout * layout);
    void Handle (const FrameMsgHdr & hdr, void * msg, void * reply);

private:
    FrameId Button (unsigned bag) const { return FrameGetChild(m_frameId, (FrameChildCode) bag); }
    FrameId AddButton (unsigned bag);
    void    OnBagAdded (const uint32_t * words);
    void    OnBagRemoved (const uint32_t * words);
    void    OnToggled (const FrameNotifyMsg & note);
};

FrameId VnBagSelect::AddButton (unsigned bag) {
    const FrameId button = FrameCreate(m_frameId, 0, (FrameChildCode) bag, VnBagBtnProc, nullptr, nullptr);
    FrameSendMsg(button, VN_BAG_BTN_MSG_SET_BAG, FrameMsgFromValue(bag), nullptr);
    return button;
}

void VnBagSelect::Create (const FrameMsgHdr & hdr, void *) {
    const FrameId equipped = AddButton(ITEM_BAG_SLOTS);
    VnBagBtnSetTip(equipped, TextEncode(VN_BAG_TEXT_EQUIPPED));
    CtlBtnSetChecked(equipped, (hdr.styles & VN_BAG_SELECT_STYLE_EQUIPPED) != 0);
    for (unsigned bag = ITEM_BAG_SLOT_BASIC_FIRST; bag <= ITEM_BAG_SLOT_BASIC_LAST; ++bag) {
        const FrameId  button  = AddButton(bag);
        const unsigned bagItem = ItemCliHasOwnInventory() ? ItemCliGetBagItem((int) bag) : 0;
        VnBagBtnSetTip(button, bagItem ? VnItemNameOf(bagItem, VN_BAG_NAME_OPTIONS) : nullptr);
        FrameEnable(button, bagItem != 0);
        CtlBtnSetChecked(button, bagItem && PrefGetFlag(GmBagPrefFlag(bag)));
    }
    FrameRegisterMsg(m_frameId, UI_MSG_BAG_ADDED);
    FrameRegisterMsg(m_frameId, UI_MSG_BAG_CHANGED);
}

void VnBagSelect::BuildLayout (Ui::CLayout * layout) {
    using L = Ui::CLayout;
    layout->BeginRow(L::H_LEFT, L::V_TOP, true);
    for (unsigned bag : { ITEM_BAG_SLOTS, 0u, 1u, 2u, 3u, 4u })
        layout->AddChild((FrameChildCode) bag, L::H_LEFT, L::V_TOP, true)->SetSize({ VN_BAG_SIDE, VN_BAG_SIDE },
                                                                                   L::DIMS_FIXED);
    layout->End();
}

// A bag the player gains is shown at once; its preference keeps the
// player's own last choice.
void VnBagSelect::OnBagAdded (const uint32_t * words) {
    if (words[1] > ITEM_BAG_SLOT_BASIC_LAST)
        return;
    const FrameId button = Button(words[1]);
    FrameEnable(button, true);
    CtlBtnSetChecked(button, true);
    VnBagBtnSetTip(button, words[2] ? VnItemNameOf(words[2], VN_BAG_NAME_OPTIONS) : nullptr);
    FrameNotify(m_frameId, VN_BAG_SELECT_NOTIFY_SHOW, words[1], nullptr);
}

void VnBagSelect::OnBagRemoved (const uint32_t * words) {
    if (words[1] > ITEM_BAG_SLOT_BASIC_LAST)
        return;
    const FrameId button  = Button(words[1]);
    const bool    checked = CtlBtnIsChecked(button);
    FrameEnable(button, false);
    VnBagBtnSetTip(button, nullptr);
    if (checked) {
        CtlBtnSetChecked(button, false);
        FrameNotify(m_frameId, VN_BAG_SELECT_NOTIFY_HIDE, words[1], nullptr);
    }
}

void VnBagSelect::OnToggled (const FrameNotifyMsg & note) {
    if (note.notifyId != CTL_NOTIFY_CHECKED && note.notifyId != CTL_NOTIFY_UNCHECKED)
        return;
    const bool     checked = note.notifyId == CTL_NOTIFY_CHECKED;
    const unsigned bag     = (unsigned) note.childCode;
    const unsigned flag    = GmBagPrefFlag(bag);
    if (flag != PREF_FLAGS)
        PrefSetFlag(flag, checked);
    FrameNotify(m_frameId, checked ? VN_BAG_SELECT_NOTIFY_SHOW : VN_BAG_SELECT_NOTIFY_HIDE, bag, nullptr);
}

void VnBagSelect::Handle (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case VN_BAG_SELECT_MSG_IS_SELECTED: {
            UI_ASSERT_NAMED(reply, "isSelected");
            const FrameId button = Button((unsigned) FrameMsgValue(msg));
            *(uint32_t *) reply = button && CtlBtnIsChecked(button);
        } break;
        case FRAME_MSG_CHILD_NOTIFY:
            OnToggled(*(const FrameNotifyMsg *) msg);
            break;
        case UI_MSG_BAG_ADDED:
        case UI_MSG_BAG_CHANGED: {
            const uint32_t * words = (const uint32_t *) msg;
            if (!ItemCliHasOwnInventory() || words[0] != ItemCliGetOwnInventoryId())
                break;
            if (hdr.msgId == UI_MSG_BAG_ADDED)
                OnBagAdded(words);
            else
                OnBagRemoved(words);
        } break;
    }
}

} // namespace

unsigned GmBagPrefFlag (unsigned bag) {
    return bag <= ITEM_BAG_SLOT_BASIC_LAST ? s_bagPrefFlag[bag] : PREF_FLAGS;
}

unsigned VnBagImageCell (unsigned bag, bool enabled, bool checked, bool pushed) {
    const unsigned base = bag <= ITEM_BAG_SLOT_BASIC_LAST ? s_bagImageBase[bag] : VN_BAG_IMAGE_BASE_EQUIPPED;
    if (!enabled)
        return base + 1;
    return base + (checked ? 2 : 0) + (pushed ? 1 : 0);
}

int VnBagSelectProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return CtlInstance::Proc<VnBagSelect>(hdr, msg, reply);
}

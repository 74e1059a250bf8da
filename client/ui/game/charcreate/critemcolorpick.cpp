// One equipment piece of the colour page: the item's picture, a row of the
// creation dye colours and, on the head piece, the show-head check box.
// Setting the colour from code clicks a swatch: that click is not the
// player's and is not passed on.

#include "client/ui/game/charcreate/critemcolor.h"
#include "client/ui/game/charcreate/crcontext.h"

#include "client/const/constaccount.h"
#include "client/item/itcli.h"
#include "client/mission/mscliserver.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictltip.h"
#include "client/ui/game/controls/gmctlcolorpick.h"
#include "client/ui/game/controls/gmctlitemimage.h"
#include "client/ui/uiapi.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"

namespace {

constexpr unsigned CRPICK_HEAD_SLOT       = 0;
constexpr uint32_t CRPICK_COLORS_STYLE    = 0x100;
constexpr uint32_t CRPICK_COLOR_ROWS      = 2;
constexpr uint32_t CRPICK_ICON_FLAGS      = 2;
constexpr uint32_t CRPICK_SHOW_HEAD_STYLE = CTL_BTN_STYLE_CHECKBOX;
constexpr unsigned CRPICK_SHOW_HEAD_TEXT  = 409;
constexpr uint32_t CRPICK_SOUND           = 175330;
constexpr float    CRPICK_BOX_SIDE        = 16;
constexpr float    CRPICK_BOX_GAP         = 2;

// The show-head box: the game's button look with a smaller check box.
int CrPickShowHeadProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_BASE) {
        ((FrameClassBaseQuery *) msg)->baseProc = UiCtlBtnProc;
        return 0;
    }
    if (hdr.msgId == CTL_BTN_MSG_QUERY_CHECK_METRICS) {
        *(CtlBtnCheckMetrics *) reply = { CRPICK_BOX_SIDE, CRPICK_BOX_SIDE, CRPICK_BOX_GAP };
        return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

class CCrItemColorPick : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = UiCtlTipProc; }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;

private:
    bool    IsHead () const { return m_slot == CRPICK_HEAD_SLOT; }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    SetColor (unsigned color);
    void    SetItem (unsigned itemId);

    unsigned m_slot        = 0;
    bool     m_settingColor = false;
};

void CCrItemColorPick::OnCreate (void * msg) {
    m_slot = (unsigned) (uintptr_t) *(void **) msg;
    UI_ASSERT_NAMED(m_slot < EQUIPMENT_SLOTS, "m_slot < EQUIPMENT_SLOTS");

    const GmCtlItemImageCreate icon = { CRPICK_ICON_FLAGS, 0, 0, 0 };
    const FrameId iconFrame = FrameCreate(m_frameId, 0, CR_ITEM_COLOR_PICK_CHILD_ICON, GmCtlItemImageProc,
                                          (void *) &icon, L"ItemIcon");
    FrameSetMouseFlags(iconFrame, 0, (uint32_t) -1);

    uint32_t colors[CHAR_CREATE_ITEM_COLORS];
    for (unsigned i = 0; i < CHAR_CREATE_ITEM_COLORS; ++i)
        colors[i] = ConstCharCreateGetItemColor(i);
    // The control's record: colours, guild palette, no colour first, count, rows, selection.
    const GmCtlColorPickCreate pick = { colors, 0, 0, CHAR_CREATE_ITEM_COLORS, CRPICK_COLOR_ROWS, -1 };
    FrameCreate(m_frameId, CRPICK_COLORS_STYLE, CR_ITEM_COLOR_PICK_CHILD_COLORS, GmCtlColorPickProc, (void *) &pick,
                L"Colors");

    if (IsHead()) {
        const FrameId box = FrameCreate(m_frameId, CRPICK_SHOW_HEAD_STYLE, CR_ITEM_COLOR_PICK_CHILD_SHOW_HEAD,
                                        CrPickShowHeadProc, nullptr, L"ShowHead");
        CtlBtnSetText(box, TextEncode(CRPICK_SHOW_HEAD_TEXT));
        FrameSetForm(m_frameId, L"CharCreate-ItemColorPickHead");
    }
    else
        FrameSetForm(m_frameId, L"CharCreate-ItemColorPick");
    FrameRegisterMsg(m_frameId, UI_MSG_GAME_CONNECTION_CLOSED);
}

void CCrItemColorPick::SetColor (unsigned color) {
    for (unsigned i = 0; i < CHAR_CREATE_ITEM_COLORS; ++i) {
        if (ConstCharCreateGetItemColor(i) != color)
            continue;
        m_settingColor = true;
        FrameSendMsg(Child(CR_ITEM_COLOR_PICK_CHILD_COLORS), GM_CTL_COLOR_PICK_MSG_SELECT, FrameMsgFromValue(i),
                     nullptr);
        m_settingColor = false;
        return;
    }
}

void CCrItemColorPick::SetItem (unsigned itemId) {
    const GmCtlItemImageItem item = { 0, itemId, 0 };
    FrameSendMsg(Child(CR_ITEM_COLOR_PICK_CHILD_ICON), GM_CTL_ITEM_IMAGE_MSG_SET_ITEM, (void *) &item, nullptr);
    if (IsHead()) {
        // Only an item's detail names its profession: a preview item sent
        // without it keeps the head colours.
        const bool noColor = itemId && ItemCliIsDetailed(itemId)
                          && CrItemColorHasNoHeadColor(ItemCliGetProfession(itemId));
        FrameShow(Child(CR_ITEM_COLOR_PICK_CHILD_COLORS), !noColor);
        FrameSetForm(m_frameId, noColor ? L"CharCreate-ItemColorNoHelmColor" : L"CharCreate-ItemColorPickHead");
    }
    else
        FrameShow(Child(CR_ITEM_COLOR_PICK_CHILD_COLORS), true);
    FrameSizeChanged(m_frameId);
}

bool CCrItemColorPick::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    switch (hdr.msgId) {
        case CR_ITEM_COLOR_PICK_MSG_SET_COLOR: SetColor((unsigned) FrameMsgValue(msg)); break;
        case CR_ITEM_COLOR_PICK_MSG_SET_ITEM: SetItem((unsigned) FrameMsgValue(msg)); break;
        case CR_ITEM_COLOR_PICK_MSG_REDRAW: FrameInvalidate(Child(CR_ITEM_COLOR_PICK_CHILD_ICON)); break;
        case UI_MSG_GAME_CONNECTION_CLOSED: SetItem(0); break;
        default: return false;
    }
    *result = 1;
    return true;
}

void CCrItemColorPick::OnChildNotify (void * msg) {
    const FrameNotifyMsg & notify = *(const FrameNotifyMsg *) msg;
    if (notify.childCode == CR_ITEM_COLOR_PICK_CHILD_SHOW_HEAD
        && (notify.notifyId == CTL_NOTIFY_CHECKED || notify.notifyId == CTL_NOTIFY_UNCHECKED)) {
        UiPlaySound(UiArtName(CRPICK_SOUND), nullptr);
        FrameNotify(m_frameId, CR_ITEM_COLOR_PICK_NOTIFY_SHOW_HEAD, notify.notifyId == CTL_NOTIFY_CHECKED, nullptr);
        return;
    }
    if (notify.childCode != CR_ITEM_COLOR_PICK_CHILD_COLORS || notify.notifyId != GM_CTL_COLOR_PICK_NOTIFY_PICKED
        || m_settingColor)
        return;
    CrItemColorPicked picked = { m_slot, (uint32_t) notify.value };
    const FrameId self = m_frameId;
    FrameNotify(self, CR_ITEM_COLOR_PICK_NOTIFY_COLOR, 0, &picked);
    // Dyeing the head piece shows it.
    if (IsHead()) {
        CtlBtnSetChecked(Child(CR_ITEM_COLOR_PICK_CHILD_SHOW_HEAD), true);
        FrameNotify(self, CR_ITEM_COLOR_PICK_NOTIFY_SHOW_HEAD, 1, nullptr);
    }
}

} // namespace

bool CrItemColorHasNoHeadColor (unsigned profession) {
    return profession == 6 || profession == 9;
}

int CrItemColorPickProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CCrItemColorPick>(hdr, msg, reply);
}

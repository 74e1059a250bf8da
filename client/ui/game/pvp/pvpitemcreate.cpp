// The PvP item window: the character roster, the eight equipment pages, the
// equip check box and the create button. Create stays disabled until the
// account's PvP unlocks and the character's loadout are both known, and
// again after each request until a refresh.

#include "client/ui/game/pvp/pvpitem_local.h"

#include "client/account/acctcli.h"
#include "client/char/charcli.h"
#include "client/const/constitem.h"
#include "client/ui/controls/uictlchardlg.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/gmitem.h"
#include "client/ui/game/gmposseroster.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlpage.h"
#include "engine/controls/ctltext.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

namespace {

enum : FrameChildCode {
    WINDOW_ROSTER  = 0,
    WINDOW_CREATE  = 1,
    WINDOW_EQUIP   = 2,
    WINDOW_PAGES   = 3,
    WINDOW_NOTE    = 4,
    WINDOW_INFO    = 6,
    WINDOW_CONFIRM = 7,
};

constexpr uint32_t WINDOW_ROSTER_STYLES  = 0x300;
constexpr uint32_t WINDOW_CREATE_STYLES  = 0x20100;
constexpr uint32_t WINDOW_EQUIP_STYLES   = 0x8100;
constexpr uint32_t WINDOW_PAGES_STYLES   = 0x100;
constexpr uint32_t WINDOW_NOTE_STYLES    = 0x100;
constexpr uint32_t WINDOW_CONFIRM_STYLES = 0x254030;
constexpr uint32_t WINDOW_INFO_STYLES    = 0x288030;
constexpr float    WINDOW_CREATE_WIDTH   = 120;
constexpr unsigned WINDOW_TEXT_CREATE    = 50505;
constexpr unsigned WINDOW_TEXT_EQUIP     = 50504;
constexpr unsigned WINDOW_TEXT_NOTE      = 70165;
constexpr unsigned WINDOW_TEXT_CONFIRM   = 55532;
constexpr unsigned WINDOW_TEXT_CANCEL    = 26;
constexpr unsigned WINDOW_TEXT_INFO      = 70164;
constexpr unsigned WINDOW_TEXT_OK        = 23;
constexpr uint32_t WINDOW_NO_EQUIP_FLAG  = 255;
constexpr uint32_t WINDOW_PVP_BITS       = ITEM_FLAG_PVP | 0x10;

class PvpItemCreate : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId  Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId  Page (unsigned kind) const {
        const FrameId pages = Child(WINDOW_PAGES);
        return pages ? CtlPageGetPageFrame(pages, (FrameChildCode) kind) : 0;
    }
    // To a page that exists: the pages are still being added while the
    // first ones tell of their choices.
    void     SendPage (unsigned kind, unsigned msgId, void * msg, void * reply) const {
        if (const FrameId page = Page(kind))
            FrameSendMsg(page, msgId, msg, reply);
    }
    uint32_t Agent () const {
        uint32_t agent = 0;
        FrameSendMsg(Child(WINDOW_ROSTER), GM_POSSE_MSG_GET_SELECTED, &agent, nullptr);
        return agent;
    }
    unsigned CurrentKind () const {
        int32_t current = -1;
        if (const FrameId pages = Child(WINDOW_PAGES))
            FrameSendMsg(pages, CTL_PAGE_MSG_GET_CURRENT, nullptr, &current);
        return current >= 0 && (unsigned) current < PVP_PAGE_KINDS ? (unsigned) current : PVP_PAGE_KIND_NONE;
    }
    bool     LoadoutKnown () const {
        const unsigned inventory = GmItemGetAgentInventory(Agent());
        return m_unlocksLoaded && inventory && ItemCliHasEquipSpec(inventory);
    }
    void     RequestLoadout (uint32_t agent) {
        if (const unsigned inventory = GmItemGetAgentInventory(agent))
            ItemCliRequestEquipSpec(inventory);
    }
    void     RefreshPages ();
    void     UnlocksKnown ();
    void     UpdateEquipRow ();
    void     UpdateCreate () { FrameEnable(Child(WINDOW_CREATE), LoadoutKnown()); }
    void     OpenWeaponPage (uint32_t agent);
    void     OnPageNotify (const CtlPageNotify & notify);
    void     Create (bool confirmed);
    void     AskConfirmation ();

    uint32_t m_unlocksLoaded = 0;
};

void PvpItemCreate::OnCreate (void *) {
    if (!CharCliOwnPlayerHasFlag800())
        return;
    const FrameId roster = FrameCreate(m_frameId, WINDOW_ROSTER_STYLES, WINDOW_ROSTER, GmPosseRosterProc, nullptr, nullptr);
    FrameSetLayer(roster, 1);
    const uint32_t agent = Agent();
    RequestLoadout(agent);

    const FrameId create = FrameCreate(m_frameId, WINDOW_CREATE_STYLES, WINDOW_CREATE, UiCtlBtnProc, nullptr, nullptr);
    CtlBtnSetText(create, TextEncode(WINDOW_TEXT_CREATE));
    FrameEnable(create, false);
    const FrameId equip = FrameCreate(m_frameId, WINDOW_EQUIP_STYLES, WINDOW_EQUIP, UiCtlBtnProc, nullptr, nullptr);
    CtlBtnSetText(equip, TextEncode(WINDOW_TEXT_EQUIP));
    CtlBtnSetChecked(equip, true);
    FrameEnable(equip, agent == CharCliAgentGetControlled());
    const FrameId note = FrameCreate(m_frameId, WINDOW_NOTE_STYLES, WINDOW_NOTE, CtlTextProc, nullptr, nullptr);
    CtlTextSetCodedText(note, TextEncode(WINDOW_TEXT_NOTE));
    FrameShow(note, false);
    // The pages last: adding one may already tell the window of a choice.
    const FrameId pages = FrameCreate(m_frameId, WINDOW_PAGES_STYLES, WINDOW_PAGES, UiCtlPageProc, nullptr, nullptr);
    for (unsigned kind = 0; kind < PVP_PAGE_KINDS; ++kind) {
        PvpItemPageCreate page = { agent, kind };
        CtlPageAddPage(pages, { TextEncode(PvpPageKindGet(kind).tabTextId), 0, (FrameChildCode) kind, PvpItemPageProc,
                                &page });
    }
    FrameRegisterMsg(m_frameId, UI_MSG_EQUIP_SPEC_CHANGED);
    FrameRegisterMsg(m_frameId, UI_MSG_PVP_UNLOCKS_LOADED);
    if (AccountCliArePvpUnlocksLoaded())
        UnlocksKnown();
    OpenWeaponPage(agent);
    FrameInvalidateLayout(m_frameId);
}

void PvpItemCreate::RefreshPages () {
    for (unsigned kind = 0; kind < PVP_PAGE_KINDS; ++kind)
        SendPage(kind, PVP_PAGE_MSG_REFRESH, nullptr, nullptr);
}

void PvpItemCreate::UnlocksKnown () {
    m_unlocksLoaded = 1;
    if (!LoadoutKnown())
        return;
    RefreshPages();
    FrameEnable(Child(WINDOW_CREATE), true);
}

// The equip choice is the controlled character's alone, and only with an
// item picked; otherwise the note takes its place.
void PvpItemCreate::UpdateEquipRow () {
    bool              picked    = false;
    const unsigned    kind      = CurrentKind();
    PvpItemSelection  selection = {};
    if (kind < PVP_PAGE_KINDS) {
        SendPage(kind, PVP_PAGE_MSG_GET_SELECTION, nullptr, &selection);
        picked = selection.pvpItem != 0;
    }
    const uint32_t agent = Agent();
    const bool     own   = agent && agent == CharCliAgentGetControlled();
    FrameShow(Child(WINDOW_EQUIP), own && picked);
    FrameShow(Child(WINDOW_NOTE), !(own && picked));
    FrameEnable(Child(WINDOW_EQUIP), own);
    FrameInvalidateLayout(m_frameId);
}

// The page of the weapon in the main hand, else the off hand; page 3 when
// neither is a weapon of the pages.
void PvpItemCreate::OpenWeaponPage (uint32_t agent) {
    const unsigned inventory = GmItemGetAgentInventory(agent);
    unsigned       kind      = PVP_PAGE_KIND_NONE;
    for (unsigned slot = 0; slot < 2 && inventory && kind == PVP_PAGE_KIND_NONE; ++slot) {
        const unsigned item = ItemCliInventoryGetEquipped(inventory, slot, nullptr);
        if (item && ItemCliValidate(item))
            kind = PvpPageKindOfWeaponType(ItemCliGetData(item).type);
    }
    if (kind == PVP_PAGE_KIND_NONE)
        kind = PVP_PAGE_KIND_ARMOR;
    FrameSendMsg(Child(WINDOW_PAGES), CTL_PAGE_MSG_SELECT, FrameMsgFromValue(kind), nullptr);
}

void PvpItemCreate::OnPageNotify (const CtlPageNotify & notify) {
    if (notify.notifyId == PVP_PAGE_NOTIFY_DYE) {
        if ((unsigned) notify.code != CurrentKind())
            return;
        for (unsigned kind = 0; kind < PVP_PAGE_KINDS; ++kind)
            if (kind != (unsigned) notify.code)
                SendPage(kind, PVP_PAGE_MSG_SELECT_DYE, FrameMsgFromValue(notify.value), nullptr);
    }
    else if (notify.notifyId == PVP_PAGE_NOTIFY_SELECTION) {
        UpdateEquipRow();
        UpdateCreate();
    }
}

void PvpItemCreate::AskConfirmation () {
    const FrameId box = FrameCreate(m_frameId, WINDOW_CONFIRM_STYLES, WINDOW_CONFIRM, UiCharDlgProc,
                                    (void *) TextEncode(WINDOW_TEXT_CONFIRM), nullptr);
    FrameSubclass(box, UiCtlDlgProc, 0);
    FrameSendMsg(box, DLG_MSG_SET_BTN6, (void *) TextEncode(WINDOW_TEXT_CREATE), nullptr);
    FrameSendMsg(box, DLG_MSG_SET_BTN4, (void *) TextEncode(WINDOW_TEXT_CANCEL), nullptr);
}

void PvpItemCreate::Create (bool confirmed) {
    const unsigned kind = CurrentKind();
    if (kind >= PVP_PAGE_KINDS)
        return;
    PvpItemSelection selection = {};
    SendPage(kind, PVP_PAGE_MSG_GET_SELECTION, nullptr, &selection);
    const unsigned inventory = GmItemGetAgentInventory(Agent());
    if (!inventory)
        return;
    const FrameId  equipBox = Child(WINDOW_EQUIP);
    const bool     equip    = !FrameIsShown(equipBox) || CtlBtnIsChecked(equipBox);
    const unsigned slot     = equip ? PvpPageKindGet(kind).equipSlot : ITEM_EQUIP_SLOTS;
    if (!confirmed && equip) {
        const unsigned item = ItemCliInventoryGetEquipped(inventory, slot, nullptr);
        if (item && ItemCliValidate(item)) {
            const uint32_t flags = ItemCliGetData(item).flags;
            if (!(flags & ITEM_FLAG_PVP)) {
                AskConfirmation();
                return;
            }
            if ((flags & WINDOW_PVP_BITS) == WINDOW_PVP_BITS && selection.pvpItem) {
                const FrameId box = FrameCreate(m_frameId, WINDOW_INFO_STYLES, WINDOW_INFO, UiCharDlgProc,
                                                (void *) TextEncode(WINDOW_TEXT_INFO), nullptr);
                FrameSubclass(box, UiCtlDlgProc, 0);
                FrameSendMsg(box, DLG_MSG_SET_BTN5, (void *) TextEncode(WINDOW_TEXT_OK), nullptr);
                return;
            }
        }
    }
    unsigned unlocks[ITEM_UPGRADE_SLOTS] = {};
    unsigned count                       = 0;
    // A list whose rows are all locked falls back to a locked one: the
    // account cannot apply it, so it is not asked for.
    for (uint32_t unlock : selection.unlockIds)
        if (unlock && unlock < ITEM_PVP_UNLOCK_COUNT && !PvpUnlockIsLocked(unlock))
            unlocks[count++] = unlock;
    if (selection.pvpItem >= ITEM_PVP_ITEM_COUNT)
        return;
    ItemCliRequestPvpItem(inventory, selection.pvpItem, count, unlocks, selection.dye, slot,
                          equip ? 0 : WINDOW_NO_EQUIP_FLAG);
    FrameEnable(Child(WINDOW_CREATE), false);
}

void PvpItemCreate::OnChildNotify (void * msg) {
    const FrameNotifyMsg & notify = *(const FrameNotifyMsg *) msg;
    switch (notify.childCode) {
        case WINDOW_ROSTER:
            if (notify.notifyId == GM_POSSE_NOTIFY_SELECTED) {
                const uint32_t agent = (uint32_t) notify.value;
                RequestLoadout(agent);
                for (unsigned kind = 0; kind < PVP_PAGE_KINDS; ++kind)
                    SendPage(kind, PVP_PAGE_MSG_SET_AGENT, FrameMsgFromValue(agent), nullptr);
                UpdateEquipRow();
                OpenWeaponPage(agent);
                UpdateCreate();
            }
            break;
        case WINDOW_PAGES:
            if (notify.notifyId == CTL_PAGE_NOTIFY_FORWARDED) {
                OnPageNotify(*(const CtlPageNotify *) notify.value);
            }
            else if (notify.notifyId == CTL_PAGE_NOTIFY_SELECTED) {
                UpdateEquipRow();
                UpdateCreate();
            }
            break;
        case WINDOW_EQUIP:
            UpdateCreate();
            break;
        case WINDOW_CREATE:
            if (notify.notifyId == CTL_NOTIFY_CLICKED)
                Create(false);
            break;
        case WINDOW_INFO:
            if (notify.notifyId == DLG_MSG_NOTIFY_BTN5)
                UpdateCreate();
            break;
        case WINDOW_CONFIRM:
            if (notify.notifyId == DLG_MSG_NOTIFY_BTN6)
                Create(true);
            break;
    }
}

// The roster across the top, the create button at the bottom right, the
// equip row at the bottom left and the pages in the rest.
void PvpItemCreate::OnResize (void * msg) {
    const FrameId roster = Child(WINDOW_ROSTER);
    if (!roster)
        return;
    const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
    const float    h    = FrameGetTextHeight(m_frameId) / 2;
    MathRect       rect = { 0, 0, size.x, size.y };
    FramePlaceInMargins(roster, FRAME_PLACE_TOP | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_H, &rect, nullptr);
    FrameMarginsShrink(h, FRAME_EDGE_TOP, &rect);
    FrameMarginsParams wide = { FrameMarginsParams::WIDTH_MAX, WINDOW_CREATE_WIDTH, 0, 0, 0, 0, 0 };
    FramePlaceInMargins(Child(WINDOW_CREATE), FRAME_PLACE_BOTTOM | FRAME_PLACE_RIGHT | FRAME_PLACE_CONSUME_H, &rect,
                        &wide);
    const float rowWidth = size.x > WINDOW_CREATE_WIDTH + 2 * h ? size.x - WINDOW_CREATE_WIDTH - 2 * h : 0;
    for (FrameChildCode code : { WINDOW_EQUIP, WINDOW_NOTE }) {
        const FrameId child = Child(code);
        FrameSetRect(child, { h, h }, { rowWidth, FrameMeasure(child, { rowWidth, 0 }).y });
    }
    FramePlaceInMargins(Child(WINDOW_PAGES), FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V, &rect, nullptr);
}

bool PvpItemCreate::OnControlMsg (const FrameMsgHdr & hdr, void *, void *, int *) {
    if (!Child(WINDOW_ROSTER))
        return false;
    if (hdr.msgId == UI_MSG_PVP_UNLOCKS_LOADED) {
        UnlocksKnown();
    }
    else if (hdr.msgId == UI_MSG_EQUIP_SPEC_CHANGED && m_unlocksLoaded) {
        RefreshPages();
        UpdateCreate();
        UpdateEquipRow();
    }
    return false;
}

} // namespace

int PvpItemCreateProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PvpItemCreate>(hdr, msg, reply);
}

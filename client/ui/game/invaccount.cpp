// The account storage window: a page per storage pane (and the element
// page), the stored gold and the buttons that move gold between the
// character and its storage.

#include "client/ui/game/invstorage.h"

#include "base/rtl/log.h"
#include "client/account/acctcli.h"
#include "client/item/itcli.h"
#include "client/mission/mscli.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctlgold.h"
#include "client/ui/game/gmgold.h"
#include "client/ui/game/invbag.h"
#include "client/ui/game/invelementbag.h"
#include "client/ui/game/invplace.h"
#include "client/ui/game/invslot.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlpage.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

#include <algorithm>

namespace {

// Tabs in rows. The window always has fourteen tabs or more, so it never
// asks to hide a single one (which would rebuild every tab's class).
constexpr uint32_t ACCOUNT_PAGES_STYLES   = 0x20300;
constexpr uint32_t ACCOUNT_GOLD_STYLES    = 0x10300;
constexpr uint32_t ACCOUNT_BUTTON_STYLES  = 0x20300;
constexpr uint32_t ACCOUNT_PAGE_NO_PANEL  = 0x1000;
constexpr unsigned ACCOUNT_TEXT_DEPOSIT   = 796;
constexpr unsigned ACCOUNT_TEXT_DEPOSIT_PROMPT = 797;
constexpr unsigned ACCOUNT_TEXT_DEPOSIT_TITLE  = 798;
constexpr unsigned ACCOUNT_TEXT_WITHDRAW  = 799;
constexpr unsigned ACCOUNT_TEXT_WITHDRAW_PROMPT = 800;
constexpr unsigned ACCOUNT_TEXT_WITHDRAW_TITLE  = 801;
constexpr unsigned ACCOUNT_TEXT_PAGE_TITLE = 18434;
constexpr unsigned ACCOUNT_STORAGE_COUNTER = 100;
constexpr uint32_t ACCOUNT_ACCEPT_GOLD    = 5;
constexpr float    ACCOUNT_GOLD_HEIGHT    = 24;
constexpr float    ACCOUNT_BUTTON_WIDTH   = 120;
constexpr uint32_t ACCOUNT_PLACE_TOP_CENTRED = 0x112;

class InvAccount : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    AddPages (const InvAccountCreate & create);
    void    UpdateButtons ();
    void    Deposit ();
    void    Withdraw ();
    void    Place (const MathVec2 & size, MathVec2 * occupied);

    uint32_t m_extraPane = 0;
};

void InvAccount::OnCreate (void * msg) {
    const auto * create = *(const InvAccountCreate **) msg;
    UI_ASSERT_NAMED(create, "createParam");
    m_extraPane = create->extraPane != 0;
    const FrameId pages = FrameCreate(m_frameId, ACCOUNT_PAGES_STYLES, INV_ACCOUNT_CHILD_PAGES, UiCtlPageProc,
                                      FrameMsgFromValue(m_extraPane), nullptr);
    FrameSubclass(pages, InvStoragePagesProc, 0);
    const FrameId gold = FrameCreate(m_frameId, ACCOUNT_GOLD_STYLES, INV_ACCOUNT_CHILD_GOLD, GmGoldProc, nullptr, nullptr);
    FrameSubclass(gold, UiCtlPanelProc, UI_CTL_PANEL_CLASS_INSET);
    const FrameId deposit = FrameCreate(m_frameId, ACCOUNT_BUTTON_STYLES, INV_ACCOUNT_CHILD_DEPOSIT, UiCtlBtnProc,
                                        nullptr, nullptr);
    CtlBtnSetText(deposit, TextEncode(ACCOUNT_TEXT_DEPOSIT));
    const FrameId withdraw = FrameCreate(m_frameId, ACCOUNT_BUTTON_STYLES, INV_ACCOUNT_CHILD_WITHDRAW, UiCtlBtnProc,
                                         nullptr, nullptr);
    CtlBtnSetText(withdraw, TextEncode(ACCOUNT_TEXT_WITHDRAW));
    AddPages(*create);
    FrameSetMouseFlags(m_frameId, FRAME_MOUSE_DRAG_TARGET, 0);
    FrameRegisterMsg(m_frameId, UI_MSG_INVENTORY_GOLD_CHANGED);
    FrameRegisterMsg(m_frameId, UI_MSG_STORAGE_GOLD_CHANGED);
    UpdateButtons();
}

// A pane whose bag has not arrived gets no page; the pages up to the
// fourteenth are placeholders with disabled tabs.
void InvAccount::AddPages (const InvAccountCreate & create) {
    const FrameId  pages    = Child(INV_ACCOUNT_CHILD_PAGES);
    const bool     elements = create.elementPage != 0;
    const unsigned panes    = ItemCliHasOwnInventory() ? ItemCliGetStorageBagCount() : 0;
    if (!panes)
        LogPrintf(LOG_ERROR, "Storage: no storage pane\n");
    const uint32_t pageStyle = elements || panes > 1 ? ACCOUNT_PAGE_NO_PANEL : 0;
    const unsigned unlocked  = InvStorageUnlocked(MissionCliGetChapterMaskBase(),
                                                  AccountCliGetCounterLimit(ACCOUNT_STORAGE_COUNTER), m_extraPane);
    const auto add = [&](unsigned code, uint32_t styles, FrameProc proc, uint32_t param, bool placeholder) {
        const bool locked = code != INV_STORAGE_ELEMENT_PAGE && code >= unlocked;
        const FrameId page = CtlPageAddPage(pages, { nullptr, styles, (FrameChildCode) code, proc,
                                                     FrameMsgFromValue(param) });
        if (!styles)
            FrameSetTitle(page, TextEncode(ACCOUNT_TEXT_PAGE_TITLE));
        const InvStorageTabSetup setup = { InvStorageTabEntryOf(code, unlocked, m_extraPane), locked };
        FrameSendMsg(FrameGetChild(pages, ~(FrameChildCode) code), INV_STORAGE_TAB_MSG_SETUP, (void *) &setup, nullptr);
        if (locked || placeholder)
            FrameSendMsg(pages, CTL_PAGE_MSG_DISABLE_TAB, FrameMsgFromValue(code), nullptr);
    };
    unsigned code = 0;
    for (; code < panes && code < INV_STORAGE_PAGES; ++code) {
        const uint32_t bagSlot = INV_STORAGE_FIRST_BAG_SLOT + code;
        if (ItemCliGetBagSize((int) bagSlot))
            add(code, pageStyle, InvBagProc, bagSlot, false);
    }
    for (; code < INV_STORAGE_PAGES; ++code)
        add(code, pageStyle, FrameDefProc, 0, true);
    // The element page is no storage pane: the unlocked count never reaches
    // it, and it stays open at full strength.
    if (elements)
        add(INV_STORAGE_ELEMENT_PAGE, ACCOUNT_PAGE_NO_PANEL, InvElementBagProc, INV_ELEMENT_BAG_SLOT, false);
    const uint32_t first = PrefGetValue(PREF_VALUE_STORAGE_BAG_PAGE);
    if (FrameGetChild(pages, (FrameChildCode) first) && CtlPageIsPageEnabled(pages, (FrameChildCode) first))
        FrameSendMsg(pages, CTL_PAGE_MSG_SELECT, FrameMsgFromValue(first), nullptr);
}

void InvAccount::UpdateButtons () {
    const unsigned carried = ItemCliHasOwnInventory() ? ItemCliGetGold() : 0;
    const unsigned stored  = ItemCliHasOwnInventory() ? ItemCliGetGoldStorage() : 0;
    FrameEnable(Child(INV_ACCOUNT_CHILD_DEPOSIT), carried && stored < GM_GOLD_STORED_MAX);
    FrameEnable(Child(INV_ACCOUNT_CHILD_WITHDRAW), stored && carried < GM_GOLD_CARRIED_MAX);
}

// One coin moves at once; more asks how many.
void InvAccount::Deposit () {
    const unsigned most = GmGoldMaxDeposit();
    if (!most)
        return;
    if (most == 1) {
        ItemCliRequestGoldTransfer(ItemCliGetGold() - 1, ItemCliGetGoldStorage() + 1);
        return;
    }
    const GmGoldAmountCreate create = { TextEncode(ACCOUNT_TEXT_DEPOSIT_TITLE), TextEncode(ACCOUNT_TEXT_DEPOSIT_PROMPT), 0 };
    if (const FrameId open = Child(INV_ACCOUNT_CHILD_DEPOSIT_AMOUNT))
        FrameDestroy(open);
    FrameCreate(m_frameId, GM_GOLD_AMOUNT_STYLE_DEPOSIT, INV_ACCOUNT_CHILD_DEPOSIT_AMOUNT, GmGoldAmountDlgProc,
                (void *) &create, nullptr);
}

void InvAccount::Withdraw () {
    const unsigned most = GmGoldMaxWithdraw();
    if (!most)
        return;
    if (most == 1) {
        ItemCliRequestGoldTransfer(ItemCliGetGold() + 1, ItemCliGetGoldStorage() - 1);
        return;
    }
    const GmGoldAmountCreate create = { TextEncode(ACCOUNT_TEXT_WITHDRAW_TITLE), TextEncode(ACCOUNT_TEXT_WITHDRAW_PROMPT), 0 };
    if (const FrameId open = Child(INV_ACCOUNT_CHILD_WITHDRAW_AMOUNT))
        FrameDestroy(open);
    FrameCreate(m_frameId, GM_GOLD_AMOUNT_STYLE_WITHDRAW, INV_ACCOUNT_CHILD_WITHDRAW_AMOUNT, GmGoldAmountDlgProc,
                (void *) &create, nullptr);
}

void InvAccount::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case INV_ACCOUNT_CHILD_PAGES:
            if (note.notifyId == CTL_PAGE_NOTIFY_SELECTED)
                PrefSetValue(PREF_VALUE_STORAGE_BAG_PAGE, (uint32_t) note.value);
            break;
        case INV_ACCOUNT_CHILD_GOLD:
            if (note.notifyId == GM_GOLD_NOTIFY_DRAG_ENDED && note.value)
                FrameSendMsg(Child(INV_ACCOUNT_CHILD_WITHDRAW), CTL_BTN_MSG_CLICK, nullptr, nullptr);
            break;
        case INV_ACCOUNT_CHILD_DEPOSIT:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                Deposit();
            break;
        case INV_ACCOUNT_CHILD_WITHDRAW:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                Withdraw();
            break;
        // The gold may have changed while the dialog was open: the server
        // refuses a move the amounts no longer allow.
        case INV_ACCOUNT_CHILD_DEPOSIT_AMOUNT:
            if (note.notifyId == GM_GOLD_AMOUNT_NOTIFY_CHOSEN) {
                const unsigned amount = std::min((unsigned) note.value, GmGoldMaxDeposit());
                if (amount)
                    ItemCliRequestGoldTransfer(ItemCliGetGold() - amount, ItemCliGetGoldStorage() + amount);
            }
            break;
        case INV_ACCOUNT_CHILD_WITHDRAW_AMOUNT:
            if (note.notifyId == GM_GOLD_AMOUNT_NOTIFY_CHOSEN) {
                const unsigned amount = std::min((unsigned) note.value, GmGoldMaxWithdraw());
                if (amount)
                    ItemCliRequestGoldTransfer(ItemCliGetGold() + amount, ItemCliGetGoldStorage() - amount);
            }
            break;
    }
}

void InvAccount::Place (const MathVec2 & size, MathVec2 * occupied) {
    const float half = FrameGetTextHeight(m_frameId) / 2;
    InvPlacer   placer(m_frameId, size, occupied);
    FrameMarginsParams gold = { FrameMarginsParams::HEIGHT_GIVEN, 0, ACCOUNT_GOLD_HEIGHT };
    placer.Place(INV_ACCOUNT_CHILD_GOLD, ACCOUNT_PLACE_TOP_CENTRED, &gold);
    placer.Shrink(half, FRAME_EDGE_TOP);
    FrameMarginsParams button = { FrameMarginsParams::WIDTH_MAX, ACCOUNT_BUTTON_WIDTH, 0 };
    placer.Place(INV_ACCOUNT_CHILD_DEPOSIT, ACCOUNT_PLACE_TOP_CENTRED, &button);
    button = { FrameMarginsParams::WIDTH_MAX, ACCOUNT_BUTTON_WIDTH, 0 };
    placer.Place(INV_ACCOUNT_CHILD_WITHDRAW, ACCOUNT_PLACE_TOP_CENTRED, &button);
    placer.Shrink(half * 2, FRAME_EDGE_TOP);
    placer.Place(INV_ACCOUNT_CHILD_PAGES, ACCOUNT_PLACE_TOP_CENTRED);
}

void InvAccount::OnResize (void * msg) {
    Place(((const FrameMsgRectChanged *) msg)->clientSize, nullptr);
}

void InvAccount::OnMeasure (void * msg) {
    const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
    MathVec2 occupied = { 0, 0 };
    Place({ measure.availableWidth, measure.availableHeight }, &occupied);
    *measure.answer = occupied;
}

bool InvAccount::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    switch (hdr.msgId) {
        case UI_MSG_INVENTORY_GOLD_CHANGED:
        case UI_MSG_STORAGE_GOLD_CHANGED:
            UpdateButtons();
            *result = 1;
            return true;
    }
    return false;
}

} // namespace

// Carried gold dropped on the window is a deposit.
int InvAccountProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_DRAG_OVER: {
            const FrameDragMsg & drag = *(const FrameDragMsg *) msg;
            *(uint32_t *) drag.result = drag.type == INV_DRAG_GOLD_CARRIED && GmGoldMaxDeposit() ? ACCOUNT_ACCEPT_GOLD : 0;
        } return 1;
        case FRAME_MSG_DROP:
            if (((const FrameDragMsg *) msg)->type == INV_DRAG_GOLD_CARRIED)
                FrameSendMsg(FrameGetChild(hdr.frameId, INV_ACCOUNT_CHILD_DEPOSIT), CTL_BTN_MSG_CLICK, nullptr, nullptr);
            return 1;
    }
    return UiCtlInstanceProc<InvAccount>(hdr, msg, reply);
}

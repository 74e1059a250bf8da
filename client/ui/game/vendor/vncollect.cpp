// The collector page. Trophies match by one key: the trophy's loot
// definition when its data carries ITEM_FLAG_SPECIAL_VALUE, else its item
// definition; the item client's two getters answer only for items of their
// own kind, so the keys never mix. The matching items are kept sorted by id.
// A transaction carries at most VN_COLLECT_STACKS_MAX stacks (the character
// client's limit): an exchange that would need more shows a message and
// sends nothing.

#include "client/ui/game/vendor/vncollect.h"

#include "base/rtl/log.h"
#include "client/char/chclireq.h"
#include "client/item/itcli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctlitemimage.h"
#include "client/ui/game/vendor/vnframe.h"
#include "client/ui/game/vendor/vnitem.h"
#include "client/ui/game/vendor/vnlocal.h"
#include "client/ui/uierror.h"
#include "client/ui/uiicon.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frtext.h"

#include <algorithm>

namespace {

constexpr unsigned VN_COLLECT_STACKS_MAX      = 16;
constexpr uint32_t VN_COLLECT_TROPHY_STYLES  = 0x100;
constexpr uint32_t VN_COLLECT_COUNT_STYLES   = 0x28100;
constexpr uint32_t VN_COLLECT_NEEDED_STYLES  = 0x18100;
constexpr uint32_t VN_COLLECT_TEXT_STYLES    = 0x100;
constexpr uint32_t VN_COLLECT_BTN_STYLES     = 0x20100;
constexpr uint32_t VN_COLLECT_DETAIL_STYLES  = 0x3100;
constexpr uint32_t VN_COLLECT_LIST_STYLES    = 0x20100;
constexpr uint32_t VN_COLLECT_LIST_PAGE      = 0x18100;
constexpr uint32_t VN_COLLECT_ENTRY_STYLES   = VN_ITEM_STYLE_OWN_FORM;
constexpr uint32_t VN_COLLECT_TROPHY_FLAGS   = 2;
constexpr int      VN_COLLECT_COUNT_TEXT_STYLE  = 9;
constexpr int      VN_COLLECT_NEEDED_TEXT_STYLE = 2;
constexpr unsigned VN_COLLECT_TEXT_COUNT     = 4;
constexpr unsigned VN_COLLECT_TEXT_NEEDED    = 969;
constexpr unsigned VN_COLLECT_TEXT_EXCHANGE  = 970;
constexpr unsigned VN_COLLECT_TEXT_TAKE      = 971;
constexpr unsigned VN_COLLECT_TEXT_EXIT      = 967;
constexpr unsigned VN_COLLECT_TEXT_TOO_MANY  = 976;
constexpr unsigned VN_COLLECT_TEXT_EMPTY     = 1;
constexpr unsigned VN_COLLECT_NAME_SINGLE    = 0;
constexpr unsigned VN_COLLECT_INVENTORY_MAX  = 54;
constexpr unsigned VN_COLLECT_MSG_BOX_VARIANT = 0;
const wchar_t      VN_COLLECT_SOUND[]        = { 0x3877, 0x0102, 0 };

// Layout, in units.
constexpr float VN_COLLECT_STRIP_HEIGHT  = 48;
constexpr float VN_COLLECT_TROPHY_WIDTH  = 39;
constexpr float VN_COLLECT_COUNT_WIDTH   = 48;
constexpr float VN_COLLECT_BTN_WIDTH     = 100;
constexpr float VN_COLLECT_BTN_HEIGHT    = 32;
constexpr float VN_COLLECT_DETAIL_HEIGHT = 104;
constexpr float VN_COLLECT_LIST_MIN      = 90;
constexpr uint32_t VN_COLLECT_PLACE_STRIP  = FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_W;
constexpr uint32_t VN_COLLECT_PLACE_TEXT   = FRAME_PLACE_TOP | FRAME_PLACE_FILL_H;
constexpr uint32_t VN_COLLECT_PLACE_BTN    = FRAME_PLACE_BOTTOM | FRAME_PLACE_RIGHT | FRAME_PLACE_CONSUME_W;
constexpr uint32_t VN_COLLECT_PLACE_NEEDED = FRAME_PLACE_BOTTOM | FRAME_PLACE_RIGHT | FRAME_PLACE_CONSUME_H;
constexpr uint32_t VN_COLLECT_PLACE_DETAIL = FRAME_PLACE_BOTTOM | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H;
constexpr uint32_t VN_COLLECT_PLACE_LIST   = FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V;

enum : uint8_t {
    VN_COLLECT_FLAG_ENOUGH  = 0x1,
    VN_COLLECT_FLAG_LOOT    = 0x4,
};

// The trophy key of an item matched as kind byLoot; false when the item
// has no key of that kind.
bool VnCollectKey (uint32_t itemId, bool byLoot, unsigned * key) {
    if (!itemId || !ItemCliValidate(itemId))
        return false;
    return byLoot ? ItemCliGetSpecialValue(itemId, key) : ItemCliGetValue(itemId, key);
}

uint32_t VnCollectQuantity (uint32_t itemId) {
    return ItemCliValidate(itemId) ? ItemCliGetQuantity(itemId) : 0;
}

void VnCollectPlace (FrameId child, uint32_t flags, MathRect * margins, float width, float height) {
    FrameMarginsParams params = {};
    params.inputMask = (width ? FrameMarginsParams::WIDTH_GIVEN : 0) | (height ? FrameMarginsParams::HEIGHT_GIVEN : 0);
    params.width     = width;
    params.height    = height;
    FramePlaceInMargins(child, flags, margins, &params);
}

class VnCollect : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    CreateTrophy ();
    void    CollectMatching ();
    bool    Matches (uint32_t itemId) const;
    bool    Holds (uint32_t itemId, const uint32_t ** at);
    void    Recount ();
    void    UpdateButton ();
    void    Exchange ();
    void    OnList (const FrameNotifyMsg & note);
    void    OnInventory (unsigned msgId, const uint32_t * words);

    VnPagePending    m_pending{ CHAR_TRANSACTION_COLLECT, VN_COLLECT_CHILD_MSG_BOX, VN_COLLECT_SOUND };
    uint8_t          m_flags       = 0;
    bool             m_keyKnown    = true;
    uint32_t         m_countNeeded = 0;
    unsigned         m_trophyKey   = 0;
    uint32_t         m_trophyItemId = 0;
    TArray<uint32_t> m_matching{ 64 };
};

void VnCollect::CreateTrophy () {
    m_countNeeded = ItemCliValidate(m_trophyItemId) ? ItemCliGetQuantity(m_trophyItemId) : 0;
    if (ItemCliValidate(m_trophyItemId) && (ItemCliGetData(m_trophyItemId).flags & ITEM_FLAG_SPECIAL_VALUE))
        m_flags |= VN_COLLECT_FLAG_LOOT;
    // A trophy without its key can match nothing: the exchange stays closed.
    m_keyKnown = VnCollectKey(m_trophyItemId, m_flags & VN_COLLECT_FLAG_LOOT, &m_trophyKey);
    if (!m_keyKnown)
        LogPrintf(LOG_ERROR, "Collector: trophy %u has no key\n", m_trophyItemId);

    GmCtlItemImageCreate image = { VN_COLLECT_TROPHY_FLAGS, 0, m_trophyItemId, 0 };
    FrameCreate(m_frameId, VN_COLLECT_TROPHY_STYLES, VN_COLLECT_CHILD_TROPHY, GmCtlItemImageProc, &image, nullptr);
    const FrameId count = FrameCreate(m_frameId, VN_COLLECT_COUNT_STYLES, VN_COLLECT_CHILD_COUNT, UiCtlTextProc,
                                      nullptr, nullptr);
    FrameSetTextStyle(count, VN_COLLECT_COUNT_TEXT_STYLE);
    CtlTextSetCodedText(count, TextEncodeParams(VN_COLLECT_TEXT_COUNT, { { TEXT_PARAM_NUMBER_FIRST, m_countNeeded } }));
    const FrameId needed = FrameCreate(m_frameId, VN_COLLECT_NEEDED_STYLES, VN_COLLECT_CHILD_NEEDED, UiCtlTextProc,
                                       nullptr, nullptr);
    FrameSetTextStyle(needed, VN_COLLECT_NEEDED_TEXT_STYLE);
}

void VnCollect::OnCreate (void * msg) {
    const auto * record = *(const CharCliOfferText * const *) msg;
    UI_ASSERT_NAMED(record, "msg.createParam");
    UI_ASSERT_NAMED(record->head.type == CHAR_TRANSACTION_COLLECT, "collect.service == CHAR_TRANSACTION_COLLECT");
    m_pending.Register(m_frameId);
    m_trophyItemId = record->first;
    if (m_trophyItemId)
        CreateTrophy();

    const FrameId text = FrameCreate(m_frameId, VN_COLLECT_TEXT_STYLES, VN_COLLECT_CHILD_TEXT, CtlTextMlProc, nullptr,
                                     nullptr);
    const bool textValid = record->text && TextValidateCoded(record->text);
    if (!textValid)
        LogPrintf(LOG_ERROR, "Collector: its text is no coded text\n");
    CtlTextMlSetCodedText(text, textValid ? record->text : TextEncode(VN_COLLECT_TEXT_EMPTY));
    const FrameId exchange = FrameCreate(m_frameId, VN_COLLECT_BTN_STYLES, VN_COLLECT_CHILD_EXCHANGE, UiCtlBtnProc,
                                         nullptr, nullptr);
    CtlBtnSetText(exchange, TextEncode(m_trophyItemId ? VN_COLLECT_TEXT_EXCHANGE : VN_COLLECT_TEXT_TAKE));
    CtlBtnSetText(FrameCreate(m_frameId, VN_COLLECT_BTN_STYLES, VN_COLLECT_CHILD_EXIT, UiCtlBtnProc, nullptr, nullptr),
                  TextEncode(VN_COLLECT_TEXT_EXIT));
    FrameCreate(m_frameId, VN_COLLECT_DETAIL_STYLES, VN_COLLECT_CHILD_DETAIL, VnItemProc, nullptr, nullptr);
    const FrameId view = FrameCreate(m_frameId, VN_COLLECT_LIST_STYLES, VN_COLLECT_CHILD_LIST, UiCtlViewProc, nullptr,
                                     nullptr);
    CtlViewSetPage(view, VN_COLLECT_LIST_PAGE, CtlFrameListSelectProc, nullptr);
    FrameSubclass(view, UiCtlPanelProc, UI_CTL_PANEL_CLASS_INSET);
    const FrameId list = CtlViewGetPage(view);
    for (unsigned i = 0; i < record->count; ++i) {
        VnItemInfo info = { record->words[i] };
        CtlFrameListAddItem(list, VN_COLLECT_ENTRY_STYLES, (FrameChildCode) info.itemId, VnItemProc, &info);
    }
    if (m_trophyItemId) {
        CollectMatching();
        for (unsigned msgId : { (unsigned) UI_MSG_ITEM_ADDED_TO_BAG, (unsigned) UI_MSG_ITEM_REMOVED_FROM_BAG,
                                (unsigned) UI_MSG_ITEM_CHANGED, (unsigned) UI_MSG_ICON_INVALIDATED })
            FrameRegisterMsg(m_frameId, msgId);
    }
    Recount();
}

bool VnCollect::Matches (uint32_t itemId) const {
    unsigned key = 0;
    return m_keyKnown && VnCollectKey(itemId, m_flags & VN_COLLECT_FLAG_LOOT, &key) && key == m_trophyKey;
}

void VnCollect::CollectMatching () {
    if (!ItemCliHasOwnInventory())
        return;
    uint32_t ids[VN_COLLECT_INVENTORY_MAX];
    unsigned count = 0;
    ItemCliEnumInventoryItems(ItemCliGetOwnInventoryId(), VN_COLLECT_INVENTORY_MAX, ids, &count);
    for (unsigned i = 0; i < count; ++i) {
        if (Matches(ids[i]))
            m_matching.Add(ids[i]);
    }
    std::sort(m_matching.begin(), m_matching.end());
}

// Whether the sorted array holds the item; *at: where it is or belongs.
bool VnCollect::Holds (uint32_t itemId, const uint32_t ** at) {
    *at = std::lower_bound(m_matching.begin(), m_matching.end(), itemId);
    return *at != m_matching.end() && **at == itemId;
}

void VnCollect::Recount () {
    uint32_t remaining = m_countNeeded;
    for (uint32_t itemId : m_matching) {
        if (!remaining)
            break;
        remaining -= std::min(remaining, VnCollectQuantity(itemId));
    }
    m_flags = (uint8_t) ((m_flags & ~VN_COLLECT_FLAG_ENOUGH) | (remaining == 0 && m_keyKnown ? VN_COLLECT_FLAG_ENOUGH : 0));
    if (const FrameId needed = Child(VN_COLLECT_CHILD_NEEDED)) {
        const wchar_t * name = VnItemNameOf(m_trophyItemId, VN_COLLECT_NAME_SINGLE, 1);
        CtlTextSetCodedText(needed, TextEncodeParams(VN_COLLECT_TEXT_NEEDED,
                                                     { { TEXT_PARAM_NUMBER_FIRST, remaining },
                                                       { TEXT_PARAM_CODED_FIRST,
                                                         name ? name : TextEncode(VN_COLLECT_TEXT_EMPTY) } }));
        FrameShow(needed, remaining > 0);
    }
    UpdateButton();
}

void VnCollect::UpdateButton () {
    FrameEnable(Child(VN_COLLECT_CHILD_EXCHANGE), FrameQueryMsg74(Child(VN_COLLECT_CHILD_DETAIL)) != 0 &&
                                                      (m_flags & VN_COLLECT_FLAG_ENOUGH) && !m_pending.IsPending());
}

void VnCollect::Exchange () {
    const uint32_t reward = (uint32_t) FrameQueryMsg74(Child(VN_COLLECT_CHILD_DETAIL));
    UI_ASSERT_NAMED(reward, "recvItem");
    if (m_pending.IsPending())
        return;
    std::vector<VnCollectStack> stacks;
    for (uint32_t itemId : m_matching)
        stacks.push_back({ itemId, VnCollectQuantity(itemId) });
    const std::vector<VnCollectStack> given = m_trophyItemId ? VnCollectTake(stacks, m_countNeeded)
                                                             : std::vector<VnCollectStack>{};
    if (m_trophyItemId && given.empty())
        return;
    if (given.size() > VN_COLLECT_STACKS_MAX) {
        if (const FrameId box = Child(VN_COLLECT_CHILD_MSG_BOX))
            FrameDestroy(box);
        UiMsgBoxCreate(m_frameId, VN_COLLECT_CHILD_MSG_BOX, TextEncode(VN_COLLECT_TEXT_TOO_MANY),
                       VN_COLLECT_MSG_BOX_VARIANT, 0);
        return;
    }
    uint32_t items[VN_COLLECT_STACKS_MAX];
    uint8_t  quantities[VN_COLLECT_STACKS_MAX];
    for (unsigned i = 0; i < given.size(); ++i) {
        items[i]      = given[i].itemId;
        quantities[i] = (uint8_t) given[i].quantity;
    }
    m_pending.Sent(CharCliRequestTransaction(CHAR_TRANSACTION_COLLECT, 0, (unsigned) given.size(), items, quantities,
                                             0, 1, &reward, nullptr));
    UpdateButton();
}

void VnCollect::OnList (const FrameNotifyMsg & note) {
    const FrameId detail = Child(VN_COLLECT_CHILD_DETAIL);
    switch (note.notifyId) {
        case CTL_FRAMELIST_NOTIFY_DESELECT:
            FrameSendMsg72NoArg(detail);
            UpdateButton();
            break;
        case CTL_FRAMELIST_NOTIFY_SELECT: {
            const FrameId entry = CtlFrameListGetItemFrameId(CtlViewGetPage(Child(VN_COLLECT_CHILD_LIST)),
                                                             (FrameChildCode) note.value);
            VnItemInfo    info  = {};
            FrameSendMsg73Out(entry, &info);
            FrameSendMsg75(detail, &info);
            UpdateButton();
        } break;
        case CTL_FRAMELIST_NOTIFY_ITEM:
            if (((const FrameNotifyMsg *) note.value)->notifyId == VN_ITEM_NOTIFY_DOUBLE_CLICK)
                FrameSendMsg(Child(VN_COLLECT_CHILD_EXCHANGE), CTL_BTN_MSG_CLICK, nullptr, nullptr);
            break;
    }
}

void VnCollect::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case VN_COLLECT_CHILD_EXCHANGE:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                Exchange();
            break;
        case VN_COLLECT_CHILD_EXIT:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                FrameNotify(m_frameId, VN_PAGE_NOTIFY_CLOSE, 0, nullptr);
            break;
        case VN_COLLECT_CHILD_LIST:
            OnList(note);
            break;
    }
}

void VnCollect::OnResize (void * msg) {
    // A page smaller than its strips lays them out as if it held them.
    const MathVec2 client = ((const FrameMsgRectChanged *) msg)->clientSize;
    const MathVec2 size   = { std::max(client.x, 2 * VN_COLLECT_BTN_WIDTH + VN_COLLECT_TROPHY_WIDTH + VN_COLLECT_COUNT_WIDTH),
                              std::max(client.y, VN_COLLECT_STRIP_HEIGHT + VN_COLLECT_BTN_HEIGHT) };
    // Rects are {left, bottom, right, top}: the frame's y axis points up.
    MathRect       strip = { 0, size.y - VN_COLLECT_STRIP_HEIGHT, size.x, size.y };
    if (const FrameId count = Child(VN_COLLECT_CHILD_COUNT))
        VnCollectPlace(count, VN_COLLECT_PLACE_STRIP, &strip, VN_COLLECT_COUNT_WIDTH, VN_COLLECT_STRIP_HEIGHT);
    if (const FrameId trophy = Child(VN_COLLECT_CHILD_TROPHY))
        VnCollectPlace(trophy, VN_COLLECT_PLACE_STRIP, &strip, VN_COLLECT_TROPHY_WIDTH, VN_COLLECT_STRIP_HEIGHT);
    VnCollectPlace(Child(VN_COLLECT_CHILD_TEXT), VN_COLLECT_PLACE_TEXT, &strip, 0, VN_COLLECT_STRIP_HEIGHT);

    MathRect bottom = { 0, 0, size.x, VN_COLLECT_BTN_HEIGHT };
    VnCollectPlace(Child(VN_COLLECT_CHILD_EXIT), VN_COLLECT_PLACE_BTN, &bottom, VN_COLLECT_BTN_WIDTH, VN_COLLECT_BTN_HEIGHT);
    VnCollectPlace(Child(VN_COLLECT_CHILD_EXCHANGE), VN_COLLECT_PLACE_BTN, &bottom, VN_COLLECT_BTN_WIDTH,
            VN_COLLECT_BTN_HEIGHT);
    if (const FrameId needed = Child(VN_COLLECT_CHILD_NEEDED))
        VnCollectPlace(needed, VN_COLLECT_PLACE_NEEDED, &bottom, 0, VN_COLLECT_BTN_HEIGHT);

    MathRect      rest   = { 0, VN_COLLECT_BTN_HEIGHT, size.x, size.y - VN_COLLECT_STRIP_HEIGHT };
    const FrameId detail = Child(VN_COLLECT_CHILD_DETAIL);
    const bool    room   = rest.y1 - rest.y0 - VN_COLLECT_DETAIL_HEIGHT >= VN_COLLECT_LIST_MIN;
    FrameShow(detail, room);
    if (room)
        VnCollectPlace(detail, VN_COLLECT_PLACE_DETAIL, &rest, 0, VN_COLLECT_DETAIL_HEIGHT);
    VnCollectPlace(Child(VN_COLLECT_CHILD_LIST), VN_COLLECT_PLACE_LIST, &rest, 0, 0);
}

// Bags 0 to 4 count; the item's key decides a match.
void VnCollect::OnInventory (unsigned msgId, const uint32_t * words) {
    const uint32_t  itemId = msgId == UI_MSG_ITEM_CHANGED ? words[0] : words[1];
    const uint32_t * at    = nullptr;
    switch (msgId) {
        case UI_MSG_ITEM_ADDED_TO_BAG:
            if (words[2] > ITEM_BAG_SLOT_BASIC_LAST || !Matches(itemId) || Holds(itemId, &at))
                return;
            m_matching.Insert((unsigned) (at - m_matching.begin()), itemId);
            if (!(m_flags & VN_COLLECT_FLAG_ENOUGH))
                Recount();
            break;
        case UI_MSG_ITEM_REMOVED_FROM_BAG:
            if (words[2] > ITEM_BAG_SLOT_BASIC_LAST || !Holds(itemId, &at))
                return;
            m_matching.DeleteOrdered((unsigned) (at - m_matching.begin()));
            Recount();
            break;
        case UI_MSG_ITEM_CHANGED:
            if (Holds(itemId, &at))
                Recount();
            break;
    }
}

bool VnCollect::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int *) {
    if (m_pending.OnMsg(m_frameId, hdr.msgId, msg)) {
        UpdateButton();
        return false;
    }
    switch (hdr.msgId) {
        case UI_MSG_ITEM_ADDED_TO_BAG:
        case UI_MSG_ITEM_REMOVED_FROM_BAG:
            if (ItemCliHasOwnInventory() && ((const uint32_t *) msg)[0] == ItemCliGetOwnInventoryId())
                OnInventory(hdr.msgId, (const uint32_t *) msg);
            break;
        case UI_MSG_ITEM_CHANGED:
            OnInventory(hdr.msgId, (const uint32_t *) msg);
            break;
        case UI_MSG_ICON_INVALIDATED:
            if (FrameMsgValue(msg) == m_trophyItemId)
                FrameInvalidate(Child(VN_COLLECT_CHILD_TROPHY));
            break;
    }
    return false;
}

} // namespace

std::vector<VnCollectStack> VnCollectTake (std::vector<VnCollectStack> stacks, uint32_t count) {
    std::stable_sort(stacks.begin(), stacks.end(),
                     [](const VnCollectStack & a, const VnCollectStack & b) { return a.quantity < b.quantity; });
    std::vector<VnCollectStack> taken;
    for (const VnCollectStack & stack : stacks) {
        if (!count)
            break;
        if (!stack.quantity)
            continue;
        const uint32_t part = std::min(stack.quantity, count);
        taken.push_back({ stack.itemId, part });
        count -= part;
    }
    if (count)
        taken.clear();
    return taken;
}

int VnCollectProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<VnCollect>(hdr, msg, reply);
}

// The crafter page and its item entry. The offered items come from the
// server: one without a formula, or whose formula asks a material at a cost
// of nothing, is listed but never craftable (logged), since no amount of
// materials could bound its quantity.

#include "client/ui/game/vendor/vncraft.h"

#include <algorithm>
#include <vector>

#include "base/rtl/log.h"
#include "client/char/charquest.h"
#include "client/char/chclireq.h"
#include "client/char/chcliui.h"
#include "client/const/constitem.h"
#include "client/item/itcli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctlgold.h"
#include "client/ui/game/vendor/vnelementcache.h"
#include "client/ui/game/vendor/vnframe.h"
#include "client/ui/game/vendor/vnitem.h"
#include "client/ui/game/vendor/vnlocal.h"
#include "client/ui/game/vendor/vnquantity.h"
#include "client/char/charmsgsend.h"
#include "client/ui/uierror.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"

namespace {

constexpr uint32_t VN_CRAFT_GOLD_STYLES      = GM_GOLD_STYLE_WARN_CARRIED | 0x300;
constexpr uint32_t VN_CRAFT_FORMULA_STYLES   = VN_CRAFT_COST_STYLE_AMOUNT | VN_CRAFT_COST_STYLE_TOOLTIP | 0x300;
constexpr uint32_t VN_CRAFT_SKILL_STYLES     = 0x301;
constexpr uint32_t VN_CRAFT_QUANTITY_STYLES  = 0x301 | FRAME_STYLE_HIDDEN;
constexpr uint32_t VN_CRAFT_HELP_STYLES      = 0x40000;
constexpr uint32_t VN_CRAFT_GOLD_INV_STYLES  = 0xC000;
constexpr uint32_t VN_CRAFT_TEXT_STYLES      = 0x10000;
constexpr uint32_t VN_CRAFT_LIST_STYLES      = 0x20000;
constexpr uint32_t VN_CRAFT_LIST_PAGE        = CTL_FRAMELIST_STYLE_SELECT_NEXT | CTL_FRAMELIST_STYLE_AUTO_SELECT;
constexpr uint32_t VN_CRAFT_DETAIL_STYLES    = (uint32_t) VN_ITEM_STYLE_DETAIL | FRAME_STYLE_HIDDEN;
constexpr uint32_t VN_CRAFT_BTN_CRAFT_STYLES = (uint32_t) CTL_BTN_STYLE_NO_CHECK_ELEMENT | FRAME_STYLE_DISABLED;
constexpr uint32_t VN_CRAFT_BTN_STYLES       = CTL_BTN_STYLE_NO_CHECK_ELEMENT;
constexpr unsigned VN_CRAFT_TEXT_HELP        = 975;
constexpr unsigned VN_CRAFT_TEXT_GOLD        = 1043;
constexpr unsigned VN_CRAFT_TEXT_CRAFT       = 972;
constexpr unsigned VN_CRAFT_TEXT_EXIT        = 967;
constexpr unsigned VN_CRAFT_TEXT_TOO_MANY    = 976;
constexpr unsigned VN_CRAFT_MSG_BOX_VARIANT  = 0;
constexpr Argb     VN_CRAFT_GOLD_COLOR       = 0xFFFFEAB8;
constexpr uint32_t VN_CRAFT_STACK_MAX        = 250;
constexpr uint32_t VN_CRAFT_NON_STACK_MAX    = 10;
const wchar_t      VN_CRAFT_SOUND[]          = { 0x3877, 0x0102, 0 };

// The item's formula, or null for an item that names none.
const ConstItemFormula * FormulaOf (uint32_t itemId) {
    if (!itemId || !ItemCliValidate(itemId) || ItemCliGetFormula(itemId) >= ITEM_FORMULAS)
        return nullptr;
    return &ConstItemGetFormula(ItemCliGetFormula(itemId));
}

unsigned MaterialCount (const ConstItemFormula & formula) {
    return std::min(formula.materialCount, ITEM_FORMULA_MATERIALS);
}

// ---- The craft item entry ---------------------------------------------------------

class VnCraftItem : public VnItem {
public:
    void Refresh (bool firstTime) override;
    void CreateOwn ();
    void Handle (const FrameMsgHdr & hdr, void * msg);
    void UpdateMax (bool reset);

private:
    bool UsesElement (unsigned element) const;
    void UpdateCosts (uint32_t quantity);

    bool m_craftable = false;
};

void VnCraftItem::CreateOwn () {
    FrameCreate(m_frameId, VN_CRAFT_GOLD_STYLES, VN_CRAFT_ITEM_CHILD_GOLD, GmGoldProc, nullptr, L"Gold");
    FrameCreate(m_frameId, VN_CRAFT_FORMULA_STYLES, VN_CRAFT_ITEM_CHILD_FORMULA, VnCraftFormulaRowProc, nullptr,
                L"Formula");
    FrameCreate(m_frameId, VN_CRAFT_SKILL_STYLES, VN_CRAFT_ITEM_CHILD_SKILL_POINT, VnCraftSkillPointProc, nullptr,
                L"SkillPoint");
    if (IsDetail())
        FrameCreate(m_frameId, VN_CRAFT_QUANTITY_STYLES, VN_CRAFT_ITEM_CHILD_QUANTITY, VnQuantityProc, nullptr,
                    L"QuantityEdit");
}

bool VnCraftItem::UsesElement (unsigned element) const {
    if (element == VN_CRAFT_ELEMENT_ALL)
        return true;
    const ConstItemFormula * formula = FormulaOf(m_itemId);
    if (!formula)
        return false;
    for (unsigned i = 0; i < MaterialCount(*formula); ++i) {
        if (formula->materials[i].element == element)
            return true;
    }
    return false;
}

void VnCraftItem::UpdateCosts (uint32_t quantity) {
    const FrameId            gold    = FrameGetChild(m_frameId, VN_CRAFT_ITEM_CHILD_GOLD);
    const FrameId            row     = FrameGetChild(m_frameId, VN_CRAFT_ITEM_CHILD_FORMULA);
    const FrameId            points  = FrameGetChild(m_frameId, VN_CRAFT_ITEM_CHILD_SKILL_POINT);
    const ConstItemFormula * formula = FormulaOf(m_itemId);
    FrameShow(gold, formula != nullptr);
    FrameShow(row, formula != nullptr);
    FrameShow(points, formula && formula->skillPoints);
    if (!formula)
        return;
    FrameSendMsg(gold, GM_GOLD_MSG_SET_AMOUNT, FrameMsgFromValue(quantity * formula->gold), nullptr);
    if (formula->skillPoints)
        FrameSendMsg(points, VN_CRAFT_COST_MSG_SET, FrameMsgFromValue(quantity * formula->skillPoints), nullptr);
    const VnCraftFormulaCost cost = { ItemCliGetFormula(m_itemId), ItemCliGetFormulaArg(m_itemId), quantity };
    FrameSendMsg(row, VN_CRAFT_COST_MSG_SET, (void *) &cost, nullptr);
}

void VnCraftItem::UpdateMax (bool reset) {
    const uint32_t maximum  = VnCraftMaxQuantity(m_itemId);
    uint32_t       quantity = 1;
    if (IsDetail()) {
        const FrameId edit = FrameGetChild(m_frameId, VN_CRAFT_ITEM_CHILD_QUANTITY);
        FrameSendMsg(edit, VN_QUANTITY_MSG_SET_MAXIMUM, FrameMsgFromValue(maximum), nullptr);
        FrameShow(edit, maximum > 1);
        if (reset)
            FrameSendMsg(edit, VN_QUANTITY_MSG_SET_VALUE, FrameMsgFromValue(1), nullptr);
        quantity = std::max<uint32_t>(1, (uint32_t) FrameQueryMsg70(edit));
    }
    UpdateCosts(quantity);
    const bool craftable = maximum != 0;
    if (craftable != m_craftable || reset) {
        m_craftable = craftable;
        FrameInvalidate(FrameGetChild(m_frameId, VN_ITEM_CHILD_IMAGE));
        if (IsDetail())
            FrameNotify(m_frameId, VN_CRAFT_ITEM_NOTIFY_CRAFTABLE, craftable, nullptr);
    }
}

void VnCraftItem::Refresh (bool firstTime) {
    VnItem::Refresh(firstTime);
    if (m_itemId)
        UpdateMax(firstTime);
}

void VnCraftItem::Handle (const FrameMsgHdr & hdr, void * msg) {
    switch (hdr.msgId) {
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
            if (note.childCode == VN_CRAFT_ITEM_CHILD_QUANTITY && note.notifyId == VN_QUANTITY_NOTIFY_CHANGED)
                UpdateCosts(std::max<uint32_t>(1, (uint32_t) note.value));
        } break;
        case VN_CRAFT_ITEM_MSG_ELEMENT:
            if (m_itemId && UsesElement((unsigned) FrameMsgValue(msg)))
                UpdateMax(false);
            break;
        case UI_MSG_CHAR_POINTS_CHANGED:
            if (m_itemId && FrameMsgValue(msg) == VN_CRAFT_STAT_SKILL_POINTS)
                UpdateMax(false);
            break;
        case UI_MSG_INVENTORY_GOLD_CHANGED:
            if (m_itemId && IsDetail())
                UpdateMax(false);
            break;
    }
}

int VnCraftItemProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            VnCraftItem * item = new VnCraftItem;
            VnItemAttach(hdr, item);
            FrameRegisterMsg(hdr.frameId, UI_MSG_CHAR_POINTS_CHANGED);
            FrameRegisterMsg(hdr.frameId, UI_MSG_INVENTORY_GOLD_CHANGED);
            item->CreateOwn();
            item->Create(*(const VnItemInfo * const *) msg);
            FrameSetForm(hdr.frameId, item->IsDetail() ? L"VnCraft-Item-Detail" : L"VnCraft-Item");
            return FrameDefProc(hdr, msg, reply);
        }
        case VN_CRAFT_ITEM_MSG_GET_QUANTITY: {
            VnItem *      item = VnItemGet(hdr);
            const FrameId edit = FrameGetChild(hdr.frameId, VN_CRAFT_ITEM_CHILD_QUANTITY);
            UI_ASSERT_NAMED(item->m_itemId, "m_itemId");
            UI_ASSERT_NAMED(reply, "quantity");
            UI_ASSERT_NAMED(edit, "quantityFrame");
            *(uint32_t *) reply = std::max<uint32_t>(1, (uint32_t) FrameQueryMsg70(edit));
            return 1;
        }
        case FRAME_MSG_CHILD_NOTIFY:
        case VN_CRAFT_ITEM_MSG_ELEMENT:
        case UI_MSG_CHAR_POINTS_CHANGED:
        case UI_MSG_INVENTORY_GOLD_CHANGED:
            if (hdr.param && *hdr.param)
                static_cast<VnCraftItem *>(VnItemGet(hdr))->Handle(hdr, msg);
            if (hdr.msgId == VN_CRAFT_ITEM_MSG_ELEMENT)
                return 1;
            break;
    }
    return VnItemProc(hdr, msg, reply);
}

// ---- The page -------------------------------------------------------------------

// The element cache is one for the process; every crafter page open shares it.
unsigned s_craftPages;

class VnCraft : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnDestroy () override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    Craft ();
    void    OnCacheChanged (uint32_t itemId);
    void    OnList (const FrameNotifyMsg & note);

    VnPagePending m_pending{ CHAR_TRANSACTION_CRAFT, VN_CRAFT_CHILD_MSG_BOX, VN_CRAFT_SOUND };
};

void VnCraft::OnCreate (void * msg) {
    const auto * record = *(const VendorMerchantRecord * const *) msg;
    UI_ASSERT_NAMED(record, "msg.createParam");
    UI_ASSERT_NAMED(record->head.type == CHAR_TRANSACTION_CRAFT, "service.service == CHAR_TRANSACTION_CRAFT");
    m_pending.Register(m_frameId);
    for (unsigned msgId : { (unsigned) UI_MSG_ITEM_ADDED_TO_BAG, (unsigned) UI_MSG_ITEM_REMOVED_FROM_BAG,
                            (unsigned) UI_MSG_ITEM_CHANGED })
        FrameRegisterMsg(m_frameId, msgId);
    if (!s_craftPages++)
        VnElementCacheCreate();

    CtlTextSetCodedText(FrameCreate(m_frameId, VN_CRAFT_HELP_STYLES, VN_CRAFT_CHILD_HELP, UiCtlTextProc, nullptr,
                                    L"TxtHelp"),
                        TextEncode(VN_CRAFT_TEXT_HELP));
    FrameCreate(m_frameId, VN_CRAFT_GOLD_INV_STYLES, VN_CRAFT_CHILD_GOLD, GmGoldProc, nullptr, L"GoldInv");
    const FrameId gold = FrameCreate(m_frameId, VN_CRAFT_TEXT_STYLES, VN_CRAFT_CHILD_TXTGOLD, UiCtlTextProc, nullptr,
                                     L"TxtGold");
    CtlTextSetCodedText(gold, TextEncode(VN_CRAFT_TEXT_GOLD));
    CtlTextSetColor(gold, VN_CRAFT_GOLD_COLOR);
    const FrameId view = FrameCreate(m_frameId, VN_CRAFT_LIST_STYLES, VN_CRAFT_CHILD_LIST, UiCtlViewProc, nullptr,
                                     L"ListItems");
    CtlViewSetPage(view, VN_CRAFT_LIST_PAGE, CtlFrameListSelectProc, nullptr);
    FrameSubclass(view, UiCtlPanelProc, UI_CTL_PANEL_CLASS_INSET);
    FrameCreate(m_frameId, VN_CRAFT_DETAIL_STYLES, VN_CRAFT_CHILD_DETAIL, VnCraftItemProc, nullptr, L"Detail");
    CtlBtnSetText(FrameCreate(m_frameId, VN_CRAFT_BTN_CRAFT_STYLES, VN_CRAFT_CHILD_CRAFT, UiCtlBtnProc, nullptr,
                              L"BtnCraft"),
                  TextEncode(VN_CRAFT_TEXT_CRAFT));
    CtlBtnSetText(FrameCreate(m_frameId, VN_CRAFT_BTN_STYLES, VN_CRAFT_CHILD_EXIT, UiCtlBtnProc, nullptr, L"BtnExit"),
                  TextEncode(VN_CRAFT_TEXT_EXIT));
    // Filled once the detail exists: the list selects its only item at once.
    const FrameId list = CtlViewGetPage(view);
    for (unsigned i = 0; i < record->count; ++i) {
        VnItemInfo info = { record->words[i] };
        CtlFrameListAddItem(list, 0, (FrameChildCode) info.itemId, VnCraftItemProc, &info);
    }
    FrameSetForm(m_frameId, L"VnCraft");
}

void VnCraft::OnDestroy () {
    if (!--s_craftPages)
        VnElementCacheDestroy();
    UiCtlInstance::OnDestroy();
}

// Tells the detail and every entry which element's total changed.
void VnCraft::OnCacheChanged (uint32_t itemId) {
    // A record the server already dropped no longer tells its element.
    const unsigned element = ItemCliValidate(itemId) && ItemCliIsDetailed(itemId) ? ItemCliGetElement(itemId)
                                                                                   : VN_CRAFT_ELEMENT_ALL;
    FrameSendMsg(Child(VN_CRAFT_CHILD_DETAIL), VN_CRAFT_ITEM_MSG_ELEMENT, FrameMsgFromValue(element), nullptr);
    const FrameId list  = CtlViewGetPage(Child(VN_CRAFT_CHILD_LIST));
    FrameId       entry = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_FIRST, 0, nullptr, nullptr);
    while (entry) {
        FrameSendMsg(entry, VN_CRAFT_ITEM_MSG_ELEMENT, FrameMsgFromValue(element), nullptr);
        entry = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_NEXT, FrameGetChildCode(entry), nullptr, nullptr);
    }
}

void VnCraft::Craft () {
    const FrameId  detail = Child(VN_CRAFT_CHILD_DETAIL);
    const uint32_t itemId = (uint32_t) FrameQueryMsg74(detail);
    UI_ASSERT_NAMED(itemId, "itemId");
    uint32_t quantity = 0;
    FrameSendMsg(detail, VN_CRAFT_ITEM_MSG_GET_QUANTITY, nullptr, &quantity);
    const ConstItemFormula * formula = FormulaOf(itemId);
    if (!formula)
        return;
    const uint32_t        units = ItemCliGetFormulaArg(itemId) * quantity;
    std::vector<uint32_t> given;
    for (unsigned i = 0; i < MaterialCount(*formula); ++i) {
        const uint32_t need = units * formula->materials[i].amount;
        uint32_t       sum  = 0;
        int            cursor = 0;
        while (sum < need) {
            const uint32_t stack = VnElementCacheEnum(formula->materials[i].element, &cursor);
            if (!stack)
                break;
            given.push_back(stack);
            sum += ItemCliGetQuantity(stack);
        }
    }
    if (given.size() > CHAR_MAX_TRANSACT_ITEM_COUNT) {
        if (const FrameId box = Child(VN_CRAFT_CHILD_MSG_BOX))
            FrameDestroy(box);
        UiMsgBoxCreate(m_frameId, VN_CRAFT_CHILD_MSG_BOX, TextEncode(VN_CRAFT_TEXT_TOO_MANY), VN_CRAFT_MSG_BOX_VARIANT,
                       0);
        return;
    }
    const uint8_t recvQuantity = (uint8_t) quantity;
    m_pending.Sent(CharCliRequestTransaction(CHAR_TRANSACTION_CRAFT, quantity * formula->gold, (unsigned) given.size(),
                                             given.data(), nullptr, 0, 1, &itemId, &recvQuantity));
}

void VnCraft::OnList (const FrameNotifyMsg & note) {
    const FrameId detail = Child(VN_CRAFT_CHILD_DETAIL);
    switch (note.notifyId) {
        case CTL_FRAMELIST_NOTIFY_DESELECT:
            FrameSendMsg72NoArg(detail);
            FrameShow(detail, false);
            FrameEnable(Child(VN_CRAFT_CHILD_CRAFT), false);
            break;
        case CTL_FRAMELIST_NOTIFY_SELECT: {
            const FrameId list  = CtlViewGetPage(Child(VN_CRAFT_CHILD_LIST));
            VnItemInfo    info  = {};
            FrameSendMsg73Out(CtlFrameListGetItemFrameId(list, (FrameChildCode) note.value), &info);
            FrameSendMsg75(detail, &info);
            FrameShow(detail, true);
        } break;
        case CTL_FRAMELIST_NOTIFY_ITEM:
            if (((const FrameNotifyMsg *) note.value)->notifyId == VN_ITEM_NOTIFY_DOUBLE_CLICK)
                FrameSendMsg(Child(VN_CRAFT_CHILD_CRAFT), CTL_BTN_MSG_CLICK, nullptr, nullptr);
            break;
    }
}

void VnCraft::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case VN_CRAFT_CHILD_CRAFT:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                Craft();
            break;
        case VN_CRAFT_CHILD_EXIT:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                FrameNotify(m_frameId, VN_PAGE_NOTIFY_CLOSE, 0, nullptr);
            break;
        case VN_CRAFT_CHILD_LIST:
            OnList(note);
            break;
        case VN_CRAFT_CHILD_DETAIL:
            if (note.notifyId == VN_CRAFT_ITEM_NOTIFY_CRAFTABLE)
                FrameEnable(Child(VN_CRAFT_CHILD_CRAFT), note.value != 0);
            break;
    }
}

bool VnCraft::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int *) {
    if (m_pending.OnMsg(m_frameId, hdr.msgId, msg))
        return false;
    const uint32_t * words   = (const uint32_t *) msg;
    bool             changed = false;
    switch (hdr.msgId) {
        case UI_MSG_ITEM_ADDED_TO_BAG:
        case UI_MSG_ITEM_REMOVED_FROM_BAG:
            if (!ItemCliHasOwnInventory() || words[0] != ItemCliGetOwnInventoryId() ||
                words[2] > ITEM_BAG_SLOT_BASIC_LAST)
                return false;
            changed = hdr.msgId == UI_MSG_ITEM_ADDED_TO_BAG ? VnElementCacheAddItem(words[1])
                                                             : VnElementCacheRemoveItem(words[1]);
            if (changed)
                OnCacheChanged(words[1]);
            break;
        case UI_MSG_ITEM_CHANGED:
            if (VnElementCacheUpdateItem(words[0]))
                OnCacheChanged(words[0]);
            break;
    }
    return false;
}

} // namespace

uint32_t VnCraftMaxQuantity (uint32_t itemId) {
    const ConstItemFormula * formula = FormulaOf(itemId);
    if (!formula) {
        LogPrintf(LOG_ERROR, "Crafter: item %u has no formula\n", itemId);
        return 0;
    }
    uint32_t maximum = UINT32_MAX;
    if (formula->gold)
        maximum = ItemCliGetGold() / formula->gold;
    if (formula->skillPoints)
        maximum = std::min(maximum, CharCliGetStat(VN_CRAFT_STAT_SKILL_POINTS) / formula->skillPoints);
    const uint32_t multiplier = ItemCliGetFormulaArg(itemId);
    for (unsigned i = 0; i < MaterialCount(*formula); ++i) {
        const ConstItemFormulaMaterial & material = formula->materials[i];
        const uint32_t                   cost     = material.amount * multiplier;
        if (!cost) {
            LogPrintf(LOG_ERROR, "Crafter: item %u needs element %u at no cost\n", itemId, material.element);
            return 0;
        }
        maximum = std::min(maximum, VnElementCacheGetTotal(material.element) / cost);
    }
    if (ItemCliGetData(itemId).flags & VN_CRAFT_FLAG_SINGLE)
        return 1;
    return std::min(maximum, ItemCliGetData(itemId).flags & ITEM_FLAG_STACKABLE ? VN_CRAFT_STACK_MAX
                                                                                : VN_CRAFT_NON_STACK_MAX);
}

int VnCraftProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<VnCraft>(hdr, msg, reply);
}

// A page of the PvP item window: one equipment kind for one character, with
// its item list, three upgrade lists and the dye picker. The inventory's
// last PvP loadout preselects the item and its upgrades.

#include "client/ui/game/pvp/pvpitem_local.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "client/char/charcli.h"
#include "client/const/constchar.h"
#include "client/const/constitem.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/controls/gmctlcolorpick.h"
#include "client/ui/game/gmitem.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

namespace {

constexpr unsigned PAGE_TEXT_TITLE = 50506;
constexpr unsigned PAGE_UPGRADE_LISTS = 3;

struct PvpUpgradeList {
    FrameChildCode code;
    uint32_t       mask;
};
constexpr PvpUpgradeList PAGE_UPGRADES[PAGE_UPGRADE_LISTS] = {
    { PVP_PAGE_CHILD_UPGRADE1, PVP_LIST_MASK_UPGRADE1 },
    { PVP_PAGE_CHILD_UPGRADE2, PVP_LIST_MASK_UPGRADE2 },
    { PVP_PAGE_CHILD_UPGRADE3, PVP_LIST_MASK_UPGRADE3 },
};

bool PvpProfessionKnown (unsigned profession) {
    return profession && profession < CHAR_PROFESSIONS;
}

class PvpItemPage : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    unsigned Slot () const { return PvpPageKindGet(m_pageKind).equipSlot; }
    void    Refresh ();
    void    RefillUpgrades (unsigned itemType, unsigned profession, unsigned count, const uint32_t unlockIds[]);
    void    SetAgent (uint32_t agent);
    int32_t ListSelection (FrameChildCode code) const {
        int32_t selection = -1;
        FrameSendMsg(Child(code), PVP_LIST_MSG_GET_SELECTION, nullptr, &selection);
        return selection;
    }
    PvpItemSelection Selection () const;

    uint32_t m_pageKind = 0;
    uint32_t m_agent    = 0;
};

void PvpItemPage::OnCreate (void * msg) {
    const PvpItemPageCreate & create = **(const PvpItemPageCreate **) msg;
    UI_ASSERT_NAMED(create.pageKind < PVP_PAGE_KINDS, "pageKind < PVP_PAGE_KINDS");
    m_pageKind = create.pageKind;
    const GmCtlColorPickCreate dye = { PVP_DYE_VALUES, 0, 0, PVP_DYE_SWATCHES, 1, 0 };
    FrameCreate(m_frameId, 0, PVP_PAGE_CHILD_DYE, GmCtlColorPickProc, (void *) &dye, nullptr);
    CtlTextSetCodedText(FrameCreate(m_frameId, 0, PVP_PAGE_CHILD_TITLE, CtlTextProc, nullptr, nullptr),
                        TextEncode(PAGE_TEXT_TITLE));
    PvpItemListCreate items = { create.agent, PVP_LIST_MASK_ITEMS, 0 };
    FrameCreate(m_frameId, 0, PVP_PAGE_CHILD_ITEMS, PvpItemListProc, &items, nullptr);
    for (const PvpUpgradeList & list : PAGE_UPGRADES) {
        PvpItemListCreate upgrades = { create.agent, list.mask, 1 };
        FrameShow(FrameCreate(m_frameId, 0, list.code, PvpItemListProc, &upgrades, nullptr), false);
    }
    SetAgent(create.agent);
}

void PvpItemPage::SetAgent (uint32_t agent) {
    m_agent = agent;
    const unsigned profession = PvpItemGetAgentProfession(agent);
    if (!PvpProfessionKnown(profession))
        return;
    const bool hero = agent != CharCliAgentGetControlled();
    const bool hide = (hero && m_pageKind >= PVP_PAGE_KIND_ARMOR) ||
                      (m_pageKind == PVP_PAGE_KIND_ARMOR && (profession == 6 || profession == 9));
    FrameShow(Child(PVP_PAGE_CHILD_DYE), !hide);
    FrameInvalidateLayout(m_frameId);
}

void PvpItemPage::Refresh () {
    const unsigned profession = PvpItemGetAgentProfession(m_agent);
    if (!PvpProfessionKnown(profession))
        return;
    const PvpItemListFilter filter = { m_agent, m_pageKind, ITEM_TYPES, profession, Slot() };
    FrameSendMsg(Child(PVP_PAGE_CHILD_ITEMS), PVP_LIST_MSG_FILTER, (void *) &filter, nullptr);

    // The server's loadout: indexes outside the tables are its fault, skipped.
    const unsigned        inventory = GmItemGetAgentInventory(m_agent);
    ItemCliEquipSpec      equipment = {};
    const ItemCliEquipSpecEntry * found = nullptr;
    if (inventory && ItemCliGetEquipSpec(inventory, &equipment)) {
        for (unsigned e = 0; e < equipment.count && e < ITEM_EQUIP_SPEC_ENTRIES && !found; ++e) {
            const ItemCliEquipSpecEntry & entry = equipment.entries[e];
            if (entry.pvpItem >= ITEM_PVP_ITEM_COUNT) {
                LogPrintf(LOG_ERROR, "PvP item: loadout names PvP item %u\n", entry.pvpItem);
                continue;
            }
            if (entry.equipSlot == Slot() &&
                (!entry.pvpItem || PvpPageKindHasType(m_pageKind, ConstItemGetPvpItem(entry.pvpItem).itemType)))
                found = &entry;
        }
    }
    if (found) {
        uint32_t unlocks[ITEM_UPGRADE_SLOTS] = {};
        unsigned count                       = 0;
        for (unsigned u = 0; u < found->unlockCount && u < ITEM_UPGRADE_SLOTS; ++u) {
            if (found->unlockIds[u] < ITEM_PVP_UNLOCK_COUNT)
                unlocks[count++] = found->unlockIds[u];
            else
                LogPrintf(LOG_ERROR, "PvP item: loadout names unlock %u\n", found->unlockIds[u]);
        }
        const unsigned type = found->pvpItem ? ConstItemGetPvpItem(found->pvpItem).itemType : PvpSlotDefaultType(Slot());
        RefillUpgrades(type, profession, count, unlocks);
    }
    const uint32_t select = found && !PvpEquippedIsPvp(inventory, Slot()) ? found->pvpItem : 0;
    FrameSendMsg(Child(PVP_PAGE_CHILD_ITEMS), PVP_LIST_MSG_SELECT, FrameMsgFromValue(select), nullptr);
}

// A type without an equip slot (46 for an empty weapon slot of the loadout)
// takes the page's slot: the lists accept only real slots.
void PvpItemPage::RefillUpgrades (unsigned itemType, unsigned profession, unsigned count, const uint32_t unlockIds[]) {
    unsigned slot = ItemCliGetTypeEquipSlot(itemType);
    if (slot >= ITEM_EQUIP_SLOTS)
        slot = Slot();
    const PvpItemListFilter filter = { m_agent, m_pageKind, itemType, profession, slot };
    for (const PvpUpgradeList & upgrade : PAGE_UPGRADES) {
        const FrameId list = Child(upgrade.code);
        FrameShow(list, true);
        FrameSendMsg(list, PVP_LIST_MSG_FILTER, (void *) &filter, nullptr);
        bool selected = false;
        for (unsigned u = 0; u < count && !selected; ++u) {
            if (ConstItemGetPvpUnlock(unlockIds[u]).itemFlags & upgrade.mask) {
                FrameSendMsg(list, PVP_LIST_MSG_SELECT, FrameMsgFromValue(unlockIds[u]), nullptr);
                selected = true;
            }
        }
        if (!selected && ListSelection(upgrade.code) < 0)
            FrameSendMsg(list, PVP_LIST_MSG_SELECT, FrameMsgFromValue(0), nullptr);
        int32_t rows = 0;
        FrameSendMsg(list, PVP_LIST_MSG_HAS_ROWS, nullptr, &rows);
        if (!rows)
            FrameShow(list, false);
    }
    FrameInvalidateLayout(m_frameId);
}

PvpItemSelection PvpItemPage::Selection () const {
    PvpItemSelection selection = {};
    const int32_t    item      = ListSelection(PVP_PAGE_CHILD_ITEMS);
    selection.pvpItem          = item > 0 ? (uint32_t) item : 0;
    for (unsigned u = 0; u < PAGE_UPGRADE_LISTS; ++u) {
        const int32_t unlock = FrameIsShown(Child(PAGE_UPGRADES[u].code)) ? ListSelection(PAGE_UPGRADES[u].code) : 0;
        selection.unlockIds[u] = unlock > 0 ? (uint32_t) unlock : 0;
    }
    int32_t swatch = -1;
    FrameSendMsg(Child(PVP_PAGE_CHILD_DYE), GM_CTL_COLOR_PICK_MSG_GET_SELECTION, nullptr, &swatch);
    selection.dye = swatch >= 0 && (unsigned) swatch < PVP_DYE_SWATCHES ? PVP_DYE_VALUES[swatch] : PVP_DYE_VALUES[0];
    return selection;
}

void PvpItemPage::OnChildNotify (void * msg) {
    const FrameNotifyMsg & notify = *(const FrameNotifyMsg *) msg;
    if (notify.childCode == PVP_PAGE_CHILD_DYE) {
        if (notify.notifyId == GM_CTL_COLOR_PICK_NOTIFY_PICKED)
            FrameNotify(m_frameId, PVP_PAGE_NOTIFY_DYE, notify.value, nullptr);
        return;
    }
    if (notify.notifyId != PVP_LIST_NOTIFY_SELECTED)
        return;
    if (notify.childCode == PVP_PAGE_CHILD_ITEMS && notify.value) {
        const unsigned profession = PvpItemGetAgentProfession(m_agent);
        if (PvpProfessionKnown(profession) && notify.value < ITEM_PVP_ITEM_COUNT)
            RefillUpgrades(ConstItemGetPvpItem((unsigned) notify.value).itemType, profession, 0, nullptr);
    }
    FrameNotify(m_frameId, PVP_PAGE_NOTIFY_SELECTION, 0, nullptr);
}

// The title, a font height, then a grid of two columns: the item list on
// the left above the third upgrade list and the dye picker, the other
// upgrade lists on the right.
void PvpItemPage::OnResize (void * msg) {
    const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
    const float    font = FrameGetTextHeight(m_frameId);
    const float    h    = font / 2;
    const FrameId  title = Child(PVP_PAGE_CHILD_TITLE);
    const float    titleHeight = FrameMeasure(title, { size.x, size.y }).y;
    PvpPlaceFromTop(title, size.y, { 0, 0 }, { size.x, titleHeight });
    const float top    = titleHeight + font;
    const float height = size.y > top ? size.y - top : 0;
    const float cellW  = size.x / 2 - h;
    const float cellH  = height / 2 - h;
    const float rightX = size.x - cellW;
    const float lowerY = top + height - cellH;
    const bool  dye    = FrameIsShown(Child(PVP_PAGE_CHILD_DYE));
    const float dyeH   = dye ? cellH / 10 : 0;
    bool        shown[PAGE_UPGRADE_LISTS];
    unsigned    others = 0;
    for (unsigned u = 0; u < PAGE_UPGRADE_LISTS; ++u)
        shown[u] = FrameIsShown(Child(PAGE_UPGRADES[u].code));
    others = (unsigned) shown[0] + (unsigned) shown[1];
    const bool allThree = others == 2 && shown[2];
    PvpPlaceFromTop(Child(PVP_PAGE_CHILD_ITEMS), size.y, { 0, top }, { cellW, allThree || dye ? cellH : height });
    FrameId right[PAGE_UPGRADE_LISTS];
    unsigned rightCount = 0;
    for (unsigned u = 0; u < 2; ++u)
        if (shown[u])
            right[rightCount++] = Child(PAGE_UPGRADES[u].code);
    if (shown[2] && others < 2)
        right[rightCount++] = Child(PAGE_UPGRADES[2].code);
    else if (shown[2])
        PvpPlaceFromTop(Child(PAGE_UPGRADES[2].code), size.y, { 0, lowerY }, { cellW, cellH - dyeH });
    if (rightCount == 1)
        PvpPlaceFromTop(right[0], size.y, { rightX, top }, { cellW, height });
    for (unsigned r = 0; rightCount > 1 && r < rightCount && r < 2; ++r)
        PvpPlaceFromTop(right[r], size.y, { rightX, r ? lowerY : top }, { cellW, cellH });
    if (dye)
        PvpPlaceFromTop(Child(PVP_PAGE_CHILD_DYE), size.y, { 0, top + height - dyeH }, { cellW, dyeH });
}

bool PvpItemPage::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    switch (hdr.msgId) {
        case PVP_PAGE_MSG_REFRESH:
            Refresh();
            break;
        case PVP_PAGE_MSG_GET_SELECTION:
            *(PvpItemSelection *) reply = Selection();
            break;
        case PVP_PAGE_MSG_SET_AGENT:
            SetAgent((uint32_t) FrameMsgValue(msg));
            break;
        case PVP_PAGE_MSG_SELECT_DYE:
            FrameSendMsg(Child(PVP_PAGE_CHILD_DYE), GM_CTL_COLOR_PICK_MSG_SELECT, msg, nullptr);
            break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

} // namespace

int PvpItemPageProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PvpItemPage>(hdr, msg, reply);
}

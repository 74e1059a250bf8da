// The equipment pane: the equip slots of the agent chosen in the roster,
// refreshed from the item client's broadcasts; a drop on a slot equips.

#include "client/ui/game/invequipment.h"

#include "base/rtl/error.h"
#include "base/rtl/str.h"
#include "client/account/acctcli.h"
#include "client/char/charcli.h"
#include "client/char/chcliquerysub.h"
#include "client/guild/guildcli.h"
#include "client/item/itcli.h"
#include "client/mission/mscli.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uitip.h"
#include "client/ui/game/controls/gmctlgold.h"
#include "client/ui/game/gmagentdoll.h"
#include "client/ui/game/gmitem.h"
#include "client/ui/game/template/tmplstoragemenu.h"
#include "client/ui/game/invmsg.h"
#include "client/ui/game/invslot.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlimage.h"
#include "engine/frame/frdraw.h"
#include "engine/gr/grmat.h"
#include "engine/frame/frinput.h"

namespace {

constexpr uint32_t INV_ART_BACKGROUND_OWN  = 134757;
constexpr uint32_t INV_ART_BACKGROUND_HERO = 229440;
constexpr uint32_t INV_BUTTON_STYLE        = 0x20000;
constexpr uint32_t INV_GOLD_STYLE          = 0x9000;
constexpr uint32_t INV_PLAYER_FLAG_PVP     = 0x800;
constexpr uint32_t INV_TEMPLATES_LIMITED   = 1;  // the menu's style without the PvP flag
constexpr unsigned INV_TEXT_EQUIP_SETS     = 1160;
constexpr unsigned INV_TEXT_PVP_ITEMS      = 50515;
constexpr unsigned INV_TEXT_TEMPLATES      = 54245;
constexpr unsigned INV_TEXT_CAPE           = 804;
constexpr unsigned INV_TEXT_NO_CAPE        = 805;
constexpr uint32_t INV_CAPE_BACKGROUND     = 18;
constexpr uint32_t INV_NO_CAPE_BACKGROUND  = 17;
constexpr unsigned INV_NOTIFY_BUTTON_CLICKED = FRAME_NOTIFY_EX;

constexpr uint32_t s_emptyBackground[ITEM_EQUIP_SLOTS] = { 6, 7, 1, 3, 0, 5, 2, 14, 9 };
const wchar_t * const s_equipSlotNames[ITEM_EQUIP_SLOTS] = { L"PrimaryHand", L"SecondaryHand", L"ChestArmor", L"LegArmor",
                                                        L"Helm", L"Boots", L"Gloves", L"Costume1", L"Costume2" };
const wchar_t * const s_visNames[INV_VIS_PARTS] = { L"VisCape", L"VisHelm", L"VisCostume1", L"VisCostume2" };
// Shown for the own character only: equip sets, gold, cape, the cape and
// helm toggles, the costume slots and their toggles.
constexpr FrameChildCode s_ownOnly[] = { INV_EQUIPMENT_CHILD_EQUIP_SETS, INV_EQUIPMENT_CHILD_GOLD, INV_EQUIPMENT_CHILD_CAPE,
                                         INV_EQUIPMENT_CHILD_VIS_FIRST,  INV_EQUIPMENT_CHILD_VIS_FIRST + 1,
                                         INV_EQUIPMENT_CHILD_SLOT_FIRST + 7, INV_EQUIPMENT_CHILD_SLOT_FIRST + 8,
                                         INV_EQUIPMENT_CHILD_VIS_FIRST + 2, INV_EQUIPMENT_CHILD_VIS_FIRST + 3 };

struct InvEquipment {
    FrameId         m_frameId   = 0;
    HFrameImageList m_imageList = nullptr;
    uint32_t        m_agentId   = 0;
    uint32_t        m_inventory = 0;
    uint32_t        m_slotItem[ITEM_EQUIP_SLOTS] = {};

    FrameId Slot (unsigned equipSlot) const {
        return FrameGetChild(m_frameId, INV_EQUIPMENT_CHILD_SLOT_FIRST + (FrameChildCode) equipSlot);
    }
    void RefreshSlot (unsigned equipSlot);
    void RefreshCape () const;
    void ShowAgent (uint32_t agent);
    void ItemMoved (uint32_t item);
};

void InvEquipment::RefreshSlot (unsigned s) {
    ASSERT(s < ITEM_EQUIP_SLOTS);
    const FrameId slot = Slot(s);
    ASSERT(slot);
    unsigned       shown = 0;
    const uint32_t item  = m_inventory ? ItemCliInventoryGetEquipped(m_inventory, s, &shown) : 0;
    m_slotItem[s] = item;
    FrameSendMsg(slot, INV_SLOT_MSG_SET_ITEM, FrameMsgFromValue(item), nullptr);
    uint32_t flags = item && !shown ? INV_SLOT_FLAG_GREYED : 0;
    if (s < 2)
        flags |= INV_SLOT_FLAG_WEAPON;
    if (GmItemEquipMaskHasArmor(1u << s) && m_agentId && CharCliGetHero(m_agentId))
        flags |= INV_SLOT_FLAG_LOCKED;
    FrameSendMsg(slot, INV_SLOT_MSG_SET_FLAGS, FrameMsgFromValue(flags), nullptr);
    FrameSendMsg(slot, INV_SLOT_MSG_SET_BACKGROUND,
                 FrameMsgFromValue(item ? INV_SLOT_BACKGROUND_EQUIPPED : s_emptyBackground[s]), nullptr);
}

void InvEquipment::RefreshCape () const {
    const unsigned status = GuildCliGetGuildStatus(GuildCliGetOwnGuildId());
    const bool     cape   = status >= INV_GUILD_STATUS_CAPE;
    FrameShow(FrameGetChild(m_frameId, INV_EQUIPMENT_CHILD_VIS_FIRST + (FrameChildCode) INV_VIS_CAPE), cape);
    const FrameId slot = FrameGetChild(m_frameId, INV_EQUIPMENT_CHILD_CAPE);
    FrameSendMsg(slot, INV_SLOT_MSG_SET_BACKGROUND, FrameMsgFromValue(cape ? INV_CAPE_BACKGROUND : INV_NO_CAPE_BACKGROUND),
                 nullptr);
    const CodedText tip = TextEncode(cape ? INV_TEXT_CAPE : INV_TEXT_NO_CAPE);
    FrameSetTooltip(slot, UI_TIP_STYLE_NARROW, UiTipTextProc, tip, (unsigned) ((StrLen(tip) + 1) * sizeof(wchar_t)));
}

void InvEquipmentBackground (FrameId background, bool own) {
    HGrTexture     texture    = GrTextureLoad(UiArtName(own ? INV_ART_BACKGROUND_OWN : INV_ART_BACKGROUND_HERO), 0);
    const unsigned texOp      = UI_ART_TEX_OP;
    const uint32_t layerFlags = 0;
    CtlImgImage    image = { GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr, 0x3e0, 0),
                             { 1, 1 }, { 0, 0 }, { 256, 256 } };
    HandleClose(texture);
    FrameSendMsg(background, CTL_IMG_MSG_SET_IMAGE, &image, nullptr);
    HandleClose(image.material);
}

void InvEquipment::ShowAgent (uint32_t agent) {
    if (agent == m_agentId)
        return;
    m_agentId   = agent;
    m_inventory = agent ? GmItemGetAgentInventory(agent) : 0;
    const bool own = agent && agent == CharCliAgentGetControlled();
    InvEquipmentBackground(FrameGetChild(m_frameId, INV_EQUIPMENT_CHILD_BACKGROUND), own);
    for (FrameChildCode code : s_ownOnly) {
        if (const FrameId child = FrameGetChild(m_frameId, code))
            FrameShow(child, own);
    }
    // The cape toggle stays hidden without a guild cape.
    if (own)
        RefreshCape();
    for (unsigned s = 0; s < ITEM_EQUIP_SLOTS; ++s)
        RefreshSlot(s);
    FrameSendMsg(FrameGetChild(m_frameId, INV_EQUIPMENT_CHILD_DOLL), GM_AGENT_DOLL_MSG_SET_AGENT, &agent, nullptr);
    FrameSendMsg(FrameGetChild(m_frameId, INV_EQUIPMENT_CHILD_TEMPLATES), TEMPLATES_STORAGE_MENU_MSG_SET_AGENT, &agent, nullptr);
}

void InvEquipment::ItemMoved (uint32_t item) {
    if (!m_inventory)
        return;
    for (unsigned s = 0; s < ITEM_EQUIP_SLOTS; ++s) {
        if (item && (item == m_slotItem[s] || item == ItemCliInventoryGetEquipped(m_inventory, s, nullptr)))
            RefreshSlot(s);
    }
}

FrameId InvEquipmentChild (FrameId pane, FrameChildCode code, FrameProc proc, uint32_t styles, void * param,
                           const wchar_t name[], int layer) {
    const FrameId child = FrameCreate(pane, styles, code, proc, param, name);
    FrameSetLayer(child, layer);
    return child;
}

void InvEquipmentButton (FrameId pane, FrameChildCode code, const wchar_t name[], unsigned textId, int layer) {
    const FrameId button = InvEquipmentChild(pane, code, UiCtlBtnProc, INV_BUTTON_STYLE, nullptr, name, layer);
    FrameSendMsg(button, CTL_BTN_MSG_SET_TEXT, (void *) TextEncode(textId), nullptr);
}

void InvEquipmentCreate (const FrameMsgHdr & hdr) {
    ASSERT(!*hdr.param);
    auto * pane      = new InvEquipment;
    *hdr.param       = pane;
    pane->m_frameId  = hdr.frameId;
    pane->m_imageList = FrameImageListCreate(17, 7, 18, { 52, 64 });
    FrameImageListAddLayer(pane->m_imageList, 19, 0, 0);
    FrameSetMouseFlags(hdr.frameId, 0, (uint32_t) -1);
    for (unsigned msgId : { (unsigned) UI_MSG_INVENTORY_SELECTED_AGENT, (unsigned) UI_MSG_GUILD_INFO_CHANGED, (unsigned) UI_MSG_GUILD_LEFT,
                            (unsigned) UI_MSG_GUILD_STATUS_CHANGED, (unsigned) UI_MSG_ITEM_CHANGED,
                            (unsigned) UI_MSG_ITEM_EQUIPPED, (unsigned) UI_MSG_ITEM_UNEQUIPPED })
        FrameRegisterMsg(hdr.frameId, msgId);
    const FrameId pane_ = hdr.frameId;
    InvEquipmentChild(pane_, INV_EQUIPMENT_CHILD_BACKGROUND, CtlImgProc, 0, nullptr, L"Background", 0);
    InvEquipmentButton(pane_, INV_EQUIPMENT_CHILD_EQUIP_SETS, L"ConfigEquipSets", INV_TEXT_EQUIP_SETS, 4);
    InvEquipmentChild(pane_, INV_EQUIPMENT_CHILD_DOLL, GmAgentDollProc, 0, nullptr, L"Doll", 1);
    for (unsigned s = 0; s < ITEM_EQUIP_SLOTS; ++s) {
        const FrameId slot = InvEquipmentChild(pane_, INV_EQUIPMENT_CHILD_SLOT_FIRST + (FrameChildCode) s, InvSlotProc, 0,
                                               nullptr, s_equipSlotNames[s], 2);
        FrameSendMsg(slot, INV_SLOT_MSG_SET_EQUIP_MASK, FrameMsgFromValue(1u << s), nullptr);
        pane->RefreshSlot(s);
    }
    InvEquipmentChild(pane_, INV_EQUIPMENT_CHILD_GOLD, GmGoldProc, INV_GOLD_STYLE, nullptr, L"Gold", 5);
    if (CharCliOwnPlayerHasFlag800() && MissionCliGetMap() == MISSION_MAP_OUTPOST)
        InvEquipmentButton(pane_, INV_EQUIPMENT_CHILD_PVP_ITEM, L"PvpItem", INV_TEXT_PVP_ITEMS, 3);
    const FrameId cape = InvEquipmentChild(pane_, INV_EQUIPMENT_CHILD_CAPE, InvSlotProc, 0, nullptr, L"Cape", 2);
    FrameSetTooltipPlacement(cape, 10, 5, { 0, 0 });
    const uint32_t templateStyle = CharCliOwnPlayerHasFlag800() & INV_PLAYER_FLAG_PVP ? 0 : INV_TEMPLATES_LIMITED;
    const FrameId  templates = InvEquipmentChild(pane_, INV_EQUIPMENT_CHILD_TEMPLATES, TemplatesStorageMenuProc, templateStyle,
                                                 nullptr, L"SaveLoad", 3);
    FrameSendMsg(templates, TEMPLATES_STORAGE_MENU_MSG_SET_TYPE, FrameMsgFromValue(ACCOUNT_TEMPLATE_TYPE_EQUIP), nullptr);
    const CodedText tip = TextEncode(INV_TEXT_TEMPLATES);
    FrameSetTooltip(templates, 0, UiTipTextProc, tip, (unsigned) ((StrLen(tip) + 1) * sizeof(wchar_t)));
    for (uint32_t part = 0; part < INV_VIS_PARTS; ++part)
        InvEquipmentChild(pane_, INV_EQUIPMENT_CHILD_VIS_FIRST + (FrameChildCode) part, InvVisibilityToggleProc, 0,
                          FrameMsgFromValue(part), s_visNames[part], 3);
    FrameSetForm(hdr.frameId, L"Inventory-Equipment");
    pane->RefreshCape();
}

void InvEquipmentChildNotify (const InvEquipment & pane, const FrameNotifyMsg & note) {
    if (note.childCode == INV_EQUIPMENT_CHILD_EQUIP_SETS && note.notifyId == INV_NOTIFY_BUTTON_CLICKED) {
        FrameNotify(pane.m_frameId, INV_EQUIPMENT_NOTIFY_EQUIP_SETS, 0, nullptr);
    }
    else if (note.childCode == INV_EQUIPMENT_CHILD_PVP_ITEM && note.notifyId == INV_NOTIFY_BUTTON_CLICKED) {
        FrameNotify(pane.m_frameId, INV_EQUIPMENT_NOTIFY_PVP_ITEMS, 0, nullptr);
    }
    else if (note.childCode >= INV_EQUIPMENT_CHILD_SLOT_FIRST &&
             note.childCode < INV_EQUIPMENT_CHILD_SLOT_FIRST + (FrameChildCode) ITEM_EQUIP_SLOTS &&
             note.notifyId == INV_SLOT_NOTIFY_EQUIP_HERE) {
        const uint32_t item = (uint32_t) note.value;
        if (item == pane.m_slotItem[note.childCode - INV_EQUIPMENT_CHILD_SLOT_FIRST])
            return;
        UiMsgItemDropOnAgent drop = { item, pane.m_agentId };
        FrameBroadcastMsg(UI_MSG_ITEM_DROP_ON_AGENT, &drop, nullptr);
    }
}

} // namespace

int InvEquipmentProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * pane = hdr.param ? (InvEquipment *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            InvEquipmentCreate(hdr);
            break;
        case FRAME_MSG_DESTROY:
            HandleClose(pane->m_imageList);
            delete pane;
            *hdr.param = nullptr;
            break;
        case INV_EQUIPMENT_MSG_SHOW_AGENT:
            pane->ShowAgent(*(const uint32_t *) msg);
            return 1;
        case FRAME_MSG_CHILD_NOTIFY:
            InvEquipmentChildNotify(*pane, *(const FrameNotifyMsg *) msg);
            return 1;
        case UI_MSG_INVENTORY_SELECTED_AGENT:
            ASSERT(msg);
            *(uint32_t *) msg = pane->m_agentId;
            return 1;
        case UI_MSG_ITEM_EQUIPPED:
        case UI_MSG_ITEM_UNEQUIPPED:
            pane->ItemMoved(((const uint32_t *) msg)[1]);
            return 1;
        case UI_MSG_ITEM_CHANGED:
            pane->ItemMoved(*(const uint32_t *) msg);
            return 1;
        case UI_MSG_GUILD_INFO_CHANGED:
        case UI_MSG_GUILD_LEFT:
            pane->RefreshCape();
            return 1;
        case UI_MSG_GUILD_STATUS_CHANGED:
            if (((const uint32_t *) msg)[0] == GuildCliGetOwnGuildId())
                pane->RefreshCape();
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

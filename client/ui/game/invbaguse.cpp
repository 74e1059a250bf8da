// Using an item of a bag by double click: equipping it, placing a bag, or
// taking a tool in hand as a drag of its kind.

#include "client/ui/game/invbag.h"

#include "base/rtl/error.h"
#include "client/char/charcli.h"
#include "client/const/constcolor.h"
#include "client/item/itcli.h"
#include "client/ui/game/invmsg.h"
#include "client/ui/game/invslot.h"
#include "client/ui/uiapi.h"
#include "client/ui/uiart.h"
#include "engine/gr/grtex.h"

namespace {

constexpr uint32_t INV_ITEM_FLAG_TOOL   = 0x1000000;
constexpr uint32_t INV_ART_TOOL_DEFAULT = 111825;
constexpr uint32_t INV_ART_TOOL_DYE     = 9079;
constexpr uint32_t INV_ART_TOOL_KIT     = 152353;
constexpr uint32_t INV_SOUND_TOOL       = 91621;
constexpr uint32_t INV_SOUND_DYE        = 91633;

enum : unsigned {
    INV_TYPE_UPGRADE = 8,
    INV_TYPE_DYE     = 10,
    INV_TYPE_KEY     = 21,
    INV_TYPE_TOOL    = 29,
};

enum : unsigned {
    INV_TOOL_KIT           = 1,
    INV_TOOL_SALVAGE       = 2,
    INV_TOOL_SALVAGE_EXPERT = 3,
    INV_TOOL_SALVAGE_PERFECT = 6,
    INV_TOOL_USED          = 7,
};

// Starts a drag of the tool from its slot (the last slot holding it).
void InvBagToolDrag (FrameId bagWindow, const uint32_t slotItems[], unsigned count, uint32_t item, uint32_t dragType,
                     HGrTexture texture) {
    for (unsigned slot = count; slot-- > 0;) {
        if (slotItems[slot] != item)
            continue;
        const InvSlotToolDrag drag = { dragType, texture };
        FrameSendMsg(FrameGetChild(bagWindow, INV_BAG_CHILD_SLOT + (FrameChildCode) slot), INV_SLOT_MSG_TOOL_DRAG,
                     (void *) &drag, nullptr);
        break;
    }
    if (texture)
        HandleClose(texture);
}

HGrTexture InvBagToolTexture (uint32_t art) {
    return GrTextureLoad(UiArtName(art), 0);
}

HGrTexture InvBagDyeTexture (uint32_t dye) {
    HGrTexture     texture = InvBagToolTexture(INV_ART_TOOL_DYE);
    const ItemData & data  = ItemCliGetData(dye);
    if (!ConstItemColorIsIdentity(data.dye, data.flags)) {
        ColorTint tint;
        ConstItemColorGetTint(data.dye, data.flags, 0, &tint);
        GrTextureAdjustColor(texture, tint.offset, tint.scale, tint.hue, tint.saturation, tint.lightness);
    }
    return texture;
}

void InvBagUseTool (FrameId bagWindow, const uint32_t slotItems[], unsigned count, uint32_t item) {
    const unsigned type = ItemCliGetData(item).type;
    switch (type) {
        case INV_TYPE_UPGRADE:
            InvBagToolDrag(bagWindow, slotItems, count, item, INV_DRAG_UPGRADE, InvBagToolTexture(INV_ART_TOOL_DEFAULT));
            break;
        case 9:
        case 31:
        case 33:
        case 34:
        case ITEM_TYPE_BOOK:
            ItemCliRequestItemAction(item);
            break;
        case INV_TYPE_DYE:
            InvBagToolDrag(bagWindow, slotItems, count, item, INV_DRAG_DYE, InvBagDyeTexture(item));
            UiPlaySound(UiArtName(INV_SOUND_DYE), nullptr);
            break;
        case INV_TYPE_KEY:
            InvBagToolDrag(bagWindow, slotItems, count, item, INV_DRAG_KEY, InvBagToolTexture(INV_ART_TOOL_DYE));
            break;
        case INV_TYPE_TOOL: {
            const unsigned model = ItemCliGetModelIndex(item);
            ASSERT(model < ITEM_MODELS);
            if (model == INV_TOOL_USED) {
                ItemCliRequestItemAction(item);
                break;
            }
            if (model == INV_TOOL_KIT)
                InvBagToolDrag(bagWindow, slotItems, count, item, INV_DRAG_KIT, InvBagToolTexture(INV_ART_TOOL_KIT));
            else if (model == INV_TOOL_SALVAGE || model == INV_TOOL_SALVAGE_EXPERT || model == INV_TOOL_SALVAGE_PERFECT)
                InvBagToolDrag(bagWindow, slotItems, count, item, INV_DRAG_SALVAGE_KIT, nullptr);
            else
                InvBagToolDrag(bagWindow, slotItems, count, item, INV_DRAG_KIT, InvBagToolTexture(INV_ART_TOOL_DEFAULT));
            UiPlaySound(UiArtName(INV_SOUND_TOOL), nullptr);
        } break;
    }
}

} // namespace

void InvBagUseItem (FrameId bagWindow, const uint32_t slotItems[], unsigned count, uint32_t item) {
    ASSERT(item && ItemCliValidate(item));
    if (ItemCliGetData(item).flags & INV_ITEM_FLAG_TOOL) {
        InvBagUseTool(bagWindow, slotItems, count, item);
    }
    else if (ItemCliIsEquippable(item)) {
        uint32_t agent = CharCliAgentGetControlled();
        FrameBroadcastMsg(UI_MSG_INVENTORY_SELECTED_AGENT, &agent, nullptr);
        UiMsgItemDropOnAgent drop = { item, agent };
        FrameBroadcastMsg(UI_MSG_ITEM_DROP_ON_AGENT, &drop, nullptr);
    }
    else if (ItemCliGetData(item).type == ITEM_TYPE_BAG) {
        ItemCliRequestEquipBag(item, (unsigned) -1);
    }
}

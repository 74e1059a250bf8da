#pragma once
// The equipment pane of the inventory window: the chosen agent's doll, its
// nine equip slots, cape, gold, equip-set button, template menu, PvP-item
// button and the four visibility toggles; the equip-set option dialog; and
// the visibility toggles themselves.

#include "engine/frame/frame.h"

#include <cstdint>

enum : unsigned {
    INV_EQUIPMENT_MSG_SHOW_AGENT = 70,  // const uint32_t *: the agent, 0 for none
};

enum : unsigned {
    INV_EQUIPMENT_NOTIFY_EQUIP_SETS = 6,
    INV_EQUIPMENT_NOTIFY_PVP_ITEMS  = 7,
};

enum : FrameChildCode {
    INV_EQUIPMENT_CHILD_BACKGROUND = 0,
    INV_EQUIPMENT_CHILD_EQUIP_SETS = 1,
    INV_EQUIPMENT_CHILD_DOLL       = 2,
    INV_EQUIPMENT_CHILD_SLOT_FIRST = 3,  // equip slots 0 to 8
    INV_EQUIPMENT_CHILD_GOLD       = 13,
    INV_EQUIPMENT_CHILD_PVP_ITEM   = 14,
    INV_EQUIPMENT_CHILD_CAPE       = 15,
    INV_EQUIPMENT_CHILD_TEMPLATES  = 16,
    INV_EQUIPMENT_CHILD_VIS_FIRST  = 17,  // cape, helm, costume 1, costume 2
};

int InvEquipmentProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Floating dialog 21: the equip sets offered on the weapon bar.
int InvEquipSetProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The guild status from which a guild has a cape.
constexpr unsigned INV_GUILD_STATUS_CAPE = 20;

// The visibility toggle of one part (create param, as a value): when the
// cape, helm or costume pieces show on the character.
enum : uint32_t {
    INV_VIS_CAPE,
    INV_VIS_HELM,
    INV_VIS_COSTUME1,
    INV_VIS_COSTUME2,
    INV_VIS_PARTS,
};
constexpr unsigned INV_VIS_OPTIONS = 4;
struct InvVisOption {
    uint32_t state;
    uint32_t bits;
};
uint32_t InvVisPartMask (uint32_t part);
// The part's options, in menu order.
const InvVisOption * InvVisOptions (uint32_t part);
// The state the display flags show for the part.
uint32_t InvVisState (uint32_t part, uint32_t displayFlags);
unsigned InvVisStateText (uint32_t state);
// Asks for the state unless it is the current one.
void     InvVisChoose (uint32_t part, uint32_t state);

int InvVisibilityToggleProc (const FrameMsgHdr & hdr, void * msg, void * reply);

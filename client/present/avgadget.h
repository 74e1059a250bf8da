#pragma once
// The gadget and item views and the mannequins: what the manager, the
// character views and the interface need of them. Private to client/present.

#include <cstdint>

#include "base/rtl/array.h"
#include "client/present/avmgr.h"
#include "engine/gr/grmodel.h"

// View flags of gadgets and items (CAgentData::m_flags).
enum : uint32_t {
    AV_FLAG_GADGET_ACTIVE   = 0x8000,
    AV_FLAG_ITEM_VISIBLE    = 0x8000,
    AV_FLAG_ITEM_PICKUP     = 0x10000,
    AV_FLAG_GADGET_DISABLED = 0x20000,
};

// The definition flags that make a gadget a target.
constexpr uint32_t AV_GADGET_TARGETABLE = 0x2 | 0x4;
// Filters with this bit skip items reserved for another agent.
constexpr uint32_t AV_FILTER_ITEM_FREE  = 0x1000000;
// Mannequins farther from the eye are not drawn.
constexpr float    AV_MANNEQUIN_DISTANCE = 5000;

CAgentView * AvGadgetViewNew (unsigned agent, unsigned gadgetDef);
// The double ring of gadgets and items, full green when selected.
unsigned     AvGadgetSelectArt (bool selected, AvSelectArt * out);
CAgentView * AvItemViewNew (unsigned agent, unsigned itemId);

// Items that wait for their dropper: the dropper's landing shows them with
// the landing effect (a gadget at its activation, a character as it goes).
void AvItemAddDrop (unsigned item, unsigned dropper);
void AvItemLandDrops (unsigned dropper);
// The character's pick-up event: its items leave.
void AvItemPickupComplete (unsigned character);
void AvItemDestroyAll ();
// Whose items show their names follows the controlled agent.
void AvItemRefreshNames ();

void AvMannequinCollect (TArray<HGrModel> * models);
void AvMannequinDestroyAll ();

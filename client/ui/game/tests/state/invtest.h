#pragma once
// The inventory windows' bench: the game windows' bench with the own
// inventory 1, carried bags in slots 0 to 4 (ids 100 + slot, bag items
// 60 + slot) and the equipment bag 200, and items made by the server's
// messages.

#include "client/item/itcli_local.h"
#include "client/ui/game/invslot.h"
#include "client/ui/game/tests/state/gmwindowtest.h"
#include "engine/frame/frlocal.h"

#include <initializer_list>
#include <vector>

class InvFixture : public GmWindowFixture {
protected:
    void SetUp () override {
        GmWindowFixture::SetUp();
        MissionCliGetContext()->missionId = 1;
    }
    static constexpr unsigned ITEM_TYPE_WEAPON = 2;  // a primary-hand item
    static constexpr unsigned ITEM_TYPE_PLAIN  = 11;

    // General information (349) then details (351) with the modifier words.
    void Item (unsigned id, unsigned type, uint32_t flags = 0, std::vector<uint32_t> code = {}, unsigned quantity = 1) {
        ASSERT_TRUE(Receive({ 349, id, 0x1000u + id, type, 0, 0, 0, 0, flags, 10 }));
        std::vector<uintptr_t> words = { 351, id, 0, quantity, (uintptr_t) L"", code.size() };
        for (uint32_t word : code)
            words.push_back(word);
        ASSERT_TRUE(Receive(words));
    }
    // Bags of these sizes in the carried slots from 0 on.
    void OwnInventory (std::initializer_list<unsigned> bagSizes) {
        ASSERT_TRUE(Receive({ 323, 1, 0 }));
        unsigned slot = 0;
        for (unsigned size : bagSizes) {
            Item(60 + slot, ITEM_TYPE_BAG);
            ASSERT_TRUE(Receive({ 318, 1, 1, slot, 100 + slot, size, 60 + slot }));
            ++slot;
        }
        ASSERT_TRUE(Receive({ 318, 1, 2, 0, 200, ITEM_EQUIP_SLOTS, 0 }));
    }
    // An item type worn in the equipment slot, ~0u without one.
    static unsigned TypeOfSlot (unsigned slot) {
        for (unsigned type = 0; type < 64; ++type)
            if (ItemCliGetTypeEquipSlot(type) == slot)
                return type;
        return ~0u;
    }
    // Into the bag of a bag slot (bag id 100 + slot), or equipped (bag 200).
    void Put (unsigned item, unsigned bagId, unsigned slot) {
        ASSERT_TRUE(Receive({ 317, 1, item, bagId, slot }));
    }
    // From one bag slot to another (message 330).
    void Move (unsigned item, unsigned bagId, unsigned slot) {
        ASSERT_TRUE(Receive({ 330, 1, item, bagId, slot }));
    }
    static constexpr uint32_t Mod (unsigned id, unsigned arg) {
        return id << 20 | arg << 8;
    }
    // A message of the frame system itself, as its input parts deliver it.
    static int Deliver (FrameId frame, unsigned msgId, void * msg) {
        return FrameMsgSend(FrameLookup(frame), msgId, msg, nullptr);
    }
    // A drag message whose answer goes to *answer.
    static FrameDragMsg Drag (uint32_t type, const uint32_t * item, uint32_t * answer, uint32_t modifiers = 0) {
        return { 0, 0, type, item, (uintptr_t) answer, modifiers, 0 };
    }
};

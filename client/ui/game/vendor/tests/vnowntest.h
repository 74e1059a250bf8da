#pragma once
// The bench of the vendor pages over the player's own items: the vendor
// bench with carried bags (bag ids 100 + slot, bag items 60 + slot), the
// equipment bag 200 and stacks the peer's item messages make and move.

#include "client/pref/pref.h"
#include "client/ui/game/controls/gmctlgold.h"
#include "client/ui/game/vendor/tests/vntest.h"
#include "client/ui/game/vendor/vnbagselect.h"
#include "client/ui/game/vendor/vnitem.h"
#include "client/ui/game/vendor/vnplayerinventory.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlview.h"

#include <initializer_list>

class VnOwnFixture : public VnFixture {
protected:
    static constexpr unsigned PLAIN    = 11;
    static constexpr unsigned EQUIPPED = ITEM_BAG_SLOTS;

    // Carried bags in these slots and the equipment bag; every bag toggle's
    // preference on unless told.
    void Bags (std::initializer_list<unsigned> slots, unsigned size = 20) {
        for (unsigned bag = 0; bag <= ITEM_BAG_SLOT_BASIC_LAST; ++bag)
            PrefSetFlag(GmBagPrefFlag(bag), 1);
        for (unsigned slot : slots)
            AddBag(slot, size);
        ASSERT_TRUE(Receive({ 318, 1, 2, 0, 200, ITEM_EQUIP_SLOTS, 0 }));
    }
    void AddBag (unsigned slot, unsigned size = 20) {
        Stack(60 + slot, ITEM_TYPE_BAG);
        ASSERT_TRUE(Receive({ 318, 1, 1, slot, 100 + slot, size, 60 + slot }));
    }
    // A detailed item: type, data flags, merchant value, stack quantity and
    // its key (the item or loot definition, by ITEM_FLAG_SPECIAL_VALUE).
    void Stack (uint32_t id, unsigned type = PLAIN, uint32_t flags = 0, uint32_t value = 10, unsigned quantity = 1,
                uint32_t key = 0) {
        ASSERT_TRUE(Receive({ 349, id, 0x1000u + id, type, 0, 0, 0, 0, flags, value }));
        ASSERT_TRUE(Receive({ 351, id, key, quantity, (uintptr_t) L"", 0 }));
    }
    // Into slot of a carried bag, or EQUIPPED into equip slot.
    void Put (uint32_t id, unsigned bag, unsigned slot) {
        ASSERT_TRUE(Receive({ 317, 1, id, bag == EQUIPPED ? 200 : 100 + bag, slot }));
    }
    void Drop (uint32_t id) { ASSERT_TRUE(Receive({ 332, 1, id })); }
    void Inscribe (uint32_t id) { ASSERT_TRUE(Receive({ 313, id, (uintptr_t) L"mine" })); }
    void Quantity (uint32_t id, unsigned quantity) { ASSERT_TRUE(Receive({ 312, id, quantity })); }

    // The page of a new conversation's only service.
    FrameId Open (uint32_t service, uint32_t value = 0) {
        Talk();
        EXPECT_TRUE(Receive({ 194, service, value }));
        return Page(0);
    }

    static FrameId Pane (FrameId page, FrameChildCode code) { return FrameGetChild(page, code); }
    static FrameId BagButton (FrameId pane, unsigned bag) {
        return FrameGetChild(FrameGetChild(pane, VN_INV_CHILD_BAG_SELECT), (FrameChildCode) bag);
    }
    static FrameId Outer (FrameId pane) { return CtlViewGetPage(FrameGetChild(pane, VN_INV_CHILD_LIST)); }
    static FrameChildCode ListCode (unsigned section) { return section == EQUIPPED ? 7 : (FrameChildCode) section + 8; }
    static FrameChildCode HeaderCode (unsigned section) { return section == EQUIPPED ? 0 : (FrameChildCode) section + 1; }
    static FrameId Section (FrameId pane, unsigned section) {
        return CtlFrameListGetItemFrameId(Outer(pane), ListCode(section));
    }
    static FrameId Entry (FrameId pane, unsigned section, uint32_t id) {
        return CtlFrameListGetItemFrameId(Section(pane, section), (FrameChildCode) id);
    }
    static bool SectionShown (FrameId pane, unsigned section) {
        return CtlFrameListIsItemShown(Outer(pane), ListCode(section));
    }
    static void Click (FrameId entry) { FrameNotify(entry, VN_ITEM_NOTIFY_CLICK, 0, nullptr); }
    static void Press (FrameId button) { FrameSendMsg(button, CTL_BTN_MSG_CLICK, nullptr, nullptr); }
    static FrameId Query (FrameId pane, unsigned msgId, uint32_t id) {
        FrameId reply = 0;
        FrameSendMsg(pane, msgId, FrameMsgFromValue(id), &reply);
        return reply;
    }
    static std::wstring GoldShown (FrameId gold) {
        TArray<wchar_t> text;
        CtlTextGetDecodedText(FrameGetChild(gold, GM_GOLD_CHILD_GOLD), &text);
        return text.Count() ? text.Ptr() : L"";
    }
    // The merchant transaction the peer recorded: type, gold given, the items
    // given with their quantities (empty: whole stacks, sent as message 72
    // without quantity lists), gold received and the items received.
    struct Transaction {
        uint32_t              type, goldGiven;
        std::vector<uint32_t> given;
        std::vector<uint32_t> quantities;
        uint32_t              goldReceived;
        std::vector<uint32_t> received;
    };
    Transaction TakeTransaction () {
        std::vector<GameStateSent> sent = TakeSent();
        EXPECT_EQ(1u, sent.size());
        if (sent.size() != 1 || (sent[0].id != 72 && sent[0].id != 75)) {
            ADD_FAILURE() << "no transaction";
            return {};
        }
        return ParseTransaction(sent[0]);
    }
    static Transaction ParseTransaction (const GameStateSent & s) {
        const bool counts = s.id == 75;
        // Fixed arrays of 16: the quantity lists add a count word and 16 bytes.
        const unsigned recvAt = counts ? 25 : 20;
        Transaction    t      = { s.Word(1), s.Word(2), {}, {}, s.Word(recvAt), {} };
        for (unsigned i = 0; i < s.Word(3); ++i)
            t.given.push_back(s.Word(4 + i));
        for (unsigned i = 0; counts && i < s.Word(20); ++i)
            t.quantities.push_back(s.record.at(84 + i));
        for (unsigned i = 0; i < s.Word(recvAt + 1); ++i)
            t.received.push_back(s.Word(recvAt + 2 + i));
        return t;
    }
};

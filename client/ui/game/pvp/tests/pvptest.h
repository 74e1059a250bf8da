#pragma once
// The PvP item window's bench: the game windows' bench (the own player 3
// controls agent 9 in an outpost) made a PvP character of profession 1,
// with inventory 1, hero 4 activated as agent 50 carrying inventory 8, the
// chapter masks of the rule rows 300 and up (chapter 4 usable, 5 listed
// greyed, 6 never), and loadouts, unlocks and worn items from the server's
// messages through the loopback peer.

#include "client/ui/game/pvp/pvpitem_local.h"

#include "client/account/acctcli.h"
#include "client/char/chcli_local.h"
#include "client/char/chcliattrib_local.h"
#include "client/const/constitem.h"
#include "client/mission/mscli_local.h"
#include "client/ui/game/controls/gmctlitemimage.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/gmposseroster.h"
#include "client/ui/game/tests/state/gmwindowtest.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlpage.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"

#include <cstring>
#include <string>
#include <vector>

class PvpFixture : public GmWindowFixture {
protected:
    static constexpr unsigned ROW            = 38;
    static constexpr uint32_t OWN_INVENTORY  = 1;
    static constexpr uint32_t HERO_AGENT     = 50;
    static constexpr uint32_t HERO_INVENTORY = 8;

    void SetUp () override {
        GmWindowFixture::SetUp();
        OwnFlag800(true);
        uint32_t * masks                  = MissionCliGetContext()->chapterMask;
        masks[MISSION_MASK_BASE]          = 1u << 4;
        masks[MISSION_MASK_C]             = 1u << 5;
        masks[MISSION_MASK_ALT]           = 0;
        masks[MISSION_MASK_D]             = 0;
        Inventory(OWN_INVENTORY);
        Professions(OWN_AGENT, 1);
        ASSERT_TRUE(Receive({ 114, 4, 20, 1, 2, 5, 6, 7, 0 }));
        ASSERT_TRUE(Receive({ 113, 4, HERO_AGENT, HERO_INVENTORY, 1 }));
        Inventory(HERO_INVENTORY);
        Professions(HERO_AGENT, 1);
    }
    void TearDown () override {
        FrameDestroyChildren(m_root);
        GmWindowFixture::TearDown();
    }

    static void OwnFlag800 (bool on) {
        CharCliContext * context = CharCliContextGet();
        context->ownPlayerId     = OWN_PLAYER;
        uint32_t & flags = CharCliPlayerGrow(context, OWN_PLAYER, "bench")->summary.word[CHAR_CLASS_WORD_FLAGS];
        flags            = on ? flags | CHAR_CLASS_FLAG_ALT_CHAPTER : flags & ~CHAR_CLASS_FLAG_ALT_CHAPTER;
    }
    void Professions (uint32_t agent, uint32_t primary) {
        if (!AttribStateFind(agent)) {
            ASSERT_TRUE(Receive({ 55, agent, 0, 0 }));
        }
        ASSERT_TRUE(Receive({ 182, agent, primary, 0, 0 }));
    }
    void Attribute (uint32_t agent, unsigned attribute, unsigned rank) {
        ASSERT_TRUE(Receive({ 59, agent, attribute, rank, rank }));
    }
    // An inventory with its equipment bag (bag id 200 + inventory); the own
    // one is the server's first.
    void Inventory (uint32_t inventory) {
        ASSERT_TRUE(Receive({ 323, inventory, inventory != OWN_INVENTORY }));
        ASSERT_TRUE(Receive({ 318, inventory, 2, 0, 200 + inventory, ITEM_EQUIP_SLOTS, 0 }));
    }
    // A detailed item of the type and flags worn in a slot.
    void Wear (uint32_t inventory, uint32_t item, unsigned slot, unsigned type, uint32_t flags = 0) {
        ASSERT_TRUE(Receive({ 349, item, 0x1000u + item, type, 0, 0, 0, 0, flags, 10 }));
        ASSERT_TRUE(Receive({ 351, item, 0, 1, (uintptr_t) L"", 0 }));
        ASSERT_TRUE(Receive({ 317, inventory, item, 200 + inventory, slot }));
    }
    // The server's loadout of an inventory: {slot, PvP item, unlock ids...}.
    void Loadout (uint32_t inventory, const std::vector<std::vector<uint32_t>> & entries) {
        std::vector<uintptr_t> words = { 347, inventory, entries.size() };
        for (const std::vector<uint32_t> & entry : entries) {
            words.insert(words.end(), { entry[0], entry[1], entry.size() - 2 });
            for (unsigned u = 0; u < ITEM_UPGRADE_SLOTS; ++u)
                words.push_back(u + 2 < entry.size() ? entry[u + 2] : 0);
            words.push_back(2);
        }
        ASSERT_TRUE(Receive(words));
    }
    // The account's whole unlock list, committed.
    void Unlocks (const std::vector<uint32_t> & indexes) {
        for (uint32_t index : indexes)
            ASSERT_TRUE(Receive({ 26, index, 1, index }));
        ASSERT_TRUE(Receive({ 27 }));
    }
    // One unlock gained while playing, told to the windows.
    void Unlock (uint32_t index) { ASSERT_TRUE(Receive({ 25, index, 0, 1, index })); }

    FrameId Open () { return GmFloatingDialogOpen(m_view, ROW); }
    FrameId Window () const { return GmFloatingDialogFind(m_view, ROW); }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(Window(), code); }
    FrameId Page (unsigned kind) const { return CtlPageGetPageFrame(Child(3), (FrameChildCode) kind); }
    FrameId List (unsigned kind, FrameChildCode code) const { return FrameGetChild(Page(kind), code); }
    int32_t CurrentPage () const {
        int32_t current = -1;
        FrameSendMsg(Child(3), CTL_PAGE_MSG_GET_CURRENT, nullptr, &current);
        return current;
    }
    PvpItemSelection Selection (unsigned kind) const {
        PvpItemSelection selection = {};
        FrameSendMsg(Page(kind), PVP_PAGE_MSG_GET_SELECTION, nullptr, &selection);
        return selection;
    }

    // A list of its own under the root, filtered.
    FrameId MakeList (uint32_t mask, bool unlocks, const PvpItemListFilter & filter) {
        PvpItemListCreate create = { filter.agent, mask, unlocks };
        const FrameId     list   = FrameCreate(m_root, 0, 100 + m_lists++, PvpItemListProc, &create, nullptr);
        FrameSendMsg(list, PVP_LIST_MSG_FILTER, (void *) &filter, nullptr);
        return list;
    }
    static FrameId Rows (FrameId list) { return CtlViewGetPage(FrameGetChild(list, 1)); }
    static FrameId Row (FrameId list, uint32_t code) { return CtlFrameListGetItemFrameId(Rows(list), code); }
    // The codes of the shown rows, in order.
    static std::vector<uint32_t> Codes (FrameId list) {
        std::vector<uint32_t> codes;
        FrameChildCode        code = 0;
        for (FrameId row = CtlFrameListGetRelatedShownItem(Rows(list), CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code);
             row; row    = CtlFrameListGetRelatedShownItem(Rows(list), CTL_FRAMELIST_REL_NEXT, code, nullptr, &code))
            codes.push_back((uint32_t) code);
        return codes;
    }
    static int32_t Selected (FrameId list) {
        int32_t selected = -2;
        FrameSendMsg(list, PVP_LIST_MSG_GET_SELECTION, nullptr, &selected);
        return selected;
    }
    static PvpItemEntryState State (FrameId row) {
        PvpItemEntryState state = {};
        FrameSendMsg(row, PVP_ENTRY_MSG_GET_STATE, nullptr, &state);
        return state;
    }
    static Argb Color (FrameId text) {
        Argb color = 0;
        FrameSendMsg(text, CTLTEXT_MSG_GET_COLOR, nullptr, &color);
        return color;
    }
    static std::wstring Coded (FrameId text) {
        TArray<wchar_t> coded;
        CtlTextGetCodedText(text, &coded);
        return coded.Count() ? std::wstring(coded.Ptr()) : std::wstring();
    }

    // The PvP item requests sent since the last call, as {inventory, PvP
    // item, unlock count, unlock ids 1 to 3, dye, slot, flag}.
    std::vector<std::vector<uint32_t>> Requests () {
        std::vector<std::vector<uint32_t>> requests;
        for (const GameStateSent & sent : TakeSent()) {
            if (sent.id != 132)
                continue;
            uint16_t ids[ITEM_UPGRADE_SLOTS] = {};
            memcpy(ids, sent.record.data() + 16, sizeof(ids));
            requests.push_back({ sent.Word(1), sent.Word(2), sent.Word(3), ids[0], ids[1], ids[2], sent.Word(6),
                                 sent.Word(7), sent.Word(8) });
        }
        return requests;
    }

private:
    FrameChildCode m_lists = 0;
};

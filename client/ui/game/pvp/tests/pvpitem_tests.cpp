// The PvP item window over the real game state: the upgrade fit, the lists'
// rows, order and looks, the pages and the requests the window sends.

#include "client/ui/game/pvp/tests/pvptest.h"

#include "client/ui/uiart.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frlocal.h"
#include "testing/qvtest.h"

#include <algorithm>

namespace {

TEST(PvpUnlockFits, TypesTakeTheirGroupTargets) {
    const struct {
        std::vector<unsigned> listTypes;
        std::vector<unsigned> targets;
    } groups[] = {
        { { 2, 5, 15, 27, 32, 35, 36 }, { 37, 38, 40 } },
        { { 4, 7, 13, 16, 19 }, { 0 } },
        { { 12, 24, 39 }, { 39, 40 } },
        { { 22, 26 }, { 37, 40, 41 } },
    };
    for (const auto & group : groups) {
        for (unsigned type : group.listTypes) {
            for (unsigned target = 0; target <= ITEM_TYPES; ++target) {
                const bool listed = std::find(group.targets.begin(), group.targets.end(), target) != group.targets.end();
                EXPECT_EQ(listed || target == type, PvpUnlockFitsType(type, target)) << type << " " << target;
            }
        }
    }
    for (unsigned target : { 0u, 5u, 37u, 41u, 45u })
        EXPECT_TRUE(PvpUnlockFitsType(ITEM_TYPES, target)) << target;
    EXPECT_TRUE(PvpUnlockFitsType(8, 8));
    EXPECT_FALSE(PvpUnlockFitsType(8, 40)) << "a type outside the groups takes its own targets only";
}

class PvpListTest : public PvpFixture {
protected:
    PvpItemListFilter Filter (unsigned kind, unsigned type, uint32_t agent = OWN_AGENT, unsigned profession = 1) {
        return { agent, kind, type, profession, PvpPageKindGet(kind).equipSlot };
    }
};

TEST_F(PvpListTest, LockedByTheAccountsBits) {
    Unlocks({ 350, 389 });
    EXPECT_FALSE(PvpUnlockIsLocked(350));
    EXPECT_FALSE(PvpUnlockIsLocked(389));
    EXPECT_TRUE(PvpUnlockIsLocked(351));
    EXPECT_ASSERT(PvpUnlockIsLocked(ITEM_PVP_UNLOCK_COUNT), "unlockIndex < ITEM_PVP_UNLOCK_COUNT");
}

// Rows need a listed chapter, a file, a shared mask bit and the profession;
// those whose requirement is unmet go last.
TEST_F(PvpListTest, ItemRowsFitThePageAndSortByRequirement) {
    const FrameId list = MakeList(PVP_LIST_MASK_ITEMS, false, Filter(0, ITEM_TYPES));
    EXPECT_EQ((std::vector<uint32_t>{ 300, 303, 302 }), Codes(list)) << "the current-item row hides without a PvP item";
    const FrameId prof3 = MakeList(PVP_LIST_MASK_ITEMS, false, Filter(0, ITEM_TYPES, OWN_AGENT, 3));
    EXPECT_EQ((std::vector<uint32_t>{ 300, 301, 303, 302 }), Codes(prof3));
    EXPECT_EQ((std::vector<uint32_t>{ 304 }), Codes(MakeList(PVP_LIST_MASK_ITEMS, false, Filter(1, ITEM_TYPES))));
    EXPECT_EQ((std::vector<uint32_t>{ 306 }), Codes(MakeList(PVP_LIST_MASK_ITEMS, false, Filter(3, ITEM_TYPES))));

    // The requirement met: the row takes its place by index.
    Attribute(OWN_AGENT, 17, 9);
    EXPECT_EQ((std::vector<uint32_t>{ 300, 302, 303 }), Codes(list));
    EXPECT_EQ(0xFFF0F0F0u, Color(FrameGetChild(Row(list, 302), 2)));
    Attribute(OWN_AGENT, 17, 8);
    EXPECT_EQ((std::vector<uint32_t>{ 300, 303, 302 }), Codes(list));
    EXPECT_EQ(0xFFACACACu, Color(FrameGetChild(Row(list, 302), 2)));
}

// A PvP item in the slot shows the current-item row first; a hero on the
// armour pages sees only that row.
TEST_F(PvpListTest, CurrentItemRow) {
    Wear(OWN_INVENTORY, 70, 0, 5, ITEM_FLAG_PVP | 0x10);
    EXPECT_EQ((std::vector<uint32_t>{ 0, 300, 303, 302 }),
              Codes(MakeList(PVP_LIST_MASK_ITEMS, false, Filter(0, ITEM_TYPES))));
    const FrameId hero = MakeList(PVP_LIST_MASK_ITEMS, false, Filter(3, ITEM_TYPES, HERO_AGENT));
    EXPECT_EQ((std::vector<uint32_t>{ 0 }), Codes(hero));
    EXPECT_EQ((std::vector<uint32_t>{ 305 }),
              Codes(MakeList(PVP_LIST_MASK_ITEMS, false, Filter(2, ITEM_TYPES, HERO_AGENT))));

    // Replacing the equipped item gives the row the new item.
    Wear(HERO_INVENTORY, 71, PvpPageKindGet(3).equipSlot, 16);
    uint32_t shown = 0;
    FrameSendMsg(FrameGetChild(Row(hero, 0), 0), GM_CTL_ITEM_IMAGE_MSG_GET_ITEM, nullptr, &shown);
    EXPECT_EQ(71u, shown);
}

// Owned rows (and the no-upgrade row) before locked ones, by sort key; a
// gained unlock moves up.
TEST_F(PvpListTest, UpgradeRowsFitTheTypeAndSortOwnedFirst) {
    Unlocks({ 350 });
    const FrameId first = MakeList(PVP_LIST_MASK_UPGRADE1, true, Filter(0, 5));
    EXPECT_EQ((std::vector<uint32_t>{ 350, 359, 351 }), Codes(first));
    EXPECT_EQ((std::vector<uint32_t>{ 352 }), Codes(MakeList(PVP_LIST_MASK_UPGRADE2, true, Filter(0, 5))));
    EXPECT_EQ((std::vector<uint32_t>{ 353 }), Codes(MakeList(PVP_LIST_MASK_UPGRADE3, true, Filter(0, 5))));
    EXPECT_EQ((std::vector<uint32_t>{ 354, 351 }), Codes(MakeList(PVP_LIST_MASK_UPGRADE1, true, Filter(0, 26))));
    EXPECT_EQ((std::vector<uint32_t>{ 356 }), Codes(MakeList(PVP_LIST_MASK_UPGRADE1, true, Filter(3, 16))));
    EXPECT_EQ((std::vector<uint32_t>{ 355, 361, 352 }),
              Codes(MakeList(PVP_LIST_MASK_UPGRADE2, true, Filter(3, ITEM_TYPES))))
        << "type 46 takes any target";
    EXPECT_EQ((std::vector<uint32_t>{ 350, 358, 359, 351 }),
              Codes(MakeList(PVP_LIST_MASK_UPGRADE1, true, Filter(0, 5, OWN_AGENT, 3))));
    // Nothing fits the first kind on a shield: only the no-upgrade row.
    EXPECT_EQ((std::vector<uint32_t>{ 0 }), Codes(MakeList(PVP_LIST_MASK_UPGRADE1, true, Filter(2, 12))));

    const FrameId row = Row(first, 351);
    EXPECT_FALSE(FrameIsEnabled(row));
    EXPECT_EQ(0xFFB4B4B4u, Color(FrameGetChild(row, 1)));
    Unlock(351);
    EXPECT_EQ((std::vector<uint32_t>{ 351, 350, 359 }), Codes(first));
    EXPECT_TRUE(FrameIsEnabled(row));
    EXPECT_EQ(0xFFFFEAB8u, Color(FrameGetChild(row, 1)));
}

// Rows of a chapter the account lacks are listed grey and disabled, with the
// chapter's name in their tooltip; locked rows refuse the highlight.
TEST_F(PvpListTest, GreyRowsAndTheHighlight) {
    const FrameId items = MakeList(PVP_LIST_MASK_ITEMS, false, Filter(0, ITEM_TYPES));
    const FrameId grey  = Row(items, 303);
    EXPECT_FALSE(FrameIsEnabled(grey));
    EXPECT_EQ(0xFFB4B4B4u, Color(FrameGetChild(grey, 1)));
    EXPECT_TRUE(FrameHasTooltip(grey));
    EXPECT_TRUE(FrameIsEnabled(Row(items, 300)));
    EXPECT_FALSE(FrameHasTooltip(Row(items, 300)));

    Unlocks({ 350 });
    const FrameId upgrades = MakeList(PVP_LIST_MASK_UPGRADE1, true, Filter(0, 5));
    FrameSendMsg(upgrades, PVP_LIST_MSG_SELECT, FrameMsgFromValue(351), nullptr);
    EXPECT_FALSE(State(Row(upgrades, 351)).highlight);
    FrameSendMsg(upgrades, PVP_LIST_MSG_SELECT, FrameMsgFromValue(350), nullptr);
    EXPECT_TRUE(State(Row(upgrades, 350)).highlight);
    EXPECT_EQ(350, Selected(upgrades));
}

// A click selects the row, notifies the list's parent and plays the sound.
TEST_F(PvpListTest, ClickSelectsWithSound) {
    const FrameId list = MakeList(PVP_LIST_MASK_ITEMS, false, Filter(0, ITEM_TYPES));
    TakeSounds();
    FrameMouseMsg mouse = { 0, 0, 1, 1, 1, 1, 0 };
    FrameMsgSend(FrameLookup(Row(list, 300)), FRAME_MSG_MOUSE_DOWN, &mouse, nullptr);
    EXPECT_EQ(300, Selected(list));
    EXPECT_TRUE(State(Row(list, 300)).highlight);
    const std::vector<std::wstring> sounds = TakeSounds();
    ASSERT_EQ(1u, sounds.size());
    // The stand-in logs the archive path's characters past ASCII as '?'.
    std::wstring path = std::wstring(UiArtName(175330));
    for (wchar_t & ch : path)
        ch = ch < 128 ? ch : L'?';
    EXPECT_EQ(path, sounds[0]);
}

// Selecting a hidden row falls back to the first shown one and tells it.
TEST_F(PvpListTest, SelectionFallsBackToTheFirstShownRow) {
    const FrameId list = MakeList(PVP_LIST_MASK_ITEMS, false, Filter(0, ITEM_TYPES));
    FrameSendMsg(list, PVP_LIST_MSG_SELECT, FrameMsgFromValue(0), nullptr);
    EXPECT_EQ(300, Selected(list));
    EXPECT_ASSERT(MakeList(PVP_LIST_MASK_ITEMS, false, { OWN_AGENT, 0, ITEM_TYPES, 1, ITEM_EQUIP_SLOTS }),
                  "msg.slot < ITEM_EQUIP_SLOTS");
}

} // namespace

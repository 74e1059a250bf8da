// What the local world's creation map sends, fed to the real game-state
// modules through the in-memory game connection: its opening names the
// player and the creation agent it controls, so that the creation frame
// takes that agent's profession changes, and gives the agent an equipment
// bag, in which each preview item is worn before its news comes, so that
// the context finds its creation slot. The world's own tests check that it
// sends these records in this order.

#include "client/ui/game/charcreate/crcontext.h"

#include "client/char/charcli.h"
#include "client/char/chcliprof.h"
#include "client/item/itcli.h"
#include "client/item/itcli_local.h"
#include "client/ui/tests/uipreftest.h"
#include "base/rtl/mem.h"

#include <vector>

namespace {

constexpr char     CRWORLDTEST_ARCHIVE[] = "crworld";
constexpr uint32_t CRWORLDTEST_PLAYER    = 1;
constexpr uint32_t CRWORLDTEST_AGENT     = 1;
constexpr uint32_t CRWORLDTEST_BAG       = 200;
constexpr uint32_t CRWORLDTEST_HEAD      = 4;  // the equip slot of creation slot 0
constexpr unsigned CRWORLDTEST_HEAD_SLOT = 0;

class CrWorldTest : public UiPrefTest<CRWORLDTEST_ARCHIVE> {
protected:
    void SetUp () override {
        UiPrefTest::SetUp();
        Watch(UI_MSG_PROFESSION_CHANGED, { GsField::WORD, GsField::WORD, GsField::WORD });
        Watch(UI_MSG_CHAR_CREATE_ITEM2, { GsField::WORD });
        m_context = new (MEM_ALLOC(sizeof(CharCreateContext))) CharCreateContext(m_root);
    }
    void TearDown () override {
        m_context->~CharCreateContext();
        MemFree(m_context);
        if (ItemCliInventory * inventory = ItInvFind(CRWORLDTEST_AGENT))
            ItInvDestroy(inventory);
        UiPrefTest::TearDown();
    }

    // The profession changes of the controlled agent, as the creation frame
    // takes them.
    std::vector<uint32_t> ControlledProfessions () {
        std::vector<uint32_t> taken;
        for (const GameStateBroadcast & broadcast : TakeBroadcasts())
            if (broadcast.msgId == UI_MSG_PROFESSION_CHANGED && broadcast.words[0]
                && broadcast.words[0] == CharCliAgentGetControlled())
                taken.push_back(broadcast.words[1]);
        return taken;
    }
    // A preview item of the head as the world sends it: general, profession,
    // the old one gone, worn, its news; the items whose news came.
    std::vector<uint32_t> SendHeadItem (uint32_t item, uint32_t old) {
        EXPECT_TRUE(Receive({ 349, item, 0x2000 + CRWORLDTEST_HEAD, 1, 0, 0, 0, 0, 0, 0 }));
        EXPECT_TRUE(Receive({ 345, item, 6 }));
        if (old) {
            EXPECT_TRUE(Receive({ 348, 0, old }));
        }
        EXPECT_TRUE(Receive({ 317, CRWORLDTEST_AGENT, item, CRWORLDTEST_BAG, CRWORLDTEST_HEAD }));
        TakeBroadcasts();
        EXPECT_TRUE(Receive({ 348, item, 0 }));
        std::vector<uint32_t> news;
        for (const GameStateBroadcast & broadcast : TakeBroadcasts())
            if (broadcast.msgId == UI_MSG_CHAR_CREATE_ITEM2) {
                news.push_back(broadcast.words[0]);
                // What the creation frame does with the news.
                m_context->OnItemAdded(broadcast.words[0]);
            }
        return news;
    }

    CharCreateContext * m_context = nullptr;
};

} // namespace

TEST_F(CrWorldTest, TheCreationMapsOpeningLetsCreationTakeTheAgentsProfessionAndOutfit) {
    // The agent's attributes alone name no player: its change is nobody's.
    ASSERT_TRUE(Receive({ 55, CRWORLDTEST_AGENT, 0, 0 }));
    ASSERT_TRUE(Receive({ 182, CRWORLDTEST_AGENT, 6, 0, 0 }));
    EXPECT_TRUE(ControlledProfessions().empty());

    ASSERT_TRUE(Receive({ 408, CRWORLDTEST_PLAYER, 11, 0, 0, 0, 0 }));
    ASSERT_TRUE(Receive({ 88, CRWORLDTEST_PLAYER, CRWORLDTEST_AGENT, 0, 0, 0, 0, (uintptr_t) L"" }));
    ASSERT_TRUE(Receive({ 323, CRWORLDTEST_AGENT, 0 }));
    ASSERT_TRUE(Receive({ 318, CRWORLDTEST_AGENT, 2, 0, CRWORLDTEST_BAG, ITEM_EQUIP_SLOTS, 0 }));
    EXPECT_EQ(CharCliAgentGetControlled(), CRWORLDTEST_AGENT);
    ASSERT_TRUE(ItemCliHasOwnInventory());
    EXPECT_EQ(ItemCliGetOwnInventoryId(), CRWORLDTEST_AGENT);

    ASSERT_TRUE(Receive({ 182, CRWORLDTEST_AGENT, 7, 0, 0 }));
    EXPECT_EQ(ControlledProfessions(), std::vector<uint32_t>{ 7 });

    EXPECT_EQ(SendHeadItem(0x100, 0), std::vector<uint32_t>{ 0x100 });
    EXPECT_EQ(ItemCliGetEquipSlot(0x100), CRWORLDTEST_HEAD);
    EXPECT_EQ(m_context->GetSlotItem(CRWORLDTEST_HEAD_SLOT), 0x100u);

    // A dyed piece takes the old one's place.
    EXPECT_EQ(SendHeadItem(0x101, 0x100), std::vector<uint32_t>{ 0x101 });
    EXPECT_FALSE(ItemCliValidate(0x100));
    EXPECT_EQ(ItemCliGetEquipSlot(0x101), CRWORLDTEST_HEAD);
    EXPECT_EQ(m_context->GetSlotItem(CRWORLDTEST_HEAD_SLOT), 0x101u);
}

#pragma once
// The item client's test fixture: helpers that drive the real receive table
// through the in-memory game connection.

#include "testing/gamestatetest.h"
#include "client/item/itcli_local.h"

#include "client/param/param.h"
#include "client/pref/pref.h"
#include "client/present/av.h"
#include "engine/map/map.h"
#include "engine/standin/standin.h"
#include "testing/agenttest.h"
#include "testing/archivetest.h"

#include <string>
#include <vector>

class ItemCliTest : public GameStateTest {
protected:
    void SetUp () override {
        GameStateTest::SetUp();
        StandInLogClear();
    }

    // General information (349) then details (351) with the modifiers.
    void Item (unsigned id, unsigned type, uint32_t flags = 0, std::vector<uint32_t> code = {},
               unsigned quantity = 1, uint32_t value = 0) {
        ASSERT_TRUE(Receive({ 349, id, 0x1000u + id, type, 0, 0, 0, 0, flags, 10 }));
        std::vector<uintptr_t> words = { 351, id, value, quantity, (uintptr_t) L"", code.size() };
        for (uint32_t word : code)
            words.push_back(word);
        ASSERT_TRUE(Receive(words));
    }

    // The own inventory 1 with carried bags of the given sizes in slots 0..,
    // bag ids 100 + slot, and the equipment bag 200.
    void OwnInventory (std::initializer_list<unsigned> bagSizes) {
        ASSERT_TRUE(Receive({ 323, 1, 0 }));
        unsigned slot = 0;
        for (unsigned size : bagSizes) {
            ASSERT_TRUE(Receive({ 318, 1, ITEM_BAG_TYPE_CARRIED, slot, 100 + slot, size, 0 }));
            ++slot;
        }
        ASSERT_TRUE(Receive({ 318, 1, ITEM_BAG_TYPE_EQUIP, 0, 200, ITEM_EQUIP_SLOTS, 0 }));
    }

    static std::vector<unsigned> Ids (const std::vector<GameStateBroadcast> & broadcasts) {
        std::vector<unsigned> ids;
        for (const GameStateBroadcast & broadcast : broadcasts)
            ids.push_back(broadcast.msgId);
        return ids;
    }
    static std::vector<std::string> StandIns () {
        std::vector<std::string> lines;
        for (unsigned i = 0; i < StandInLogCount(); ++i)
            lines.push_back(StandInLogLine(i));
        StandInLogClear();
        return lines;
    }
    static constexpr uint32_t Mod (unsigned id, unsigned arg, unsigned byte = 0) {
        return id << 20 | arg << 8 | byte;
    }
    static constexpr uint32_t ModValue (unsigned id, unsigned value) {
        return id << 20 | value;
    }
};

// Items lying in the world: the default map with the agent views loaded.
class ItemGroundTest : public ItemCliTest {
protected:
    void SetUp () override {
        ItemCliTest::SetUp();
        // Character views read the preferences.
        ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
        PrefInit();
        ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
        AgentTestReset();
        AvLevelLoad();
    }
    void TearDown () override {
        AvDestroyAll();
        AgentTestReset();
        MapClose();
        ItemCliTest::TearDown();
    }

    TestArchive m_archive;  // the views' models come from it
};

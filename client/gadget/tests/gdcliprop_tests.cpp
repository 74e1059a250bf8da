// The gadget client's prop commands (messages 269 to 272) on a map the map
// writer makes: a gate prop of key 9 whose solid blocks sight only in key
// state 2, and a wall.

#include "testing/agenttest.h"
#include "testing/archivetest.h"
#include "testing/gamestatetest.h"
#include "testing/world/worldmap.h"
#include "testing/world/worldmodel.h"
#include "engine/map/map.h"
#include "engine/map/mapdata.h"
#include "engine/map/props/prlocal.h"
#include "engine/map/sight/tests/sightmaptext.h"
#include "engine/model/mdlload.h"

namespace {

constexpr uint32_t GATE_KEY = 9;
constexpr uint32_t MAP_ID   = 0x1651;

constexpr char MAP[] = R"(header
params rect=0,0,3072,3072 flags=0x3000000 guid=1,2,3,4 fileid=0x1651
prop model=@0x5521 pos=1000,1000,0
prop model=@0x5520 pos=1500,1000,0
propkey key=9 prop=1
sight
)";

class GdCliProp : public GameStateTest {
protected:
    void SetUp () override {
        GameStateTest::SetUp();
        for (const SightMapModel & model : SightMapModels()) {
            std::vector<uint8_t> bytes, collision;
            std::string          error;
            ASSERT_TRUE(WorldModelWrite(model.text, &bytes, &collision, &error)) << error;
            m_archive.Write(model.fileId, MODEL_STREAM_COMPRESSED, bytes);
            m_archive.Write(model.fileId, MODEL_STREAM_EXPANDED, bytes);
            m_archive.Write(model.fileId, MODEL_STREAM_COLLISION, collision);
        }
        std::vector<uint8_t> stripped;
        std::string          error;
        ASSERT_TRUE(WorldMapWrite(MAP, &stripped, &error)) << error;
        TArray<uint8_t> bloated;
        ASSERT_TRUE(MapBloatFile(MAP_ID, (unsigned) stripped.size(), stripped.data(), &bloated, nullptr, 0));
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, MAP_ID);
        ASSERT_EQ(1, MapLoad(path, 0, nullptr, 0));
        ASSERT_TRUE(MapGetCurrent()->props && MapGetCurrent()->sight);
        m_gate = PropGet(MapGetCurrent()->props, (unsigned) PropsFindByKey(MapGetCurrent()->props, GATE_KEY));
    }
    void TearDown () override {
        MapClose();
        GameStateTest::TearDown();
    }

    // Whether the gate between the two points blocks the sight line.
    static bool GateBlocks () {
        float fraction = 2;
        return MapQuerySight({ 1300, 1000, 0 }, { 1700, 1000, 0 }, 0, &fraction, 0) != 0;
    }

    TestArchive    m_archive;
    IProps::Prop * m_gate = nullptr;
};

// Flags bit 0 gives mode 3, bit 1 mode 4, both 7; an index past the table
// is logged and dropped.
TEST_F(GdCliProp, SequencesPlayByIndexWithTheModeOfTheFlags) {
    struct Case {
        uint32_t index, flags, sequence, mode;
    } cases[] = { { 1, 3, 0x35E6AE29, 7 }, { 2, 1, 0x3D1F8A72, 3 }, { 25, 2, 0x4312F307, 4 }, { 0, 0, 0, 0 } };
    for (const Case & c : cases) {
        ASSERT_TRUE(Receive({ 269, GATE_KEY, c.index, c.flags }));
        EXPECT_EQ(c.sequence, m_gate->sequenceId) << c.index;
        EXPECT_EQ(c.mode, m_gate->sequenceFlags) << c.index;
    }
    ASSERT_TRUE(Receive({ 269, GATE_KEY, 26, 3 }));
    EXPECT_EQ(0u, m_gate->sequenceId) << "index 26 is past the table";
    ASSERT_TRUE(Receive({ 269, 77, 1, 3 }));  // no prop of that key
}

// A team colour tints the prop (colour 0 restores its textures); a callback
// key sets its texture callback and key 0 removes it.
TEST_F(GdCliProp, TeamColoursAndTextureCallbacksReachTheKeyedProp) {
    ASSERT_TRUE(Receive({ 270, GATE_KEY, 3 }));
    EXPECT_NE(0, m_gate->colorIndex);
    ASSERT_TRUE(Receive({ 270, GATE_KEY, 0 }));  // restores the model's own textures
    ASSERT_TRUE(Receive({ 271, GATE_KEY, 0x55 }));
    EXPECT_NE(0, m_gate->callbackIndex);
    ASSERT_TRUE(Receive({ 271, GATE_KEY, 0 }));
    EXPECT_EQ(0, m_gate->callbackIndex);
}

// Each set bit of the mask sets the key's sight state, lowest bit first:
// 2 (closed) where the value's bit is set, 1 (open) where it is clear.
TEST_F(GdCliProp, PathBitsSetTheKeysSightStateLowestFirst) {
    EXPECT_FALSE(GateBlocks());
    ASSERT_TRUE(Receive({ 272, GATE_KEY, 0b001, 0b001 }));
    EXPECT_TRUE(GateBlocks()) << "layer 0 closed: state 2";
    ASSERT_TRUE(Receive({ 272, GATE_KEY, 0b001, 0b101 }));
    EXPECT_FALSE(GateBlocks()) << "then layer 2 open: state 1";
    ASSERT_TRUE(Receive({ 272, GATE_KEY, 0b100, 0b101 }));
    EXPECT_TRUE(GateBlocks()) << "layer 0 open, then layer 2 closed";
}

} // namespace

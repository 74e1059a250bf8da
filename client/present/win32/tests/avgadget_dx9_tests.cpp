// A gadget and the item it drops on lit ground on the real Direct3D 9
// device, seen from above: the item shows only once the gadget's activation
// lets it go. The picture is saved beside the test.

#include "engine/map/dx9/tests/mapdx9test.h"

#include "client/present/av.h"
#include "engine/agent/agent.h"
#include "engine/model/tests/mdltriangletest.h"
#include "engine/terrain/tests/trntextest.h"
#include "testing/agenttest.h"

#include <fstream>
#include <iterator>

namespace {

constexpr int      GADGET_SHOT_SIZE = 128;
constexpr uint32_t GADGET_CLEAR     = 0xFF0000FF;
constexpr uint32_t GADGET_MAP_ID    = 0x00A0F021;
constexpr uint32_t GADGET_TILES[2]  = { 0x00A0F022, 0x00A0F023 };
constexpr uint32_t GADGET_MODEL     = 0x00A0F024;
constexpr uint32_t ITEM_MARKER      = 23098;
constexpr uint32_t ITEM_LANDING     = 84584;
constexpr uint32_t GADGET_GRASS     = 0xFF50A040;
constexpr char     GADGET_GROUND[]  = "size 32 32\nflat 0\ntiles 2\nsun 64\n";
constexpr unsigned GADGET = 10, ITEM = 11;

const AvGadgetHost GADGET_DX9_HOST = {
    [](unsigned, AvGadgetDefInfo * out) { *out = { GADGET_MODEL, 0x2, 100 }; return true; },
    [](unsigned) -> CodedText { return nullptr; },
    [](uint32_t, unsigned *, const uint32_t **) { return false; },
};

class AvGadgetDx9 : public MapDx9Test {
protected:
    void SetUp () override {
        OpenArchive("av_gadget");
        OpenMapDevice(GADGET_SHOT_SIZE, GADGET_SHOT_SIZE);
        GrDeviceSetDefault(m_device);
        Put(GADGET_TILES[0], 0, UniformDds(GADGET_GRASS));
        Put(GADGET_TILES[1], 0, UniformDds(GADGET_GRASS));
        // A flat triangle 60 units across just above the ground, for the
        // gadget, the item's marker and the landing effect alike.
        const float corners[18] = { -30, -30, -2, 0, 0, -1, 30, -30, -2, 0, 0, -1, 0, 30, -2, 0, 0, -1 };
        const std::wstring path = MdlTestWriteTriangle(std::filesystem::path(TestDataDir()) / "av_gadget" / "flat.mdl",
                                                       corners, "radius=30 top=2 bottom=0");
        std::ifstream              in(std::filesystem::path(path), std::ios::binary);
        const std::vector<uint8_t> model((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (uint32_t fileId : { GADGET_MODEL, ITEM_MARKER, ITEM_LANDING })
            Put(fileId, 2, model);
        AvGadgetSetHost(&GADGET_DX9_HOST);
    }
    void TearDown () override {
        AvDestroyAll();
        AgentTestReset();
        AvGadgetSetHost(nullptr);
        MapDx9Test::TearDown();
    }
    std::vector<uint32_t> Frame (const MathVec3 & ground) {
        return TopDownFrames(ground, GADGET_SHOT_SIZE, GADGET_CLEAR, [&](const MathVec3 & eye, TArray<HGrModel> * models) {
            AvSetCamera(eye, ground);
            AvUpdate(0.05f);
            unsigned first = 0, count = 0;
            AvCollectModels(0.05f, models, &first, &count);
        });
    }
    // Pixels that changed, in the left and the right half.
    static std::pair<unsigned, unsigned> Changed (const std::vector<uint32_t> & before,
                                                  const std::vector<uint32_t> & after) {
        std::pair<unsigned, unsigned> changed;
        for (size_t i = 0; i < before.size(); ++i) {
            if (before[i] != after[i])
                ++((int) (i % GADGET_SHOT_SIZE) < GADGET_SHOT_SIZE / 2 ? changed.first : changed.second);
        }
        return changed;
    }
};

} // namespace

TEST_F(AvGadgetDx9, AnItemShowsWhenItsGadgetLetsItGo) {
    LoadMapWithGround(GADGET_MAP_ID, GroundMapText(GADGET_MAP_ID, GADGET_TILES, 0), GADGET_GROUND);
    AgentTestReset();
    MapRect rect;
    MapGetRect(&rect);
    AgentSetWorldRect(rect);
    AvLevelLoad();
    const MathVec3              ground = { 100, 100, MapGetAltitude({ 100, 100, 0, nullptr }) };
    const std::vector<uint32_t> bare   = Frame(ground);

    AgentTestCreate(GADGET, 1, 0, 0, { 60, 100, 0, nullptr });
    AgentTestCreate(ITEM, 1, 0, 0, { 140, 100, 0, nullptr });
    AvCreateGadgetView(GADGET, 0);
    AvViewApplyList(ITEM, GADGET);
    AvCreateItemView(ITEM, 0);
    const std::vector<uint32_t> held = Frame(ground);
    const auto [heldLeft, heldRight] = Changed(bare, held);
    EXPECT_GT(std::max(heldLeft, heldRight), 100u) << "the gadget shows";
    EXPECT_EQ(0u, std::min(heldLeft, heldRight)) << "the held item does not";

    AvGadgetActivate(GADGET, 0);  // no active sequence: its event at once
    const std::vector<uint32_t> landed = Frame(ground);
    SavePicture(QV_AVGADGET_SHOT, GADGET_SHOT_SIZE, GADGET_SHOT_SIZE, landed);
    const auto [landedLeft, landedRight] = Changed(bare, landed);
    EXPECT_GT(std::min(landedLeft, landedRight), 100u) << "the gadget and the landed item's marker";
}

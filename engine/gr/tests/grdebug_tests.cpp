#include "engine/gr/grdebug.h"
#include "engine/gr/grlocal.h"
#include "engine/gr/grtexlocal.h"
#include "engine/gr/tests/grtest.h"

#include <cstdlib>

namespace {

class GrDebugTest : public GrTest {
protected:
    void SetUp () override {
        GrTest::SetUp();
        m_device = Create();
    }
    // The colour of the first texture of the draw information's texture set.
    static uint32_t SlotColor (const GrMaterialDrawInfo & info) {
        unsigned         count = 0;
        const unsigned * ids   = nullptr;
        DdiMaterialGetData(info.textureSetId, &count, &ids);
        EXPECT_LE(1u, count);
        if (!count)
            return 0;
        uint32_t pixels[16] = {};
        DdiTextureBlt(ids[0], (uint8_t *) pixels, GR_FORMAT_ARGB_8888, 16, 0);
        return pixels[5] & 0xFFFFFF;
    }
    // DXT1 keeps 5, 6 and 5 bits of the channels.
    static void ExpectColorNear (uint32_t want, uint32_t got, const char * what) {
        for (unsigned shift = 0; shift < 24; shift += 8)
            EXPECT_NEAR((int)(want >> shift & 0xFF), (int)(got >> shift & 0xFF), 8) << what << std::hex << " " << got;
    }
    GrMaterialDrawInfo Substitute (uint32_t shaderFlags, uint32_t materialFlags) {
        GrMaterialDrawInfo info = { 7777, shaderFlags, 8888, materialFlags, 3 };
        GrDebugSubstitute(GrDeviceFromHandle(m_device)->m_debug, &info);
        EXPECT_EQ(3u, info.sortGroup);
        return info;
    }
    // The flags and colour of the next clear.
    std::pair<uint32_t, uint32_t> Clear (unsigned flags, uint32_t color) {
        std::pair<uint32_t, uint32_t> seen = { 0xdead, 0xdead };
        DdiRecSetHook(DDI_CMD_CLEAR, [&](unsigned, const DdiCommand * cmd) {
            auto * packet = (const DdiCmdClear *) cmd;
            seen          = { packet->flags, packet->color };
        });
        GrDeviceClear(m_device, flags, &color);
        GrDeviceFlush(m_device);
        DdiRecSetHook(DDI_CMD_CLEAR, nullptr);
        return seen;
    }

    HGrDevice m_device = nullptr;
};

// Special sort groups win over translucency, which wins over the rest; each
// has a culled and a two-sided slot.
TEST_F(GrDebugTest, ModeFivePicksSlotsByFlags) {
    GrDeviceSetDebugMode(m_device, 5);
    EXPECT_EQ(5u, GrDeviceGetDebugMode(m_device));
    struct {
        uint32_t     shaderFlags;
        uint32_t     materialFlags;
        uint32_t     color;
        bool         twoSided;
        const char * what;
    } cases[] = {
        { 0, 0, 0xE0E0E0, false, "plain" },
        { 0, GR_MATERIAL_DISABLE_CULLING, 0x00A0FF, true, "two-sided" },
        { GR_SHADER_TRANSLUCENT, 0, 0xFF0000, false, "translucent" },
        { GR_SHADER_TRANSLUCENT, GR_MATERIAL_DISABLE_CULLING, 0xFF0000, true, "translucent two-sided" },
        { 0, 0x20000, 0xE000E0, false, "special group" },
        { GR_SHADER_TRANSLUCENT, 0x80000 | GR_MATERIAL_DISABLE_CULLING, 0xE000E0, true, "special translucent" },
    };
    std::vector<unsigned> sets;
    for (const auto & c : cases) {
        GrMaterialDrawInfo info = Substitute(c.shaderFlags, c.materialFlags);
        ExpectColorNear(c.color, SlotColor(info), c.what);
        EXPECT_EQ(c.twoSided, (info.materialFlags & GR_MATERIAL_DISABLE_CULLING) != 0) << c.what;
        EXPECT_NE(7777u, info.shaderId);
        EXPECT_FALSE(info.shaderFlags & GR_SHADER_TRANSLUCENT) << c.what;
        sets.push_back(info.textureSetId);
    }
    // Slots 2 and 3 share a colour but not a texture.
    EXPECT_NE(sets[2], sets[3]);
}

TEST_F(GrDebugTest, TwoSlotModesPickByCulling) {
    for (unsigned mode : { 2u, 3u, 4u }) {
        GrDeviceSetDebugMode(m_device, mode);
        GrMaterialDrawInfo culled   = Substitute(GR_SHADER_TRANSLUCENT, 0xe0000);
        GrMaterialDrawInfo twoSided = Substitute(0, GR_MATERIAL_DISABLE_CULLING);
        EXPECT_FALSE(culled.materialFlags & GR_MATERIAL_DISABLE_CULLING) << mode;
        EXPECT_TRUE(twoSided.materialFlags & GR_MATERIAL_DISABLE_CULLING) << mode;
        if (mode != 4)
            ExpectColorNear(0x202020, SlotColor(culled), "grey");
    }
}

// Modes 2 and 3 clear the colour too, with 0x00000080; the others leave the
// clear alone.
TEST_F(GrDebugTest, ClearOverride) {
    struct {
        unsigned mode;
        uint32_t flags;
        uint32_t color;
    } cases[] = {
        { 0, DDI_CLEAR_DEPTH, 0x112233 }, { 2, DDI_CLEAR_DEPTH | DDI_CLEAR_COLOR, 0x80 },
        { 3, DDI_CLEAR_DEPTH | DDI_CLEAR_COLOR, 0x80 }, { 4, DDI_CLEAR_DEPTH, 0x112233 },
        { 5, DDI_CLEAR_DEPTH, 0x112233 }, { 1, DDI_CLEAR_DEPTH, 0x112233 },
    };
    for (const auto & c : cases) {
        GrDeviceSetDebugMode(m_device, c.mode);
        EXPECT_EQ(std::make_pair(c.flags, c.color), Clear(DDI_CLEAR_DEPTH, 0x112233)) << c.mode;
    }
}

// Every mode sets the performance HUD, on only for mode 1; modes without an
// overlay keep none.
TEST_F(GrDebugTest, PerformanceHudAndOverlayLife) {
    std::vector<uint32_t> hud;
    DdiRecSetHook(DDI_CMD_PERF_HUD, [&](unsigned, const DdiCommand * cmd) {
        hud.push_back(((const DdiCmdValue *) cmd)->value);
    });
    for (unsigned mode : { 1u, 5u, 0u, 1u }) {
        GrDeviceSetDebugMode(m_device, mode);
        GrDeviceSendCommands(m_device);
        EXPECT_EQ(mode == 5, GrDeviceFromHandle(m_device)->m_debug != nullptr) << mode;
    }
    EXPECT_EQ((std::vector<uint32_t>{ 1, 0, 0, 1 }), hud);
    DdiRecSetHook(DDI_CMD_PERF_HUD, nullptr);
    // The device releases a live overlay when it goes.
    GrDeviceSetDebugMode(m_device, 3);
    EXPECT_ASSERT(GrDeviceSetDebugMode(m_device, GR_DEBUGS), "mode < GR_DEBUGS");
}

} // namespace

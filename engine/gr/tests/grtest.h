#pragma once
// What the graphics core's tests share: an interactive context on a clock the
// test moves, the recording back end reset for every test, small textures,
// and a bare DDI id object of the texture type.

#include "testing/qvtest.h"
#include "engine/gr/grtexlocal.h"
#include "engine/gr/tests/grddirec.h"
#include "base/rtl/prop.h"
#include "base/rtl/time.h"

#include <cstdlib>

class CTestTexture : public GrIdObject {
public:
    CTestTexture () : GrIdObject(DDI_ID_TEXTURE) {}
};

// A 4 x 4 ARGB 8888 texture of one level.
inline HGrTexture TestTextureCreate () {
    ImgLevelChain bits = ImgAlloc(GR_FORMAT_ARGB_8888, { 4, 4 }, 1, nullptr);
    MemZero(ImgLevels(bits)[0], 64);
    return GrTextureCreate(bits, GR_FORMAT_ARGB_8888, { 4, 4 }, 1,
                           GR_TEXTURE_SINGLE_LEVEL | GR_TEXTURE_TRANSFER_OWNERSHIP);
}

inline unsigned TestTextureId (HGrTexture texture) {
    return IGrTextureGetId(IGrTextureFromHandle(texture));
}

inline unsigned DeviceId (HGrDevice device) {
    return GrDeviceFromHandle(device)->GetId();
}

// Runs body in a fresh child process, for what only holds at program start;
// the child exits with 0 when body returns true, without running static
// destructors under the test's context.
#define EXPECT_AT_PROGRAM_START(body) \
    EXPECT_CHILD_EXIT({ std::_Exit((body) ? 0 : 1); }, ::testing::ExitedWithCode(0))

class GrTest : public ::testing::Test {
protected:
    void SetUp () override {
        m_context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
        PropContextSet(m_context);
        TimeUseContextClock();
        TimeRealSet(TIME_EPOCH_2001 + 1000 * TIME_TICKS_PER_SECOND, 0x10000);
        DdiRecReset();
    }
    void TearDown () override {
        for (HGrDevice device : m_devices)
            HandleClose(device);
        TimeUseOsClock();
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    // A device on the recording back end whose creation and first apply are
    // out of the trace.
    HGrDevice Create () {
        HGrDevice device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
        EXPECT_TRUE(device);
        m_devices.push_back(device);
        EXPECT_EQ(1u, GrDeviceValidate(device));
        DdiRecClearTrace();
        return device;
    }

    PropContext *          m_context = nullptr;
    std::vector<HGrDevice> m_devices;
};

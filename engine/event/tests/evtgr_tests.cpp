#include "testing/qvtest.h"
#include "engine/event/event.h"
#include "engine/gr/gr.h"
#include "engine/gr/grddi.h"
#include "engine/gr/tests/grddirec.h"

TEST(EvtGr, TheEventLayerValidatesTheDeviceOnceAndKeepsItsOwnReference) {
    DdiRecReset();
    HGrDevice device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
    ASSERT_TRUE(device);
    EXPECT_ASSERT(EventSetGrDevice(nullptr), "device");
    EXPECT_ASSERT({
        DdiRecSetResult(DDI_CMD_APPLY_CHANGES, DDI_ERR_FAILED);
        EventSetGrDevice(device);
    }, "Failed to validate Gr device");

    EventSetGrDevice(device);
    EXPECT_EQ("CREATE_DEVICE | APPLY_CHANGES", DdiRecOps());
    EXPECT_ASSERT(EventSetGrDevice(device), "!s_grDevice");
    // The event layer's reference keeps the device when the creator lets go.
    HandleClose(device);
    EXPECT_TRUE(GrDeviceIsCreated());
}

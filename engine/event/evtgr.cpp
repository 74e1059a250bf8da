// The event layer's own reference to the graphics device, so that the device
// goes away with the application's context at shut-down.

#include "engine/event/event.h"
#include "base/rtl/error.h"
#include "engine/gr/gr.h"

namespace {

HGrDevice s_grDevice;

void ReleaseGrDevice () {
    ASSERT(s_grDevice);
    HandleClose(s_grDevice);
    s_grDevice = nullptr;
}

} // namespace

void EventSetGrDevice (HGrDevice device) {
    ASSERT(device);
    ASSERT(!s_grDevice);
    s_grDevice = (HGrDevice) HandleDuplicate(device);
    EventSetExitCallback(ReleaseGrDevice);
    if (!GrDeviceValidate(s_grDevice))
        ErrorAssert("Failed to validate Gr device", __FILE__, __LINE__);
}

#pragma once
// What the map's frames on the real device share: the device at a small
// size with the map's clock and transforms, the map closed after the test,
// and the picture saved beside it.

#include "engine/gr/dx9/tests/dx9test.h"

#include "base/rtl/time.h"
#include "engine/gr/grxform.h"
#include "engine/map/map.h"
#include "testing/testpicture.h"

#include <cstdio>
#include <vector>

class MapDx9Test : public Dx9CoreDeviceTest {
protected:
    void OpenMapDevice (int width, int height) {
        OpenDevice(width, height);
        // The map's sound and effects read the context's clock.
        TimeRealSet(TIME_EPOCH_2001 + 1000 * TIME_TICKS_PER_SECOND, 0x10000);
        for (unsigned transform = 0; transform < GR_TRANSFORMS; ++transform)
            GrTransformLoadIdentity(transform);
        GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, 1.2f, 40000, 1, GR_PERSPECTIVE_VERTICAL);
    }
    void TearDown () override {
        if (MapIsCreated())
            MapClose();
        if (m_device)
            GrDeviceSendCommands(m_device);
        Dx9CoreDeviceTest::TearDown();
    }
    // A picture to look at beside the test.
    static void SavePicture (const char path[], int width, int height, const std::vector<uint32_t> & pixels) {
        TestSavePicture(path, width, height, pixels);
    }
};

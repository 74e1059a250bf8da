#pragma once
// What the model's tests on the real Direct3D 9 device share: a square
// screen, the camera 100 units down -y looking at the origin (z up), model
// instances drawn onto it and read back, and the model module shut down
// after each test.

#include "engine/gr/dx9/tests/dx9test.h"
#include "engine/gr/grmodel.h"
#include "engine/gr/grxform.h"
#include "engine/model/model.h"
#include "engine/model/modelinst.h"

#include <vector>

class ModelDx9Test : public Dx9CoreDeviceTest {
protected:
    void OpenScreen (unsigned size) {
        m_size = size;
        OpenDevice((int) size, (int) size);
        GrDeviceSetDefault(m_device);
        for (unsigned transform = 0; transform < GR_TRANSFORMS; ++transform)
            GrTransformLoadIdentity(transform);
        GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, 1.1f, 1000, 1, GR_PERSPECTIVE_VERTICAL);
        GrTransformLookAt(GR_TRANSFORM_VIEW, { 0, -100, 0 }, { 0, 0, 0 }, { 0, 0, 1 });
        ModelViewSet({ 0, -100, 0 }, { 0, 1, 0 });
    }
    void TearDown () override {
        ModelShutdown();
        Dx9CoreDeviceTest::TearDown();
    }
    // One frame of the model, seconds after the last, over the clear colour:
    // the screen's pixels, row by row.
    std::vector<uint32_t> DrawFrame (HModel model, float seconds, uint32_t clear, unsigned drawFlags = 0) {
        TArray<HGrModel> list;
        ModelDraw(model, seconds, &list, drawFlags);
        GrModelArraySetFrustum(list.Count(), list.Ptr());
        GrDeviceClear(m_device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &clear);
        GrDeviceRenderModels(m_device, list.Count(), list.Ptr(), 0);
        std::vector<uint32_t> pixels((size_t) m_size * m_size, 0);
        GrDeviceCaptureScreen(m_device, GR_FORMAT_ARGB_8888, { m_size, m_size }, (uint8_t *) pixels.data());
        GrDeviceEndFrame(m_device);
        return pixels;
    }

    unsigned m_size = 0;
};

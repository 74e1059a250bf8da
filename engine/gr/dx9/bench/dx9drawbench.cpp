// Items drawn per second by one draw batch of a few thousand small boxes in
// one material, on the real device: the core's queue and sort, command 21's
// ordering, shadowed state and one draw call per item.

#include "base/rtl/prop.h"
#include "engine/gr/gr.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grddi.h"
#include "engine/gr/grmodel.h"
#include "engine/gr/grxform.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr unsigned ITEMS  = 4000;
constexpr unsigned FRAMES = 20;

} // namespace

int main () {
    PropContext * prop = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(prop);
    HGrDevice device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
    if (!device) {
        printf("no Direct3D 9 device\n");
        return 1;
    }
    GrDeviceSetMode(device, GR_MODE_WINDOWED);
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CX, 256);
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CY, 256);
    if (GrDeviceValidate(device) != 1) {
        printf("the device could not be made\n");
        return 1;
    }
    for (unsigned transform = 0; transform < GR_TRANSFORMS; ++transform)
        GrTransformLoadIdentity(transform);
    GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, 1.1f, 1000, 1, GR_PERSPECTIVE_VERTICAL);
    GrTransformLookAt(GR_TRANSFORM_VIEW, { 0, -80, 0 }, { 0, 0, 0 }, { 0, 0, 1 });

    HGrMaterial           material = GrMaterialCreateSolidDefault(0xFF4080C0);
    HGrGeoset             geoset   = GrBuildBoxGeoset({ -0.3f, -0.3f, -0.3f }, { 0.3f, 0.3f, 0.3f });
    HGrGeometry           geometry = GrGeometryHandle(geoset);
    std::vector<HGrModel> models;
    for (unsigned i = 0; i < ITEMS; ++i) {
        HGrModel model = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrTransformTranslate(GR_TRANSFORM_WORLD, { (float) (i % 64) - 32, (float) (i / 64 % 8), (float) (i / 512) - 4 });
        GrModelSetWorldTransform(model, 0);
        GrModelSetFrustum(model);
        models.push_back(model);
    }
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);

    const uint32_t clear = 0xFF000000;
    auto frame = [&] {
        GrDeviceClear(device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &clear);
        GrDeviceRenderModels(device, ITEMS, models.data(), 0);
        GrDeviceSendCommands(device);
        GrDeviceEndFrame(device);
    };
    frame();  // buffers and shaders are made on the first
    auto start = std::chrono::steady_clock::now();
    for (unsigned i = 0; i < FRAMES; ++i)
        frame();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("items drawn: %.0f per second (%u items a batch, %.2f ms a frame)\n", ITEMS * FRAMES / seconds, ITEMS,
           1000 * seconds / FRAMES);

    for (HGrModel model : models)
        HandleClose(model);
    HandleClose(geoset);
    HandleClose(material);
    HandleClose(device);
    PropContextSet(nullptr);
    PropContextDestroy(prop);
    return 0;
}

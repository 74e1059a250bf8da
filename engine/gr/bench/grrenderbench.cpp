// Models queued and draw batches written per second by GrDeviceRenderModels
// for a few hundred box models over three sort groups and a few materials,
// lit by the default zone. Only the core is timed: each round's queue is
// dropped and the models released as a send would, without the back end's
// drawing.
//
//   gr_render_bench.exe [models=300] [rounds=2000]

#include "engine/gr/grbuild.h"
#include "engine/gr/bench/grbench.h"
#include "engine/gr/grmodellocal.h"
#include "base/rtl/prop.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double Seconds (std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Batches and draws waiting in the device's drawing queue.
void CountQueued (CGrDevice * device, unsigned * batches, unsigned * draws) {
    const TArray<uint8_t> & queue = device->m_queues[2];
    for (unsigned at = 0; at < queue.Count();) {
        auto * cmd = (const DdiCommand *) (queue.Ptr() + at);
        if (cmd->opcode == DDI_CMD_DRAW_BATCH) {
            ++*batches;
            auto * batch = (const DdiCmdDrawBatch *) cmd;
            for (unsigned inner = at + cmd->size; inner < at + batch->batchBytes;) {
                auto * packet = (const DdiCommand *) (queue.Ptr() + inner);
                *draws += packet->opcode == DDI_CMD_BATCH_DRAW_GEOSET;
                inner += packet->size;
            }
        }
        at += DdiCommandSkipBytes(cmd);
    }
}

} // namespace

int main (int argc, char ** argv) {
    unsigned modelCount = argc > 1 ? (unsigned) atoi(argv[1]) : 300;
    unsigned rounds     = argc > 2 ? (unsigned) atoi(argv[2]) : 2000;

    PropContext * context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(context);
    HGrDevice device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
    if (!device) {
        printf("no Direct3D 9 device\n");
        return 1;
    }
    GrDeviceSetMode(device, GR_MODE_WINDOWED);
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CX, 320);
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CY, 240);
    GrDeviceValidate(device);

    for (unsigned transform = 0; transform < GR_TRANSFORMS; ++transform)
        GrTransformLoadIdentity(transform);
    GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, 1.1f, 1000, 1.333f, GR_PERSPECTIVE_VERTICAL);
    GrTransformLookAt(GR_TRANSFORM_VIEW, { 0, -60, 20 }, { 0, 0, 0 }, { 0, 0, 1 });

    const uint8_t white[3] = { 200, 200, 200 };
    HGrLight      lights[4];
    for (HGrLight & light : lights)
        light = GrLightCreate(GR_LIGHT_DIRECTIONAL, white, 1);

    // Eight textures, materials in an opaque, a translucent and a keyed group.
    HGrTexture  textures[8];
    HGrMaterial materials[8];
    const unsigned groups[3] = { 2, 11, 12 };
    for (unsigned i = 0; i < 8; ++i) {
        textures[i]   = GrTextureCreateSolid(0xff000000 | (i * 0x203040));
        unsigned op   = groups[i % 3] == 11 ? 3 : 0;
        materials[i]  = GrMaterialCreate(1, &textures[i], &op, nullptr, nullptr, nullptr, 0, groups[i % 3]);
    }
    HGrGeoset geoset = GrBuildBoxGeoset({ -1, -1, -1 }, { 1, 1, 1 });
    HGrGeometry geometry = GrGeometryHandle(geoset);
    std::vector<HGrModel> models(modelCount);
    for (unsigned i = 0; i < modelCount; ++i) {
        models[i] = GrModelCreate(1, &geometry, &materials[i % 8], nullptr, nullptr);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrTransformTranslate(GR_TRANSFORM_WORLD, { (float) (i % 20) * 3 - 30, (float) (i / 20) * 3, 0 });
        GrModelSetWorldTransform(models[i], 0);
        GrModelSetFrustum(models[i]);
    }
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);

    CGrDevice * devicePtr = GrDeviceFromHandle(device);
    unsigned    batches = 0, draws = 0;
    GrDeviceRenderModels(device, modelCount, models.data(), 0);  // grows every array once
    CountQueued(devicePtr, &batches, &draws);
    GrBenchDropQueue(devicePtr);
    printf("%u models: %u batches, %u draws per call\n", modelCount, batches, draws);

    auto start = std::chrono::steady_clock::now();
    for (unsigned round = 0; round < rounds; ++round) {
        GrDeviceRenderModels(device, modelCount, models.data(), 0);
        GrBenchDropQueue(devicePtr);
    }
    double seconds = Seconds(start);
    printf("models queued: %.0f per second\n", (double) modelCount * rounds / seconds);
    printf("batches written: %.0f per second (%.0f draws per second)\n", (double) batches * rounds / seconds,
           (double) draws * rounds / seconds);

    for (HGrModel model : models)
        HandleClose(model);
    HandleClose(geoset);
    for (unsigned i = 0; i < 8; ++i) {
        HandleClose(materials[i]);
        HandleClose(textures[i]);
    }
    for (HGrLight light : lights)
        HandleClose(light);
    HandleClose(device);
    PropContextSet(nullptr);
    PropContextDestroy(context);
    return 0;
}

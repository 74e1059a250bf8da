// Particles advanced and output per second for a cloud of a few thousand
// particles, and cloth steps per second for a hanging sheet, both through
// the calls the model layer and the back end make. Steady rounds allocate
// nothing; the particle array's allocation before and after is printed.
//
//   gr_fx_bench.exe [particles=4000] [rounds=300]

#include "engine/gr/grfxlocal.h"
#include "engine/gr/grbuild.h"
#include "base/rtl/prop.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double Seconds (std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct FxBenchClothVertex {
    MathVec3 position;
    float    uv[2];
};

} // namespace

int main (int argc, char ** argv) {
    unsigned particles = argc > 1 ? (unsigned) atoi(argv[1]) : 4000;
    unsigned rounds    = argc > 2 ? (unsigned) atoi(argv[2]) : 300;
    PropContext * context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(context);
    HGrDevice device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
    if (!device) {
        fprintf(stderr, "no device\n");
        return 1;
    }
    for (unsigned transform = 0; transform < GR_TRANSFORMS; ++transform)
        GrTransformLoadIdentity(transform);
    GrFxRandSeed(7);

    // A cloud whose emitter keeps about the asked number of particles alive.
    const float life  = 2;
    HGrCloud    cloud = GrCloudCreate(0, 1, { 0, 0, 0 }, { 0, 0, -9.8f }, 0.2f, { life, life }, 0, nullptr,
                                      GR_CLOUD_QUAD_GEOMETRY);
    float period = life / (float) particles;
    for (unsigned e = 0; e < 8; ++e)
        GrCloudAddEmitter(cloud, GR_CLOUD_SHAPE_BALL, 8 * period, { 0, 1 }, { 0, 0, 5 }, { 0, 0 }, { 0, 1 },
                          { 0, 1 }, { 1, 1 });
    MathPlane floor = { 0, 0, 1, 2 };
    unsigned  bounce = GR_CLOUD_OBSTACLE_BOUNCE;
    float     damping = 0.3f;
    GrCloudSetObstacles(cloud, 1, &floor, &bounce, &damping);
    const unsigned enabled[8] = { 1, 1, 1, 1, 1, 1, 1, 1 };
    CGrCloud * ptr = GrCloudFromHandle(cloud);
    for (unsigned warm = 0; warm < 90; ++warm)
        GrCloudAdvance(cloud, 1.0f / 30, nullptr, 8, enabled);
    std::vector<GrFxVertex> vertices(8 * particles);
    std::vector<uint16_t>   indices(12 * particles);
    GrMatrix identity;
    GrMatrixIdentity(&identity);
    GrViewProjection * view = GrTransformGetViewProjection();
    bool               transformed;

    uint64_t advanced = 0, output = 0;
    unsigned allocBefore  = ptr->m_particleArray.Alloc();
    double   advanceTime = 0, outputTime = 0;
    for (unsigned round = 0; round < rounds; ++round) {
        advanced += ptr->m_particleArray.Count();
        auto start = std::chrono::steady_clock::now();
        GrCloudAdvance(cloud, 1.0f / 30, nullptr, 8, enabled);
        advanceTime += Seconds(start);
        unsigned count = ptr->GetVertexCount();
        if (count > vertices.size())
            break;
        start = std::chrono::steady_clock::now();
        ptr->OutputVertices(count, vertices.data(), GR_FX_VERTEX_FVF, ptr->GetIndexCount(), indices.data(), &identity,
                            view, &transformed, 0x20000);
        outputTime += Seconds(start);
        output += count / 4;
    }
    printf("cloud: %u particles alive, %.0f particles advanced/s, %.0f particles output/s, array %u -> %u\n",
           ptr->m_particleArray.Count(), (double) advanced / advanceTime, (double) output / outputTime, allocBefore,
           ptr->m_particleArray.Alloc());

    // A 16 x 16 sheet locked along its top row under a model, 8 passes per step.
    const unsigned side = 16;
    std::vector<FxBenchClothVertex> sheet;
    std::vector<uint16_t>           triangles;
    std::vector<uint16_t>           pairs;
    std::vector<float>              lengths;
    for (unsigned y = 0; y < side; ++y) {
        for (unsigned x = 0; x < side; ++x) {
            uint16_t i = (uint16_t) (y * side + x);
            sheet.push_back({ { (float) x, 0, -(float) y }, { (float) x, (float) y } });
            if (x + 1 < side) {
                pairs.insert(pairs.end(), { i, (uint16_t) (i + 1) });
                lengths.push_back(1);
            }
            if (y + 1 < side) {
                pairs.insert(pairs.end(), { i, (uint16_t) (i + side) });
                lengths.push_back(1);
            }
            if (x + 1 < side && y + 1 < side)
                triangles.insert(triangles.end(), { i, (uint16_t) (i + side), (uint16_t) (i + 1), (uint16_t) (i + 1),
                                                    (uint16_t) (i + side), (uint16_t) (i + side + 1) });
        }
    }
    HGrCloth cloth = GrClothCreate(1, side * side, sheet.data(), (unsigned) triangles.size(), triangles.data(), side,
                                   nullptr, 1, nullptr, 1, nullptr, GR_CLOTH_NORMALIZE_NORMALS);
    GrClothSetConstraints(cloth, 0, (unsigned) lengths.size(), (const uint16_t (*)[2]) pairs.data(), lengths.data());
    GrClothAddCollider(cloth, GR_CLOTH_COLLIDER_SPHERE, 0, { 7, 1, -8 }, { 0, 0, 1 }, 3);
    HGrGeometry geometry = (HGrGeometry) cloth;
    HGrMaterial material = GrMaterialCreateSolidDefault(0xFFFFFFFF);
    HGrModel    model    = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
    GrModelSetWorldTransform(model, 0);
    MathVec3 gravity = { 0, 0.5f, -9.8f };
    unsigned steps   = 0;
    auto     start   = std::chrono::steady_clock::now();
    for (unsigned round = 0; round < 20 * rounds; ++round) {
        GrClothSimulate(cloth, 1.0f / 30, 8, model, 0, &gravity, 1);
        ++steps;
    }
    double elapsed = Seconds(start);
    printf("cloth: %u particles, %u constraints, 8 passes: %.0f steps/s\n", side * side, (unsigned) lengths.size(),
           (double) steps / elapsed);

    HandleClose(model);
    HandleClose(material);
    HandleClose(cloth);
    HandleClose(cloud);
    HandleClose(device);
    PropContextSet(nullptr);
    PropContextDestroy(context);
    return 0;
}

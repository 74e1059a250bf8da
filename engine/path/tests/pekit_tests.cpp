#include "engine/path/path.h"
#include "engine/path/pelibrary.h"

#include "base/rtl/log.h"
#include "base/rtl/prop.h"
#include "testing/qvtest.h"
#include "testing/world/worldkitmesh.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> KitMesh (const std::string & text) {
    std::vector<uint8_t> mesh;
    std::string          error;
    EXPECT_TRUE(WorldKitMeshWrite(text, &mesh, &error)) << error;
    return mesh;
}

// An L: two squares below, one above the left, height 7; clockwise.
const char L_MESH[] = "7 0 0 0 500 500 500 500 0\n"
                      "7 500 0 500 500 1000 500 1000 0\n"
                      "7 0 500 0 1000 500 1000 500 500\n";

struct WrapperDeleter {
    void operator() (PeWrapper * wrapper) const { PeDestroy(wrapper); }
};
using WrapperPtr = std::unique_ptr<PeWrapper, WrapperDeleter>;

WrapperPtr WithMesh (const std::vector<uint8_t> & mesh) {
    return WrapperPtr(PeCreateWithMesh((unsigned)mesh.size(), mesh.data()));
}

MapPoint At (float x, float y) {
    return { x, y, 0, nullptr };
}

TEST(PathKit, WithoutTheLibraryThereIsNoMesh) {
    const std::vector<uint8_t> mesh = KitMesh(L_MESH);
    WrapperPtr wrapper(PeCreateWithMeshFrom(L"C:\\no such folder\\PathEngine.dll", (unsigned)mesh.size(), mesh.data()));
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(0, PeHasMesh(wrapper.get()));
    WrapperPtr empty(PeCreate());
    ASSERT_TRUE(empty);
    EXPECT_EQ(0, PeHasMesh(empty.get()));
}

TEST(PathKit, QueriesOnOurMesh) {
    WrapperPtr wrapper = WithMesh(KitMesh(L_MESH));
    ASSERT_TRUE(wrapper);
    ASSERT_EQ(1, PeHasMesh(wrapper.get()));

    float altitude = 1;
    EXPECT_EQ(1, PeQueryAltitude(wrapper.get(), At(100.4f, 100), &altitude));
    EXPECT_EQ(-7.0f, altitude);
    EXPECT_EQ(0, PeQueryAltitude(wrapper.get(), At(900, 900), &altitude));
    EXPECT_EQ(0.0f, altitude);

    MapPoint points[8];
    unsigned count = 0;
    PeFindPath(wrapper.get(), At(900, 100), At(200, 900), 8, &count, points);
    ASSERT_EQ(3u, count);
    EXPECT_EQ(900, points[0].x);
    EXPECT_EQ(500, points[1].x);
    EXPECT_EQ(500, points[1].y);
    EXPECT_EQ(200, points[2].x);
    EXPECT_EQ(900, points[2].y);
    PeFindPath(wrapper.get(), At(900, 100), At(200, 900), 2, &count, points);
    EXPECT_EQ(2u, count);
    PeFindPath(wrapper.get(), At(900, 100), At(900, 900), 8, &count, points);
    EXPECT_EQ(0u, count);

    // Into the right wall (steep): back one unit in x, then along the wall.
    PeQueryDir(wrapper.get(), At(500, 100), { 1000, 400 }, false, 8, &count, points);
    ASSERT_EQ(2u, count);
    EXPECT_EQ(999, points[0].x);
    EXPECT_EQ(300, points[0].y);
    EXPECT_EQ(999, points[1].x);
    EXPECT_EQ(500 - 1, points[1].y);  // the upper wall at 500 stops the slide one unit short
    PeQueryDir(wrapper.get(), At(500, 100), { 1000, 400 }, true, 8, &count, points);
    ASSERT_EQ(1u, count);
    EXPECT_EQ(999, points[0].x);
    // Into the lower wall (flat): back one unit in y.
    PeQueryDir(wrapper.get(), At(700, 300), { 200, -600 }, true, 8, &count, points);
    ASSERT_EQ(1u, count);
    EXPECT_EQ(800, points[0].x);
    EXPECT_EQ(1, points[0].y);
    // In the open: the end.
    PeQueryDir(wrapper.get(), At(700, 300), { 100, 50 }, false, 8, &count, points);
    ASSERT_EQ(1u, count);
    EXPECT_EQ(800, points[0].x);
    EXPECT_EQ(350, points[0].y);
}

// A kit error is logged; a damaged mesh fails the load, while a concave
// polygon, which the handler lets pass, leaves a mesh that still answers.
TEST(PathKit, KitErrorsAreLogged) {
    PropContext * context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(context);
    LogQueueReader * reader = LogQueueCreate(0);
    const uint8_t    damaged[] = { 2, 0, 0, 0, 3 };
    struct Case {
        std::vector<uint8_t> mesh;
        const wchar_t *      line;
        int                  hasMesh;
    };
    const Case cases[] = {
        { { damaged, damaged + sizeof(damaged) }, L"Path error (NonFatal): mesh data are damaged", -1 },
        { KitMesh(std::string(L_MESH) + "7 2000 0 2000 500 2100 100 2500 500 2500 0\n"),
          L"Path error (NonFatal): polygon 3 is not convex", 1 },
    };
    for (const Case & c : cases) {
        WrapperPtr wrapper = WithMesh(c.mesh);
        EXPECT_EQ(c.hasMesh, wrapper ? PeHasMesh(wrapper.get()) : -1) << c.line;
        unsigned logged = 0, severity;
        while (const wchar_t * line = LogQueueRead(reader, &severity))
            logged += severity == LOG_ERROR && !wcscmp(line, c.line);
        EXPECT_EQ(1u, logged) << c.line;
        if (!wrapper)
            continue;
        MapPoint points[8];
        unsigned count = 0;
        PeFindPath(wrapper.get(), At(900, 100), At(200, 900), 8, &count, points);
        EXPECT_EQ(3u, count);
    }
    LogQueueDestroy(reader);
    PropContextSet(nullptr);
    PropContextDestroy(context);
}

}  // namespace

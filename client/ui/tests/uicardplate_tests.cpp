// The card plate: a closed-rimmed, consistently wound sheet inside the plate's
// bounds, beginning with the bottom edge's two ends; and the interface sound.

#include "client/ui/uiapi.h"
#include "client/ui/uicardplate.h"
#include "engine/gr/grgeo.h"
#include "engine/gr/grvert.h"
#include "engine/gr/tests/grtest.h"
#include "testing/standintest.h"

#include <cmath>
#include <map>
#include <utility>

namespace {

TEST(UiCardPlate, StartsWithTheBottomEdgeAndStaysInsideThePlate) {
    const float first[2][9] = { { 0.0912f, -0.1933f, -0.0002f, 0, 0, 0.2863f, -0.9581f, 0.6876f, 0.1030f },
                                { -0.0913f, -0.1933f, -0.0002f, 0, 0, 0.2863f, -0.9581f, 0.3123f, 0.1030f } };
    for (unsigned v = 0; v < 2; ++v) {
        const UiCardPlateVertex & vertex = UiCardPlateVertices[v];
        const float words[9] = { vertex.position[0], vertex.position[1], vertex.position[2], (float) vertex.group,
                                 vertex.normal[0],   vertex.normal[1],   vertex.normal[2],   vertex.uv[0],
                                 vertex.uv[1] };
        for (unsigned w = 0; w < 9; ++w)
            EXPECT_NEAR(words[w], first[v][w], 0.00005f) << "vertex " << v << " word " << w;
    }
    for (const UiCardPlateVertex & vertex : UiCardPlateVertices) {
        EXPECT_EQ(vertex.group, 0u);
        EXPECT_LE(std::fabs(vertex.position[0]), 0.1946f);
        EXPECT_GE(vertex.position[1], -0.1933f);
        EXPECT_LE(vertex.position[1], 0.1942f);
        EXPECT_GE(vertex.position[2], -0.0191f);
        EXPECT_LE(vertex.position[2], 0.0159f);
        for (float t : vertex.uv) {
            EXPECT_GE(t, 0.0005f);
            EXPECT_LE(t, 0.9995f);
        }
        EXPECT_LT(vertex.normal[2], 0.0f) << "the face looks down -z";
    }
}

// Every inner edge is shared by two triangles running it in opposite
// directions; the 28 rim edges by one: a sheet without holes or flips.
TEST(UiCardPlate, IsOneConsistentlyWoundSheet) {
    std::map<std::pair<unsigned, unsigned>, unsigned> directed;
    for (unsigned i = 0; i < UI_CARD_PLATE_INDICES; i += 3)
        for (unsigned k = 0; k < 3; ++k) {
            const unsigned a = UiCardPlateIndices[i + k], b = UiCardPlateIndices[i + (k + 1) % 3];
            ASSERT_LT(a, UI_CARD_PLATE_VERTICES);
            ASSERT_NE(a, b);
            EXPECT_EQ((++directed[{ a, b }]), 1u) << a << "-" << b << " runs twice the same way";
        }
    unsigned rim = 0;
    for (const auto & edge : directed)
        rim += !directed.count({ edge.first.second, edge.first.first });
    EXPECT_EQ(rim, 28u);
}

TEST(UiCardPlate, MakesTheCarouselsGroupedGeoset) {
    PropContext * context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(context);
    HGrGeoset geoset = GrGeosetCreateGrouped(UI_CARD_PLATE_VERTICES, UI_CARD_PLATE_FVF, UiCardPlateVertices,
                                             UI_CARD_PLATE_INDICES, UiCardPlateIndices, UI_CARD_PLATE_GROUPS,
                                             nullptr, 0, nullptr, 0);
    ASSERT_TRUE(geoset);
    EXPECT_EQ(GrFvfGetVertexSize(UI_CARD_PLATE_FVF), (unsigned) sizeof(UiCardPlateVertex));
    HandleClose(geoset);
    PropContextSet(nullptr);
    PropContextDestroy(context);
}

TEST(UiPlaySound, PlaysAnInterfaceSoundWithoutAHandle) {
    StandInLogClear();
    const int alternate = 1;
    EXPECT_FALSE(UiPlaySound(L"a", nullptr));
    EXPECT_FALSE(UiPlaySound(L"b", &alternate));
    EXPECT_EQ(StandInTake(), (std::vector<std::string>{ "SndPlay(a, 0x2042)", "SndPlay(b, 0x2062)" }));
}

} // namespace

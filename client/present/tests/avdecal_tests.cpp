#include "client/present/tests/avtest.h"

#include "client/present/avdecal.h"
#include "engine/gr/grbuild.h"
#include "engine/map/overlay/ovlocal.h"

namespace {

using AvDecalTest = AvTest;

HMapOverlay AvTestDecalOverlay () {
    HGrTexture  white   = GrTextureCreateSolid(0xFFFFFFFF);
    HMapOverlay overlay = MapOverlayCreateCircle(10, 1, &white, nullptr);
    HandleClose(white);
    return overlay;
}

// Class 0 fades in over its first second and out from 160 to 180 seconds;
// class 1 shows at half opacity and fades out from 20 to 30.
TEST_F(AvDecalTest, DecalsFadeByAgeAndLeaveAfterTheirClassTime) {
    HMapOverlay light = AvTestDecalOverlay();
    HMapOverlay dark  = AvTestDecalOverlay();
    AvDecalAdd(0, light);
    AvDecalAdd(1, dark);
    struct Step {
        float    seconds;  // added to the age
        unsigned decals;
        unsigned lightAlpha;
        unsigned darkAlpha;
    };
    const Step steps[] = {
        { 0.25f, 2, 64, 128 }, { 0.75f, 2, 255, 128 }, { 24, 2, 255, 64 }, { 4.5f, 2, 255, 6 },
        { 130.75f, 1, 252, 0 }, { 10, 1, 124, 0 },
    };
    const CMapOverlay * l = MapOverlayFromHandle(light);
    const CMapOverlay * d = MapOverlayFromHandle(dark);
    EXPECT_EQ(0xFFFFFFu, l->color & 0xFFFFFF);
    EXPECT_EQ(0u, d->color & 0xFFFFFF);
    float age = 0;
    for (const Step & s : steps) {
        AvDecalUpdate(s.seconds);
        age += s.seconds;
        ASSERT_EQ(s.decals, AvDecalCount()) << age;
        EXPECT_EQ(s.lightAlpha, l->color >> 24) << age;
        if (s.decals == 2)
            EXPECT_EQ(s.darkAlpha, d->color >> 24) << age;
    }
    AvDecalUpdate(10);
    EXPECT_EQ(0u, AvDecalCount());
}

TEST_F(AvDecalTest, TheListClosesItsOverlaysAtShutdown) {
    AvDecalAdd(1, AvTestDecalOverlay());
    AvDecalShutdown();
    EXPECT_EQ(0u, AvDecalCount());
    EXPECT_ASSERT(AvDecalAdd(AV_DECAL_CLASSES, nullptr), "decalClass < AV_DECAL_CLASSES");
}

} // namespace

#include "client/ui/game/gmapi.h"

#include "client/const/constmission.h"
#include "testing/gamestatetest.h"

#include <vector>

namespace {

using GmTravelTest = GameStateTest;

// The first mission of the type whose reached flag is as asked.
unsigned GmTestFindMission (uint32_t mapType, bool reached) {
    for (unsigned mission = 0; mission < MISSIONS; ++mission) {
        const ConstMissionClientData & data = ConstMissionGetClientData(mission);
        if (data.mapType == mapType && ((data.flags & 0x10000) != 0) == reached)
            return mission;
    }
    return MISSIONS;
}

TEST_F(GmTravelTest, LockedUntilReachedOrUnlocked) {
    const unsigned hall = GmTestFindMission(4, false);
    ASSERT_LT(hall, MISSIONS);
    const unsigned reached = GmTestFindMission(ConstMissionGetClientData(hall).mapType, true);
    EXPECT_EQ(GM_TRAVEL_KIND_LOCKED, GmApiMissionTravelKind(hall));
    if (reached < MISSIONS)
        EXPECT_EQ(4u, GmApiMissionTravelKind(reached));

    // The fifth of the character's mission bit arrays holds the unlocks.
    std::vector<uint32_t> unlocks(hall / 32 + 1);
    unlocks[hall / 32] = 1u << hall % 32;
    const uint32_t none[1] = {};
    ASSERT_TRUE(Receive({ 147, 1, (uintptr_t) none, 1, (uintptr_t) none, 1, (uintptr_t) none, 1, (uintptr_t) none,
                          unlocks.size(), (uintptr_t) unlocks.data() }));
    EXPECT_EQ(4u, GmApiMissionTravelKind(hall));
    unsigned other = 0;
    while (other == hall || ConstMissionGetClientData(other).flags & 0x10000)
        ++other;
    EXPECT_EQ(GM_TRAVEL_KIND_LOCKED, GmApiMissionTravelKind(other));
}

} // namespace

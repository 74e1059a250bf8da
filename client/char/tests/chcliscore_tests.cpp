#include "testing/gamestatetest.h"
#include "client/char/chcli_local.h"

namespace {

using CharScoreTest = GameStateTest;

// A slice count beyond any chart is refused before a later slice could grow
// a history to it.
TEST_F(CharScoreTest, SliceCountsBeyondTheBoundAreBrokenData) {
    EXPECT_TRUE(Receive({ 192, 0x10000, 0 }));
    EXPECT_EQ(0x10000u, CharCliContextGet()->score.timeSliceCount);
    uint32_t slice[3] = { 7, 8, 9 };
    EXPECT_TRUE(Receive({ 190, 3, (uintptr_t) slice }));
    const uint32_t pastTheBound[] = { 193, 0x10000, 0x1 };
    EXPECT_EQ(0, Feed(pastTheBound));
    EXPECT_EQ(0u, CharCliContextGet()->score.teams.Count());
    const uint32_t tooMany[] = { 192, 0x10001, 0 };
    EXPECT_EQ(0, Feed(tooMany));
    EXPECT_EQ(0u, CharCliContextGet()->score.timeSliceCount);
}

} // namespace

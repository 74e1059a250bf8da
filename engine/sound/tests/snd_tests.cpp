#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sound/snd.h"
#include "testing/standintest.h"

namespace {

TEST(Sound, StartUpSettingsAreKeptAndLoggedInOrder) {
    StandInLogClear();
    SndSetVar(SND_VAR_OUTPUT_WINMM, 1);
    SndSetDeviceType(SND_DEVICE_KIT);
    SndLoadCategories(L"file-175192");
    SndInitialize(0);
    SndSetVar(SND_VAR_OUTPUT_WINMM, 5);
    SndSetAppActive(false);

    EXPECT_EQ(SndGetVar(SND_VAR_OUTPUT_WINMM), 5u);
    EXPECT_EQ(SndGetVar(SND_VAR_FAST_BUFFERS), 0u);
    EXPECT_EQ(SndGetDeviceType(), SND_DEVICE_KIT);
    EXPECT_TRUE(SndIsInitialized());
    EXPECT_FALSE(SndIsAppActive());

    SndDestroy();
    EXPECT_FALSE(SndIsInitialized());
    EXPECT_EQ(SndGetDeviceType(), SND_DEVICE_NULL);
    const std::vector<std::string> expected = {
        "SndSetVar(0x30311cd0, 1)", "SndSetDeviceType(1)", "SndLoadCategories(file-175192)",
        "SndInitialize(0)", "SndSetVar(0x30311cd0, 5)", "SndSetAppActive(0)", "SndDestroy()",
    };
    EXPECT_EQ(StandInTake(), expected);
    SndSetAppActive(true);
}

TEST(Sound, PlayGivesAHandleUnlessAskedNotTo) {
    StandInLogClear();
    HSound sound = SndPlay(L"ui\\click.wav", 0);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(SndPlay(L"ui\\click.wav", SND_FLAG_NO_HANDLE), nullptr);
    HSound sound3d = SndPlay3d(L"door.wav", 1, { 1, 2.5f, -3 }, 0);
    ASSERT_NE(sound3d, nullptr);
    SndStop(sound3d, 250);
    HandleClose(sound3d);
    HandleClose(sound);

    const std::vector<std::string> expected = {
        "SndPlay(ui\\click.wav, 0x0)", "SndPlay(ui\\click.wav, 0x40)",
        "SndPlay3d(door.wav, 0x1, 1 2.5 -3, 0)", "SndStop(250)",
    };
    EXPECT_EQ(StandInTake(), expected);
}

TEST(Sound, CallLogKeepsTheNewestLinesAndCutsLongOnes) {
    StandInLogClear();
    for (unsigned i = 0; i < STANDIN_LOG_LINES + 3; ++i)
        StandInLog("call %u", i);
    ASSERT_EQ(StandInLogCount(), STANDIN_LOG_LINES);
    EXPECT_STREQ(StandInLogLine(0), "call 3");
    EXPECT_STREQ(StandInLogLine(STANDIN_LOG_LINES - 1), "call 258");
    EXPECT_EQ(StandInLogLine(STANDIN_LOG_LINES), nullptr);

    StandInLogClear();
    StandInLog("%s", std::string(2 * STANDIN_LINE_CHARS, 'x').c_str());
    EXPECT_EQ(std::string(StandInLogLine(0)), std::string(STANDIN_LINE_CHARS - 1, 'x'));
    StandInLogClear();
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdio>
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
        "SndPlay3d(door.wav, 0x1401, 1 2.5 -3, 0)", "SndStop(250)",
    };
    EXPECT_EQ(StandInTake(), expected);
}

// Positioned sounds never take the refused flags and always the added ones.
TEST(Sound, Play3dFlagRules) {
    const struct {
        unsigned given, played;
    } cases[] = {
        { 0x811, 0x1C11 },
        { 0x2801, 0x3C01 },
        { 0xF0000380, 0x1400 },
        { 0xFFFFFFFF, 0x0FFFFC7F },
    };
    for (const auto & c : cases) {
        StandInLogClear();
        HSound sound = SndPlay3d(L"a.wav", c.given, { 0, 0, 0 }, 1);
        char   line[64];
        snprintf(line, sizeof(line), "SndPlay3d(a.wav, 0x%x, 0 0 0, 1)", c.played);
        EXPECT_EQ(StandInTake(), std::vector<std::string>{ line }) << std::hex << c.given;
        HandleCloseSafe(sound);
    }
}

// A sound that has finished answers 0 to a move; volume is clamped.
TEST(Sound, PositionVolumeAndScriptVariables) {
    HSound sound = SndPlay3d(L"fire.wav", 0x811, { 1, 2, 3 }, 0);
    ASSERT_NE(sound, nullptr);
    StandInLogClear();
    EXPECT_EQ(1, SndSetPosition(sound, { 4, 5, 6 }));
    SndSetScriptVar(sound, 0x1234, -7);
    SndSetVolume(sound, 1.5f);
    SndSetVolume(sound, -1);
    SndStandInFinish(sound);
    EXPECT_EQ(0, SndSetPosition(sound, { 4, 5, 6 }));
    HandleClose(sound);
    const std::vector<std::string> expected = {
        "SndSetPosition(4 5 6)", "SndSetScriptVar(0x00001234, -7)", "SndSetVolume(1)", "SndSetVolume(0)",
        "SndSetPosition(4 5 6)",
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

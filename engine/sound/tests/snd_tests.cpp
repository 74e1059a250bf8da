#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/sound/snd.h"
#include "testing/qvtest.h"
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

// A stopped or finished sound is inactive and silent; while it plays its
// level is the scripted one, clamped.
TEST(Sound, LevelAndActivityFollowTheSound) {
    HSound voice = SndPlay3d(L"voice.wav", 0, { 0, 0, 0 }, 0);
    HSound other = SndPlay(L"other.wav", 0);
    ASSERT_TRUE(voice && other);
    EXPECT_TRUE(SndIsActive(voice));
    EXPECT_EQ(0.0f, SndGetLevel(voice));
    SndStandInSetLevel(voice, 0.4f);
    EXPECT_EQ(0.4f, SndGetLevel(voice));
    SndStandInSetLevel(voice, 3);
    EXPECT_EQ(1.0f, SndGetLevel(voice));
    SndStop(voice, 0);
    EXPECT_FALSE(SndIsActive(voice));
    EXPECT_EQ(0.0f, SndGetLevel(voice));
    SndStandInSetLevel(other, 0.5f);
    SndStandInFinish(other);
    EXPECT_FALSE(SndIsActive(other));
    EXPECT_EQ(0.0f, SndGetLevel(other));
    HandleClose(voice);
    HandleClose(other);
}

unsigned s_sndCallbackRuns[3];

void SndTestCallback (uint32_t key, uint32_t value) {
    ASSERT_LT(key, 3u);
    s_sndCallbackRuns[key] += value;
}

// Registering a key again replaces its callback's value; an unregistered key
// is no longer called; the music mode and type scales are kept and logged.
TEST(Sound, CallbacksMusicModeAndTypeScale) {
    SndRegisterCallback(SndTestCallback, 0, 1);
    SndRegisterCallback(SndTestCallback, 1, 10);
    SndRegisterCallback(SndTestCallback, 2, 100);
    SndRegisterCallback(SndTestCallback, 1, 20);
    SndUnregisterCallback(2);
    SndUnregisterCallback(7);
    SndStandInRunCallbacks();
    EXPECT_EQ(1u, s_sndCallbackRuns[0]);
    EXPECT_EQ(20u, s_sndCallbackRuns[1]);
    EXPECT_EQ(0u, s_sndCallbackRuns[2]);
    SndUnregisterCallback(0);
    SndUnregisterCallback(1);

    SndSetMusicMode(2, 0);
    EXPECT_EQ(2u, SndGetMusicMode());
    SndSetMusicMode(0, 0);
    StandInLogClear();
    SndSetTypeScale(SND_TYPE_MUSIC, 1.5f, 300);
    SndSetTypeScale(SND_TYPE_EFFECTS, 0.25f, 0);
    EXPECT_EQ(StandInTake(), (std::vector<std::string>{ "SndSetTypeScale(3, 1, 300)", "SndSetTypeScale(1, 0.25, 0)" }));
    EXPECT_ASSERT(SndSetTypeScale(SND_TYPES, 1, 0), "type < SND_TYPES");
}

}  // namespace

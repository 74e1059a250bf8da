#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sound/snd.h"
#include "testing/standintest.h"

namespace {

TEST(SoundOptions, QualityIsClampedAndResetRestoresTheDefaults) {
    const struct {
        int set;
        int read;
    } cases[] = { { 9, 4 }, { -1, 0 }, { 3, 3 }, { 0, 0 }, { 4, 4 } };
    for (const auto & c : cases) {
        SndSetQuality(c.set);
        EXPECT_EQ(SndGetQuality(), c.read) << c.set;
    }

    SndSetMasterVolume(0.5f);
    SndSetTypeVolume(SND_TYPE_MUSIC, 0.2f);
    SndSetTypeVolume(SND_TYPE_DIALOG, 3.0f);
    EXPECT_EQ(SndGetTypeVolume(SND_TYPE_DIALOG), 1.0f);
    SndSetPlayInBackground(true);
    SndSetEaxEnabled(true);
    SndSetHwAccel(true);
    SndSetForceStereo(true);

    SndResetOptions();
    EXPECT_EQ(SndGetQuality(), SND_QUALITY_DEFAULT);
    EXPECT_EQ(SndGetQuality(), 2);
    for (unsigned type = 0; type < SND_TYPES; ++type)
        EXPECT_EQ(SndGetTypeVolume(type), SND_TYPE_VOLUME_DEFAULT) << type;
    EXPECT_EQ(SndGetMasterVolume(), 0.5f);
    EXPECT_FALSE(SndGetPlayInBackground());
    EXPECT_FALSE(SndGetEaxEnabled());
    EXPECT_FALSE(SndGetHwAccel());
    EXPECT_FALSE(SndGetForceStereo());
    SndSetMasterVolume(1);
}

TEST(SoundOptions, DeviceDecidesWhatIsSupported) {
    // The least device: no hardware channels, no reverb, speaker mode 0.
    EXPECT_FALSE(SndIsHwAccelSupported());
    EXPECT_FALSE(SndIsEaxSupported());
    EXPECT_EQ(SndGetSpeakerMode(), 0u);
    EXPECT_EQ(SndArtistryGetStatus(), 0u);

    SndStandInSetDevice(15, 0, 2);
    EXPECT_FALSE(SndIsHwAccelSupported());
    EXPECT_EQ(SndGetSpeakerMode(), 2u);
    SndStandInSetDevice(16, 1, 0);
    EXPECT_TRUE(SndIsHwAccelSupported());
    EXPECT_TRUE(SndIsEaxSupported());
    SndStandInSetDevice(0, 0, 0);
}

TEST(SoundOptions, OnlyAChangedOutputOptionRestartsTheDevice) {
    SndInitialize(7);
    StandInLogClear();
    SndSetForceStereo(true);
    SndSetForceStereo(true);
    SndSetHwAccel(false);
    SndSetHwAccel(true);
    SndSetForceStereo(false);
    SndSetHwAccel(false);
    SndDestroy();
    SndSetHwAccel(true);
    SndSetHwAccel(false);
    const std::vector<std::string> expected = {
        "SndSetForceStereo(1)", "SndReinitialize()", "SndSetForceStereo(1)", "SndSetHwAccel(0)",
        "SndSetHwAccel(1)",     "SndReinitialize()", "SndSetForceStereo(0)", "SndReinitialize()",
        "SndSetHwAccel(0)",     "SndReinitialize()", "SndDestroy()",         "SndSetHwAccel(1)",
        "SndSetHwAccel(0)",
    };
    EXPECT_EQ(StandInTake(), expected);
}

TEST(SoundOptions, UiSoundsAreLoggedWithTheirFile) {
    StandInLogClear();
    // Both are play-and-forget.
    EXPECT_EQ(SndPlay(L"file-1c8a0", 0x2042), nullptr);
    EXPECT_EQ(SndPlay(L"file-1c8a1", 0x2062), nullptr);
    SndStopAll(500);
    SndSetMusicMode(4, 11);
    const std::vector<std::string> expected = {
        "SndPlay(file-1c8a0, 0x2042)", "SndPlay(file-1c8a1, 0x2062)", "SndStopAll(500)", "SndSetMusicMode(4, 11)",
    };
    EXPECT_EQ(StandInTake(), expected);
}

}  // namespace

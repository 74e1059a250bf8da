#include "engine/gr/grxform.h"
#include "engine/map/map.h"
#include "engine/map/sound/mapsound.h"
#include "engine/map/tests/mapblockstest.h"
#include "testing/qvtest.h"
#include "testing/standintest.h"

#include <string>

namespace {

class MapSoundTest : public MapBlocks {
protected:
    void TearDown () override {
        SndStandInRefuse(nullptr);
        StandInLogClear();
        MapBlocks::TearDown();
    }
    // The Sound block of the text's map with its names.
    MapSound * Sound (const std::string & text) {
        Map * map = Load(text);
        EXPECT_TRUE(map && map->sound);
        StandInLogClear();
        return map ? map->sound : nullptr;
    }
    static const MapSoundEntry * Entry (const MapSoundChannel & channel, int32_t key) {
        for (const MapSoundEntry & entry : channel.entries)
            if (entry.key == key)
                return &entry;
        return nullptr;
    }
    // The volume the sound layer was given for the channel's entry; -1 without
    // the entry or its sound.
    static float Heard (const MapSoundChannel & channel, int32_t key) {
        const MapSoundEntry * entry = Entry(channel, key);
        return entry && entry->sound ? SndStandInGetVolume(entry->sound) : -1;
    }
    static unsigned Count (const std::vector<std::string> & lines, const std::string & text) {
        unsigned count = 0;
        for (const std::string & line : lines)
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
};

const char DEFAULTS[] = "sound ambient=wind.wav music=theme.mp3\n";

TEST_F(MapSoundTest, WithNoSourceInRangeTheDefaultsPlayAtFullVolume) {
    MapSound * sound = Sound(std::string(DEFAULTS)
                             + "soundsource ambient=birds.wav music=song.mp3 x=10000 y=0 inner=100 middle=200 outer=300\n");
    ASSERT_TRUE(sound);
    MapSoundUpdate(sound, { 0, 0, -50 });
    const std::vector<std::string> lines = StandInTake();
    EXPECT_EQ(1u, Count(lines, "SndPlay(wind.wav, 0x0)"));
    EXPECT_EQ(1u, Count(lines, "SndPlay(theme.mp3, 0x3)"));
    EXPECT_EQ(0u, Count(lines, "birds.wav") + Count(lines, "song.mp3"));
    EXPECT_EQ(1.0f, Heard(sound->ambient, -1));
    EXPECT_EQ(1.0f, Heard(sound->music, -1));
}

TEST_F(MapSoundTest, AmbientSourcesMixScaledToOneWithoutTheDefault) {
    // Weights 0.8 and 0.7 at the listener's origin.
    MapSound * sound = Sound(std::string(DEFAULTS)
                             + "soundsource ambient=river.wav x=100 y=0 inner=50 middle=100 outer=200\n"
                               "soundsource ambient=birds.wav x=0 y=10 inner=2 middle=10 outer=18\n");
    ASSERT_TRUE(sound);
    MapSoundUpdate(sound, { 0, 0, 0 });
    EXPECT_FLOAT_EQ(0.8f, Entry(sound->ambient, 0)->volume);
    EXPECT_FLOAT_EQ(0.7f, Entry(sound->ambient, 1)->volume);
    EXPECT_NEAR(0.5333, Heard(sound->ambient, 0), 1e-3);
    EXPECT_NEAR(0.4667, Heard(sound->ambient, 1), 1e-3);
    EXPECT_EQ(nullptr, Entry(sound->ambient, -1));

    // Out of the second's range, the default fills up to 1 beside the first.
    MapSoundUpdate(sound, { 0, -30, 0 });
    EXPECT_EQ(nullptr, Entry(sound->ambient, 1));
    const float first = Entry(sound->ambient, 0)->volume;
    EXPECT_FLOAT_EQ(1 - first, Heard(sound->ambient, -1));
    EXPECT_FLOAT_EQ(first, Heard(sound->ambient, 0));
}

TEST_F(MapSoundTest, MusicOfTheNearestSourceWinsAndTheDefaultFadesInOutsideItsMiddle) {
    MapSound * sound = Sound(std::string(DEFAULTS)
                             + "soundsource music=song.mp3 x=0 y=0 inner=100 middle=200 outer=400\n");
    ASSERT_TRUE(sound);
    struct {
        float x;
        float song;
        float theme;
    } cases[] = {
        { 300, -1, 50000.0f / 120000 },  // between middle and outer
        { 150, 1 - 12500.0f / 30000, -1 },
        { 50, 1, -1 },
        { 500, -1, 1 },  // out of range
    };
    for (const auto & c : cases) {
        MapSoundUpdate(sound, { c.x, 0, 0 });
        EXPECT_NEAR(c.song, Heard(sound->music, 0), 1e-5) << c.x;
        EXPECT_NEAR(c.theme, Heard(sound->music, -1), 1e-5) << c.x;
    }

    // Three sources in their inner radii: the nearest wins, the later on a tie.
    sound = Sound("soundsource music=a.mp3 x=0 y=0 inner=100 middle=200 outer=400\n"
                  "soundsource music=b.mp3 x=20 y=0 inner=100 middle=200 outer=400\n"
                  "soundsource music=c.mp3 x=-20 y=0 inner=100 middle=200 outer=400\n");
    MapSoundUpdate(sound, { 5, 0, 0 });
    EXPECT_EQ(1u, sound->music.entries.Count());
    EXPECT_NE(nullptr, Entry(sound->music, 0));
    MapSoundUpdate(sound, { 10, 0, 0 });
    EXPECT_EQ(1u, sound->music.entries.Count());
    EXPECT_NE(nullptr, Entry(sound->music, 1));
}

TEST_F(MapSoundTest, ImportSkipsBadRadiiAndFailsOnANameOutsideTheList) {
    MapSound * sound = Sound("soundsource ambient=a.wav x=0 y=0 inner=0 middle=10 outer=20\n"
                             "soundsource ambient=a.wav x=0 y=0 inner=5 middle=30 outer=20\n"
                             "soundsource ambient=a.wav x=0 y=0 inner=5 middle=4 outer=20\n"
                             "soundsource ambient=b.wav x=0 y=0 inner=5 middle=5 outer=5\n");
    ASSERT_TRUE(sound);
    ASSERT_EQ(1u, sound->sources.Count());
    EXPECT_EQ(25.0f, sound->sources[0].outer2);
    EXPECT_EQ(nullptr, sound->defaults.ambient);

    TArray<uint8_t> bloated;
    ASSERT_TRUE(Bloat("sound ambient=x1.wav music=x2.wav\n", &bloated));
    const Bytes  block = Chunk(bloated, MAP_CHUNK_SOUND);
    const wchar_t both[] = L"x1.wav\0X2.WAV\0";
    const wchar_t one[]  = L"x1.wav\0";
    const unsigned names = MapSoundNameCount();
    MapSound * first  = MapSoundImport((unsigned) block.size(), block.data(), both);
    MapSound * second = MapSoundImport((unsigned) block.size(), block.data(), L"X1.WAV\0x2.wav\0");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->defaults.music, second->defaults.music) << "one interned copy, without case";
    EXPECT_EQ(names + 2, MapSoundNameCount());
    EXPECT_EQ(nullptr, MapSoundImport((unsigned) block.size(), block.data(), one));
    EXPECT_EQ(nullptr, MapSoundImport((unsigned) block.size(), block.data(), nullptr));
    for (unsigned cut = 0; cut < block.size(); ++cut)
        EXPECT_EQ(nullptr, MapSoundImport(cut, block.data(), both)) << cut;
    MapSoundDestroy(first);
    EXPECT_EQ(names + 2, MapSoundNameCount());
    MapSoundDestroy(second);
    EXPECT_EQ(names, MapSoundNameCount()) << "every name released, partial imports too";
    EXPECT_ASSERT(MapSoundNameRelease(L"never.wav"), "obj");
}

TEST_F(MapSoundTest, ASoundThatFailsIsNotRetriedWhileItsEntryLives) {
    MapSound * sound = Sound("soundsource ambient=broken.wav x=0 y=0 inner=10 middle=10 outer=20\n");
    ASSERT_TRUE(sound);
    SndStandInRefuse(L"BROKEN.wav");
    for (float x : { 0.0f, 5.0f, 15.0f })
        MapSoundUpdate(sound, { x, 0, 0 });
    EXPECT_EQ(1u, Count(StandInTake(), "SndPlay(broken.wav"));
    ASSERT_TRUE(Entry(sound->ambient, 0));
    EXPECT_EQ(1u, Entry(sound->ambient, 0)->failed);
    // Out of range the entry goes; back in range a new one tries again.
    MapSoundUpdate(sound, { 100, 0, 0 });
    EXPECT_EQ(nullptr, Entry(sound->ambient, 0));
    SndStandInRefuse(nullptr);
    MapSoundUpdate(sound, { 0, 0, 0 });
    EXPECT_EQ(1u, Count(StandInTake(), "SndPlay(broken.wav"));
    EXPECT_EQ(1.0f, Heard(sound->ambient, 0));
}

TEST_F(MapSoundTest, BeyondFourEntriesTheLoudestStayAndTheRestFadeOut) {
    // s0 to s3 around the origin, quieter in turn 500 units off; s4 and s5
    // there alone.
    MapSound * sound = Sound("soundsource ambient=s0.wav x=0 y=0 inner=1 middle=1 outer=1000\n"
                             "soundsource ambient=s1.wav x=0 y=0 inner=1 middle=1 outer=900\n"
                             "soundsource ambient=s2.wav x=0 y=0 inner=1 middle=1 outer=800\n"
                             "soundsource ambient=s3.wav x=0 y=0 inner=1 middle=1 outer=700\n"
                             "soundsource ambient=s4.wav x=500 y=0 inner=100 middle=100 outer=150\n"
                             "soundsource ambient=s5.wav x=500 y=0 inner=100 middle=100 outer=150\n");
    ASSERT_TRUE(sound);
    MapSoundUpdate(sound, { 0, 0, 0 });
    EXPECT_EQ(4u, Count(StandInTake(), "SndPlay("));
    MapSoundUpdate(sound, { 500, 0, 0 });
    const std::vector<std::string> lines = StandInTake();
    EXPECT_EQ(2u, Count(lines, "SndStop(1000)"));
    EXPECT_EQ(1u, Count(lines, "SndPlay(s4.wav"));
    EXPECT_EQ(1u, Count(lines, "SndPlay(s5.wav"));
    ASSERT_EQ(4u, sound->ambient.entries.Count());
    for (int32_t key : { 0, 1, 4, 5 })
        EXPECT_NE(nullptr, Entry(sound->ambient, key)) << key;
    // The four share one: 1 + 1 + 0.75 + 0.69.
    float sum = 0;
    for (const MapSoundEntry & entry : sound->ambient.entries)
        sum += SndStandInGetVolume(entry.sound);
    EXPECT_NEAR(1.0f, sum, 1e-5);
}

TEST_F(MapSoundTest, CinematicModeStopsTheMusicAndRestartsItAfterwards) {
    Create();
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, 1.2f, 40000, 1.0f, GR_PERSPECTIVE_VERTICAL);
    ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
    Map * current = MapGetCurrent();
    MapSoundDestroy(current->sound);
    current->sound = Sound(DEFAULTS);
    m_map->sound   = nullptr;  // the current map owns it now
    MathVec3 dir;
    MapUpdate(0, { 0, -100, -100 }, { 0, 0, 0 }, { 0, 0, -1 }, &dir);
    ASSERT_NE(nullptr, Entry(current->sound->music, -1));
    StandInLogClear();
    MapCinematicBegin();
    std::vector<std::string> lines = StandInTake();
    EXPECT_EQ(1u, Count(lines, "SndStop(500)"));
    EXPECT_EQ(0u, current->sound->music.entries.Count());
    EXPECT_EQ(1u, current->sound->ambient.entries.Count());
    MapUpdate(0, { 0, -100, -100 }, { 0, 0, 0 }, { 0, 0, -1 }, &dir);
    EXPECT_EQ(0u, Count(StandInTake(), "SndPlay(theme.mp3"));
    MapCinematicEnd();
    MapUpdate(0, { 0, -100, -100 }, { 0, 0, 0 }, { 0, 0, -1 }, &dir);
    lines = StandInTake();
    EXPECT_EQ(1u, Count(lines, "SndPlay(theme.mp3"));
    EXPECT_EQ(0u, Count(lines, "SndPlay(wind.wav")) << "the ambient sound played on";
    MapClose();
}

}  // namespace

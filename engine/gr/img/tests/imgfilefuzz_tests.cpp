#include "engine/gr/img/tests/imgfilefuzz.h"
#include "engine/gr/img/tests/imgfixture.h"
#include "testing/qvtest.h"

TEST(ImgFileFuzz, MutatedFilesFailCleanly) {
    std::vector<std::vector<uint8_t>> seeds = imgfuzz::Seeds();
    // Files of other programs, which take paths the library's own files do not.
    for (unsigned i = 0; i < g_imgFixtureCount; ++i) {
        const ImgFixture & f = g_imgFixtures[i];
        if (!std::strstr(f.name, ".rgba"))
            seeds.emplace_back(f.data, f.data + f.bytes);
    }
    ASSERT_GE(seeds.size(), 50u);
    ImgFuzzStats stats = ImgFuzzRun(seeds, 3000, 2024);
    EXPECT_GE(stats.files, 150000u);
    // The mutations leave many files readable, so the loaders ran too.
    EXPECT_GT(stats.accepted, stats.files / 10);
    EXPECT_GT(stats.loaded, stats.files / 20);
    RecordProperty("files", int(stats.files));
    RecordProperty("accepted", int(stats.accepted));
    RecordProperty("loaded", int(stats.loaded));
}

TEST(ImgFileFuzz, ProbesPromiseOnlyWhatAChainHolds) {
    // Whatever a probe accepts has dims and a level count that a chain can hold.
    std::vector<std::vector<uint8_t>> seeds = imgfuzz::Seeds();
    std::mt19937 random(99);
    unsigned broken = 0;
    for (const std::vector<uint8_t> & s : seeds) {
        for (unsigned m = 0; m < 60; ++m) {
            std::vector<uint8_t> file = imgfuzz::Mutate(s, random);
            for (const imgfuzz::Reader & r : imgfuzz::s_readers) {
                int format;
                Coord2u dims;
                unsigned levels;
                if (r.probe(file.data(), unsigned(file.size()), &format, &dims, &levels))
                    broken += !dims.x || !dims.y || !levels || levels > ImgCalcLevelCount(dims)
                            || format < 0 || format >= GR_FORMATS;
            }
        }
    }
    EXPECT_EQ(broken, 0u);
}

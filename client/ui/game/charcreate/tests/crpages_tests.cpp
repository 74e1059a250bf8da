// The creation pages' own rules: the picker grid and its arrow keys, the
// campaign choice, the profession carousel's size, the download list's
// layout and the body scale bits.

#include "client/ui/game/charcreate/crappearance_local.h"
#include "client/ui/game/charcreate/crdoll_local.h"
#include "client/char/charcli.h"
#include "testing/qvtest.h"

namespace {

TEST(CrPick, ArrowKeysWrapInsideTheGrid) {
    struct Case {
        unsigned index, count, key, want;
    } const cases[] = {
        { 0, 16, CR_KEY_RIGHT, 1 },   { 15, 16, CR_KEY_RIGHT, 0 },  { 0, 16, CR_KEY_LEFT, 15 },
        { 5, 16, CR_KEY_LEFT, 4 },    { 1, 16, CR_KEY_DOWN, 5 },    { 13, 16, CR_KEY_DOWN, 1 },
        { 6, 16, CR_KEY_UP, 2 },      { 2, 16, CR_KEY_UP, 14 },
        // A short last row: 10 choices leave 8 and 9 alone in the third row.
        { 5, 10, CR_KEY_DOWN, 9 },    { 6, 10, CR_KEY_DOWN, 2 },    { 9, 10, CR_KEY_DOWN, 1 },
        { 1, 10, CR_KEY_UP, 9 },      { 3, 10, CR_KEY_UP, 7 },      { 9, 10, CR_KEY_RIGHT, 0 },
        { 0, 10, CR_KEY_LEFT, 9 },
        // One row, one choice.
        { 2, 3, CR_KEY_UP, 2 },       { 2, 3, CR_KEY_DOWN, 2 },     { 0, 1, CR_KEY_RIGHT, 0 },
        { 0, 1, CR_KEY_UP, 0 },
    };
    for (const Case & c : cases)
        EXPECT_EQ(c.want, CrPickMove(c.index, c.count, c.key)) << c.index << " of " << c.count << " key " << c.key;
}

TEST(CrPick, EveryMoveStaysInsideTheCount) {
    for (unsigned count = 1; count <= CR_PICK_CELLS; ++count)
        for (unsigned index = 0; index < count; ++index)
            for (unsigned key = CR_KEY_DOWN; key <= CR_KEY_UP; ++key)
                ASSERT_LT(CrPickMove(index, count, key), count) << index << " of " << count << " key " << key;
}

TEST(CrPick, CellsFillRowsOfFourFromTheTop) {
    const float height = CrPickHeight(10);
    EXPECT_FLOAT_EQ(3 * 73 + 27, height);
    EXPECT_FLOAT_EQ(73 + 27, CrPickHeight(4));
    EXPECT_FLOAT_EQ(27, CrPickHeight(0));
    const MathVec2 first = CrPickCellPos(0, height);
    EXPECT_FLOAT_EQ(8, first.x);
    EXPECT_FLOAT_EQ(height - 73 - 23, first.y);
    const MathVec2 sixth = CrPickCellPos(5, height);
    EXPECT_FLOAT_EQ(73 + 8, sixth.x);
    EXPECT_FLOAT_EQ(height - 2 * 73 - 23, sixth.y);
}

TEST(CrChapter, TheLastAvailableCampaignIsSelected) {
    struct Case {
        uint32_t mask;
        unsigned want;
    } const cases[] = {
        { 0x0, 0 }, { 0x1, 0 }, { 0x2, 0 }, { 0x4, 1 }, { 0x6, 1 }, { 0xe, 2 }, { 0xa, 2 }, { 0x30, 0 },
    };
    for (const Case & c : cases)
        EXPECT_EQ(c.want, CrChapterSelection(c.mask)) << std::hex << c.mask;
    EXPECT_TRUE(CrChapterAvailable(0x4, 2));
    EXPECT_FALSE(CrChapterAvailable(0x4, 1));
}

TEST(CrProfession, TheFirstCampaignShowsEightPositions) {
    EXPECT_EQ(8u, CrProfessionPositions(1));
    EXPECT_EQ(10u, CrProfessionPositions(2));
    EXPECT_EQ(10u, CrProfessionPositions(3));
}

TEST(CrDownload, SlotsWithoutAPictureAreNotListed) {
    const unsigned want[] = { 8, 8, 2, 3, 4, 5, 6, 2, 2, 8, 8 };
    for (unsigned slot = 0; slot < 11; ++slot)
        EXPECT_EQ(want[slot], CrDownloadImage(slot)) << slot;
}

TEST(CrDownload, EntriesSlideFromWhereTheyAreToTheirPlace) {
    TArray<CrDownloadEntry> entries;
    entries.Add({ 0, 0, 0, 2 });
    CrDownloadLayout(100, &entries);
    EXPECT_FLOAT_EQ(104, entries[0].to);
    entries[0].progress = 1;
    entries.Add({ 0, 0, 0, 3 });
    CrDownloadLayout(100, &entries);
    EXPECT_FLOAT_EQ(104, entries[0].from) << "starts where it stands";
    EXPECT_FLOAT_EQ(104, entries[0].to);
    EXPECT_FLOAT_EQ(132, entries[1].to);
    EXPECT_FLOAT_EQ(0, entries[1].progress);

    entries[1].progress = 0.5f;
    entries.DeleteOrdered(0);
    CrDownloadLayout(100, &entries);
    EXPECT_FLOAT_EQ(66, entries[0].from) << "halfway from 0 to 132";
    EXPECT_FLOAT_EQ(104, entries[0].to);
    entries[0].progress = 0.25f;
    EXPECT_FLOAT_EQ(66 + (104 - 66) * 0.25f, CrDownloadEntryX(entries[0]));
}

TEST(CrBodyScale, FourBitsReadAsMinusEightToSeven) {
    for (int scale = -8; scale <= 7; ++scale) {
        const uint32_t packed = CharCliAppearanceSlotPack(CHAR_APPEARANCE_BODY_SCALE, (uint32_t) scale);
        EXPECT_EQ(scale, CrBodyScaleOf(packed | 0x1 | 0xffffffe0u)) << "other properties set around it";
    }
}

} // namespace

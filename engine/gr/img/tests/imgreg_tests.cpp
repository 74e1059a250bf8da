#include "testing/qvtest.h"
#include "engine/gr/img/img.h"
#include "engine/gr/img/imgreg.h"

#include <memory>
#include <vector>

namespace {

// What start-up leaves in each kind's table of this test executable, which
// links the library as the program does. A kind's row changes when its
// routines land; the counts the program ends with are in the comments.
struct KindExpectation {
    GrConverterKind kind;
    const char *    name;
    unsigned        count;
    unsigned        slots;
};

const KindExpectation s_startupTables[] = {
    { GR_CONVERTER_VERTEX_PACKER, "vertex packers",          0, 8 },   // 8 registered by the graphics core
    { GR_CONVERTER_FVF,           "vertex-format converters", 0, 8 },  // 44, 128 slots, graphics core
    { GR_CONVERTER_FONT,          "font converters",         0, 8 },   // 16, 64 slots, font library
    { GR_CONVERTER_BLT,           "blitters",                156, 1024 },
    { GR_CONVERTER_ADJUST,        "colour adjusters",        17, 8 },
    { GR_CONVERTER_FLIP,          "flips",                   24, 64 },
    { GR_CONVERTER_SHRINK,        "mip shrinkers",           19, 8 },
    { GR_CONVERTER_UNPACK,        "unpackers",               4, 8 },
};

class CTestReg : public GrConverterReg {
public:
    CTestReg (GrConverterTable * table, GrConverterKind kind, unsigned key1, unsigned key2 = 0, unsigned key3 = 0)
    : GrConverterReg(table, kind, key1, key2, key3) {}
};

unsigned SlotLength (const GrConverterTable & table, unsigned slot) {
    unsigned length = 0;
    for (GrConverterReg * reg = table.SlotList(slot).Head(); reg; reg = table.SlotList(slot).Next(reg))
        ++length;
    return length;
}

} // namespace

TEST(ImgReg, StartupFillsEachKindsTable) {
    static_assert(std::size(s_startupTables) == GR_CONVERTER_KINDS);
    for (const KindExpectation & e : s_startupTables) {
        const GrConverterTable & table = GrConverterTableGet(e.kind);
        EXPECT_EQ(GrConverterCount(table), e.count) << e.name;
        EXPECT_EQ(table.SlotCount(), e.slots) << e.name;
        // Every object is found by its own keys (the first of duplicates).
        for (GrConverterReg * reg = table.Head(); reg; reg = table.Next(reg)) {
            GrConverterReg * found = GrConverterFind(e.kind, reg->Key(0), reg->Key(1), reg->Key(2));
            ASSERT_NE(found, nullptr) << e.name;
            EXPECT_EQ(found->Key(0), reg->Key(0));
            EXPECT_EQ(found->Key(1), reg->Key(1));
            EXPECT_EQ(found->Key(2), reg->Key(2));
        }
    }
}

TEST(ImgReg, HashValuesOfTheKinds) {
    struct Case {
        GrConverterKind kind;
        unsigned        keys[3];
        uint32_t        hash;
    };
    const Case cases[] = {
        { GR_CONVERTER_VERTEX_PACKER, { 3, 0, 0 },          3 },
        { GR_CONVERTER_VERTEX_PACKER, { 3, 1, 0 },          6 },
        { GR_CONVERTER_FVF,           { 0x105, 0x107, 1 },  (0x107u << 1) ^ (0x105u >> 4) ^ 1 ^ 0x105 },
        { GR_CONVERTER_FONT,          { 4, 3, 0 },          (3 << 2) ^ 4 },
        { GR_CONVERTER_BLT,           { 0, 19, 0 },         1216 },
        { GR_CONVERTER_BLT,           { 8, 18, 0 },         1216 },
        { GR_CONVERTER_BLT,           { 5, 0, 1 },          (((0 << 3) | 5) << 3) | 1 },
        { GR_CONVERTER_ADJUST,        { 7, 0, 0 },          7 },
        { GR_CONVERTER_FLIP,          { 32, 1, 1 },         2 ^ (32 << 2) ^ 5 },
        { GR_CONVERTER_FLIP,          { 24, 1, 0 },         1 ^ (24 << 2) ^ 4 },
        { GR_CONVERTER_FLIP,          { 3, 0, 1 },          1 ^ (3 << 2) },
        { GR_CONVERTER_SHRINK,        { 19, 0, 0 },         19 },
        { GR_CONVERTER_UNPACK,        { 12, 1, 0 },         24 },
        { GR_CONVERTER_UNPACK,        { 12, 0, 0 },         12 },
    };
    for (const Case & c : cases)
        EXPECT_EQ(GrConverterHash(c.kind, c.keys[0], c.keys[1], c.keys[2]), c.hash) << c.kind;
}

TEST(ImgReg, LookupComparesEveryKeyNotJustTheHash) {
    GrConverterPrivateTable table;
    CTestReg dxt5ToArgb(&table, GR_CONVERTER_BLT, GR_FORMAT_ARGB_8888, GR_FORMAT_DXT5, 0);
    EXPECT_EQ(GrConverterFind(table, GR_CONVERTER_BLT, GR_FORMAT_ARGB_8888, GR_FORMAT_DXT5, 0), &dxt5ToArgb);
    // Same hash value, other keys.
    EXPECT_EQ(GrConverterFind(table, GR_CONVERTER_BLT, GR_FORMAT_AL_88, GR_FORMAT_DXT4, 0), nullptr);
    EXPECT_EQ(GrConverterFind(table, GR_CONVERTER_BLT, GR_FORMAT_ARGB_8888, GR_FORMAT_DXT5, 1), nullptr);
}

TEST(ImgReg, FirstRegisteredOfDuplicatesIsFound) {
    GrConverterPrivateTable table;
    CTestReg first(&table, GR_CONVERTER_FONT, 4, 3);
    CTestReg second(&table, GR_CONVERTER_FONT, 4, 3);
    EXPECT_EQ(GrConverterFind(table, GR_CONVERTER_FONT, 4, 3), &first);
    EXPECT_EQ(GrConverterCount(table), 2u);
}

TEST(ImgReg, FullSlotDoublesTheTableUpToItsLimit) {
    GrConverterPrivateTable table;
    EXPECT_EQ(table.SlotCount(), 8u);
    // One hash value for all: every object joins the same slot at any size.
    std::vector<std::unique_ptr<CTestReg>> regs;
    for (unsigned i = 0; i < 4; ++i)
        regs.push_back(std::make_unique<CTestReg>(&table, GR_CONVERTER_ADJUST, 5));
    EXPECT_EQ(table.SlotCount(), 8u);
    regs.push_back(std::make_unique<CTestReg>(&table, GR_CONVERTER_ADJUST, 5));
    EXPECT_EQ(table.SlotCount(), 16u);
    EXPECT_EQ(SlotLength(table, 5), 5u);
    for (unsigned i = 0; i < 40; ++i)
        regs.push_back(std::make_unique<CTestReg>(&table, GR_CONVERTER_ADJUST, 5));
    EXPECT_EQ(table.SlotCount(), 1024u);
    EXPECT_EQ(SlotLength(table, 5), 45u);
    EXPECT_EQ(GrConverterFind(table, GR_CONVERTER_ADJUST, 5), regs[0].get());

    // Spread keys are re-linked into their own slots by the doubling.
    GrConverterPrivateTable spread;
    std::vector<std::unique_ptr<CTestReg>> many;
    for (unsigned format = 0; format < 200; ++format)
        many.push_back(std::make_unique<CTestReg>(&spread, GR_CONVERTER_BLT, format % 8, format / 8, format & 1));
    for (unsigned format = 0; format < 200; ++format)
        ASSERT_EQ(GrConverterFind(spread, GR_CONVERTER_BLT, format % 8, format / 8, format & 1), many[format].get());
}

TEST(ImgReg, DestroyedObjectLeavesItsTable) {
    GrConverterPrivateTable table;
    CTestReg kept(&table, GR_CONVERTER_UNPACK, 12, 1);
    {
        CTestReg gone(&table, GR_CONVERTER_UNPACK, 12, 0);
        EXPECT_EQ(GrConverterFind(table, GR_CONVERTER_UNPACK, 12, 0), &gone);
    }
    EXPECT_EQ(GrConverterFind(table, GR_CONVERTER_UNPACK, 12, 0), nullptr);
    EXPECT_EQ(GrConverterFind(table, GR_CONVERTER_UNPACK, 12, 1), &kept);
    EXPECT_EQ(GrConverterCount(table), 1u);
}

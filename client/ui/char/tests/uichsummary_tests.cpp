// The character summary: the golden version-6 vectors (also checked by
// uichsummaryref.py with an independent reader) in both directions, the short
// and broken forms, what a failed parse keeps, and when Set reports a change.

#include "client/ui/char/uichsummary.h"

#include "client/char/chardata.h"
#include "testing/qvtest.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char s_uiChSumGolden[] =
#include "data/uichsummary_golden.inc"
    ;

std::vector<uint8_t> UiChSumHex (const std::string & hex) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back((uint8_t) strtoul(hex.substr(i, 2).c_str(), nullptr, 16));
    return bytes;
}

struct UiChSumGolden {
    std::vector<uint8_t> bytes;
    UiCharSummary        fields;
};

std::vector<UiChSumGolden> UiChSumLoadGolden () {
    std::vector<UiChSumGolden> vectors;
    std::istringstream         lines(s_uiChSumGolden);
    std::string                line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string        bytes, mapId, mapExtra, appearance, location, chapter, level, pvp, secondary, costume;
        fields >> bytes >> mapId >> mapExtra >> appearance >> location >> chapter >> level >> pvp >> secondary >>
            costume;
        UiChSumGolden vector;
        vector.bytes         = UiChSumHex(bytes);
        UiCharSummary & want = vector.fields;
        auto number          = [](const std::string & text) { return (uint32_t) strtoul(text.c_str(), nullptr, 0); };
        want.mapId               = number(mapId);
        want.mapExtra            = number(mapExtra);
        want.appearance          = number(appearance);
        const std::vector<uint8_t> loc = UiChSumHex(location);
        memcpy(want.location, loc.data(), sizeof(want.location));
        want.chapter             = number(chapter);
        want.level               = number(level);
        want.isPvp               = number(pvp);
        want.secondaryProfession = number(secondary);
        want.showCostume         = number(costume);
        std::string item;
        while (fields >> item) {
            UiCharSummaryItem entry;
            sscanf(item.c_str(), "%u:%u:%u", &entry.id, &entry.colour, &entry.flags);
            want.items.Add(entry);
        }
        vectors.push_back(std::move(vector));
    }
    return vectors;
}

void UiChSumExpectFields (const UiCharSummary & want, const UiCharSummary & got) {
    EXPECT_EQ(want.appearance, got.appearance);
    EXPECT_EQ(want.chapter, got.chapter);
    EXPECT_EQ(0, memcmp(want.location, got.location, sizeof(want.location)));
    EXPECT_EQ(want.level, got.level);
    EXPECT_EQ(want.mapId, got.mapId);
    EXPECT_EQ(want.mapExtra, got.mapExtra);
    EXPECT_EQ(want.isPvp, got.isPvp);
    EXPECT_EQ(want.secondaryProfession, got.secondaryProfession);
    EXPECT_EQ(want.showCostume, got.showCostume);
    ASSERT_EQ(want.items.Count(), got.items.Count());
    for (unsigned i = 0; i < want.items.Count(); ++i) {
        EXPECT_EQ(want.items[i].id, got.items[i].id) << i;
        EXPECT_EQ(want.items[i].colour, got.items[i].colour) << i;
        EXPECT_EQ(want.items[i].flags, got.items[i].flags) << i;
    }
}

std::vector<uint8_t> UiChSumWrite (const UiCharSummary & summary) {
    TArray<uint8_t> out;
    summary.Write(&out);
    return std::vector<uint8_t>(out.Ptr(), out.Ptr() + out.Count());
}

// A summary that differs from the defaults in every field.
UiCharSummary UiChSumFilled () {
    UiCharSummary summary;
    summary.appearance          = 0xCAFE1234;
    summary.chapter             = 4;
    summary.location[3]         = 9;
    summary.level               = 17;
    summary.mapId               = 55;
    summary.mapExtra            = 0x11223344;
    summary.isPvp               = 1;
    summary.secondaryProfession = 6;
    summary.showCostume         = 1;
    summary.items.Add({ 7, 8, 9 });
    return summary;
}

TEST(UiCharSummary, GoldenVectorsRoundTrip) {
    const std::vector<UiChSumGolden> vectors = UiChSumLoadGolden();
    ASSERT_EQ(3u, vectors.size());
    for (const UiChSumGolden & golden : vectors) {
        SCOPED_TRACE(golden.fields.appearance);
        EXPECT_EQ(37 + 5 * golden.fields.items.Count(), golden.bytes.size());
        EXPECT_EQ(golden.bytes, UiChSumWrite(golden.fields));
        UiCharSummary parsed = UiChSumFilled();
        uint32_t      error  = 0xFFFF;
        ASSERT_TRUE(parsed.Parse((unsigned) golden.bytes.size(), golden.bytes.data(), &error));
        EXPECT_EQ(0u, error);
        UiChSumExpectFields(golden.fields, parsed);
    }
}

TEST(UiCharSummary, WriteMasksFieldsToTheirWidths) {
    UiCharSummary summary;
    summary.chapter             = 0x1F;  // one bit too wide
    summary.level               = 0x3F;
    summary.isPvp               = 3;
    summary.secondaryProfession = 0x1F;
    summary.showCostume         = 3;
    summary.mapId               = 0x12345;
    summary.items.Add({ 0x10002, 0x30004, 0x105 });
    const std::vector<uint8_t> bytes = UiChSumWrite(summary);
    ASSERT_EQ(42u, bytes.size());
    EXPECT_EQ(0x2345u, bytes[2] | bytes[3] << 8 | 0u);
    EXPECT_EQ(0x7FFFu, bytes[28] | bytes[29] << 8 | (uint32_t) bytes[30] << 16 | (uint32_t) bytes[31] << 24);
    EXPECT_EQ((std::vector<uint8_t>{ 2, 0, 4, 0, 5 }), std::vector<uint8_t>(bytes.begin() + 37, bytes.end()));
}

TEST(UiCharSummary, ShortFormsKeepOnlyTheAppearance) {
    const uint8_t appearanceOnly[8] = { 0x78, 0x56, 0x34, 0x12, 0xAA, 0xBB, 0xCC, 0xDD };
    UiCharSummary summary;
    ASSERT_TRUE(summary.Parse(sizeof(appearanceOnly), appearanceOnly, nullptr));
    UiCharSummary want;
    want.appearance = 0x12345678;
    UiChSumExpectFields(want, summary);

    summary.mapId       = 3;
    summary.location[0] = 1;
    const uint8_t empty = 0;
    ASSERT_TRUE(summary.Parse(1, &empty, nullptr));
    UiChSumExpectFields(UiCharSummary(), summary);
    EXPECT_FALSE(summary.HasLocation());

    const uint8_t notEmpty = 1;
    EXPECT_FALSE(summary.Parse(1, &notEmpty, nullptr));
}

TEST(UiCharSummary, FailedParseResetsLookButKeepsItemsAndFlags) {
    const std::vector<uint8_t> golden = UiChSumLoadGolden()[1].bytes;
    std::vector<uint8_t>       sixItems(golden);
    sixItems[32] = 6;
    sixItems.insert(sixItems.end(), { 1, 0, 2, 0, 3 });
    std::vector<uint8_t> version2(golden);
    version2[0] = 2;
    std::vector<uint8_t> version7(golden);
    version7[0] = 7;
    const std::vector<uint8_t> truncated(golden.begin(), golden.end() - 1);
    const struct {
        const char *                 name;
        const std::vector<uint8_t> & bytes;
    } cases[] = {
        { "six items", sixItems }, { "version 2", version2 }, { "version 7", version7 }, { "truncated", truncated },
    };
    for (const auto & test : cases) {
        SCOPED_TRACE(test.name);
        UiCharSummary summary = UiChSumFilled();
        uint32_t      error   = 0xFFFF;
        EXPECT_FALSE(summary.Parse((unsigned) test.bytes.size(), test.bytes.data(), &error));
        EXPECT_EQ(0u, error);
        UiCharSummary want = UiChSumFilled();
        want.appearance          = 0;
        want.chapter             = 1;
        memset(want.location, 0, sizeof(want.location));
        want.level               = 0;
        want.mapId               = 0;
        want.mapExtra            = UI_CHAR_SUMMARY_MAP_EXTRA;
        want.secondaryProfession = 0;
        UiChSumExpectFields(want, summary);
    }
}

TEST(UiCharSummary, OlderVersionIsRaised) {
    // Version 5: four-byte items, the rest as version 6.
    std::vector<uint8_t> v5 = UiChSumLoadGolden()[2].bytes;
    v5[0]                   = 5;
    v5.resize(37);
    v5.insert(v5.end(), { 0x34, 0x12, 0, 0, 0x0F, 0x0F, 9, 9 });
    UiCharSummary summary;
    ASSERT_TRUE(summary.Parse((unsigned) v5.size(), v5.data(), nullptr));
    ASSERT_EQ(2u, summary.items.Count());
    EXPECT_EQ(0x0F0Fu, summary.items[1].id);
    EXPECT_EQ(0x0909u, summary.items[1].colour);
    EXPECT_EQ(0u, summary.items[1].flags);
    EXPECT_EQ(20u, summary.level);
}

struct UiChSumSetArgs {
    bool     pvp            = false;
    bool     updateLocation = true;
    uint32_t mapId          = 1;
    uint32_t mapExtra       = 0x55;
    uint8_t  location[UI_CHAR_SUMMARY_LOCATION_BYTES] = {};
    uint32_t appearance = 0x1000;
    uint32_t chapter    = 1;
    unsigned count      = 2;
    uint32_t ids[2]     = { 10, 11 };
    uint32_t colours[2] = { 20, 21 };
    uint32_t flags[2]   = { 30, 31 };
    uint32_t secondary  = 2;
    uint32_t level      = 12;
    bool     costume    = false;

    bool Apply (UiCharSummary * summary) const {
        return summary->Set(pvp, updateLocation, mapId, mapExtra, location, appearance, chapter, count, ids, colours,
                            flags, secondary, level, costume);
    }
};

TEST(UiCharSummary, SetReportsChangesOnly) {
    UiCharSummary  summary;
    UiChSumSetArgs args;
    EXPECT_TRUE(args.Apply(&summary));
    EXPECT_FALSE(args.Apply(&summary));
    args.costume = true;
    EXPECT_FALSE(args.Apply(&summary));
    EXPECT_EQ(0u, summary.showCostume);

    // Each field on its own is a change.
    const struct {
        const char * name;
        void (*change)(UiChSumSetArgs *);
    } changes[] = {
        { "pvp", [](UiChSumSetArgs * a) { a->pvp = true; } },
        { "appearance", [](UiChSumSetArgs * a) { a->appearance ^= 1; } },
        { "level", [](UiChSumSetArgs * a) { a->level = 13; } },
        { "chapter", [](UiChSumSetArgs * a) { a->chapter = 2; } },
        { "secondary", [](UiChSumSetArgs * a) { a->secondary = 3; } },
        { "map", [](UiChSumSetArgs * a) { a->mapId = 2; } },
        { "map extra", [](UiChSumSetArgs * a) { a->mapExtra = 0; } },
        { "location", [](UiChSumSetArgs * a) { a->location[15] = 1; } },
        { "count", [](UiChSumSetArgs * a) { a->count = 1; } },
        { "item colour", [](UiChSumSetArgs * a) { a->colours[1] = 0; } },
        { "item flags", [](UiChSumSetArgs * a) { a->flags[0] = 0; } },
    };
    for (const auto & change : changes) {
        SCOPED_TRACE(change.name);
        UiCharSummary  copy;
        UiChSumSetArgs base;
        ASSERT_TRUE(base.Apply(&copy));
        UiChSumSetArgs changed = base;
        change.change(&changed);
        EXPECT_TRUE(changed.Apply(&copy));
        EXPECT_FALSE(changed.Apply(&copy));
    }

    // Without the update flag the location is neither compared nor taken.
    UiChSumSetArgs moved;
    moved.updateLocation = false;
    moved.mapId          = 40;
    EXPECT_FALSE(moved.Apply(&summary));
    moved.level   = 14;
    moved.costume = true;
    EXPECT_TRUE(moved.Apply(&summary));
    EXPECT_EQ(1u, summary.mapId);
    EXPECT_EQ(14u, summary.level);
    EXPECT_EQ(1u, summary.showCostume);
}

TEST(UiCharSummary, SetKeepsLocationOnMapsThatAskForIt) {
    UiCharSummary  summary;
    UiChSumSetArgs args;
    args.location[0] = 7;
    ASSERT_TRUE(args.Apply(&summary));
    ASSERT_TRUE(summary.HasLocation());

    constexpr uint32_t UICHSUMTEST_KEEPS_LOCATION_MAP = 650;  // mission row flag 0x400
    UiChSumSetArgs keep;
    keep.mapId    = UICHSUMTEST_KEEPS_LOCATION_MAP;
    keep.mapExtra = 9;
    keep.level    = 20;
    EXPECT_TRUE(keep.Apply(&summary));
    EXPECT_EQ(20u, summary.level);
    EXPECT_EQ(1u, summary.mapId);
    EXPECT_EQ(0x55u, summary.mapExtra);
    EXPECT_TRUE(summary.HasLocation());

    // A map id past the mission table is taken without a look-up.
    UiChSumSetArgs beyond;
    beyond.mapId = 900;
    EXPECT_TRUE(beyond.Apply(&summary));
    EXPECT_EQ(900u, summary.mapId);
    EXPECT_FALSE(summary.HasLocation());
}

TEST(UiCharSummary, PvpCharacterOfChapterOneHasNoChapter) {
    UiCharSummary  summary;
    UiChSumSetArgs args;
    args.pvp = true;
    EXPECT_TRUE(args.Apply(&summary));
    EXPECT_EQ(0u, summary.chapter);
    EXPECT_FALSE(args.Apply(&summary));
    args.chapter = 3;
    EXPECT_TRUE(args.Apply(&summary));
    EXPECT_EQ(3u, summary.chapter);
}

TEST(UiCharSummary, ItemsAndProfession) {
    UiCharSummary summary = UiChSumFilled();
    summary.appearance    = 7u << 20;  // appearance slot 3
    uint32_t id, colour, flags;
    EXPECT_TRUE(summary.GetItem(0, &id, &colour, &flags));
    EXPECT_EQ((std::vector<uint32_t>{ 7, 8, 9 }), (std::vector<uint32_t>{ id, colour, flags }));
    EXPECT_FALSE(summary.GetItem(1, &id, &colour, &flags));
    EXPECT_EQ((std::vector<uint32_t>{ 0, 0, 0 }), (std::vector<uint32_t>{ id, colour, flags }));
    EXPECT_EQ(CharDataAppearanceSlotUnpack(CHAR_APPEARANCE_PROFESSION, summary.appearance),
              summary.GetPrimaryProfession());
    EXPECT_NE(0u, summary.GetPrimaryProfession());
}

} // namespace

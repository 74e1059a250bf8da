// The world's kept accounts: what one run writes the next one reads, and a
// damaged file is refused as a whole.

#include "testing/world/win32/tests/worldtest.h"
#include "testing/qvtest.h"
#include "testing/world/world.h"
#include "testing/world/worldkeep.h"
#include "testing/world/worldput.h"

#include "base/rtl/crc.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

std::vector<WorldKeptAccount> WorldKeepSample () {
    WorldKeptAccount demo;
    demo.email          = L"demo@example.com";
    demo.licenceVersion = 17;
    demo.accountData    = { 0xDA, 0x7A, 0x01 };
    WorldCharacter ayla = { L"Ayla Demo", {}, { 6, 0, 0x5A, 0x11, 0x22, 0x33 } };
    WorldCharacter brin = { L"Brin Demo", {}, {} };
    for (uint8_t b = 0; b < 16; ++b) {
        ayla.id[b] = (uint8_t) (0xC0 + b);
        brin.id[b] = (uint8_t) (0xD0 + b);
    }
    demo.characters = { ayla, brin };
    WorldKeptAccount second;
    second.email = L"second@example.com";
    return { demo, second };
}

// Bytes with their checksum made good again, as a writer of the wrong
// counts would leave them.
std::vector<uint8_t> WorldKeepResealed (std::vector<uint8_t> bytes) {
    bytes.resize(bytes.size() - 4);
    const uint32_t crc = CrcCompute(0, bytes.data(), bytes.size());
    WorldPutU32(&bytes, crc);
    return bytes;
}

} // namespace

TEST(WorldKeep, WhatIsWrittenReadsBackFieldForField) {
    const std::vector<WorldKeptAccount> sample = WorldKeepSample();
    std::vector<WorldKeptAccount>       read;
    ASSERT_TRUE(WorldKeepDecode(WorldKeepEncode(sample), &read));
    ASSERT_EQ(read.size(), sample.size());
    for (size_t a = 0; a < sample.size(); ++a) {
        EXPECT_EQ(read[a].email, sample[a].email);
        EXPECT_EQ(read[a].licenceVersion, sample[a].licenceVersion);
        EXPECT_EQ(read[a].accountData, sample[a].accountData);
        ASSERT_EQ(read[a].characters.size(), sample[a].characters.size());
        for (size_t c = 0; c < sample[a].characters.size(); ++c) {
            EXPECT_EQ(read[a].characters[c].name, sample[a].characters[c].name);
            EXPECT_EQ(memcmp(read[a].characters[c].id, sample[a].characters[c].id, 16), 0);
            EXPECT_EQ(read[a].characters[c].summary, sample[a].characters[c].summary);
        }
    }
}

// Each damage leaves the accounts as they were: nothing of a bad file is taken.
TEST(WorldKeep, ADamagedFileIsRefusedWhole) {
    const std::vector<uint8_t> good = WorldKeepEncode(WorldKeepSample());
    // The first account's character count sits after the magic, version,
    // account count, the e-mail (2 + 2 * 16 bytes) and the licence word.
    constexpr size_t CHARACTERS_AT = 4 + 4 + 4 + 2 + 2 * 16 + 4;
    ASSERT_EQ(good[CHARACTERS_AT], 2u);
    auto with = [&] (size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[at]                  = value;
        return bytes;
    };
    const struct {
        const char *         what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        { "empty", {} },
        { "cut short", std::vector<uint8_t>(good.begin(), good.end() - 9) },
        { "a flipped byte", with(good.size() / 2, good[good.size() / 2] ^ 0x10) },
        { "another format", WorldKeepResealed(with(0, 'X')) },
        { "a later version", WorldKeepResealed(with(4, 2)) },
        { "too many accounts", WorldKeepResealed(with(8, WORLD_KEEP_ACCOUNTS_MAX + 1)) },
        { "more characters than written", WorldKeepResealed(with(CHARACTERS_AT, 3)) },
        { "fewer characters than written", WorldKeepResealed(with(CHARACTERS_AT, 1)) },
        { "a huge character count", WorldKeepResealed(with(CHARACTERS_AT + 3, 0x80)) },
    };
    for (const auto & c : cases) {
        std::vector<WorldKeptAccount> accounts = { WorldKeptAccount{ L"untouched" } };
        EXPECT_FALSE(WorldKeepDecode(c.bytes, &accounts)) << c.what;
        ASSERT_EQ(accounts.size(), 1u) << c.what;
        EXPECT_EQ(accounts[0].email, L"untouched") << c.what;
    }
}

// The world started over a damaged kept file says so, runs, and writes the
// configuration's accounts in its place.
TEST(WorldKeep, TheWorldReplacesADamagedFileWithTheDefaults) {
    const std::wstring folder = WorldTestMakeFolder("KeepDamaged");
    ASSERT_EQ(WorldTestBuildContent(folder), 0u);
    const std::wstring keptPath = folder + L"world.kept";
    {
        std::ofstream damaged(std::filesystem::path(keptPath), std::ios::binary);
        damaged << "QVWK not a kept file";
    }
    CWorldTestProcess world;
    unsigned          port = 0, portalPort = 0;
    ASSERT_TRUE(WorldTestStartWorld(world, folder, L"world.log", &port, &portalPort));
    const std::vector<std::string> transcript = WorldTestLines(folder + L"world.log");
    const char                     said[] = "world: the kept accounts world.kept are damaged; the defaults replace them";
    EXPECT_NE(std::find(transcript.begin(), transcript.end(), said), transcript.end());
    EXPECT_TRUE(world.Running());

    std::vector<WorldKeptAccount> kept;
    ASSERT_TRUE(WorldKeepDecode(WorldTestReadFile(keptPath), &kept));
    ASSERT_EQ(kept.size(), 2u) << "both accounts";
    EXPECT_EQ(kept[0].email, L"demo@example.com");
    ASSERT_EQ(kept[0].characters.size(), 2u);
    EXPECT_EQ(kept[0].characters[0].name, L"Ayla Demo");
    EXPECT_EQ(kept[0].characters[1].name, L"Brin Demo");
    EXPECT_EQ(kept[1].email, L"second@example.com");
    ASSERT_EQ(kept[1].characters.size(), 1u);
    EXPECT_EQ(kept[1].characters[0].name, L"Cael Second");
    EXPECT_NE(memcmp(kept[1].characters[0].id, kept[0].characters[0].id, 16), 0) << "ids distinct across accounts";
}

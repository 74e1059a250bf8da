// Composite ids as items: classes, professions and the files a download
// fetches, with ids from outside that name no record.

#include "client/present/cps.h"

#include "engine/gr/tests/grtextest.h"
#include "testing/cpsdatatest.h"

#include <vector>

namespace {

constexpr uint32_t CPS_TEST_ITEM_WORD = 15u << CPS_RECORD_CLASS_SHIFT | 4u << 18;

class CpsManifestTest : public ::testing::Test {
protected:
    void SetUp () override {
        CpsTestDataFile file(1);
        m_body  = file.AddRecord(3u << CPS_RECORD_CLASS_SHIFT | 0x1, { 100 });
        m_item  = file.AddRecord(CPS_TEST_ITEM_WORD | 0x423, { 200, 201, 205, 210 });
        m_dev   = file.AddRecord(CPS_TEST_ITEM_WORD | CPS_RECORD_DEVELOPMENT | 0x1, { 300 });
        m_empty = file.AddRecord(CPS_TEST_ITEM_WORD);
        const std::vector<uint8_t> bytes = file.Bytes();
        ASSERT_TRUE(CpsDataParse(bytes.data(), (unsigned) bytes.size()));
    }
    void TearDown () override { CpsTestDataFile::Unload(); }

    static std::vector<uint32_t> Files (std::vector<uint32_t> ids) {
        TArray<uint32_t> files;
        CpsAddManifestFiles((unsigned) ids.size(), ids.data(), &files);
        return std::vector<uint32_t>(files.Ptr(), files.Ptr() + files.Count());
    }

    uint16_t m_body = 0, m_item = 0, m_dev = 0, m_empty = 0;
};

TEST_F(CpsManifestTest, ClassesAndProfessionsOfKnownAndUnknownIds) {
    EXPECT_EQ(CpsGetItemClass(0), 20u);
    EXPECT_EQ(CpsGetItemClass(m_empty + 1), 20u) << "past the last record";
    EXPECT_EQ(CpsGetItemClass(m_body), 3u);
    EXPECT_EQ(CpsGetItemClass(m_item), 15u);

    EXPECT_FALSE(CpsIsItemComposite(0));
    EXPECT_FALSE(CpsIsItemComposite(m_body));
    EXPECT_TRUE(CpsIsItemComposite(m_item));
    EXPECT_FALSE(CpsIsItemComposite(0xffff));

    EXPECT_TRUE(CpsMatchesClass(m_item, 4, 15));
    EXPECT_FALSE(CpsMatchesClass(m_item, 3, 15));
    EXPECT_FALSE(CpsMatchesClass(m_item, 4, 14));
    EXPECT_FALSE(CpsMatchesClass(0, 0, 20));
}

TEST_F(CpsManifestTest, ManifestsListEveryFileButThoseOfDevelopmentRecords) {
    EXPECT_EQ(Files({ m_item }), (std::vector<uint32_t>{ 200, 201, 205, 210 }));
    EXPECT_TRUE(Files({ m_dev, m_empty, 0, 0xffff }).empty());
    {
        LogCapture log;
        EXPECT_EQ(Files({ m_body, m_item }), (std::vector<uint32_t>{ 100, 200, 201, 205, 210 }));
        const std::vector<std::wstring> lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u) << "a body part is no item, but its files still come";
        EXPECT_EQ(lines[0], L"1 Non-item composite " + std::to_wstring(m_body) + L" requested for manifest");
    }

    // All composites: textures by their half-resolution companions.
    TArray<uint32_t> all;
    CpsAddAllManifestFiles(&all);
    EXPECT_EQ(std::vector<uint32_t>(all.Ptr(), all.Ptr() + all.Count()),
              (std::vector<uint32_t>{ 100, 200, 202, 205, 210 }));
    EXPECT_ASSERT(CpsAddManifestFiles(1, nullptr, &all), "!idCount || ids");
}

} // namespace

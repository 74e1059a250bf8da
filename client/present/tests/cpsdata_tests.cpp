// The composite data file: its lists with the chapter fallback, its records,
// and what a truncated or inconsistent download does.

#include "client/present/cps.h"

#include "base/rtl/exe/exefile.h"
#include "engine/gr/tests/grtextest.h"
#include "testing/cpsdatatest.h"
#include "testing/testlog.h"

namespace {

using CpsDataTest = GrTexTest;

std::vector<uint32_t> CpsTestFiles (unsigned type, unsigned race, unsigned profession) {
    unsigned         count = 0;
    const uint32_t * ids   = CpsDataGetFiles(type, race, profession, &count);
    EXPECT_EQ(ids == nullptr, count == 0);
    return ids ? std::vector<uint32_t>(ids, ids + count) : std::vector<uint32_t>();
}

TEST_F(CpsDataTest, ASingleZeroByteHasNoListsAndNoRecords) {
    const uint8_t empty = 0;
    ASSERT_TRUE(CpsDataParse(&empty, 1));
    EXPECT_TRUE(CpsTestFiles(1, 0, 0).empty());
    unsigned count = 7;
    CpsDataGetRecords(&count);
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(CpsDataParse(&empty, 0));
}

TEST_F(CpsDataTest, RecordsFillTheirWordsFileSlotsLowestBitFirst) {
    CpsTestDataFile file(1);
    const uint32_t  word = (15u << CPS_RECORD_CLASS_SHIFT) | (4u << 18) | CPS_RECORD_OVERLAY | 0x3e1;
    const uint16_t  a    = file.AddRecord(word, { 100, 105, 106, 107, 108, 109 });
    const uint16_t  b    = file.AddRecord(0);
    file.SetList(0, 4, 10, { b, a });
    const std::vector<uint8_t> bytes = file.Bytes();
    ASSERT_TRUE(CpsDataParse(bytes.data(), (unsigned) bytes.size()));

    EXPECT_EQ(CpsTestFiles(10, 0, 4), (std::vector<uint32_t>{ b, a }));
    const CpsDataRecord & record = CpsDataGetRecord(a);
    EXPECT_EQ(record.word, word);
    EXPECT_EQ(std::vector<uint32_t>(record.file, record.file + CPS_FILE_SLOTS),
              (std::vector<uint32_t>{ 100, 0, 0, 0, 0, 105, 106, 107, 108, 109, 0 }));
    EXPECT_EQ(CpsRecordClass(record.word), 15u);
    EXPECT_EQ(CpsRecordProfession(record.word), 4u);
    EXPECT_EQ(CpsDataGetRecord(b).word, 0u);
    EXPECT_ASSERT(CpsDataGetRecord(0), "id != 0");
    EXPECT_ASSERT(CpsDataGetRecord(3), "id < s_items.size()");
}

TEST_F(CpsDataTest, TruncationIgnoresAShortWordButFailsInsideAFileId) {
    CpsTestDataFile file(2);
    const uint16_t  id = file.AddRecord(0x3, { 500, 502 });
    file.AddRecord(0x1, { 600 });
    file.SetList(1, 2, 3, { id });
    const std::vector<uint8_t> whole = file.Bytes();

    const struct {
        size_t   cut;  // bytes dropped from the end
        bool     parses;
        unsigned records;
    } cases[] = {
        { 0, true, 3 },
        { 1, false, 0 },                 // inside the last file id
        { 4, false, 0 },                 // a word without its file id
        { 6, true, 2 },                  // two bytes into the last record's word
        { 8, true, 2 },
        { 9, false, 0 },                 // inside an earlier record's file id
        { 20, false, 0 },                // the listed record gone
        { whole.size() - 2, false, 0 },  // inside the first list's count
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.cut);
        std::vector<uint8_t> bytes(whole.begin(), whole.end() - (ptrdiff_t) c.cut);
        EXPECT_EQ(CpsDataParse(bytes.data(), (unsigned) bytes.size()), c.parses);
        unsigned count = 0;
        CpsDataGetRecords(&count);
        EXPECT_EQ(count, c.parses ? c.records : 0u);
    }
}

TEST_F(CpsDataTest, ListedIdsMustNameARecord) {
    for (uint16_t listed : { 0, 2, 0xffff }) {
        SCOPED_TRACE(listed);
        CpsTestDataFile file(1);
        file.AddRecord(0);
        file.SetList(0, 1, 9, { 1, listed });
        const std::vector<uint8_t> bytes = file.Bytes();
        EXPECT_FALSE(CpsDataParse(bytes.data(), (unsigned) bytes.size()));
        EXPECT_TRUE(CpsTestFiles(9, 0, 1).empty());
    }
}

TEST_F(CpsDataTest, ARaceWithoutAListUsesTheProfessionsChapterRace) {
    // Profession 7 is of chapter 2 (race 1), profession 1 of chapter 0.
    CpsTestDataFile file(3);
    const uint16_t  own = file.AddRecord(0), chapter = file.AddRecord(0), first = file.AddRecord(0);
    file.SetList(2, 7, 10, { own });
    file.SetList(1, 7, 10, { chapter });
    file.SetList(0, 1, 12, { first });
    const std::vector<uint8_t> bytes = file.Bytes();
    ASSERT_TRUE(CpsDataParse(bytes.data(), (unsigned) bytes.size()));

    const struct {
        unsigned              type, race, profession;
        std::vector<uint32_t> ids;
    } cases[] = {
        { 10, 2, 7, { own } },     { 10, 0, 7, { chapter } }, { 10, 1, 7, { chapter } },
        { 12, 2, 1, { first } },   { 12, 1, 2, {} },          { 10, 3, 7, {} },  // no such race
    };
    for (const auto & c : cases)
        EXPECT_EQ(CpsTestFiles(c.type, c.race, c.profession), c.ids) << c.type << " " << c.race << " " << c.profession;
}

TEST_F(CpsDataTest, LoadKeepsAGoodFileAndDeletesACorruptOne) {
    CTestLogLines log;
    EXPECT_FALSE(CpsDataLoad()) << "no file";

    CpsTestDataFile file(1);
    file.SetList(0, 3, 4, { file.AddRecord(0x1, { 900 }) });
    file.Write();
    ASSERT_TRUE(CpsDataLoad());
    EXPECT_EQ(CpsTestFiles(4, 0, 3).size(), 1u);
    EXPECT_TRUE(ArchiveFileExists(m_archive, CPS_DATA_FILE_ID, 0));
    EXPECT_EQ(log.Count(L"Failed to parse composite data file (corrupt)"), 0u);

    std::vector<uint8_t> bytes = file.Bytes();
    bytes.pop_back();
    CpsTestDataFile::Write(bytes);
    ExeArchive * archive = ExeFileBaseGetArchive(ArchiveGetInterface(m_archive));
    ExeArchiveSetAutoFlush(archive, false);
    EXPECT_FALSE(CpsDataLoad());
    EXPECT_TRUE(ExeArchiveGetAutoFlush(archive)) << "the table is written at once";
    EXPECT_TRUE(CpsTestFiles(4, 0, 3).empty());
    EXPECT_FALSE(ArchiveFileExists(m_archive, CPS_DATA_FILE_ID, 0));
    EXPECT_EQ(log.Count(L"Failed to parse composite data file (corrupt)"), 1u);
}

TEST_F(CpsDataTest, TextureSlotsHaveHalfResolutionCompanionsAndPathsNameFileIds) {
    for (unsigned slot = 0; slot < CPS_FILE_SLOTS; ++slot)
        EXPECT_EQ(CpsDataFileHasHalfRes(slot), slot % 5 != 0 && slot != 10) << slot;
    wchar_t path[FILE_ID_MAX_PATH];
    CpsDataGetFilePath(501, path, FILE_ID_MAX_PATH);
    EXPECT_EQ(ExtractArchiveFileId(path, nullptr), 501u);
    EXPECT_ASSERT(CpsDataGetFilePath(501 | FILE_ID_RESERVED_BIT, path, FILE_ID_MAX_PATH),
                  "!(fileId & FILE_ID_RESERVED_BIT)");
}

} // namespace

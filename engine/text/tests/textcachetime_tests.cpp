#include "engine/text/tests/textcachetest.h"

#include "base/rtl/file.h"

#include <filesystem>

namespace {

std::vector<TextBytes> RawRecords (unsigned count) {
    std::vector<TextBytes> records;
    for (unsigned i = 0; i < count; ++i)
        records.push_back(TextRecordRaw(L"s" + std::to_wstring(i)));
    return records;
}

TEST_F(TextCacheTest, StringsIdleForAMinuteAreUnloaded) {
    std::wstring path = Path(L"idle.dat");
    WriteFile(path, TextFileBuild(RawRecords(STRINGS_PER_FILE)));
    Register(TEXT_LANGUAGE_ENGLISH, { path });
    Decode(TextEncode(2));
    Pump();
    EXPECT_EQ(results, std::vector<std::wstring>{ L"s2" });
    EXPECT_EQ(EntryCount(), STRINGS_PER_FILE);

    TextUpdate(TEXT_CACHE_IDLE_MS);
    EXPECT_EQ(EntryCount(), STRINGS_PER_FILE);
    TextUpdate(1);
    EXPECT_EQ(EntryCount(), 0u);
}

TEST_F(TextCacheTest, UnloadingIsBoundedPerUpdate) {
    TextSetDownloadFunc(nullptr, 200);
    std::wstring path = Path(L"many.dat");
    WriteFile(path, TextFileBuild(RawRecords(200)));
    Register(TEXT_LANGUAGE_ENGLISH, { path });
    Decode(TextEncode(199));
    Pump();
    EXPECT_EQ(results, std::vector<std::wstring>{ L"s199" });
    EXPECT_EQ(EntryCount(), 200u);
    TextUpdate(TEXT_CACHE_IDLE_MS + 1);
    EXPECT_EQ(EntryCount(), 72u);
    TextUpdate(0);
    EXPECT_EQ(EntryCount(), 0u);
}

TEST_F(TextCacheTest, DamagedFileLeavesItsWaitersWaiting) {
    std::wstring path = Path(L"damaged.dat");
    WriteFile(path, TextFileBuild({ TextRecordRaw(L"zero"), TextRecordRaw(L"one"), TextRecordBuild(0, 17, { 1, 2 }),
                                    TextRecordRaw(L"three") }));
    Register(TEXT_LANGUAGE_ENGLISH, { path });
    Decode(TextEncode(0));
    Pump();
    EXPECT_EQ(LogLines(), std::vector<std::wstring>{ L"Invalid text string file data at language 0 string 2" });
    // String 0 is kept while its request waits, however long.
    TextUpdate(TEXT_CACHE_IDLE_MS + 1);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(EntryCount(), 2u);
    // The strings before the damage are served from the cache; the old
    // waiter is served along with a new request of its string.
    Decode(TextEncode(1));
    EXPECT_EQ(results, std::vector<std::wstring>{ L"one" });
    Decode(TextEncode(0));
    EXPECT_EQ(results, (std::vector<std::wstring>{ L"one", L"zero", L"zero" }));
    EXPECT_TRUE(LogLines().empty());
}

// A file may hold fewer records than its range: the strings after its end
// are empty, delivered at once and without a word in the log.
TEST_F(TextCacheTest, AShortFileServesEmptyStringsAfterItsEnd) {
    std::wstring path = Path(L"short.dat");
    WriteFile(path, TextFileBuild(RawRecords(STRINGS_PER_FILE - 2)));
    Register(TEXT_LANGUAGE_ENGLISH, { path });
    Decode(TextEncode(STRINGS_PER_FILE - 3));
    Decode(TextEncode(STRINGS_PER_FILE - 1));
    Pump();
    EXPECT_EQ(results, (std::vector<std::wstring>{ L"s1", L"" }));
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(TextCacheTest, MissingFilesArePolledAtSlowingSteps) {
    std::wstring first  = Path(L"late0.dat");
    std::wstring second = Path(L"late1.dat");
    std::filesystem::remove(first);
    std::filesystem::remove(second);
    Register(TEXT_LANGUAGE_ENGLISH, { first, second });
    Decode(TextEncode(1));
    Decode(TextEncode(5));

    // The first file appears after 40 ms and is opened at the 64 ms poll;
    // the second after 300 ms, opened at 384 ms. A read that the file layer
    // completes within the update that opened the file is delivered there
    // (and the file is closed again unseen); otherwise it arrives at the
    // next poll.
    TExactArray<TextFileSet> & sets = TextGetContext()->m_fileArray[TEXT_LANGUAGE_ENGLISH];
    std::vector<unsigned>      opened;
    std::vector<unsigned>      arrivals;
    for (unsigned ms = 1; ms <= 600; ++ms) {
        if (ms == 40)
            WriteFile(first, TextFileBuild(RawRecords(STRINGS_PER_FILE)));
        if (ms == 300)
            WriteFile(second, TextFileBuild(RawRecords(STRINGS_PER_FILE)));
        bool   wasOpen = sets[0].file || sets[1].file;
        size_t before  = results.size();
        TextUpdate(1);
        bool arrived = results.size() != before;
        if (!wasOpen && (sets[0].file || sets[1].file || arrived))
            opened.push_back(ms);
        if (arrived)
            arrivals.push_back(ms);
        WaitForReads();
    }
    EXPECT_EQ(opened, (std::vector<unsigned>{ 64, 384 }));
    ASSERT_EQ(arrivals.size(), 2u);
    EXPECT_TRUE(arrivals[0] == 64 || arrivals[0] == 96) << arrivals[0];
    EXPECT_TRUE(arrivals[1] == 384 || arrivals[1] == 512) << arrivals[1];
    EXPECT_EQ(results, (std::vector<std::wstring>{ L"s1", L"s1" }));
    EXPECT_TRUE(s_downloads.empty());
}

TEST_F(TextCacheTest, ArchiveFilesAreDownloadedOnceAndRead) {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, 0x1234);
    Register(TEXT_LANGUAGE_GERMAN, { path });
    TextSetLanguage(TEXT_LANGUAGE_GERMAN);
    Decode(TextEncode(3));
    for (unsigned i = 0; i < 100; ++i)
        TextUpdate(16);
    EXPECT_EQ(s_downloads, std::vector<uint32_t>{ 0x1234 });
    EXPECT_TRUE(results.empty());

    std::wstring archivePath = Path(L"strings.dat");
    std::filesystem::remove(archivePath);
    HArchive archive = ArchiveOpen(archivePath.c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
    ASSERT_TRUE(archive);
    // The default archive is set from the default context only.
    PropContext * context = PropContextGet();
    PropContextSet(nullptr);
    ArchiveSetDefault(archive);
    PropContextSet(context);
    HFile file = FileOpen(path, FILE_OPEN_WRITE, nullptr);
    ASSERT_TRUE(file);
    TextBytes bytes = TextFileBuild(RawRecords(STRINGS_PER_FILE));
    FileWrite(file, bytes.data(), (unsigned) bytes.size());
    HandleClose(file);
    Pump();
    EXPECT_EQ(results, std::vector<std::wstring>{ L"s3" });
    EXPECT_EQ(s_downloads.size(), 1u);
    PropContextSet(nullptr);
    HandleClose(archive);
    PropContextSet(context);
}

TEST_F(TextCacheTest, ProgrammingErrorsAssert) {
    EXPECT_ASSERT(TextSetDownloadFunc(nullptr, 0), "stringsPerFile");
    Register(TEXT_LANGUAGE_ENGLISH, { Path(L"a.dat") });
    EXPECT_ASSERT(Register(TEXT_LANGUAGE_ENGLISH, { Path(L"a.dat") }), "!files.Count()");
}

} // namespace

// The file API: file-id paths, files of the default archive, disk files
// behind the same handle, and the caller's contract.

#include "testing/qvtest.h"
#include "base/rtl/exe/tests/archivefixture.h"
#include "base/rtl/file.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

std::wstring FileTestPath (const char name[]) {
    std::filesystem::path path = std::filesystem::path(TestDataDir()) / name;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return path.wstring();
}

std::vector<uint16_t> Units (const wchar_t path[], size_t count) {
    return std::vector<uint16_t>(path, path + count);
}

std::string Read (HFile file) {
    unsigned     bytes;
    const void * data = FileGetData(file, &bytes);
    std::string  result(data ? (const char *) data : "", bytes);
    FileReleaseData(file, data);
    return result;
}

// The default archive for one test, a file of its own: the last test's
// archive may still be closing on the I/O thread.
class FileApiTest : public ::testing::Test {
protected:
    void SetUp () override {
        unsigned          error = ~0u;
        const std::string name  = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_archive = ArchiveOpen(FileTestPath((name + ".dat").c_str()).c_str(), FILE_OPEN_WRITE, &error, nullptr);
        ASSERT_TRUE(m_archive) << error;
        ArchiveSetDefault(m_archive);
    }
    void TearDown () override {
        if (m_archive)
            HandleClose(m_archive);
    }
    HArchive m_archive = nullptr;
};

} // namespace

TEST(FilePath, FileIdsEncodeAsTwoUnits) {
    struct Case {
        uint32_t fileId;
        uint16_t u0, u1;
    };
    const Case cases[] = {
        {1, 0x100, 0x100},
        {0xFF00, 0xFFFF, 0x100},
        {0xFF01, 0x100, 0x101},
        {0xFF00u * 0xFF00u, 0xFFFF, 0xFFFF},
    };
    for (const Case & c : cases) {
        wchar_t path[FILE_ID_MAX_PATH] = {1, 1, 1, 1};
        MakeArchiveFilePath(path, c.fileId);
        EXPECT_EQ(Units(path, 3), (std::vector<uint16_t>{c.u0, c.u1, 0})) << c.fileId;
        unsigned stream = 99;
        EXPECT_EQ(ExtractArchiveFileId(path, &stream), c.fileId);
        EXPECT_EQ(stream, 0u);

        wchar_t streamPath[FILE_ID_MAX_PATH] = {1, 1, 1, 1};
        MakeArchiveStreamPath(streamPath, c.fileId, 0);
        EXPECT_EQ(Units(streamPath, 3), Units(path, 3)) << "stream 0 is the plain form";
        MakeArchiveStreamPath(streamPath, c.fileId, 0xFF);
        EXPECT_EQ(Units(streamPath, 4), (std::vector<uint16_t>{c.u0, c.u1, 0x1FF, 0}));
        EXPECT_EQ(ExtractArchiveFileId(streamPath, &stream), c.fileId);
        EXPECT_EQ(stream, 0xFFu);
    }
}

TEST(FilePath, OnlyTheExactFormsAreFileIds) {
    struct Case {
        std::vector<wchar_t> path;
        uint32_t             fileId;
        unsigned             stream;
    };
    const Case cases[] = {
        {{0x100, 0x100, 0x105, 0}, 1, 5},
        {{0x100, 0x100, 0x05, 0}, 0, 0},           // a third unit below 0x100: a disk path
        {{0x100, 0x100, 0x105, 0x100, 0}, 0, 0},   // too long
        {{0x100, L'a', 0}, 0, 0},
        {{L'C', L':', L'\\', 0}, 0, 0},
        {{0x100, 0}, 0, 0},
        {{0}, 0, 0},
    };
    for (const Case & c : cases) {
        unsigned stream = 0;
        EXPECT_EQ(ExtractArchiveFileId(c.path.data(), &stream), c.fileId);
        if (c.fileId) {
            EXPECT_EQ(stream, c.stream);
        }
    }
}

TEST_F(FileApiTest, FilesOfTheDefaultArchiveByIdAndPath) {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveStreamPath(path, 0x1234, 2);

    unsigned error = ~0u;
    EXPECT_FALSE(FileOpen(path, FILE_OPEN_READ, &error));
    EXPECT_EQ(error, FILE_ERROR_NOT_FOUND);

    HFile file = FileOpen(path, FILE_OPEN_READ | FILE_OPEN_WRITE, &error);
    ASSERT_TRUE(file);
    EXPECT_TRUE(FileIsReady(file));
    EXPECT_EQ(Read(file), "") << "not written yet";
    FileWrite(file, "stream two", 10);
    EXPECT_EQ(Read(file), "stream two");
    HandleClose(file);

    EXPECT_TRUE(ArchiveFileExistsPath(nullptr, path));
    EXPECT_TRUE(ArchiveFileExists(m_archive, 0x1234, 2));
    EXPECT_FALSE(ArchiveFileExists(nullptr, 0x1234, 0));

    file = ArchiveOpenFile(nullptr, 0x1234, 2, FILE_OPEN_READ, &error);
    ASSERT_TRUE(file);
    EXPECT_EQ(Read(file), "stream two");
    EXPECT_NE(FileGetTime(file), 0u);
    HandleClose(file);

    file = FileOpenById(0x1234, FILE_OPEN_WRITE, &error);
    ASSERT_TRUE(file);
    FileWrite(file, "zero", 4);
    HandleClose(file);
    uint32_t lowest = 1, highest = 1;
    EXPECT_TRUE(ArchiveGetLinkedFileIds(nullptr, 0x1234, &lowest, &highest));
    EXPECT_EQ(lowest, 0x1234u);
    EXPECT_FALSE(ArchiveGetLinkedFileIds(nullptr, 0x9999, &lowest, &highest));
    EXPECT_EQ(lowest, 0u);
    EXPECT_EQ(highest, 0u);

    EXPECT_TRUE(FileDelete(path, &error));
    EXPECT_FALSE(ArchiveFileExists(nullptr, 0x1234, 0));
    EXPECT_FALSE(FileDelete(path, &error));
    EXPECT_EQ(error, FILE_ERROR_NOT_FOUND);
    EXPECT_FALSE(ArchiveDeleteFile(nullptr, 0x1234));
}

TEST_F(FileApiTest, TextOfAnArchiveFileComesWithAByteOrderMark) {
    HFile file = FileOpenById(3, FILE_OPEN_WRITE, nullptr);
    ASSERT_TRUE(file);
    FileWrite(file, "abc", 3);
    HandleClose(file);

    file = FileOpenById(3, FILE_OPEN_READ, nullptr);
    ASSERT_TRUE(file);
    unsigned        bytes = 0;
    const wchar_t * text  = FileGetText(file, &bytes);
    ASSERT_EQ(bytes, 8u);
    EXPECT_EQ(Units(text, 5), (std::vector<uint16_t>{0xFEFF, 'a', 'b', 'c', 0}));
    FileReleaseData(file, text);
    HandleClose(file);
}

TEST_F(FileApiTest, DiskFilesBehindTheSameHandle) {
    std::wstring path = FileTestPath("disk.txt");
    unsigned error = ~0u;
    EXPECT_FALSE(FileOpen(path.c_str(), FILE_OPEN_READ, &error));
    EXPECT_EQ(error, FILE_ERROR_NOT_FOUND);

    HFile file = FileOpen(path.c_str(), FILE_OPEN_WRITE | FILE_OPEN_EXACT_SIZE, &error);
    ASSERT_TRUE(file);
    FileWrite(file, "longer contents", 15);
    FileWrite(file, "short", 5);
    EXPECT_NE(FileGetTime(file), 0u);
    HandleClose(file);

    file = FileOpen(path.c_str(), FILE_OPEN_READ, &error);
    ASSERT_TRUE(file);
    EXPECT_EQ(Read(file), "short");
    EXPECT_TRUE(FileIsReady(file));
    EXPECT_FALSE(FileDelete(path.c_str(), &error)) << "open";
    EXPECT_EQ(error, FILE_ERROR_SHARING);
    HandleClose(file);
    for (int i = 0; i < 5000 && !FileDelete(path.c_str(), &error); ++i)
        ExeSleep(1);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(path)));
}

// Assertion checks re-run the test in a child process up to the statement, so
// nothing here may hold a file open that the child opens again.
TEST(FileApiContract, ClosingTheDefaultArchiveClearsIt) {
    std::wstring path = FileTestPath("closed-default.dat");
    EXPECT_ASSERT({
        HArchive archive = ArchiveOpen(path.c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
        ArchiveSetDefault(archive);
        HandleClose(archive);
        FileOpenById(9, FILE_OPEN_READ, nullptr);
    }, "archivePtr");
}

TEST(FileApiContract, FlagsBeyondTheArchivesAndHeldDataStop) {
    ArchiveFixture fixture;
    auto table = fixture.AddTable(1, {{{1}, {{0, "one"}}}});
    fixture.SetHeader(table.first, table.second, 0);
    std::wstring archivePath = FileTestPath("readonly.dat");
    std::ofstream(std::filesystem::path(archivePath), std::ios::binary)
        .write((const char *) fixture.bytes.data(), fixture.bytes.size());
    EXPECT_ASSERT({
        HArchive archive = ArchiveOpen(archivePath.c_str(), FILE_OPEN_SHARED, nullptr, nullptr);
        ArchiveOpenFile(archive, 1, 0, FILE_OPEN_WRITE, nullptr);
    }, "!(flags & (FILE_OPEN_READ | FILE_OPEN_WRITE) & ~source.m_flags)");

    std::wstring diskPath = FileTestPath("held.txt");
    std::ofstream(std::filesystem::path(diskPath), std::ios::binary) << "held";
    EXPECT_ASSERT({
        HFile    file = FileOpen(diskPath.c_str(), FILE_OPEN_READ, nullptr);
        unsigned bytes;
        FileGetData(file, &bytes);
        HandleClose(file);
    }, "!m_lockCount");
}

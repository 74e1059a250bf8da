// Archive and disk-file objects on real files: compression on write, shared
// stream buffers, corrupt streams, copying between archives, disk-file
// writes and text conversion.

#include "testing/qvtest.h"
#include "base/compress/cmp.h"
#include "base/os/exeio.h"
#include "base/rtl/crc.h"
#include "base/rtl/exe/exearchive.h"
#include "base/rtl/exe/exefile.h"
#include "base/rtl/log.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

namespace {

std::wstring TestPath (const char name[]) {
    std::filesystem::path path = std::filesystem::path(TestDataDir()) / name;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return path.wstring();
}

std::vector<uint8_t> ReadDisk (const std::wstring & path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Disk files close once their last write is done; until then the file is
// held open.
std::vector<uint8_t> WaitForDisk (const std::wstring & path, const std::vector<uint8_t> & expected) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 5000 && (bytes = ReadDisk(path)) != expected; ++i)
        ExeSleep(1);
    return bytes;
}

void WriteDisk (const std::wstring & path, const std::vector<uint8_t> & bytes) {
    std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    out.write((const char *) bytes.data(), bytes.size());
}

ExeArchive * Open (const std::wstring & path, unsigned flags = FILE_OPEN_READ | FILE_OPEN_WRITE) {
    unsigned error = ~0u;
    ExeArchive * archive = ExeArchiveOpen(path.c_str(), flags, &error, nullptr);
    EXPECT_TRUE(archive) << "error " << error;
    return archive;
}

void Close (ExeArchive * archive) {
    ExeArchiveWaitSaved(archive);
    ExeArchiveRelease(archive);
}

void Put (ExeArchive * archive, uint32_t id, unsigned stream, const std::string & data, unsigned flags = 0) {
    bool opened = false;
    ExeArchiveWriteFile(archive, id, stream, data.data(), (unsigned) data.size(), flags, &opened);
    EXPECT_TRUE(opened);
    ExeArchiveCloseFile(archive, id, stream, &opened);
}

std::string Get (ExeArchive * archive, uint32_t id, unsigned stream) {
    bool opened = false;
    if (!ExeArchiveOpenFile(archive, id, stream, FILE_OPEN_READ, &opened) || !opened)
        return "<missing>";
    unsigned     bytes;
    const char * data = (const char *) ExeArchiveGetFileData(archive, id, stream, &bytes);
    std::string  result(data, bytes);
    ExeFileReleaseData(data);
    ExeArchiveCloseFile(archive, id, stream, &opened);
    return result;
}

const ArchiveEnumRecord * FindRecord (const TArray<ArchiveEnumRecord> & records, uint32_t id, unsigned stream) {
    for (const ArchiveEnumRecord & r : records) {
        if (r.lowestId <= id && id <= r.highestId && r.stream == stream)
            return &r;
    }
    return nullptr;
}

std::string Random (size_t bytes, unsigned seed) {
    std::mt19937 generator(seed);
    std::string  data(bytes, 0);
    for (char & c : data)
        c = (char) generator();
    return data;
}

bool LogHas (LogQueueReader * reader, const wchar_t text[]) {
    bool     found = false;
    unsigned severity;
    while (const wchar_t * line = LogQueueRead(reader, &severity))
        found |= wcsstr(line, text) != nullptr;
    return found;
}

// Gives the stream's entry the crc of its (damaged) stored bytes, and the
// table its checksum, so that only a reader's decoding finds the damage.
void MatchCrc (std::vector<uint8_t> * disk, const ArchiveEnumRecord & record) {
    const uint8_t * stored     = disk->data() + record.offset;
    uint8_t *       table      = disk->data() + ArchiveGet64(disk->data() + 16);
    unsigned        tableBytes = ArchiveGet32(disk->data() + 24);
    for (unsigned pos = INDEX_FIRST_FILE * ARCHIVE_ENTRY_BYTES; pos < tableBytes; pos += ARCHIVE_ENTRY_BYTES) {
        ArchiveEntry entry;
        ArchiveEntryParse(table + pos, &entry);
        if (entry.size && entry.offset == record.offset) {
            entry.crc = CrcCompute(0, stored, entry.size);
            ArchiveEntryFormat(table + pos, entry);
        }
    }
    ArchivePut32(table + INDEX_MFT * ARCHIVE_ENTRY_BYTES + 20, ArchiveTableChecksum(table, tableBytes));
}

unsigned s_fileProgressCalls;
void CountFileProgress (unsigned, unsigned) {
    ++s_fileProgressCalls;
}

} // namespace

TEST(ArchiveObject, StreamsSurviveReopenAndTheFileEndsAtTheLogicalEnd) {
    std::wstring path = TestPath("reopen.dat");
    ExeArchive * archive = Open(path);
    Put(archive, 1, 0, std::string(5000, 'a'));
    Put(archive, 1, 3, Random(3000, 1));
    Put(archive, 2, 0, "");
    Put(archive, 0x80000001, 255, "top bit and last stream");
    ExeArchiveWaitSaved(archive);
    uint64_t end = ExeArchiveGetLogicalEnd(archive);
    Close(archive);
    EXPECT_EQ(ReadDisk(path).size(), end);
    EXPECT_EQ(end % 512, 0u);

    archive = Open(path, FILE_OPEN_READ);
    EXPECT_EQ(Get(archive, 1, 0), std::string(5000, 'a'));
    EXPECT_EQ(Get(archive, 1, 3), Random(3000, 1));
    EXPECT_EQ(Get(archive, 2, 0), "");
    EXPECT_TRUE(ExeArchiveFileExists(archive, 2, 0));
    EXPECT_FALSE(ExeArchiveFileExists(archive, 2, 1));
    EXPECT_EQ(Get(archive, 0x80000001, 255), "top bit and last stream");
    Close(archive);
}

TEST(ArchiveObject, StreamsGatheredIntoFewWritesReadBackBeforeAndAfterTheSave) {
    // Sizes off the block size, raw and compressed, more than one write
    // gathers, and a stream too large to be gathered.
    std::wstring path = TestPath("gathered.dat");
    ExeArchive * archive = Open(path);
    ExeArchiveSetAutoFlush(archive, false);
    std::vector<std::string> contents;
    for (unsigned i = 0; i < 400; ++i) {
        contents.push_back(i == 200 ? Random(1500000, i) : i % 3 ? Random(700 + i * 13, i) : std::string(3000 + i, char('a' + i % 26)));
        Put(archive, 100 + i, 0, contents.back(), i % 2 ? ARCHIVE_WRITE_RAW : 0);
    }
    // Unsaved streams are read from the disk once no one holds them.
    for (unsigned i = 0; i < contents.size(); i += 37)
        EXPECT_EQ(Get(archive, 100 + i, 0), contents[i]) << i;
    ExeArchiveSetAutoFlush(archive, true);
    Close(archive);

    archive = Open(path, FILE_OPEN_READ);
    for (unsigned i = 0; i < contents.size(); ++i)
        EXPECT_EQ(Get(archive, 100 + i, 0), contents[i]) << i;
    Close(archive);
}

TEST(ArchiveObject, CompressedOnlyWhenThatSavesEightBytes) {
    // Data whose compressed form is 1 to 7 bytes shorter.
    std::string nearly;
    for (unsigned run = 0; nearly.empty() && run < 2000; ++run) {
        std::string candidate = Random(300, 5) + std::string(run, 'x');
        std::vector<uint8_t> out(candidate.size());
        unsigned compressed = 0;
        CmpCompress(out.data(), &compressed, candidate.data(), (unsigned) candidate.size(), nullptr, 0, 0);
        if (compressed < candidate.size() && compressed + 8 > candidate.size())
            nearly = candidate;
    }
    ASSERT_FALSE(nearly.empty());

    struct Case {
        const char * name;
        std::string  data;
        unsigned     flags;
        bool         compressed;
    };
    const Case cases[] = {
        {"incompressible", Random(1000, 7), 0, false},
        {"saves less than 8", nearly, 0, false},
        {"zeros", std::string(1000, '\0'), 0, true},
        {"zeros written raw", std::string(1000, '\0'), ARCHIVE_WRITE_RAW, false},
        {"eight bytes", std::string(8, '\0'), 0, false},
    };
    std::wstring path = TestPath("compress.dat");
    ExeArchive * archive = Open(path);
    for (unsigned i = 0; i < arrsize(cases); ++i)
        Put(archive, 10 + i, 0, cases[i].data, cases[i].flags);
    TArray<ArchiveEnumRecord> records;
    ExeArchiveEnumFiles(archive, &records);
    Close(archive);

    std::vector<uint8_t> disk = ReadDisk(path);
    archive = Open(path, FILE_OPEN_READ);
    for (unsigned i = 0; i < arrsize(cases); ++i) {
        const Case &              c      = cases[i];
        const ArchiveEnumRecord * record = FindRecord(records, 10 + i, 0);
        ASSERT_TRUE(record) << c.name;
        if (c.compressed) {
            ASSERT_LE(record->bytes + 0u, c.data.size() - 8) << c.name;
            // The uncompressed-size record ends the stored bytes.
            const uint8_t * tail = disk.data() + record->offset + record->bytes - 8;
            EXPECT_EQ(std::vector<uint8_t>(tail, tail + 8),
                      (std::vector<uint8_t>{8, 0, 0x01, 0x80, (uint8_t) c.data.size(), (uint8_t) (c.data.size() >> 8), 0, 0}))
                << c.name;
        }
        else {
            ASSERT_EQ(record->bytes, c.data.size()) << c.name;
            EXPECT_EQ(std::string((const char *) disk.data() + record->offset, record->bytes), c.data) << c.name;
        }
        EXPECT_EQ(Get(archive, 10 + i, 0), c.data) << c.name;
    }
    Close(archive);
}

TEST(ArchiveObject, OneBufferForEveryOpenOfAStream) {
    std::wstring path = TestPath("shared.dat");
    ExeArchive * archive = Open(path);
    Put(archive, 5, 0, std::string(10000, 'q'));
    Close(archive);

    archive = Open(path, FILE_OPEN_READ);
    bool first = false, second = false;
    ASSERT_TRUE(ExeArchiveOpenFile(archive, 5, 0, FILE_OPEN_READ, &first));
    ASSERT_TRUE(ExeArchiveOpenFile(archive, 5, 0, FILE_OPEN_READ, &second));
    unsigned     bytes1, bytes2;
    const void * data1 = ExeArchiveGetFileData(archive, 5, 0, &bytes1);
    const void * data2 = ExeArchiveGetFileData(archive, 5, 0, &bytes2);
    EXPECT_EQ(data1, data2) << "expanded once and shared";
    EXPECT_EQ(bytes1, 10000u);
    ExeFileReleaseData(data1);
    ExeArchiveCloseFile(archive, 5, 0, &first);
    EXPECT_FALSE(first);
    EXPECT_TRUE(ExeArchiveIsFileReady(archive, 5, 0));
    EXPECT_EQ(std::string((const char *) data2, bytes2), std::string(10000, 'q'));
    ExeFileReleaseData(data2);
    ExeArchiveCloseFile(archive, 5, 0, &second);

    // Neither read nor write: only whether the stream exists.
    bool opened = false;
    EXPECT_TRUE(ExeArchiveOpenFile(archive, 5, 0, 0, &opened));
    EXPECT_FALSE(ExeArchiveOpenFile(archive, 6, 0, 0, &opened));
    EXPECT_FALSE(opened);
    Close(archive);
}

TEST(ArchiveObject, RecycledBuffersHoldOnlyTheirOwnBytes) {
    // Each read leaves its blocks to the next of a near size: a stream read
    // after a longer one must still end in its zero terminator.
    std::wstring path = TestPath("recycle.dat");
    ExeArchive * archive = Open(path);
    const std::string streams[] = {std::string(9000, 'x'), Random(8700, 3), std::string(8500, 'y') + "tail",
                                   Random(8600, 4)};
    for (unsigned i = 0; i < arrsize(streams); ++i)
        Put(archive, 40 + i, 0, streams[i], i % 2 ? ARCHIVE_WRITE_RAW : 0);
    Close(archive);

    archive = Open(path, FILE_OPEN_READ);
    for (unsigned round = 0; round < 2; ++round) {
        for (unsigned i = 0; i < arrsize(streams); ++i) {
            bool opened = false;
            ASSERT_TRUE(ExeArchiveOpenFile(archive, 40 + i, 0, FILE_OPEN_READ, &opened));
            unsigned        bytes;
            const uint8_t * data = (const uint8_t *) ExeArchiveGetFileData(archive, 40 + i, 0, &bytes);
            EXPECT_EQ(std::string((const char *) data, bytes), streams[i]) << "stream " << i << " round " << round;
            EXPECT_EQ(0, data[bytes] | data[bytes + 1]) << "stream " << i << " round " << round;
            ExeFileReleaseData(data);
            ExeArchiveCloseFile(archive, 40 + i, 0, &opened);
        }
    }
    Close(archive);
}

TEST(ArchiveObject, StreamDeletedWhileOpenStaysReadable) {
    std::wstring path = TestPath("deleted.dat");
    ExeArchive * archive = Open(path);
    Put(archive, 7, 0, "still here");
    Put(archive, 8, 0, "other");
    ASSERT_TRUE(ExeArchiveLinkFile(archive, 10, 7));
    bool opened = false, linked = false;
    ASSERT_TRUE(ExeArchiveOpenFile(archive, 7, 0, FILE_OPEN_READ, &opened));
    ASSERT_TRUE(ExeArchiveOpenFile(archive, 10, 0, FILE_OPEN_READ, &linked));
    EXPECT_TRUE(ExeArchiveDeleteFile(archive, 7));
    EXPECT_TRUE(ExeArchiveDeleteFile(archive, 10));
    Put(archive, 9, 0, "takes the freed entry");
    for (uint32_t id : {7, 10}) {
        unsigned     bytes;
        const void * data = ExeArchiveGetFileData(archive, id, 0, &bytes);
        EXPECT_EQ(std::string((const char *) data, bytes), "still here") << id;
        ExeFileReleaseData(data);
    }
    ExeArchiveCloseFile(archive, 10, 0, &linked);
    ExeArchiveCloseFile(archive, 7, 0, &opened);
    EXPECT_EQ(Get(archive, 9, 0), "takes the freed entry");
    EXPECT_EQ(Get(archive, 7, 0), "<missing>");
    Close(archive);
    unsigned error = ~0u;
    EXPECT_TRUE(ExeFileDelete(path.c_str(), &error)) << "no stream record kept the archive open: " << error;
}

// The stored bytes and their crc are intact, but the uncompressed-size record
// names fewer bytes than the compressed payload holds.
// The expanded size of a compressed stream comes from its record: one below
// the payload, or beyond what the payload can decode to, makes it corrupt
// before anything is allocated for it.
TEST(ArchiveObject, ExpandedSizeThePayloadCannotHaveIsCorrupt) {
    for (uint32_t claimed : { 2u, 0x7FFFFF00u }) {
        std::wstring path = TestPath("shortsize.dat");
        ExeArchive * archive = Open(path);
        Put(archive, 0x70, 0, std::string(4000, 'a'));
        TArray<ArchiveEnumRecord> records;
        ExeArchiveEnumFiles(archive, &records);
        Close(archive);
        const ArchiveEnumRecord * record = FindRecord(records, 0x70, 0);
        ASSERT_TRUE(record);
        ASSERT_LT(record->bytes, 4000u) << "stored compressed";
        ASSERT_TRUE(claimed < 4000 || CmpMaxDecompressedBytes(record->bytes) < claimed);

        std::vector<uint8_t> disk = ReadDisk(path);
        uint8_t * stored = disk.data() + record->offset;
        ASSERT_EQ(ArchiveGet16(stored + record->bytes - 6), EXTRA_TYPE_UNCOMPRESSED);
        ArchivePut32(stored + record->bytes - 4, claimed);
        MatchCrc(&disk, *record);
        WriteDisk(path, disk);

        LogQueueReader * log = LogQueueCreate(0);
        archive = Open(path, FILE_OPEN_READ);
        EXPECT_EQ(Get(archive, 0x70, 0), "") << claimed;
        EXPECT_TRUE(LogHas(log, L"File 0x70 stream 0x0 is corrupt")) << claimed;
        LogQueueDestroy(log);
        Close(archive);
    }
}

TEST(ArchiveObject, CorruptStreamReadsEmptyAndTheNextOpenRepairs) {
    std::wstring path = TestPath("corrupt.dat");
    ExeArchive * archive = Open(path);
    Put(archive, 0x64, 0, Random(2000, 3));
    Put(archive, 0x64, 1, "sibling stream");
    ASSERT_TRUE(ExeArchiveLinkFile(archive, 0x65, 0x64));
    Put(archive, 0x66, 0, "innocent");
    TArray<ArchiveEnumRecord> records;
    ExeArchiveEnumFiles(archive, &records);
    Close(archive);

    std::vector<uint8_t> disk = ReadDisk(path);
    disk[FindRecord(records, 0x64, 0)->offset + 100] ^= 0xFF;
    WriteDisk(path, disk);

    LogQueueReader * log = LogQueueCreate(0);
    archive = Open(path);
    std::string data = Get(archive, 0x65, 0);
    EXPECT_EQ(data, "");
    EXPECT_TRUE(LogHas(log, L"File 0x65 stream 0x0 is corrupt"));
    LogQueueDestroy(log);
    Close(archive);
    EXPECT_EQ(ReadDisk(path)[28] & 2, 2) << "repair flag on disk";

    archive = Open(path);
    EXPECT_EQ(Get(archive, 0x64, 1), "<missing>") << "the whole file goes";
    EXPECT_EQ(Get(archive, 0x65, 0), "<missing>");
    EXPECT_EQ(Get(archive, 0x66, 0), "innocent");
    Close(archive);
    EXPECT_EQ(ReadDisk(path)[28], 0);
}

// A stream whose crc matches but which does not expand is removed by the
// repair its read asks for, like one with a wrong crc, so that the flag
// does not come back at every read.
TEST(ArchiveObject, RepairRemovesStreamsThatMatchTheirCrcButDoNotExpand) {
    struct Case {
        const char * name;
        void (*damage) (uint8_t * stored, unsigned bytes);
    };
    const Case cases[] = {
        {"payload byte", [] (uint8_t * stored, unsigned) { stored[1] ^= 0x55; }},
        {"expanded size", [] (uint8_t * stored, unsigned bytes) { ArchivePut32(stored + bytes - 4, 3999); }},
        {"required record type", [] (uint8_t * stored, unsigned bytes) { ArchivePut16(stored + bytes - 6, 0x8002); }},
    };
    for (const Case & c : cases) {
        std::wstring path = TestPath("crcmatch.dat");
        ExeArchive * archive = Open(path);
        Put(archive, 0x70, 0, Random(500, 4) + std::string(4000, 'a'));
        Put(archive, 0x70, 1, "sibling");
        Put(archive, 0x71, 0, "innocent");
        TArray<ArchiveEnumRecord> records;
        ExeArchiveEnumFiles(archive, &records);
        Close(archive);
        const ArchiveEnumRecord * record = FindRecord(records, 0x70, 0);
        ASSERT_TRUE(record);
        ASSERT_LT(record->bytes, 4500u) << "stored compressed";

        std::vector<uint8_t> disk = ReadDisk(path);
        c.damage(disk.data() + record->offset, record->bytes);
        MatchCrc(&disk, *record);
        WriteDisk(path, disk);

        archive = Open(path);
        EXPECT_EQ(Get(archive, 0x70, 0), "") << c.name;
        Close(archive);
        ASSERT_EQ(ReadDisk(path)[28] & 2, 2) << c.name << ": repair flag on disk";

        unsigned error;
        s_fileProgressCalls = 0;
        archive = ExeArchiveOpen(path.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, &error, CountFileProgress);
        ASSERT_TRUE(archive) << c.name;
        EXPECT_NE(s_fileProgressCalls, 0u) << c.name << ": repaired";
        EXPECT_EQ(Get(archive, 0x70, 0), "<missing>") << c.name;
        EXPECT_EQ(Get(archive, 0x70, 1), "<missing>") << c.name;
        EXPECT_EQ(Get(archive, 0x71, 0), "innocent") << c.name;
        Close(archive);
        EXPECT_EQ(ReadDisk(path)[28], 0) << c.name;

        s_fileProgressCalls = 0;
        archive = ExeArchiveOpen(path.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, &error, CountFileProgress);
        ASSERT_TRUE(archive) << c.name;
        EXPECT_EQ(s_fileProgressCalls, 0u) << c.name << ": repaired again";
        EXPECT_EQ(Get(archive, 0x71, 0), "innocent") << c.name;
        Close(archive);
    }
}

TEST(ArchiveObject, SharingAndOpenErrors) {
    std::wstring path = TestPath("sharing.dat");
    ExeArchive * archive = Open(path);
    ExeArchive * again   = Open(path, FILE_OPEN_READ);
    EXPECT_EQ(archive, again);
    ExeArchiveRelease(again);

    unsigned error = 0;
    EXPECT_FALSE(ExeFileOpen(path.c_str(), FILE_OPEN_READ, &error));
    EXPECT_EQ(error, FILE_ERROR_SHARING);
    EXPECT_FALSE(ExeFileDelete(path.c_str(), &error));
    EXPECT_EQ(error, FILE_ERROR_SHARING);
    Close(archive);

    // Not an archive and not writable: refused with error 6.
    std::wstring foreign = TestPath("foreign.dat");
    WriteDisk(foreign, std::vector<uint8_t>(100, 'z'));
    EXPECT_FALSE(ExeArchiveOpen(foreign.c_str(), FILE_OPEN_READ, &error, nullptr));
    EXPECT_EQ(error, FILE_ERROR_BAD_ARCHIVE);
    EXPECT_EQ(ReadDisk(foreign), std::vector<uint8_t>(100, 'z'));

    std::wstring missing = TestPath("missing.dat");
    EXPECT_FALSE(ExeArchiveOpen(missing.c_str(), FILE_OPEN_READ, &error, nullptr));
    EXPECT_EQ(error, FILE_ERROR_NOT_FOUND);
    EXPECT_FALSE(ExeFileDelete(missing.c_str(), &error));
    EXPECT_EQ(error, FILE_ERROR_ACCESS);
}

TEST(ArchiveObject, CopyMovesIdsOnlyOnceEveryStreamIsCopied) {
    std::wstring sourcePath = TestPath("copysource.dat");
    std::wstring destPath   = TestPath("copydest.dat");
    ExeArchive * source = Open(sourcePath);
    Put(source, 0x3000, 0, Random(4000, 11));
    Put(source, 0x3000, 1, "second");
    ASSERT_TRUE(ExeArchiveLinkFile(source, 5, 0x3000));
    Put(source, 0x3001, 0, "another file");
    ASSERT_TRUE(ExeArchiveLinkFile(source, 6, 0x3001));
    ExeArchive * dest = Open(destPath);
    Put(dest, 6, 0, "already here");

    TArray<ArchiveEnumRecord> files;
    ExeArchiveEnumFiles(source, &files);
    ASSERT_EQ(files.Count(), 3u);
    static unsigned s_calls;
    s_calls = 0;
    bool canceled = true;
    ExeArchiveCopyFiles(source, dest, &files, [] (void *, uint64_t done, uint64_t total) {
        ++s_calls;
        return done <= total;
    }, nullptr, &canceled);
    EXPECT_FALSE(canceled);
    EXPECT_EQ(s_calls, 2u) << "the streams of id 6 are already there";
    Close(source);
    Close(dest);

    dest = Open(destPath, FILE_OPEN_READ);
    EXPECT_EQ(Get(dest, 5, 0), Random(4000, 11));
    EXPECT_EQ(Get(dest, 5, 1), "second");
    uint32_t lowest, highest;
    ASSERT_TRUE(ExeArchiveGetLinkedFileIds(dest, 0x3000, &lowest, &highest));
    EXPECT_EQ(lowest, 5u);
    EXPECT_EQ(highest, 0x3000u);
    EXPECT_FALSE(ExeArchiveFileExists(dest, 0x3000 | FILE_ID_RESERVED_BIT, 0)) << "temporary id removed";
    EXPECT_EQ(Get(dest, 6, 0), "already here");
    Close(dest);
}

TEST(ArchiveObject, CanceledCopyLeavesUnfinishedFilesUnderTemporaryIds) {
    std::wstring sourcePath = TestPath("cancelsource.dat");
    std::wstring destPath   = TestPath("canceldest.dat");
    ExeArchive * source = Open(sourcePath);
    Put(source, 0x4000, 0, "zero");
    Put(source, 0x4000, 1, "one");
    ExeArchive * dest = Open(destPath);

    TArray<ArchiveEnumRecord> files;
    ExeArchiveEnumFiles(source, &files);
    bool canceled = false;
    ExeArchiveCopyFiles(source, dest, &files, [] (void *, uint64_t, uint64_t) { return false; }, nullptr, &canceled);
    EXPECT_TRUE(canceled);
    EXPECT_FALSE(ExeArchiveFileExists(dest, 0x4000, 0));
    EXPECT_TRUE(ExeArchiveFileExists(dest, 0x4000 | FILE_ID_RESERVED_BIT, 0));
    Close(source);
    Close(dest);

    // Auto-flush was turned back on: the copied stream was saved.
    dest = Open(destPath, FILE_OPEN_READ);
    EXPECT_EQ(Get(dest, 0x4000 | FILE_ID_RESERVED_BIT, 0), "zero");
    Close(dest);
}

// Text of repeated words, compressing to about a third.
std::string Words (size_t bytes, unsigned seed) {
    static const char * const WORDS[] = {"gate ", "ember ", "north ", "lantern ", "moss ", "vault ", "ash\r\n"};
    std::mt19937 generator(seed);
    std::string  text;
    while (text.size() < bytes)
        text += WORDS[generator() % arrsize(WORDS)];
    text.resize(bytes);
    return text;
}

// A download's writes with auto-flush off: compressed, incompressible, raw,
// tiny and empty streams, second streams, rewrites of a file still open,
// closes, links and deletes of files whose writes wait or are done, and a
// read in between. Made once as they come (compressed on workers) and once
// with each write applied before the next call (an existence query on its id
// applies what waits): the results and the files match byte for byte.
TEST(ArchiveObject, QueuedWritesLeaveTheBytesOfWritingOneAtATime) {
    struct Write {
        uint32_t    id;
        unsigned    stream;
        std::string data;
        unsigned    flags;
        bool        close;
    };
    std::vector<Write> corpus;
    for (unsigned i = 0; i < 150; ++i) {
        uint32_t id = 0x2000 + i;
        switch (i % 7) {
            case 0: corpus.push_back({id, 0, Words(100 + i * 331, i), 0, true}); break;
            case 1: corpus.push_back({id, 0, Random(50 + i * 97, i), 0, true}); break;
            case 2: corpus.push_back({id, 0, std::string(i % 10, 'z'), 0, true}); break;
            case 3: corpus.push_back({id, 2, Words(4096, i), ARCHIVE_WRITE_RAW, true}); break;
            case 4: corpus.push_back({id, 0, Words(i % 3 ? 9 + i % 20 : 300000, i), 0, true}); break;
            case 5: corpus.push_back({id, 1, Words(2000 + i, i), 0, true}); break;
            case 6:
                corpus.push_back({id, 0, Words(7000, i), 0, false});
                corpus.push_back({id, 0, Random(900, i) + Words(900, i), 0, true});
                break;
        }
    }
    // Ids of case 1 are deleted (some twice) and linked to: they are not read back.
    auto build = [&] (const char name[], bool oneAtATime, std::vector<uint32_t> * results) {
        std::wstring path    = TestPath(name);
        ExeArchive * archive = Open(path);
        ExeArchiveSetAutoFlush(archive, false);
        bool opened = false;
        for (size_t i = 0; i < corpus.size(); ++i) {
            const Write & w = corpus[i];
            uint32_t      previous = w.id - 6;
            results->push_back(ExeArchiveDeleteFile(archive, w.id));
            ExeArchiveWriteFile(archive, w.id, w.stream, w.data.data(), (unsigned) w.data.size(), w.flags, &opened);
            EXPECT_TRUE(opened);
            if (w.close)
                ExeArchiveCloseFile(archive, w.id, w.stream, &opened);
            if (w.id % 7 == 0x2001 % 7) {
                results->push_back(ExeArchiveLinkFile(archive, w.id + 0x10000, w.id));
                results->push_back(ExeArchiveLinkFile(archive, w.id + 0x20000, previous));
                results->push_back(ExeArchiveDeleteFile(archive, previous));
                results->push_back(ExeArchiveDeleteFile(archive, previous));
                results->push_back(ExeArchiveLinkFile(archive, w.id + 0x30000, previous));
                results->push_back(ExeArchiveDeleteFile(archive, w.id + (i % 3 ? 0x10000 : 0)));
                uint32_t lowest = 0, highest = 0;
                results->push_back(ExeArchiveGetLinkedFileIds(archive, w.id + 0x10000, &lowest, &highest));
                results->insert(results->end(), { lowest, highest });
                results->push_back(ExeArchiveGetLinkedFileIds(archive, previous + 0x20000, &lowest, &highest));
                results->insert(results->end(), { lowest, highest });
            }
            if (oneAtATime)
                ExeArchiveFileExists(archive, w.id, w.stream);
            if (i == corpus.size() / 2)
                EXPECT_EQ(Get(archive, w.id, w.stream), w.data) << "read before the save";
        }
        ExeArchiveSetAutoFlush(archive, true);
        Close(archive);
        return path;
    };
    std::vector<uint32_t> queuedResults, singleResults;
    std::wstring queued = build("queued.dat", false, &queuedResults);
    std::wstring single = build("single.dat", true, &singleResults);
    EXPECT_EQ(queuedResults, singleResults);
    std::vector<uint8_t> queuedBytes = ReadDisk(queued);
    EXPECT_TRUE(queuedBytes == ReadDisk(single)) << queuedBytes.size() << " bytes";

    ExeArchive * archive = Open(queued, FILE_OPEN_READ);
    for (size_t i = 0; i < corpus.size(); ++i) {
        const Write & w = corpus[i];
        bool last = i + 1 == corpus.size() || corpus[i + 1].id != w.id || corpus[i + 1].stream != w.stream;
        if (last && w.id % 7 != 0x2001 % 7 && (w.id + 6) % 7 != 0x2001 % 7)
            EXPECT_EQ(Get(archive, w.id, w.stream), w.data) << "write " << i;
    }
    Close(archive);
}

// Writers on several threads share one archive with auto-flush off; each
// links its own files now and then, which applies every thread's queued
// writes while the others queue more or wait for the same compression.
TEST(ArchiveObject, WritersOnSeveralThreadsQueueIntoOneArchive) {
    constexpr unsigned THREADS = 4;
    constexpr unsigned FILES   = 60;
    std::wstring path    = TestPath("threads.dat");
    ExeArchive * archive = Open(path);
    ExeArchiveSetAutoFlush(archive, false);
    std::vector<std::thread> writers;
    for (unsigned t = 0; t < THREADS; ++t) {
        writers.emplace_back([archive, t] {
            for (unsigned i = 0; i < FILES; ++i) {
                uint32_t id = 0x1000 * (t + 1) + i;
                Put(archive, id, 0, Words(500 + 97 * i, id));
                if (i % 10 == 9)
                    EXPECT_TRUE(ExeArchiveLinkFile(archive, id + 0x800, id - 1));
            }
        });
    }
    for (std::thread & writer : writers)
        writer.join();
    ExeArchiveSetAutoFlush(archive, true);
    Close(archive);

    archive = Open(path, FILE_OPEN_READ);
    for (unsigned t = 0; t < THREADS; ++t) {
        for (unsigned i = 0; i < FILES; ++i) {
            uint32_t id = 0x1000 * (t + 1) + i;
            EXPECT_EQ(Get(archive, id, 0), Words(500 + 97 * i, id)) << std::hex << id;
            if (i % 10 == 9)
                EXPECT_EQ(Get(archive, id + 0x800, 0), Words(500 + 97 * (i - 1), id - 1)) << std::hex << id;
        }
    }
    Close(archive);
}

TEST(DiskFile, ExactSizeWritesGrowAndShrinkTheFile) {
    std::wstring path = TestPath("exact.bin");
    ExeFile * file = ExeFileOpen(path.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr);
    ASSERT_TRUE(file);
    ExeFileWrite(file, "0123456789", 10, true);
    ExeFileWrite(file, "abcdefghijklmnop", 16, true);
    ExeFileWrite(file, "xyz", 3, true);
    unsigned     bytes;
    const void * data = ExeFileGetData(file, &bytes);
    EXPECT_EQ(std::string((const char *) data, bytes), "xyz");
    ExeFileReleaseData(data);
    ExeFileRelease(file);
    EXPECT_EQ(WaitForDisk(path, {'x', 'y', 'z'}), (std::vector<uint8_t>{'x', 'y', 'z'}));
}

TEST(DiskFile, PlainWriteKeepsTheOldTailUntilClosed) {
    std::wstring path = TestPath("plain.bin");
    WriteDisk(path, std::vector<uint8_t>(20, 'o'));
    ExeFile * file = ExeFileOpen(path.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr);
    ASSERT_TRUE(file);
    unsigned     bytes;
    const void * data = ExeFileGetData(file, &bytes);
    EXPECT_EQ(bytes, 20u);
    ExeFileReleaseData(data);
    ExeFileWrite(file, "new", 3, false);
    ExeFile * other = ExeFileOpen(path.c_str(), FILE_OPEN_READ, nullptr);
    EXPECT_EQ(other, file) << "one object per path";
    data = ExeFileGetData(other, &bytes);
    EXPECT_EQ(std::string((const char *) data, bytes), "new");
    ExeFileReleaseData(data);
    ExeFileRelease(other);
    ExeFileRelease(file);
    EXPECT_EQ(WaitForDisk(path, {'n', 'e', 'w'}), (std::vector<uint8_t>{'n', 'e', 'w'}));

    unsigned error = ~0u;
    EXPECT_TRUE(ExeFileDelete(path.c_str(), &error));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(path)));
}

TEST(DiskFile, TextComesOutAsUtf16WithAByteOrderMark) {
    struct Case {
        const char *          name;
        std::vector<uint8_t>  bytes;
        std::vector<uint16_t> text;
    };
    const Case cases[] = {
        {"8-bit", {'a', 'b', 'c'}, {0xFEFF, 'a', 'b', 'c'}},
        {"8-bit up to a zero", {'h', 'i', 0, 'x'}, {0xFEFF, 'h', 'i'}},
        {"empty", {}, {0xFEFF}},
        {"one byte", {'z'}, {0xFEFF, 'z'}},
        {"little-endian", {0xFF, 0xFE, 'o', 0, 'k', 0}, {0xFEFF, 'o', 'k'}},
        {"big-endian", {0xFE, 0xFF, 0, 'o', 0, 'k'}, {0xFEFF, 'o', 'k'}},
        // A last odd byte is no unit: the text ends before it, terminated.
        {"little-endian of odd length", {0xFF, 0xFE, 'o', 0, 'k'}, {0xFEFF, 'o'}},
        {"big-endian of odd length", {0xFE, 0xFF, 0, 'o', 'k'}, {0xFEFF, 'o'}},
    };
    for (const Case & c : cases) {
        std::wstring path = TestPath("text.txt");
        WriteDisk(path, c.bytes);
        ExeFile * file = ExeFileOpen(path.c_str(), FILE_OPEN_READ, nullptr);
        ASSERT_TRUE(file) << c.name;
        unsigned        bytes, textBytes;
        const void *    data = ExeFileGetData(file, &bytes);
        const wchar_t * text = ExeFileDataToText(data, bytes, &textBytes);
        EXPECT_EQ(std::vector<uint16_t>(text, text + textBytes / 2), c.text) << c.name;
        EXPECT_EQ(text[textBytes / 2], 0) << c.name << ": terminated";
        if (c.bytes.size() >= 2 && c.bytes[0] == 0xFF && c.bytes.size() % 2 == 0) {
            EXPECT_EQ((const void *) text, data) << "used in place";
        }
        ExeFileReleaseData(text);
        ExeFileRelease(file);
    }
}

// The archive next to plain Win32 files holding the same bytes, in one run:
// many small files and a few large ones read the way the game reads them
// (all opens issued first, then the data taken) on a first and a second
// pass, random 16 KiB reads, many small writes with one save, one small
// write with its save, and the compressor alone. Ratios above 1 favour the
// archive. The bulk writes of a download (many files, one save) print their
// milliseconds for archivewrites.sh, which sets them beside SQLite. The digest of the compressor's output over a fixed corpus must
// not change from one build to the next.

#include "base/compress/cmp.h"
#include "base/os/exeio.h"
#include "base/rtl/crc.h"
#include "base/rtl/exe/bench/benchcontent.h"
#include "base/rtl/exe/bench/benchplain.h"
#include "base/rtl/exe/exefile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned SMALL_FILES  = 3000;
constexpr unsigned SMALL_BYTES  = 4096;
constexpr unsigned LARGE_FILES  = 4;
constexpr unsigned LARGE_BYTES  = 16 << 20;
constexpr unsigned RANDOM_FILES = 512;
constexpr unsigned RANDOM_BYTES = 16384;
constexpr unsigned RANDOM_READS = 2000;
constexpr unsigned WRITE_FILES  = 500;
constexpr unsigned SINGLE_SAVES = 50;

double Seconds (Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Set {
    const char *              name;
    uint32_t                  firstId;
    unsigned                  files;
    unsigned                  bytes;
    unsigned                  writeFlags;  // ARCHIVE_WRITE_*
    std::vector<std::wstring> paths;       // the plain copies
};

void Report (const char * what, const char * unit, double archive, double plain, bool higherIsBetter) {
    double ratio = higherIsBetter ? archive / plain : plain / archive;
    std::printf("%-34s %12.1f %12.1f %-6s %7.2fx\n", what, archive, plain, unit, ratio);
}

// Fills the archive and the plain copies with the set's files.
void Store (ExeArchive * archive, const std::filesystem::path & dir, Set * set) {
    ExeArchiveSetAutoFlush(archive, false);
    for (unsigned i = 0; i < set->files; ++i) {
        std::string content = BenchContent(set->bytes, set->firstId + i);
        bool        opened  = false;
        ExeArchiveWriteFile(archive, set->firstId + i, 0, content.data(), (unsigned) content.size(), set->writeFlags,
                            &opened);
        ExeArchiveCloseFile(archive, set->firstId + i, 0, &opened);
        std::wstring path = (dir / (std::string(set->name) + std::to_string(i) + ".bin")).wstring();
        PlainWriteFile(path.c_str(), content.data(), (unsigned) content.size(), false);
        set->paths.push_back(path);
    }
    ExeArchiveSetAutoFlush(archive, true);
    ExeArchiveWaitSaved(archive);
}

// MB/s of content.
double ReadArchive (const std::wstring & path, const Set & set) {
    auto         start   = Clock::now();
    ExeArchive * archive = ExeArchiveOpen(path.c_str(), FILE_OPEN_READ, nullptr, nullptr);
    std::vector<char> opened(set.files);
    for (unsigned i = 0; i < set.files; ++i) {
        bool flag = false;
        ExeArchiveOpenFile(archive, set.firstId + i, 0, FILE_OPEN_READ, &flag);
        opened[i] = flag;
    }
    uint64_t total = 0;
    for (unsigned i = 0; i < set.files; ++i) {
        unsigned     bytes;
        const void * data = ExeArchiveGetFileData(archive, set.firstId + i, 0, &bytes);
        total += bytes;
        ExeFileReleaseData(data);
        bool flag = opened[i];
        ExeArchiveCloseFile(archive, set.firstId + i, 0, &flag);
    }
    ExeArchiveRelease(archive);
    return total / Seconds(start) / 1e6;
}

double ReadPlain (const Set & set) {
    auto     start = Clock::now();
    uint64_t total = 0;
    for (const std::wstring & path : set.paths) {
        unsigned bytes;
        PlainReadFile(path.c_str(), &bytes);
        total += bytes;
    }
    return total / Seconds(start) / 1e6;
}

void MeasureReads (const std::wstring & archivePath, const Set & set) {
    for (const char * pass : {"first", "second"}) {
        char what[64];
        std::snprintf(what, sizeof(what), "read %u x %u B%s, %s", set.files, set.bytes,
                      set.writeFlags & ARCHIVE_WRITE_RAW ? " raw" : "", pass);
        double archive = ReadArchive(archivePath, set);
        double plain   = ReadPlain(set);
        Report(what, "MB/s", archive, plain, true);
    }
}

// Microseconds per read of a whole random stream, against the same bytes
// read at their offset in one plain file.
void MeasureRandomReads (const std::wstring & archivePath, const std::filesystem::path & dir, const Set & set) {
    std::wstring joined = (dir / "random.bin").wstring();
    {
        std::string all;
        for (unsigned i = 0; i < set.files; ++i)
            all += BenchContent(set.bytes, set.firstId + i);
        PlainWriteFile(joined.c_str(), all.data(), (unsigned) all.size(), false);
    }
    std::mt19937 generator(7);
    std::vector<unsigned> order(RANDOM_READS);
    for (unsigned & index : order)
        index = generator() % set.files;

    ExeArchive * archive = ExeArchiveOpen(archivePath.c_str(), FILE_OPEN_READ, nullptr, nullptr);
    auto start = Clock::now();
    for (unsigned index : order) {
        bool opened = false;
        ExeArchiveOpenFile(archive, set.firstId + index, 0, FILE_OPEN_READ, &opened);
        unsigned     bytes;
        const void * data = ExeArchiveGetFileData(archive, set.firstId + index, 0, &bytes);
        ExeFileReleaseData(data);
        ExeArchiveCloseFile(archive, set.firstId + index, 0, &opened);
    }
    double archiveUs = Seconds(start) * 1e6 / RANDOM_READS;
    ExeArchiveRelease(archive);

    PlainFile * file = PlainOpen(joined.c_str());
    start = Clock::now();
    for (unsigned index : order) {
        std::unique_ptr<uint8_t[]> buffer(new uint8_t[set.bytes]);
        PlainReadAt(file, buffer.get(), (uint64_t) index * set.bytes, set.bytes);
    }
    double plainUs = Seconds(start) * 1e6 / RANDOM_READS;
    PlainClose(file);

    char what[64];
    std::snprintf(what, sizeof(what), "random %u B read%s", set.bytes,
                  set.writeFlags & ARCHIVE_WRITE_RAW ? " raw" : "");
    Report(what, "us", archiveUs, plainUs, false);
}

// Many files written, then saved once, against as many plain files each
// written and flushed; then single writes each saved at once.
void MeasureWrites (const std::filesystem::path & dir, uint32_t firstId) {
    std::wstring path    = (dir / "writes.dat").wstring();
    ExeArchive * archive = ExeArchiveOpen(path.c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
    std::vector<std::string> contents;
    for (unsigned i = 0; i < WRITE_FILES; ++i)
        contents.push_back(BenchContent(SMALL_BYTES, firstId + i));

    auto start = Clock::now();
    ExeArchiveSetAutoFlush(archive, false);
    for (unsigned i = 0; i < WRITE_FILES; ++i) {
        bool opened = false;
        ExeArchiveWriteFile(archive, firstId + i, 0, contents[i].data(), SMALL_BYTES, 0, &opened);
        ExeArchiveCloseFile(archive, firstId + i, 0, &opened);
    }
    ExeArchiveSetAutoFlush(archive, true);
    ExeArchiveWaitSaved(archive);
    double archiveMs = Seconds(start) * 1e3;

    start = Clock::now();
    for (unsigned i = 0; i < WRITE_FILES; ++i) {
        std::wstring plain = (dir / ("write" + std::to_string(i) + ".bin")).wstring();
        PlainWriteFile(plain.c_str(), contents[i].data(), SMALL_BYTES, true);
    }
    double plainMs = Seconds(start) * 1e3;
    char what[64];
    std::snprintf(what, sizeof(what), "write %u x %u B + save", WRITE_FILES, SMALL_BYTES);
    Report(what, "ms", archiveMs, plainMs, false);

    start = Clock::now();
    for (unsigned i = 0; i < SINGLE_SAVES; ++i) {
        bool opened = false;
        ExeArchiveWriteFile(archive, firstId + i, 0, contents[i + 1].data(), SMALL_BYTES, 0, &opened);
        ExeArchiveCloseFile(archive, firstId + i, 0, &opened);
        ExeArchiveWaitSaved(archive);
    }
    archiveMs = Seconds(start) * 1e3 / SINGLE_SAVES;
    ExeArchiveRelease(archive);

    start = Clock::now();
    for (unsigned i = 0; i < SINGLE_SAVES; ++i) {
        std::wstring plain = (dir / ("write" + std::to_string(i) + ".bin")).wstring();
        PlainWriteFile(plain.c_str(), contents[i + 1].data(), SMALL_BYTES, true);
    }
    plainMs = Seconds(start) * 1e3 / SINGLE_SAVES;
    std::snprintf(what, sizeof(what), "one %u B write + save", SMALL_BYTES);
    Report(what, "ms", archiveMs, plainMs, false);
}

// A download's writes: every file of a set into a fresh archive with
// flushing off, then the one save that makes them durable. As downloads
// write (compressed) and raw; the median of a few runs.
void MeasureBulkWrites (const std::filesystem::path & dir) {
    constexpr unsigned RUNS = 3;
    for (const BenchBulkSet & set : BENCH_BULK_SETS) {
        std::vector<std::string> contents;
        for (unsigned i = 0; i < set.files; ++i)
            contents.push_back(BenchContent(set.bytes, 1000 + i));
        for (unsigned flags : {0u, (unsigned) ARCHIVE_WRITE_RAW}) {
            std::vector<double> runs;
            for (unsigned run = 0; run < RUNS; ++run) {
                std::filesystem::path file = dir / "bulk.dat";
                std::filesystem::remove(file);
                ExeArchive * archive = ExeArchiveOpen(file.wstring().c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
                ExeArchiveWaitSaved(archive);
                auto start = Clock::now();
                ExeArchiveSetAutoFlush(archive, false);
                for (unsigned i = 0; i < set.files; ++i) {
                    bool opened = false;
                    ExeArchiveWriteFile(archive, 1000 + i, 0, contents[i].data(), set.bytes, flags, &opened);
                    ExeArchiveCloseFile(archive, 1000 + i, 0, &opened);
                }
                ExeArchiveSetAutoFlush(archive, true);
                ExeArchiveWaitSaved(archive);
                runs.push_back(Seconds(start) * 1e3);
                ExeArchiveRelease(archive);
            }
            std::sort(runs.begin(), runs.end());
            std::printf("bulk %-20s%s %10.1f ms\n", set.name, flags ? " raw" : "", runs[RUNS / 2]);
        }
    }
}

void MeasureCompressor () {
    constexpr unsigned FILES = 1000;
    std::vector<std::string> sources;
    for (unsigned i = 0; i < FILES; ++i)
        sources.push_back(BenchContent(SMALL_BYTES, 5000 + i));
    std::vector<uint8_t> output(SMALL_BYTES);
    unsigned             packed = 0;
    auto start = Clock::now();
    for (const std::string & source : sources)
        CmpCompress(output.data(), &packed, source.data(), SMALL_BYTES, nullptr, 0, 0);
    std::printf("%-34s %12.1f us per file\n", "compress 4096 B", Seconds(start) * 1e6 / FILES);

    // Sizes from a few bytes to a window and more, plain and delta, in an
    // order that has every call follow a different one.
    uint32_t digest = 0;
    std::string old = BenchContent(200000, 1);
    for (unsigned bytes : {9u, 700u, 4096u, 300000u, 65536u, 100u, 40000u, 4096u}) {
        for (bool delta : {false, true}) {
            std::string source = BenchContent(bytes, bytes + delta);
            if (delta)
                source.replace(0, std::min<size_t>(bytes, 50000), old, 3000, std::min<size_t>(bytes, 50000));
            output.resize(bytes);
            CmpCompress(output.data(), &packed, source.data(), bytes, delta ? old.data() : nullptr,
                        delta ? (unsigned) old.size() : 0, 0);
            digest = CrcCompute(digest, output.data(), packed);
        }
    }
    std::printf("%-34s     %08x (unchanged output keeps it)\n", "compressor output digest", digest);
}

} // namespace

int main (int argc, char ** argv) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "qvarchivebench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // archivewrites.sh pairs these with SQLite's runs.
    if (argc > 1 && !std::strcmp(argv[1], "--bulk")) {
        MeasureBulkWrites(dir);
        std::filesystem::remove_all(dir);
        return 0;
    }
    std::wstring archivePath = (dir / "bench.dat").wstring();

    std::printf("The archive (base/rtl/exe) against plain Win32 calls on the same bytes. Streams are\n");
    std::printf("compressed to about half unless marked raw. Both read from the OS cache; 'first' is\n");
    std::printf("the first pass after writing, 'second' repeats it. Ratio > 1: the archive is faster.\n\n");
    std::printf("%-34s %12s %12s %-6s %8s\n", "", "archive", "plain", "", "ratio");

    Set sets[] = {
        {"small", 1000, SMALL_FILES, SMALL_BYTES, 0, {}},
        {"large", 10000, LARGE_FILES, LARGE_BYTES, 0, {}},
        {"largeraw", 11000, LARGE_FILES, LARGE_BYTES, ARCHIVE_WRITE_RAW, {}},
        {"random", 20000, RANDOM_FILES, RANDOM_BYTES, 0, {}},
        {"randomraw", 30000, RANDOM_FILES, RANDOM_BYTES, ARCHIVE_WRITE_RAW, {}},
    };
    ExeArchive * archive = ExeArchiveOpen(archivePath.c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
    if (!archive) {
        std::printf("cannot create the archive\n");
        return 1;
    }
    for (Set & set : sets)
        Store(archive, dir, &set);
    ExeArchiveRelease(archive);

    MeasureReads(archivePath, sets[0]);
    MeasureReads(archivePath, sets[1]);
    MeasureReads(archivePath, sets[2]);
    MeasureRandomReads(archivePath, dir, sets[3]);
    MeasureRandomReads(archivePath, dir, sets[4]);
    MeasureWrites(dir, 50000);
    MeasureBulkWrites(dir);
    MeasureCompressor();

    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}

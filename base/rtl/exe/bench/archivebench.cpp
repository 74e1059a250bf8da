// Archive read throughput against plain files holding the same bytes: many
// small files and a few large ones, read the way the game reads them (all
// opens issued first, then the data taken), on the first pass after opening
// and on a second pass.

#include "base/os/exeio.h"
#include "base/rtl/exe/exefile.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

struct Set {
    const char * name;
    unsigned     files;
    unsigned     bytes;
};

// Text-like content that compresses to about half.
std::string MakeContent (unsigned bytes, unsigned seed) {
    static const char * const WORDS[] = {"stone", "river", "guard", "ember", "north", "quest", "lantern", "moss",
                                         "shield", "harbor", "copper", "gale", "thistle", "vault", "ash", "drum"};
    std::mt19937 generator(seed);
    std::string  text;
    text.reserve(bytes + 16);
    while (text.size() < bytes) {
        text += WORDS[generator() % 16];
        text += (generator() % 7) ? ' ' : (char) ('0' + generator() % 10);
    }
    text.resize(bytes);
    return text;
}

double Seconds (std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ReadArchive (const std::wstring & path, uint32_t firstId, const Set & set, uint64_t * total) {
    auto         start   = std::chrono::steady_clock::now();
    ExeArchive * archive = ExeArchiveOpen(path.c_str(), FILE_OPEN_READ, nullptr, nullptr);
    std::vector<bool> opened(set.files);
    for (unsigned i = 0; i < set.files; ++i) {
        bool flag = false;
        ExeArchiveOpenFile(archive, firstId + i, 0, FILE_OPEN_READ, &flag);
        opened[i] = flag;
    }
    *total = 0;
    for (unsigned i = 0; i < set.files; ++i) {
        unsigned     bytes;
        const void * data = ExeArchiveGetFileData(archive, firstId + i, 0, &bytes);
        *total += bytes;
        ExeFileReleaseData(data);
        bool flag = opened[i];
        ExeArchiveCloseFile(archive, firstId + i, 0, &flag);
    }
    ExeArchiveRelease(archive);
    return Seconds(start);
}

double ReadPlain (const std::vector<std::wstring> & paths, uint64_t * total) {
    auto start = std::chrono::steady_clock::now();
    std::vector<ExeFile *> files;
    for (const std::wstring & path : paths)
        files.push_back(ExeFileOpen(path.c_str(), FILE_OPEN_READ | FILE_OPEN_SHARED, nullptr));
    *total = 0;
    for (ExeFile * file : files) {
        unsigned     bytes;
        const void * data = ExeFileGetData(file, &bytes);
        *total += bytes;
        ExeFileReleaseData(data);
        ExeFileRelease(file);
    }
    return Seconds(start);
}

} // namespace

int main () {
    const Set sets[] = {
        {"small", 3000, 4096},
        {"large", 4, 16 << 20},
    };
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "qvarchivebench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::wstring archivePath = (dir / "bench.dat").wstring();

    std::printf("Archive read throughput: archive streams (compressed, expanded on read)\n");
    std::printf("against plain files of the same bytes, both read through base/rtl/exe.\n");
    std::printf("'first' is the first pass after opening (the OS cache holds what the writer left),\n");
    std::printf("'second' repeats it. MB/s of file content.\n\n");
    std::printf("%-6s %6s %10s %7s  %-6s %14s %14s\n", "set", "files", "bytes each", "stored", "pass", "archive MB/s",
                "plain MB/s");

    uint32_t firstId = 1000;
    for (const Set & set : sets) {
        ExeArchive * archive = ExeArchiveOpen(archivePath.c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
        if (!archive) {
            std::printf("cannot create the archive\n");
            return 1;
        }
        ExeArchiveSetAutoFlush(archive, false);
        std::vector<std::wstring> paths;
        for (unsigned i = 0; i < set.files; ++i) {
            std::string content = MakeContent(set.bytes, firstId + i);
            bool        opened  = false;
            ExeArchiveWriteFile(archive, firstId + i, 0, content.data(), (unsigned) content.size(), 0, &opened);
            ExeArchiveCloseFile(archive, firstId + i, 0, &opened);

            std::wstring path = (dir / (std::string(set.name) + std::to_string(i) + ".bin")).wstring();
            ExeFile * file = ExeFileOpen(path.c_str(), FILE_OPEN_WRITE, nullptr);
            ExeFileWrite(file, content.data(), (unsigned) content.size(), true);
            ExeFileRelease(file);
            paths.push_back(path);
        }
        ExeArchiveSetAutoFlush(archive, true);
        TArray<ArchiveEnumRecord> records;
        ExeArchiveEnumFiles(archive, &records);
        uint64_t stored = 0;
        for (const ArchiveEnumRecord & record : records) {
            if (record.lowestId >= firstId && record.lowestId < firstId + set.files)
                stored += record.bytes;
        }
        ExeArchiveWaitSaved(archive);
        ExeArchiveRelease(archive);
        // The plain files close once their writes are done; a reader opening
        // one before would share the writer's buffer instead of reading.
        ExeSleep(200);

        for (const char * pass : {"first", "second"}) {
            uint64_t archiveBytes = 0, plainBytes = 0;
            double   archiveTime  = ReadArchive(archivePath, firstId, set, &archiveBytes);
            double   plainTime    = ReadPlain(paths, &plainBytes);
            std::printf("%-6s %6u %10u %6.0f%%  %-6s %14.1f %14.1f\n", set.name, set.files, set.bytes,
                        100.0 * stored / ((double) set.files * set.bytes), pass, archiveBytes / archiveTime / 1e6,
                        plainBytes / plainTime / 1e6);
        }
        firstId += set.files;
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}

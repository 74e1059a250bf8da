// The file client's bookkeeping: expanding 5,000 base ids with their
// dependencies, the archive writer storing 1,000 small files, and storing a
// tracked download's larger files (auto-flush off until its end, as the
// download manager runs them), whose compression spreads over the cores.

#include "net/filecli/fcarchivelocal.h"

#include "base/os/exeaddr.h"
#include "base/rtl/file.h"
#include "base/rtl/prop.h"
#include "base/rtl/exe/bench/benchcontent.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

constexpr unsigned BASE_IDS     = 5000;
constexpr unsigned EXPANSIONS   = 20;
constexpr unsigned FILES        = 1000;
constexpr unsigned FILE_BYTES   = 600;
constexpr uint32_t FIRST_BASE   = 0x10000;
constexpr uint32_t FIRST_FILE   = 0x40000;
constexpr unsigned TRACKED_FILES = 200;
constexpr unsigned TRACKED_BYTES = 64 << 10;

unsigned NoServer (const char[], uint32_t[], unsigned) {
    return 0;
}

void Put (std::vector<uint8_t> & bytes, uint32_t word) {
    for (unsigned b = 0; b < 4; ++b)
        bytes.push_back((uint8_t) (word >> (8 * b)));
}

double Seconds (std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each file needs up to three earlier ones.
bool BenchExpansion () {
    std::vector<uint8_t> table;
    Put(table, 0);
    for (uint32_t i = 0; i < BASE_IDS; ++i) {
        Put(table, FIRST_FILE + i);
        Put(table, FIRST_BASE + i);
        for (uint32_t d = 1; d <= 3 && d <= i; ++d)
            Put(table, FIRST_BASE + (i * 7 + d * 13) % i);
        Put(table, 0);
    }
    if (FcDepParse(table.data(), (unsigned) table.size()))
        return false;
    auto start = std::chrono::steady_clock::now();
    for (unsigned run = 0; run < EXPANSIONS; ++run) {
        TArray<FcPair> pairs(512);
        for (uint32_t i = BASE_IDS; i--;)
            pairs.Add({ 0, FIRST_BASE + i });
        FcDepState state;
        FcDepExpand(&pairs, &state, false);
        if (pairs.Count() != BASE_IDS)
            return false;
    }
    double seconds = Seconds(start);
    printf("expansion: %u base ids with dependencies, %.0f base ids/s\n", BASE_IDS, EXPANSIONS * BASE_IDS / seconds);
    FcDepClear();
    return true;
}

// Seconds until every file is stored and, for a tracked download, saved.
double Store (HArchive archive, uint32_t first, unsigned files, bool tracked, const std::vector<std::string> & data) {
    FcDepState state;
    for (uint32_t i = 0; i < files; ++i) {
        uint32_t delta;
        bool     held;
        FcArchiveCheck(&state, 1, FIRST_FILE + first + i, FIRST_BASE + first + i, &delta, &held);
    }
    if (tracked)
        ArchiveSetAutoFlush(archive, false);
    auto start = std::chrono::steady_clock::now();
    for (uint32_t i = 0; i < files; ++i) {
        uint32_t     id    = FIRST_FILE + first + i;
        unsigned     bytes = (unsigned) data[i].size();
        void *       copy  = MemDup(data[i].data(), bytes, 0, __FILE__, __LINE__);
        FcArchiveStore(id, 0, FcArchiveCrc(id, data[i].data(), bytes), bytes, bytes, copy);
    }
    while (FcArchiveRecCount())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (tracked)
        ArchiveSetAutoFlush(archive, true);
    return Seconds(start);
}

bool BenchStoring (HArchive archive) {
    IoLookupSetTestHook(NoServer);
    PropContext * context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(context);
    FileCliStart(archive, false);
    std::vector<std::string> data(FILES, std::string(FILE_BYTES, '\0'));
    for (uint32_t i = 0; i < FILES; ++i) {
        for (unsigned b = 0; b < FILE_BYTES; ++b)
            data[i][b] = (char) (b * 3 + i);
    }
    double seconds = Store(archive, 0, FILES, false, data);
    printf("writer: %u files of %u bytes stored, %.0f files/s\n", FILES, FILE_BYTES, FILES / seconds);
    data.clear();
    for (uint32_t i = 0; i < TRACKED_FILES; ++i)
        data.push_back(BenchContent(TRACKED_BYTES, i));
    seconds = Store(archive, FILES, TRACKED_FILES, true, data);
    printf("writer, tracked download: %u files of %u bytes stored and saved, %.1f MB/s\n", TRACKED_FILES,
           TRACKED_BYTES, TRACKED_FILES * double(TRACKED_BYTES) / seconds / 1e6);
    FcArchiveOnClientShutdown();
    FileCliShutdown();
    PropContextSet(nullptr);
    PropContextDestroy(context);
    IoLookupSetTestHook(nullptr);
    return true;
}

} // namespace

int main () {
    std::filesystem::path path = std::filesystem::temp_directory_path() / "qv-fctaskbench.dat";
    std::filesystem::remove(path);
    HArchive archive = ArchiveOpen(path.wstring().c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
    if (!archive)
        return 1;
    ArchiveSetDefault(archive);
    bool ok = BenchExpansion() && BenchStoring(archive);
    HandleClose(archive);
    std::filesystem::remove(path);
    return ok ? 0 : 1;
}

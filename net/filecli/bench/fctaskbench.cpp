// The file client's bookkeeping: expanding 5,000 base ids with their
// dependencies, and the archive writer storing 1,000 small files.

#include "net/filecli/fcarchivelocal.h"

#include "base/os/exeaddr.h"
#include "base/rtl/file.h"
#include "base/rtl/prop.h"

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

bool BenchStoring (HArchive archive) {
    IoLookupSetTestHook(NoServer);
    PropContext * context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(context);
    FileCliStart(archive, false);
    std::vector<uint8_t> data(FILE_BYTES);
    FcDepState           state;
    for (uint32_t i = 0; i < FILES; ++i) {
        uint32_t delta;
        bool     held;
        FcArchiveCheck(&state, 1, FIRST_FILE + i, FIRST_BASE + i, &delta, &held);
    }
    auto start = std::chrono::steady_clock::now();
    for (uint32_t i = 0; i < FILES; ++i) {
        for (unsigned b = 0; b < FILE_BYTES; ++b)
            data[b] = (uint8_t) (b * 3 + i);
        void * copy = MemDup(data.data(), FILE_BYTES, 0, __FILE__, __LINE__);
        FcArchiveStore(FIRST_FILE + i, 0, FcArchiveCrc(FIRST_FILE + i, data.data(), FILE_BYTES), FILE_BYTES, FILE_BYTES,
                       copy);
    }
    while (FcArchiveRecCount())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    double seconds = Seconds(start);
    printf("writer: %u files of %u bytes stored, %.0f files/s\n", FILES, FILE_BYTES, FILES / seconds);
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

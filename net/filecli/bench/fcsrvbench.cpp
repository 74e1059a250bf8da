// Loopback throughput of the file-server layer: a bulk transfer of many
// files of 1 MB from the loopback file-server peer, in window modes 0 and 1.

#include "net/filecli/fclocal.h"
#include "net/msg/tests/filesrvtestpeer.h"

#include "base/os/exeaddr.h"
#include "base/rtl/file.h"
#include "base/rtl/mem.h"
#include "base/services/profile.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

constexpr unsigned FILES      = 64;
constexpr unsigned FILE_BYTES = 1 << 20;
constexpr uint32_t FIRST_ID   = 0x10000;

std::atomic<unsigned> s_received;
std::atomic<bool>     s_current;

unsigned Resolve (const char host[], uint32_t addrs[], unsigned maxAddrs) {
    if (strncmp(host, "File1.", 6) || !maxAddrs)
        return 0;
    addrs[0] = 0x7F000001;
    return 1;
}

template <class Pred> bool Wait (Pred pred) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

void FileCliSetServer (uint32_t executableFileId, uint32_t, uint32_t) {
    s_current = executableFileId != 0;
}

bool FileCliFileReceived (uint32_t, uint32_t, unsigned, unsigned, void * data) {
    MemFree(data);
    ++s_received;
    return true;
}

void FileCliCancelDone (uint32_t) {
}

void FileCliFileRefused (uint32_t) {
}

int main () {
    std::filesystem::path path = std::filesystem::temp_directory_path() / "qv-fcsrvbench.dat";
    std::filesystem::remove(path);
    HArchive archive = ArchiveOpen(path.wstring().c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
    if (!archive)
        return 1;
    ArchiveSetDefault(archive);

    CFileSrvTestPeer peer;
    peer.SetHello({ 1, 0, 0x1006, 0 });
    std::vector<uint8_t> data(FILE_BYTES);
    for (unsigned i = 0; i < FILE_BYTES; ++i)
        data[i] = (uint8_t) (i * 131 >> 3);
    for (unsigned i = 0; i < FILES; ++i)
        peer.AddFile(FIRST_ID + i, data, false);
    if (!peer.Start())
        return 1;
    wchar_t profilePath[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(profilePath, 1);
    HProfile profile = ProfileCreate();
    ProfileSetUnsigned(profile, L"File", L"ClientPort", peer.Port(), 0);
    ProfileSave(profile, profilePath);
    HandleClose(profile);
    IoLookupSetTestHook(Resolve);

    for (unsigned mode = 0; mode < FILECLI_NUM_MODES; ++mode) {
        s_received = 0;
        FcSrvStart(false, nullptr);
        if (!Wait([] { return s_current.load(); }))
            return 1;
        FcSrvSetMode(mode);
        FcSrvSetTransferActive(true);
        auto start = std::chrono::steady_clock::now();
        for (unsigned first = 0; first < FILES; first += FILECLI_REQUEST_MAX_FILES) {
            FcSrvFilePair pairs[FILECLI_REQUEST_MAX_FILES];
            for (unsigned i = 0; i < FILECLI_REQUEST_MAX_FILES; ++i)
                pairs[i] = { FIRST_ID + first + i, 0 };
            FcSrvSendRequest(FILECLI_REQUEST_MAX_FILES, pairs);
        }
        if (!Wait([] { return s_received == FILES; }))
            return 1;
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        FcSrvSetTransferActive(false);
        FcSrvStop();
        printf("window mode %u: %u files of 1 MB in %.3f s, %.1f MB/s\n", mode, FILES, seconds, FILES / seconds);
    }
    IoLookupSetTestHook(nullptr);
    HandleClose(archive);
    return 0;
}

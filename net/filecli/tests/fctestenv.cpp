#include "net/filecli/tests/fctestenv.h"

#include "base/os/exeaddr.h"
#include "base/rtl/exe/exefile.h"
#include "base/rtl/prop.h"
#include "base/services/profile.h"
#include "engine/event/evtfilecli.h"
#include "engine/map/mapdownload.h"
#include "net/filecli/fcsrvlocal.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

unsigned Resolve (const char host[], uint32_t addrs[], unsigned maxAddrs) {
    if (strncmp(host, "File1.", 6) || !maxAddrs)
        return 0;
    addrs[0] = 0x7F000001;
    return 1;
}

ExeArchive * Exe (HArchive archive) {
    return ExeFileBaseGetArchive(ArchiveGetInterface(archive));
}

} // namespace

std::vector<uint8_t> FcTestPattern (size_t bytes, unsigned seed) {
    std::vector<uint8_t> data(bytes);
    for (size_t i = 0; i < bytes; ++i)
        data[i] = (uint8_t) ((i * 7 + seed) ^ (i >> 5));
    return data;
}

std::vector<uint8_t> FcTestTable (const std::vector<std::vector<uint32_t>> & entries) {
    std::vector<uint8_t> bytes(4, 0);
    auto put = [&] (uint32_t word) {
        for (unsigned b = 0; b < 4; ++b)
            bytes.push_back((uint8_t) (word >> (8 * b)));
    };
    for (const std::vector<uint32_t> & entry : entries) {
        for (uint32_t word : entry)
            put(word);
        put(0);
    }
    return bytes;
}

void FcTaskTest::SetUp () {
    DownloadBloatRegister(MapDownloadExpanders());
    FileCliRegisterEvents(EventFileCliHooks());
    m_path = (std::filesystem::path(TestDataDir()) / "fctask.dat").wstring();
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
    m_context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(m_context);
    OpenArchive();
    ASSERT_TRUE(m_peer.Start());
    CFileSrvTestPeer::HelloWords hello;
    hello.exeFileId = FCTEST_PROGRAM_ID;
    m_peer.SetHello(hello);
    IoLookupSetTestHook(Resolve);
    FcSrvSetManualTimer(true);
}

void FcTaskTest::TearDown () {
    Stop();
    IoLookupSetTestHook(nullptr);
    CloseArchive();
    PropContextSet(nullptr);
    PropContextDestroy(m_context);
}

void FcTaskTest::OpenArchive (bool keep) {
    if (!keep) {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    unsigned error = 0;
    m_archive = ArchiveOpen(m_path.c_str(), FILE_OPEN_WRITE, &error, nullptr);
    ASSERT_TRUE(m_archive) << error;
    // Only the default context names the default archive.
    PropContext * context = PropContextGet();
    PropContextSet(nullptr);
    ArchiveSetDefault(m_archive);
    PropContextSet(context);
}

void FcTaskTest::CloseArchive () {
    if (!m_archive)
        return;
    ExeArchiveWaitSaved(Exe(m_archive));
    PropContext * context = PropContextGet();
    PropContextSet(nullptr);
    HandleClose(m_archive);
    PropContextSet(context);
    m_archive = nullptr;
}

void FcTaskTest::Start () {
    // The profile holds the peer's port once the peer runs.
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, 1);
    HProfile profile = ProfileCreate();
    ProfileSetUnsigned(profile, L"File", L"ClientPort", m_peer.Port(), 0);
    ProfileSave(profile, path);
    HandleClose(profile);
    FileCliStart(m_archive, false);
    m_started = true;
}

void FcTaskTest::Stop () {
    if (!m_started)
        return;
    m_started = false;
    // The test's context stands for the application event context, which
    // ends before the file client.
    FcArchiveOnClientShutdown();
    FileCliShutdown();
}

void FcTaskTest::BecomeCurrent () {
    ASSERT_TRUE(Wait([] {
        FcSrvOnTimer(nullptr);
        return FcSrvGetState() == FILECLI_STATE_SERVER;
    }));
}

bool FcTaskTest::WaitServerDropped () {
    return Wait([] {
        CLockGuard guard(s_fcSrv.lock);
        return !s_fcSrv.currSrv && s_fcSrv.servers.Head() && !s_fcSrv.servers.Head()->sock;
    });
}

bool FcTaskTest::Wait (const std::function<bool ()> & pred, unsigned ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (pred())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool FcTaskTest::WaitTask (unsigned sequence) {
    return Wait([=] { return FileCliGetTaskState(sequence) == FILECLI_STATE_DONE; });
}

std::vector<uint32_t> FcTaskTest::RequestedIds () {
    std::vector<uint32_t> ids;
    for (const CFileSrvTestPeer::Record & record : m_peer.Records())
        if (record.type == FILECLI_MSG_REQUEST)
            for (unsigned i = 0; i < record.body.size() / 8; ++i)
                ids.push_back(record.Word(2 * i));
    return ids;
}

std::vector<size_t> FcTaskTest::RequestSizes () {
    std::vector<size_t> sizes;
    for (const CFileSrvTestPeer::Record & record : m_peer.Records())
        if (record.type == FILECLI_MSG_REQUEST)
            sizes.push_back(record.body.size() / 8);
    return sizes;
}

std::vector<uint8_t> FcTaskTest::Stream (uint32_t fileId, unsigned stream) {
    HFile file = ArchiveOpenFile(m_archive, fileId, stream, FILE_OPEN_READ, nullptr);
    if (!file)
        return {};
    unsigned             bytes = 0;
    const uint8_t *      data  = (const uint8_t *) FileGetData(file, &bytes);
    std::vector<uint8_t> out(data, data + bytes);
    FileReleaseData(file, data);
    HandleClose(file);
    return out;
}

bool FcTaskTest::Exists (uint32_t fileId, unsigned stream) {
    return ArchiveFileExists(m_archive, fileId, stream);
}

void FcTaskTest::Write (uint32_t fileId, const std::vector<uint8_t> & data, unsigned stream) {
    HFile file = ArchiveOpenFile(m_archive, fileId, stream, FILE_OPEN_WRITE, nullptr);
    ASSERT_TRUE(file);
    FileWrite(file, data.data(), (unsigned) data.size());
    HandleClose(file);
}

bool FcTaskTest::Linked (uint32_t id, uint32_t * lowest, uint32_t * highest) {
    return ArchiveGetLinkedFileIds(m_archive, id, lowest, highest);
}

void FcTaskTest::Install (uint32_t fileId, uint32_t baseId, const std::vector<uint8_t> & data) {
    Write(fileId, data);
    if (baseId != fileId) {
        ASSERT_TRUE(ExeArchiveLinkFile(Exe(m_archive), baseId, fileId));
    }
}

unsigned FcTaskTest::InFlight () {
    CLockGuard guard(s_fcTask.lock);
    return s_fcTask.inFlightCount;
}

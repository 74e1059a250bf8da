#include "client/net/cli/tests/gctest.h"

#include "base/os/exeio.h"
#include "base/os/osansi.h"
#include "base/os/ospath.h"
#include "client/net/cli/gcapi.h"
#include "client/net/cli/gcportal.h"
#include "base/rtl/log.h"
#include "base/rtl/prop.h"
#include "base/rtl/time.h"
#include "engine/event/evtlocal.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

std::vector<PostedResult> s_results;

void OnCreate (const EventRecord *, const void *) {}

void LogResult (const EventRecord * record, const void * data) {
    EventPostedData posted;
    memcpy(&posted, data, sizeof(posted));
    const uint8_t * bytes = (const uint8_t *) data + sizeof(posted);
    s_results.push_back({ posted.code, std::vector<uint8_t>(bytes, bytes + posted.bytes) });
}

} // namespace

uint32_t PostedResult::Word (unsigned index) const {
    uint32_t word = 0;
    if (4 * (size_t) index + 4 <= data.size())
        memcpy(&word, data.data() + 4 * index, 4);
    return word;
}

std::wstring RecordText (const std::vector<uint8_t> & record, size_t offset) {
    std::wstring text;
    for (size_t at = offset; at + 1 < record.size(); at += 2) {
        wchar_t unit = (wchar_t) (record[at] | record[at + 1] << 8);
        if (!unit)
            break;
        text += unit;
    }
    return text;
}

void CTestRequest::Complete () {
    GcPostEvent(17, &m_error, sizeof(m_error));
}

uint32_t QueueTestRequest (uint32_t code) {
    CTestRequest * request = new CTestRequest(code);
    uint32_t       serial  = request->m_serial;
    GcTransactionQueue(request);
    GcApiRun();
    return serial;
}

void NetCli::SetUp () {
    // Each test its own archive: the previous test's may still be closing.
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(test.begin(), test.end(), '/', '_');  // a parameterised test's name
    std::filesystem::path path = std::filesystem::path(TestDataDir()) / ("netcli" + test + ".dat");
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    m_archive = ArchiveOpen(path.wstring().c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
    ASSERT_TRUE(m_archive);
    ArchiveSetDefault(m_archive);

    s_results.clear();
    EvtSchedulerSetManual(true);
    EvtSchedulerReset();
    m_start   = TimeGetOsMs() + 1000;
    m_clock   = 0;
    m_context = EventContextCreate(OnCreate, 0, nullptr, nullptr);
    EvtSchedulerRun(m_start, 1);
    PropContextSet(m_context->prop);

    GcAccountReset();
    GcAccountTestForgetClientId();
    GcConnTestReset();
    if (m_registerClient) {
        m_queue = MsgQueueCreate(16);
        GcAuthSetSendQueue(m_queue);
        GcAuthRegister();
        GcGameRegister();
    }
    EventHandlerRegister(EVENT_POSTED, LogResult, 0);
}

void NetCli::TearDown () {
    PropContextSet(m_context->prop);
    if (m_registerClient) {
        GcTransactionDestroyAll();
        MsgQueueFlush(m_queue);
        GcSrvShutdownSockets();
        GcConnShutdown();
        GcSrvDestroyAll();
        GcConnWaitIdle();
        EXPECT_EQ(GcConnTestRecordCount(), 0u);
        GcSrvUnregister();
        GcAuthUnregister();
        GcGameUnregister();
        GcAuthSetSendQueue(nullptr);
        MsgQueueDestroy(m_queue);
    }
    IoLookupSetTestHook(nullptr);

    EventQuit();
    for (unsigned runs = 0; EvtContextCount() && runs < 100; ++runs)
        EvtSchedulerRun(m_start + (m_clock += 1000), 1);
    EvtSchedulerReset();
    EvtSchedulerSetManual(false);
    PropContextSet(nullptr);
    HandleClose(m_archive);
}

bool NetCli::Pump (const std::function<bool ()> & pred) {
    TestWaiting waiting("a state of the network client, checked after each run of its context");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    for (;;) {
        EvtSchedulerRun(m_start + m_clock, 1);
        PropContextSet(m_context->prop);
        FlushSendQueue();
        if (pred())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void NetCli::Advance (unsigned ms) {
    m_clock += ms;
    EvtSchedulerRun(m_start + m_clock, 1);
    PropContextSet(m_context->prop);
    FlushSendQueue();
}

void NetCli::FlushSendQueue () {
    if (m_queue)
        MsgQueueFlush(m_queue);
    else
        GcApiSetFlushInterval(0);
}

void NetCli::Settle () {
    for (unsigned i = 0; i < 20; ++i) {
        Advance(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::vector<PostedResult> NetCli::Results (unsigned code) {
    std::vector<PostedResult> found;
    for (const PostedResult & result : s_results)
        if (result.code == code)
            found.push_back(result);
    return found;
}

bool NetCli::WaitForResult (unsigned code, size_t count) {
    return Pump([&] { return Results(code).size() >= count; });
}

void NetCli::StartClient (unsigned port) {
    GcConnInit(port);
    GcSrvRegister();
}

void NetCli::StartFixedAuth (CMsgTestAuthServer & server) {
    wchar_t text[32];
    swprintf(text, 32, L"127.0.0.1:%u", server.Peer().Port());
    GcApiSetAuthServer(text);
    StartClient(GC_DEFAULT_PORT);
    GcConnStartAuth(0, GcConnLoadLastAddress());
}

void NetCliAuth::SetUp () {
    NetCli::SetUp();
    m_auth = std::make_unique<CMsgTestAuthServer>();
    ASSERT_TRUE(m_auth->Start());
    StartFixedAuth(*m_auth);
    ASSERT_TRUE(WaitForResult(NET_EVENT_SESSION_VALUE));
}

CLogCapture::CLogCapture () : m_reader(LogQueueCreate(0)) {}

CLogCapture::~CLogCapture () {
    LogQueueDestroy(m_reader);
}

unsigned CLogCapture::Count (const wchar_t text[]) {
    unsigned severity;
    while (const wchar_t * line = LogQueueRead(m_reader, &severity))
        m_lines.push_back(line);
    unsigned count = 0;
    for (const std::wstring & line : m_lines)
        count += line.find(text) != std::wstring::npos;
    return count;
}

std::wstring ExecutableFolder () {
    wchar_t path[OS_MAX_PATH];
    OsGetModuleFileName(nullptr, path, OS_MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

std::vector<uint8_t> SignedPortalImage (const wchar_t name[]) {
    std::ifstream in(std::filesystem::path(ExecutableFolder() + name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WritePortalFile (const std::vector<uint8_t> & image) {
    if (image.empty()) {
        ArchiveDeleteFile(nullptr, GC_FILE_ID_PORTAL);
        return;
    }
    HFile file = FileOpenById(GC_FILE_ID_PORTAL, FILE_OPEN_WRITE, nullptr);
    ASSERT_TRUE(file);
    FileWrite(file, image.data(), (unsigned) image.size());
    HandleClose(file);
}

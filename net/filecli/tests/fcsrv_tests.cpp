#include "testing/qvtest.h"

#include "net/filecli/fcsrvlocal.h"
#include "net/filecli/tests/fctaskrecorder.h"
#include "net/msg/tests/filesrvtestpeer.h"

#include "base/compress/cmp.h"
#include "base/os/exeaddr.h"
#include "base/rtl/file.h"
#include "base/rtl/prop.h"
#include "base/rtl/time.h"
#include "base/services/profile.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <thread>

namespace {

constexpr uint32_t LOOPBACK = 0x7F000001;

// Name index (File1 is 0) -> IPv4 address, host order.
std::map<unsigned, uint32_t> s_resolve;
unsigned                     s_firstLookupState;
unsigned                     s_lookups;

unsigned Resolve (const char host[], uint32_t addrs[], unsigned maxAddrs) {
    if (!s_lookups++)
        s_firstLookupState = FcSrvGetState();
    unsigned number = 0;
    if (sscanf(host, "File%u.", &number) != 1 || !number || !maxAddrs)
        return 0;
    auto found = s_resolve.find(number - 1);
    if (found == s_resolve.end())
        return 0;
    addrs[0] = found->second;
    return 1;
}

NetAddress MakeAddr (uint32_t ip, unsigned port) {
    NetAddress addr = {};
    addr.family     = NET_ADDRESS_FAMILY_IPV4;
    uint8_t * b     = (uint8_t *) &addr.ip;
    b[0]            = (uint8_t) (ip >> 24);
    b[1]            = (uint8_t) (ip >> 16);
    b[2]            = (uint8_t) (ip >> 8);
    b[3]            = (uint8_t) ip;
    AddrSetPort(&addr, port);
    return addr;
}

void Put (std::vector<uint8_t> & bytes, uint32_t value) {
    for (unsigned b = 0; b < 4; ++b)
        bytes.push_back((uint8_t) (value >> (8 * b)));
}

// A server record {serial, type, length} with its body.
std::vector<uint8_t> Rec (uint8_t serial, uint8_t type, const std::vector<uint8_t> & body) {
    unsigned             length = (unsigned) (FILECLI_RECORD_HEADER_BYTES + body.size());
    std::vector<uint8_t> rec(length);
    rec[0] = serial;
    rec[1] = type;
    rec[2] = (uint8_t) length;
    rec[3] = (uint8_t) (length >> 8);
    std::copy(body.begin(), body.end(), rec.begin() + FILECLI_RECORD_HEADER_BYTES);
    return rec;
}

std::vector<uint8_t> Words (std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> bytes;
    for (uint32_t word : words)
        Put(bytes, word);
    return bytes;
}

std::vector<uint8_t> Pattern (size_t bytes, unsigned seed) {
    std::vector<uint8_t> data(bytes);
    for (size_t i = 0; i < bytes; ++i)
        data[i] = (uint8_t) ((i * 7 + seed) ^ (i >> 5));
    return data;
}

std::vector<uint8_t> Decompress (const TaskRecorder::File & file, const std::vector<uint8_t> * base = nullptr) {
    if (file.data.size() == file.outputBytes)
        return file.data;
    std::vector<uint8_t> out(file.outputBytes);
    bool ok = CmpDecompress(out.data(), file.outputBytes, file.data.data(), (unsigned) file.data.size(),
                            base ? base->data() : nullptr, base ? (unsigned) base->size() : 0);
    return ok ? out : std::vector<uint8_t>{};
}

class FcSrvTest : public ::testing::Test {
protected:
    void SetUp () override {
        s_taskRecorder.Reset();
        s_resolve.clear();
        s_lookups = 0;
        std::filesystem::path path = std::filesystem::path(TestDataDir()) / "fcsrv.dat";
        std::error_code       ignored;
        std::filesystem::remove(path, ignored);
        unsigned error = 0;
        m_archive = ArchiveOpen(path.wstring().c_str(), FILE_OPEN_WRITE, &error, nullptr);
        ASSERT_TRUE(m_archive) << error;
        ArchiveSetDefault(m_archive);
        ASSERT_TRUE(m_peer.Start());
        SetProfilePort(m_peer.Port());
        IoLookupSetTestHook(Resolve);

        m_context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
        PropContextSet(m_context);
        TimeUseContextClock();
        // Close below the wrap: every time is compared by signed difference.
        TimeRealSet(TIME_EPOCH_2001 + 1000 * TIME_TICKS_PER_SECOND, 0xFFFFF000);
        FcSrvSetManualTimer(true);
        FcSrvSetMode(0);
    }

    void TearDown () override {
        {
            // Servers the tests made up have no socket that would clean up.
            CLockGuard guard(s_fcSrv.lock);
            for (FileServer * srv = s_fcSrv.servers.Head(); srv; srv = s_fcSrv.servers.Next(srv)) {
                if (srv->sock)
                    continue;
                srv->flags &= ~FCSRV_FLAG_READY;
                MemFree(srv->msgAlloc);
                srv->msgAlloc = nullptr;
                srv->msgEnd   = 0;
            }
            if (s_fcSrv.currSrv && !s_fcSrv.currSrv->sock)
                FcSrvLost(s_fcSrv.currSrv);
        }
        FcSrvStop();
        {
            CLockGuard guard(s_fcSrv.lock);
            EXPECT_FALSE(s_fcSrv.servers.Head());
            EXPECT_FALSE(s_fcSrv.currSrv);
            EXPECT_FALSE(s_fcSrv.timer);
            EXPECT_EQ(0u, s_fcSrv.pendingLookups);
            EXPECT_EQ(0u, s_fcSrv.connecting);
        }
        IoLookupSetTestHook(nullptr);
        TimeUseOsClock();
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        HandleClose(m_archive);
    }

    static void SetProfilePort (unsigned port) {
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, 1);
        HProfile profile = ProfileCreate();
        ProfileSetUnsigned(profile, L"File", L"ClientPort", port, 0);
        EXPECT_TRUE(ProfileSave(profile, path));
        HandleClose(profile);
    }

    static unsigned ProfilePort () {
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, 1);
        HProfile profile = ProfileCreate();
        ProfileLoad(profile, path);
        unsigned port = ProfileGetUnsigned(profile, L"File", L"ClientPort", 0, 0);
        HandleClose(profile);
        return port;
    }

    // Until pred holds under the server lock; polls, bounded.
    template <class Pred> static bool WaitServer (Pred pred) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(CFileSrvTestPeer::WAIT_MS);
        for (;;) {
            {
                CLockGuard guard(s_fcSrv.lock);
                if (pred(s_fcSrv))
                    return true;
            }
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    static FileServer * Only (FcSrvState & s) {
        FileServer * srv = s.servers.Head();
        return srv && !s.servers.Next(srv) ? srv : nullptr;
    }

    static void Tick () { FcSrvOnTimer(nullptr); }

    // Starts with File1 on the peer and waits until it is current.
    void StartCurrent () {
        s_resolve[0] = LOOPBACK;
        FcSrvStart(false, m_context);
        ASSERT_TRUE(WaitServer([] (FcSrvState & s) {
            FileServer * srv = Only(s);
            return srv && (srv->flags & FCSRV_FLAG_READY);
        }));
        Tick();
        ASSERT_EQ(FILECLI_STATE_SERVER, FcSrvGetState());
    }

    // A server without a connection, for the choice and parsing tests.
    static FileServer * Inject (uint32_t ip, unsigned group, unsigned latency, bool ready = true) {
        CLockGuard   guard(s_fcSrv.lock);
        FileServer * srv = FcSrvFindOrAdd(MakeAddr(ip, FILECLI_DEFAULT_PORT), group);
        srv->latency     = latency;
        srv->lastAttempt = FcSrvNow();
        srv->mayTryNow   = false;
        srv->exeFileId   = ip;
        if (ready)
            srv->flags |= FCSRV_FLAG_READY;
        return srv;
    }

    static void Select () {
        CLockGuard guard(s_fcSrv.lock);
        FcSrvSelect();
    }

    static FileServer * Current () {
        CLockGuard guard(s_fcSrv.lock);
        return s_fcSrv.currSrv;
    }

    // Delivers stream in reads of step bytes, keeping what a call left
    // unconsumed in front of the next read as the socket layer does.
    static bool Feed (FileServer * srv, const std::vector<uint8_t> & stream, size_t step,
                      const std::function<void (size_t delivered)> & after = nullptr) {
        std::vector<uint8_t> buffer;
        for (size_t pos = 0; pos < stream.size();) {
            size_t count = std::min(step, stream.size() - pos);
            buffer.insert(buffer.end(), stream.begin() + pos, stream.begin() + pos + count);
            pos += count;
            unsigned consumed = 0;
            bool     ok;
            {
                CLockGuard guard(s_fcSrv.lock);
                ok = FcSrvReceive(srv, buffer.data(), (unsigned) buffer.size(), &consumed);
            }
            if (!ok)
                return false;
            buffer.erase(buffer.begin(), buffer.begin() + consumed);
            if (after)
                after(pos);
        }
        return buffer.empty();
    }

    // Starts with no name resolving; then an injected, current server.
    FileServer * StartInjectedCurrent () {
        FcSrvStart(false, m_context);
        FileServer * srv = Inject(0x0A000001, 0, 40);
        Select();
        EXPECT_EQ(srv, Current());
        return srv;
    }

    static uint8_t RecvSerial (FileServer * srv) {
        CLockGuard guard(s_fcSrv.lock);
        return srv->recvSerial;
    }

    HArchive         m_archive = nullptr;
    PropContext *    m_context = nullptr;
    CFileSrvTestPeer m_peer;
};

//============================================================================
// Finding and connecting
//============================================================================
TEST_F(FcSrvTest, GreetingHelloAndStatesOfAServer) {
    const uint8_t greeting[] = { 0x01, 0, 0, 0, 0, 0xF1, 0x00, 0x10, 0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    m_peer.SetHello({ 0xA1, 0x1111, 0x2222, 0 });
    m_peer.SetAnswerHello(false);
    s_resolve[0] = LOOPBACK;
    FcSrvStart(false, m_context);
    EXPECT_EQ(FILECLI_STATE_LOOKING_UP, s_firstLookupState);
    EXPECT_EQ(12u, s_lookups);
    EXPECT_EQ(m_peer.Port(), FileCliGetClientPort());

    ASSERT_TRUE(m_peer.WaitForRecords(1));
    EXPECT_EQ(std::vector<uint8_t>(greeting, greeting + sizeof(greeting)), m_peer.Greeting());
    EXPECT_EQ(FILECLI_STATE_NO_SERVER, FcSrvGetState());

    // Latency runs from the attempt to the hello.
    TimeRealAdvance(120);
    ASSERT_TRUE(m_peer.SendHello());
    ASSERT_TRUE(WaitServer([] (FcSrvState & s) { return Only(s) && (Only(s)->flags & FCSRV_FLAG_READY); }));
    {
        CLockGuard guard(s_fcSrv.lock);
        EXPECT_EQ(120u, Only(s_fcSrv)->latency);
        EXPECT_EQ(0u, Only(s_fcSrv)->group);
    }
    Tick();
    EXPECT_EQ(FILECLI_STATE_SERVER, FcSrvGetState());
    EXPECT_EQ((std::vector<TaskRecorder::Server>{ { 0x2222, 0x1111, 0xA1 } }), s_taskRecorder.Servers());
}

// No tick of the timer comes in this test: the hello alone makes the server
// current.
TEST_F(FcSrvTest, AHelloMakesTheServerCurrentAtOnce) {
    m_peer.SetHello({ 0xA1, 0x1111, 0x2222, 0 });
    s_resolve[0] = LOOPBACK;
    FcSrvStart(false, m_context);
    ASSERT_TRUE(WaitServer([] (FcSrvState & s) { return s.currSrv != nullptr; }));
    EXPECT_EQ(FILECLI_STATE_SERVER, FcSrvGetState());
    EXPECT_EQ((std::vector<TaskRecorder::Server>{ { 0x2222, 0x1111, 0xA1 } }), s_taskRecorder.Servers());
}

TEST_F(FcSrvTest, HelloOverrideWordNamesTheExecutable) {
    FileServer * srv = StartInjectedCurrent();
    struct Case {
        uint32_t override_;
        uint32_t expected;
    } cases[] = { { 0, 0x3000 }, { 0x3456, 0x3456 } };
    for (const Case & c : cases) {
        std::vector<uint8_t> body = Words({ 7, 0x1001, 0x3000, 0, 0, 0, c.override_ });
        ASSERT_TRUE(Feed(srv, Rec(RecvSerial(srv), FILESRV_MSG_HELLO, body), 64));
        CLockGuard guard(s_fcSrv.lock);
        EXPECT_EQ(c.expected, srv->exeFileId);
        EXPECT_EQ(0x1001u, srv->depTableFileId);
        EXPECT_EQ(7u, srv->wordA);
    }
    // Shorter than 32 bytes: refused.
    EXPECT_FALSE(Feed(srv, Rec(RecvSerial(srv), FILESRV_MSG_HELLO, Words({ 7, 1, 2, 0, 0, 0 })), 64));
}

TEST_F(FcSrvTest, NothingResolvesIsAConnectFailure) {
    FcSrvStart(true, m_context);
    ASSERT_TRUE(WaitServer([] (FcSrvState & s) { return !s.pendingLookups; }));
    EXPECT_EQ(FILECLI_STATE_CONNECT_FAILURE, FcSrvGetState());

    // Within 30 s no new lookup pass; after it every name is tried again.
    TimeRealAdvance(29999);
    Tick();
    EXPECT_EQ(12u, s_lookups);
    TimeRealAdvance(1);
    Tick();
    EXPECT_EQ(24u, s_lookups);
}

TEST_F(FcSrvTest, AnAddressUnderTwoNamesIsOneServerOfTheFirstGroup) {
    m_peer.SetSilent(true);
    s_resolve[1] = LOOPBACK;   // File2: group 1
    s_resolve[2] = LOOPBACK;   // File3: group 2
    FcSrvStart(false, m_context);
    ASSERT_TRUE(WaitServer([] (FcSrvState & s) { return !s.pendingLookups; }));
    CLockGuard   guard(s_fcSrv.lock);
    FileServer * srv = Only(s_fcSrv);
    ASSERT_TRUE(srv);
    EXPECT_TRUE(srv->group == 1 || srv->group == 2);
    EXPECT_EQ(srv, s_fcSrv.groups[srv->group].Head());
    EXPECT_EQ(FCSRV_DNS_RESOLVED, s_fcSrv.dns2dc[1]);
    EXPECT_EQ(FCSRV_DNS_RESOLVED, s_fcSrv.dns2dc[2]);
}

TEST_F(FcSrvTest, FailedConnectsAlternateThePort) {
    SetProfilePort(FILECLI_DEFAULT_PORT);
    s_resolve[0] = LOOPBACK;
    FcSrvStart(false, m_context);
    auto failed = [] (FcSrvState & s) {
        FileServer * srv = Only(s);
        return srv && !srv->connectId && !srv->sock && (srv->flags & FCSRV_FLAG_SWITCH_PORT);
    };
    auto port = [] {
        CLockGuard guard(s_fcSrv.lock);
        return AddrGetPort(Only(s_fcSrv)->addr);
    };
    ASSERT_TRUE(WaitServer(failed));
    EXPECT_EQ(FILECLI_DEFAULT_PORT, port());

    // No new attempt within 10 s of the last.
    TimeRealAdvance(9999);
    Tick();
    EXPECT_EQ(FILECLI_DEFAULT_PORT, port());
    for (unsigned expected : { FILECLI_FALLBACK_PORT, FILECLI_DEFAULT_PORT }) {
        TimeRealAdvance(10000);
        Tick();
        EXPECT_EQ(expected, port());
        ASSERT_TRUE(WaitServer(failed));
    }
}

//============================================================================
// Choosing the current server
//============================================================================
TEST_F(FcSrvTest, TheCurrentServerChangesOnlyForAClearlyFasterOne) {
    FcSrvStart(false, m_context);
    FileServer * slow = Inject(0x0A000001, 0, 120);
    Select();
    ASSERT_EQ(slow, Current());

    FileServer * fast = Inject(0x0A000002, 1, 75);
    Select();
    EXPECT_EQ(slow, Current());
    {
        CLockGuard guard(s_fcSrv.lock);
        fast->latency = 70;
    }
    Select();
    EXPECT_EQ(fast, Current());
    EXPECT_EQ((std::vector<TaskRecorder::Server>{ { 0x0A000001, 0, 0 }, { 0, 0, 0 }, { 0x0A000002, 0, 0 } }),
              s_taskRecorder.Servers());
    CLockGuard guard(s_fcSrv.lock);
    EXPECT_FALSE(slow->flags & FCSRV_FLAG_READY);
}

TEST_F(FcSrvTest, ASlowLoneServerWaitsUntilEveryGroupHasSettled) {
    FcSrvStart(false, m_context);
    FileServer * lone = Inject(0x0A000001, 0, 250);
    Inject(0x0A000002, 1, 0, false);
    Inject(0x0A000003, 2, 0, false);
    Inject(0x0A000004, 2, 0, false);
    Select();
    EXPECT_FALSE(Current());

    // A server tried 3001 ms ago counts as settled.
    TimeRealAdvance(3000);
    Select();
    EXPECT_FALSE(Current());
    TimeRealAdvance(1);
    Select();
    EXPECT_EQ(lone, Current());
}

TEST_F(FcSrvTest, AChangedPortIsSavedAfterSeventeenTicks) {
    FcSrvStart(false, m_context);
    unsigned profilePort = m_peer.Port();
    {
        CLockGuard   guard(s_fcSrv.lock);
        FileServer * srv = FcSrvFindOrAdd(MakeAddr(0x0A000001, 4321), 0);
        srv->flags |= FCSRV_FLAG_READY;
        FcSrvSelect();
    }
    EXPECT_EQ(4321u, FileCliGetClientPort());
    for (unsigned tick = 1; tick < 17; ++tick)
        Tick();
    EXPECT_EQ(profilePort, ProfilePort());
    Tick();
    EXPECT_EQ(4321u, ProfilePort());
}

//============================================================================
// Parsing what a server sends
//============================================================================
TEST_F(FcSrvTest, RecordsParseAlikeHoweverTheyAreSplit) {
    FileServer * srv = StartInjectedCurrent();
    std::vector<uint8_t> data = Pattern(1456 + 1457 + 5, 3);
    uint32_t             crc  = CFileSrvTestPeer::FileCrc(0x2001, data);

    for (size_t step : { (size_t) 1, (size_t) 3, (size_t) 1460, (size_t) 100000 }) {
        SCOPED_TRACE(step);
        s_taskRecorder.Reset();
        uint8_t              serial = RecvSerial(srv);
        std::vector<uint8_t> stream = Rec(serial, 1, Words({ 0 }));
        std::vector<uint8_t> begin  = Rec(serial, FILESRV_MSG_FILE_BEGIN, Words({ 0x2001, (uint32_t) data.size(), (uint32_t) data.size(), crc }));
        std::vector<uint8_t> inPlace = Rec(serial, FILESRV_MSG_FILE_DATA, std::vector<uint8_t>(data.begin(), data.begin() + 1456));
        std::vector<uint8_t> large   = Rec(serial, FILESRV_MSG_FILE_DATA, std::vector<uint8_t>(data.begin() + 1456, data.begin() + 2913));
        std::vector<uint8_t> rest    = Rec(serial, FILESRV_MSG_FILE_DATA, std::vector<uint8_t>(data.begin() + 2913, data.end()));
        ASSERT_EQ(1460u, inPlace.size());
        ASSERT_EQ(1461u, large.size());
        for (const auto * part : { &begin, &inPlace, &large, &rest })
            stream.insert(stream.end(), part->begin(), part->end());
        size_t inPlaceEnd = stream.size() - large.size() - rest.size();
        std::vector<uint8_t> cancel = Rec(serial, FILESRV_MSG_CANCEL_DONE, Words({ 0x2001 }));
        stream.insert(stream.end(), cancel.begin(), cancel.end());

        {
            CLockGuard guard(s_fcSrv.lock);
            MemFree(srv->msgAlloc);
            srv->msgAlloc = nullptr;
        }
        bool inPlaceOnly = true;
        ASSERT_TRUE(Feed(srv, stream, step, [&] (size_t delivered) {
            CLockGuard guard(s_fcSrv.lock);
            if (delivered <= inPlaceEnd && srv->msgAlloc)
                inPlaceOnly = false;
        }));
        EXPECT_TRUE(inPlaceOnly);
        {
            CLockGuard guard(s_fcSrv.lock);
            EXPECT_TRUE(srv->msgAlloc);
            EXPECT_EQ(0u, s_fcSrv.file.compressedBytes);
        }
        std::vector<TaskRecorder::File> files = s_taskRecorder.Files();
        ASSERT_EQ(1u, files.size());
        EXPECT_EQ(0x2001u, files[0].fileId);
        EXPECT_EQ(crc, files[0].crc);
        EXPECT_EQ(data, files[0].data);
        EXPECT_EQ(std::vector<uint32_t>{ 0x2001 }, s_taskRecorder.Cancels());
    }
}

TEST_F(FcSrvTest, UntrustedRecordsAreProtocolErrors) {
    FileServer * srv = StartInjectedCurrent();
    struct Case {
        const char *         name;
        bool                 inTransfer;  // a FILE_BEGIN of 100 bytes comes first
        bool                 badCopy;     // counts as a bad copy of file 0x2001
        std::vector<uint8_t> (*make) (uint8_t serial);
    };
    const Case cases[] = {
        { "serial + 2", false, false, [] (uint8_t s) { return Rec((uint8_t) (s + 2), 9, {}); } },
        { "serial - 1", false, false, [] (uint8_t s) { return Rec((uint8_t) (s - 1), 9, {}); } },
        { "length 3", false, false, [] (uint8_t s) { return std::vector<uint8_t>{ s, 9, 3, 0 }; } },
        { "length 32773", false, false, [] (uint8_t s) { return std::vector<uint8_t>{ s, 6, 0x05, 0x80 }; } },
        { "type 0", false, false, [] (uint8_t s) { return Rec(s, 0, Words({ 0 })); } },
        { "type 7", false, false, [] (uint8_t s) { return Rec(s, 7, Words({ 0 })); } },
        { "type 12", false, false, [] (uint8_t s) { return Rec(s, 12, Words({ 0 })); } },
        { "short type 1", false, false, [] (uint8_t s) { return Rec(s, 1, {}); } },
        { "size 0", false, true, [] (uint8_t s) { return Rec(s, FILESRV_MSG_FILE_BEGIN, Words({ 0x2001, 0, 10, 0 })); } },
        { "compressed 0", false, true, [] (uint8_t s) { return Rec(s, FILESRV_MSG_FILE_BEGIN, Words({ 0x2001, 10, 0, 0 })); } },
        { "size above 0x3F00000", false, true, [] (uint8_t s) { return Rec(s, FILESRV_MSG_FILE_BEGIN, Words({ 0x2001, 0x3F00001, 10, 0 })); } },
        { "compressed above 0x3F00000", false, true, [] (uint8_t s) { return Rec(s, FILESRV_MSG_FILE_BEGIN, Words({ 0x2001, 10, 0x3F00001, 0 })); } },
        { "short file begin", false, false, [] (uint8_t s) { return Rec(s, FILESRV_MSG_FILE_BEGIN, Words({ 0x2001, 10, 10 })); } },
        { "data without a file", false, false, [] (uint8_t s) { return Rec(s, FILESRV_MSG_FILE_DATA, Words({ 1 })); } },
        { "empty data", true, false, [] (uint8_t s) { return Rec(s, FILESRV_MSG_FILE_DATA, {}); } },
        { "data beyond the size", true, true, [] (uint8_t s) { return Rec(s, FILESRV_MSG_FILE_DATA, std::vector<uint8_t>(101)); } },
        { "begin during a transfer", true, false, [] (uint8_t s) { return Rec(s, FILESRV_MSG_FILE_BEGIN, Words({ 0x2002, 10, 10, 0 })); } },
        { "short cancel done", false, false, [] (uint8_t s) { return Rec(s, FILESRV_MSG_CANCEL_DONE, {}); } },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t serial = RecvSerial(srv);
        if (c.inTransfer) {
            ASSERT_TRUE(Feed(srv, Rec(serial, FILESRV_MSG_FILE_BEGIN, Words({ 0x2001, 100, 100, 0 })), 64));
        }
        s_taskRecorder.Reset();
        EXPECT_FALSE(Feed(srv, c.make(serial), 64));
        EXPECT_EQ(c.badCopy ? std::vector<uint32_t>{ 0x2001 } : std::vector<uint32_t>{}, s_taskRecorder.Refused());
        CLockGuard guard(s_fcSrv.lock);
        FcSrvFreeFile();
    }

    // A complete file that nobody wants is dropped by the task layer; the
    // connection goes on to the next file.
    for (bool wanted : { false, true }) {
        s_taskRecorder.wanted = wanted;
        uint8_t serial = RecvSerial(srv);
        std::vector<uint8_t> stream = Rec(serial, FILESRV_MSG_FILE_BEGIN, Words({ wanted ? 0x2002u : 0x2001u, 4, 4, 0 }));
        std::vector<uint8_t> data   = Rec(serial, FILESRV_MSG_FILE_DATA, Words({ 5 }));
        stream.insert(stream.end(), data.begin(), data.end());
        EXPECT_TRUE(Feed(srv, stream, 64)) << wanted;
    }
    ASSERT_EQ(2u, s_taskRecorder.Files().size());
    EXPECT_EQ(0x2002u, s_taskRecorder.Files()[1].fileId);

    // File records from a server that is not current.
    FileServer * other = Inject(0x0A000009, 1, 500);
    EXPECT_FALSE(Feed(other, Rec(RecvSerial(other), FILESRV_MSG_FILE_BEGIN, Words({ 0x2001, 4, 4, 0 })), 64));
    EXPECT_FALSE(Feed(other, Rec(RecvSerial(other), 9, {}), 64));
    EXPECT_TRUE(Feed(other, Rec(RecvSerial(other), 1, Words({ 0 })), 64));
}

//============================================================================
// Serials and the window
//============================================================================
class FcSrvWindowTest : public FcSrvTest {
protected:
    // One response after responseMs; the server answers the stepped serial.
    void Respond (FileServer * srv, unsigned responseMs) {
        uint8_t serial;
        {
            CLockGuard guard(s_fcSrv.lock);
            FcSrvBumpSerial(srv);
            serial = srv->sendSerial;
        }
        TimeRealAdvance(responseMs);
        ASSERT_TRUE(Feed(srv, Rec(serial, 9, {}), 64));
    }
    unsigned Window (FileServer * srv, unsigned mode) {
        CLockGuard guard(s_fcSrv.lock);
        return srv->window[mode];
    }
};

TEST_F(FcSrvWindowTest, FastResponsesDoubleTheWindowAndSlowOnesHalveIt) {
    FileServer * srv = StartInjectedCurrent();
    for (unsigned i = 0; i < 3; ++i)
        Respond(srv, 10000);
    EXPECT_EQ(0x4000u, Window(srv, 0));
    Respond(srv, 10000);
    EXPECT_EQ(0x8000u, Window(srv, 0));
    for (unsigned i = 0; i < 8; ++i)
        Respond(srv, 0);
    EXPECT_EQ(0x8000u, Window(srv, 0));

    // Slow is twice the fast limit or more; between the two clears both.
    for (unsigned i = 0; i < 4; ++i)
        Respond(srv, 20000);
    EXPECT_EQ(0x4000u, Window(srv, 0));
    for (unsigned i = 0; i < 4 * 8; ++i)
        Respond(srv, 30000);
    EXPECT_EQ(512u, Window(srv, 0));
    for (unsigned i = 0; i < 3; ++i)
        Respond(srv, 20000);
    Respond(srv, 15000);
    Respond(srv, 20000);
    EXPECT_EQ(512u, Window(srv, 0));

    // A fast one after slow ones clears both counters.
    for (unsigned i = 0; i < 3; ++i)
        Respond(srv, 0);
    Respond(srv, 20000);
    for (unsigned i = 0; i < 3; ++i)
        Respond(srv, 0);
    EXPECT_EQ(512u, Window(srv, 0));
    Respond(srv, 0);
    EXPECT_EQ(1024u, Window(srv, 0));

    // Mode 1 measures against 500 ms.
    FcSrvSetMode(1);
    for (unsigned i = 0; i < 4; ++i)
        Respond(srv, 501);
    EXPECT_EQ(512u, Window(srv, 1));
    for (unsigned i = 0; i < 4; ++i)
        Respond(srv, 500);
    EXPECT_EQ(1024u, Window(srv, 1));
    FcSrvSetMode(0);
}

TEST_F(FcSrvWindowTest, TheCurrentSerialAdvancesNothing) {
    FileServer * srv = StartInjectedCurrent();
    Respond(srv, 0);
    uint8_t serial = RecvSerial(srv);
    for (unsigned i = 0; i < 6; ++i)
        ASSERT_TRUE(Feed(srv, Rec(serial, 9, {}), 64));
    CLockGuard guard(s_fcSrv.lock);
    EXPECT_EQ(serial, srv->recvSerial);
    EXPECT_EQ(1u, srv->fastCount);
    EXPECT_EQ(0x4000u, srv->window[0]);
}

//============================================================================
// Transfers with the loopback peer
//============================================================================
TEST_F(FcSrvTest, FilesArriveStoredCompressedAndAsDeltas) {
    std::vector<uint8_t> stored = Pattern(70000, 1);
    std::vector<uint8_t> text(100000);
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = "file servers hand out archive files "[i % 36];
    std::vector<uint8_t> base    = Pattern(50000, 9);
    std::vector<uint8_t> newer   = base;
    newer[100]                   = 0xEE;
    m_peer.AddFile(0x2001, stored, false);
    m_peer.AddFile(0x2002, text);
    m_peer.AddFile(0x2003, base);
    m_peer.AddFile(0x2004, newer);
    m_peer.SetDependencyTable(0x1500, { { 0x2001, 0x4001 }, { 0x2002, 0x4002, 0x4001 } });
    StartCurrent();
    EXPECT_EQ(0x1500u, s_taskRecorder.Servers().back().dependencyTableFileId);

    FcSrvSetTransferActive(true);
    FcSrvFilePair pairs[] = { { 0x2001, 0 }, { 0x2002, 0 }, { 0x2004, 0x2003 }, { 0x1500, 0 } };
    FcSrvSendRequest(4, pairs);
    ASSERT_TRUE(WaitServer([] (FcSrvState &) { return s_taskRecorder.Files().size() == 4; }));
    FcSrvSetTransferActive(false);

    std::vector<TaskRecorder::File> files = s_taskRecorder.Files();
    EXPECT_EQ(stored.size(), files[0].data.size());
    EXPECT_EQ(stored, Decompress(files[0]));
    EXPECT_LT(files[1].data.size(), text.size());
    EXPECT_EQ(text, Decompress(files[1]));
    EXPECT_LT(files[2].data.size(), 1000u);
    EXPECT_EQ(newer, Decompress(files[2], &base));
    EXPECT_EQ(CFileSrvTestPeer::FileCrc(0x2004, newer), files[2].crc);
    std::vector<uint8_t> table = Decompress(files[3]);
    EXPECT_EQ(Words({ 0, 0x2001, 0x4001, 0, 0x2002, 0x4002, 0x4001, 0 }), table);

    FcSrvProgress progress;
    FcSrvGetFileProgress(&progress);
    EXPECT_EQ(0u, progress.expected);
    size_t total = 0;
    for (const TaskRecorder::File & file : files)
        total += file.data.size();
    EXPECT_EQ(total, progress.totalBytes);

    // Every received byte is acknowledged or waits for the next request.
    EXPECT_TRUE(WaitServer([&] (FcSrvState & s) {
        uint32_t acked = s.currSrv ? s.currSrv->ackBytes : 0;
        for (const CFileSrvTestPeer::Record & rec : m_peer.Records())
            if (rec.type == FILECLI_MSG_ACK)
                acked += rec.Word(0);
        return acked == total;
    }));
    EXPECT_FALSE(m_peer.ProtocolError());
}

TEST_F(FcSrvTest, WindowRecordsAndAcknowledgementsBeforeRequests) {
    for (uint32_t id = 0x2001; id <= 0x2009; ++id)
        m_peer.AddFile(id, Pattern(100, id), false);
    StartCurrent();
    FcSrvSetTransferActive(true);
    // Responses within the frozen clock are fast: the fourth doubles the window.
    for (uint32_t id = 0x2001; id <= 0x2009; ++id) {
        FcSrvFilePair pair = { id, 0 };
        FcSrvSendRequest(1, &pair);
        ASSERT_TRUE(WaitServer([&] (FcSrvState &) { return s_taskRecorder.Files().size() == id - 0x2000; }));
    }
    FcSrvSetMode(1);
    FcSrvSetMode(1);
    FcSrvSendCancelAll();
    ASSERT_TRUE(WaitServer([] (FcSrvState &) { return !s_taskRecorder.Cancels().empty(); }));
    EXPECT_EQ(std::vector<uint32_t>{ 0x2009 }, s_taskRecorder.Cancels());

    std::vector<CFileSrvTestPeer::Record> records = m_peer.Records();
    std::vector<std::vector<uint32_t>>     windows;
    unsigned                               requests = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const CFileSrvTestPeer::Record & rec = records[i];
        if (rec.type == FILECLI_MSG_WINDOW)
            windows.push_back({ rec.Word(0), rec.Word(1) });
        if (rec.type != FILECLI_MSG_REQUEST)
            continue;
        // From the second request on a pending acknowledgement of the last
        // file comes right in front, with the same serial.
        if (requests++) {
            ASSERT_GT(i, 0u);
            EXPECT_EQ(FILECLI_MSG_ACK, records[i - 1].type);
            EXPECT_EQ(100u, records[i - 1].Word(0));
            EXPECT_EQ(rec.serial, records[i - 1].serial);
        }
    }
    EXPECT_EQ(9u, requests);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 4, 0x8000 }, { 4, 512 } }), windows);
}

TEST_F(FcSrvTest, ABadSerialFromThePeerLosesTheServer) {
    StartCurrent();
    m_peer.SetSerialOffset(2);
    ASSERT_TRUE(m_peer.SendRecord(9, {}));
    ASSERT_TRUE(m_peer.WaitForClosed(1));
    ASSERT_TRUE(WaitServer([] (FcSrvState & s) { return !s.currSrv; }));
    EXPECT_EQ((TaskRecorder::Server{ 0, 0, 0 }), s_taskRecorder.Servers().back());
}

TEST_F(FcSrvTest, OversizeAndByteSplitRecordsFromThePeer) {
    m_peer.AddFile(0x2001, Pattern(3000, 5), false);
    m_peer.AddFile(0x2002, Pattern(40000, 6), false);
    m_peer.SetSplitBytes(true);
    StartCurrent();
    m_peer.SetDataRecordBytes(2000);
    FcSrvFilePair pair = { 0x2001, 0 };
    FcSrvSendRequest(1, &pair);
    ASSERT_TRUE(WaitServer([] (FcSrvState &) { return s_taskRecorder.Files().size() == 1; }));
    EXPECT_EQ(Pattern(3000, 5), s_taskRecorder.Files()[0].data);

    m_peer.SetSplitBytes(false);
    m_peer.SetDataRecordBytes(FILECLI_RECORD_MAX_BYTES + 1);
    pair.fileId = 0x2002;
    FcSrvSendRequest(1, &pair);
    ASSERT_TRUE(m_peer.WaitForClosed(1));
    ASSERT_TRUE(WaitServer([] (FcSrvState & s) { return !s.currSrv; }));
    EXPECT_EQ(1u, s_taskRecorder.Files().size());
}

//============================================================================
// The timer
//============================================================================
TEST_F(FcSrvTest, KeepAliveAndIdleLimits) {
    StartCurrent();
    auto keepAlives = [&] {
        unsigned count = 0;
        for (const CFileSrvTestPeer::Record & rec : m_peer.Records())
            count += rec.type == FILECLI_MSG_KEEPALIVE;
        return count;
    };
    TimeRealAdvance(299999);
    Tick();
    TimeRealAdvance(1);
    Tick();
    ASSERT_TRUE(m_peer.WaitFor([&] { return keepAlives() == 1; }));

    // Idle without a transfer: 360 s since the last receive.
    TimeRealAdvance(59999);
    Tick();
    EXPECT_TRUE(Current());
    EXPECT_EQ(1u, keepAlives());

    // A transfer restarts the clocks and allows 30 s.
    FcSrvSetTransferActive(true);
    TimeRealAdvance(29999);
    Tick();
    EXPECT_TRUE(Current());
    TimeRealAdvance(1);
    Tick();
    EXPECT_FALSE(Current());
    EXPECT_EQ((TaskRecorder::Server{ 0, 0, 0 }), s_taskRecorder.Servers().back());
    ASSERT_TRUE(m_peer.WaitForClosed(1));
    FcSrvSetTransferActive(false);

    // Without a current server the tick tries again after 10 s, on the same
    // port: the server had answered, and answers again.
    ASSERT_TRUE(WaitServer([] (FcSrvState & s) { return Only(s) && !Only(s)->sock; }));
    TimeRealAdvance(9999);
    Tick();
    TimeRealAdvance(1);
    {
        CLockGuard guard(s_fcSrv.lock);
        EXPECT_NE(FcSrvNow(), Only(s_fcSrv)->lastAttempt);
    }
    Tick();
    {
        CLockGuard guard(s_fcSrv.lock);
        EXPECT_EQ(FcSrvNow(), Only(s_fcSrv)->lastAttempt);
        EXPECT_EQ(m_peer.Port(), AddrGetPort(Only(s_fcSrv)->addr));
    }
    ASSERT_TRUE(WaitServer([] (FcSrvState & s) { return Only(s) && (Only(s)->flags & FCSRV_FLAG_READY); }));
    Tick();
    EXPECT_EQ(FILECLI_STATE_SERVER, FcSrvGetState());
}

// A server on a port of its own that closed at once or never answered is
// tried again: on the fallback port 10 s later, then on its own port, where
// it now answers.
class FcSrvRetryTest : public FcSrvTest {
protected:
    static bool Unanswered (FcSrvState & s) {
        FileServer * srv = Only(s);
        return srv && !srv->connectId && !srv->sock && (srv->flags & FCSRV_FLAG_SWITCH_PORT);
    }
    static unsigned Port () {
        CLockGuard guard(s_fcSrv.lock);
        return AddrGetPort(Only(s_fcSrv)->addr);
    }
    void ExpectTriedAgainUntilCurrent () {
        ASSERT_TRUE(WaitServer(Unanswered));
        EXPECT_EQ(FILECLI_STATE_NO_SERVER, FcSrvGetState());
        TimeRealAdvance(10000);
        Tick();
        EXPECT_EQ(FILECLI_FALLBACK_PORT, Port());
        ASSERT_TRUE(WaitServer(Unanswered));
        TimeRealAdvance(10000);
        Tick();
        EXPECT_EQ(m_peer.Port(), Port());
        ASSERT_TRUE(WaitServer([] (FcSrvState & s) { return Only(s) && (Only(s)->flags & FCSRV_FLAG_READY); }));
        Tick();
        EXPECT_EQ(FILECLI_STATE_SERVER, FcSrvGetState());
        EXPECT_EQ(2u, m_peer.Connections());
    }
};

TEST_F(FcSrvRetryTest, AServerThatClosesAtOnce) {
    unsigned greetings = 0;
    m_peer.OnRecord([&] (CFileSrvTestPeer & peer, const CFileSrvTestPeer::Record &) {
        if (greetings++)
            return true;
        peer.Disconnect();
        return false;
    });
    s_resolve[0] = LOOPBACK;
    FcSrvStart(false, m_context);
    ExpectTriedAgainUntilCurrent();
}

TEST_F(FcSrvRetryTest, AServerThatStaysSilent) {
    m_peer.SetSilent(true);
    s_resolve[0] = LOOPBACK;
    FcSrvStart(false, m_context);
    ASSERT_TRUE(WaitServer([] (FcSrvState & s) { return Only(s) && Only(s)->sock; }));
    TimeRealAdvance(9999);
    Tick();
    EXPECT_FALSE(m_peer.WaitForClosed(1, 100)) << "given up only after 10 s";
    TimeRealAdvance(1);
    Tick();
    ASSERT_TRUE(m_peer.WaitForClosed(1));
    m_peer.SetSilent(false);
    ExpectTriedAgainUntilCurrent();
}

TEST_F(FcSrvTest, DropCurrentEndsTheConnection) {
    StartCurrent();
    FcSrvDropCurrent();
    EXPECT_FALSE(Current());
    EXPECT_EQ(FILECLI_STATE_NO_SERVER, FcSrvGetState());
    ASSERT_TRUE(m_peer.WaitForClosed(1));
}

//============================================================================
// Stopping
//============================================================================
TEST_F(FcSrvTest, StopLeavesNothingBehindAtAnyPoint) {
    m_peer.AddFile(0x2001, Pattern(300000, 2), false);
    s_resolve[0] = LOOPBACK;
    // Right after the start: lookups and connects in flight.
    for (unsigned round = 0; round < 5; ++round) {
        FcSrvStart(false, m_context);
        FcSrvStop();
        CLockGuard guard(s_fcSrv.lock);
        ASSERT_FALSE(s_fcSrv.servers.Head());
        ASSERT_EQ(0u, s_fcSrv.connecting);
        ASSERT_EQ(0u, s_fcSrv.pendingLookups);
    }
    // During a transfer that the window holds back: the peer takes no
    // acknowledgement.
    m_peer.OnRecord([] (CFileSrvTestPeer &, const CFileSrvTestPeer::Record & rec) {
        return rec.type != FILECLI_MSG_ACK;
    });
    StartCurrent();
    FcSrvSetTransferActive(true);
    FcSrvFilePair pair = { 0x2001, 0 };
    FcSrvSendRequest(1, &pair);
    ASSERT_TRUE(WaitServer([] (FcSrvState & s) { return s.file.fill > 0; }));
    // The lost server's notice still in the task layer: the stop waits for
    // it, as the closing socket's callback goes on with its server after it.
    s_taskRecorder.HoldServers(true);
    auto stop = std::async(std::launch::async, FcSrvStop);
    ASSERT_TRUE(s_taskRecorder.WaitServerHeld());
    EXPECT_EQ(std::future_status::timeout, stop.wait_for(std::chrono::milliseconds(200)));
    s_taskRecorder.HoldServers(false);
    stop.get();
    EXPECT_EQ((TaskRecorder::Server{ 0, 0, 0 }), s_taskRecorder.Servers().back());
    CLockGuard guard(s_fcSrv.lock);
    EXPECT_FALSE(s_fcSrv.file.data);
    EXPECT_EQ(0u, s_fcSrv.groupCount[0]);
}

} // namespace

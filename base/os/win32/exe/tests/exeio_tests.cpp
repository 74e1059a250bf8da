#include "testing/qvtest.h"
#include "base/os/exeio.h"
#include "base/os/win32/exe/exelocal.h"
#include "base/rtl/log.h"

#include <windows.h>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct Notice {
    unsigned type;
    void *   argument;
    unsigned opId;
    unsigned result;
    bool     canWait;
};

// Collects the notifications of one file; the notify procedure runs on a worker.
struct Recorder {
    std::mutex              mutex;
    std::condition_variable changed;
    std::vector<Notice>     notices;
    HANDLE                  hold = nullptr;  // set: the notify procedure blocks until it is signalled

    bool WaitFor (size_t count) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return notices.size() >= count; });
    }
    std::vector<Notice> Take () {
        std::lock_guard<std::mutex> lock(mutex);
        return notices;
    }
};

void RecordNotice (IoFile *, unsigned type, IoFileOp * op, void * param) {
    Recorder * recorder = (Recorder *) param;
    unsigned result = type == IO_OP_FLUSH ? op->flush.result
                    : (type == IO_OP_READ || type == IO_OP_WRITE) ? op->rw.result : 0;
    {
        std::lock_guard<std::mutex> lock(recorder->mutex);
        recorder->notices.push_back({ type, op->argument, op->opId, result, ExeCanWait() });
    }
    recorder->changed.notify_all();
    if (recorder->hold)
        WaitForSingleObject(recorder->hold, 10000);
}

void IgnoreNotice (IoFile *, unsigned, IoFileOp *, void *) {
}

std::wstring TestPath (const wchar_t name[]) {
    return (std::filesystem::path(TestDataDir()) / name).wstring();
}

std::wstring WriteTestFile (const wchar_t name[], const std::string & bytes) {
    std::wstring path = TestPath(name);
    std::ofstream(std::filesystem::path(path), std::ios::binary) << bytes;
    return path;
}

uint64_t FileSize (const std::wstring & path) {
    return std::filesystem::file_size(std::filesystem::path(path));
}

// The lines logged while it lives.
class LogCapture {
public:
    LogCapture () : m_reader(LogQueueCreate(0)) {}
    ~LogCapture () { LogQueueDestroy(m_reader); }
    std::vector<std::pair<unsigned, std::wstring>> Lines () {
        std::vector<std::pair<unsigned, std::wstring>> lines;
        unsigned severity;
        while (const wchar_t * text = LogQueueRead(m_reader, &severity))
            lines.emplace_back(severity, text);
        return lines;
    }
private:
    LogQueueReader * m_reader;
};

} // namespace

TEST(IoFileDeathTest, OpenWithARelativePathAsserts) {
    unsigned error;
    EXPECT_ASSERT(IoFileOpen(L"relative.dat", IgnoreNotice, &error, IO_FILE_OPEN_WRITE, nullptr, nullptr, nullptr),
                  "!StrCmpI(fullPath, temp)");
}

TEST(IoFileDeathTest, ContractViolationsAssert) {
    std::wstring path = TestPath(L"contract.dat");
    unsigned error;
    EXPECT_ASSERT(IoFileOpen(path.c_str(), IgnoreNotice, &error, IO_FILE_OPEN_WRITE | IO_FILE_OPEN_READ_ONLY, nullptr,
                             nullptr, nullptr),
                  "(flags & FLAGS) != FLAGS");
    EXPECT_ASSERT(IoPerfCounterGet(NUM_IOPERF_COUNTERS), "id < NUM_IOPERF_COUNTERS");
    IoPerfCounterGet(NUM_IOPERF_COUNTERS - 1);
}

TEST(IoFile, SynchronousOperationsNeverNotify) {
    Recorder recorder;
    unsigned error = 99;
    uint64_t size = 99, lastWrite = 0;
    std::wstring path = TestPath(L"sync.dat");
    std::filesystem::remove(std::filesystem::path(path));
    IoFile * file = IoFileOpen(path.c_str(), RecordNotice, &error, IO_FILE_OPEN_WRITE, &recorder, &size, &lastWrite);
    ASSERT_TRUE(file);
    EXPECT_EQ(FILE_SUCCESS, error);
    EXPECT_EQ(0u, size);
    EXPECT_NE(0u, lastWrite);

    const char text[] = "synchronous";
    EXPECT_EQ(FILE_SUCCESS, IoFileWrite(file, text, 0, sizeof(text), IO_FILE_SYNC | IO_FILE_NOTIFY, nullptr));
    char back[sizeof(text)] = {};
    EXPECT_EQ(FILE_SUCCESS, IoFileRead(file, back, 0, sizeof(back), IO_FILE_SYNC | IO_FILE_NOTIFY, nullptr));
    EXPECT_STREQ(text, back);

    // Anything the synchronous calls had queued would come before this.
    int marker;
    IoFileNotify(file, true, &marker);
    ASSERT_TRUE(recorder.WaitFor(1));
    IoFileClose(file, IO_FILE_DONT_TRUNCATE);
    std::vector<Notice> notices = recorder.Take();
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(IO_OP_NOTIFY, notices[0].type);
    EXPECT_EQ(&marker, notices[0].argument);
    EXPECT_FALSE(notices[0].canWait) << "notify procedures run where waiting is forbidden";
}

TEST(IoFile, ReadsOfOneFileCompleteInQueueOrder) {
    std::string content;
    for (int i = 0; i < 64; ++i)
        content += (char) ('A' + i % 26);
    std::wstring path = WriteTestFile(L"order.dat", content);
    Recorder recorder;
    unsigned error;
    IoFile * file = IoFileOpen(path.c_str(), RecordNotice, &error, 0, &recorder, nullptr, nullptr);
    ASSERT_TRUE(file);

    constexpr unsigned READS = 32;
    char buffers[READS][2] = {};
    std::vector<unsigned> ids;
    for (unsigned i = 0; i < READS; ++i)
        ids.push_back(IoFileRead(file, buffers[i], i * 2, 2, IO_FILE_NOTIFY, buffers[i]));
    // The file object outlives its owner's close while operations are queued.
    IoFileClose(file, IO_FILE_DONT_TRUNCATE);

    ASSERT_TRUE(recorder.WaitFor(READS));
    std::vector<Notice> notices = recorder.Take();
    for (unsigned i = 0; i < READS; ++i) {
        EXPECT_EQ(buffers[i], notices[i].argument) << "notice " << i;
        EXPECT_EQ(ids[i], notices[i].opId);
        EXPECT_EQ(IO_OP_READ, notices[i].type);
        EXPECT_EQ(0, memcmp(buffers[i], content.data() + i * 2, 2));
    }
}

TEST(IoFile, ReadPastTheEndZeroFillsAndNotifies) {
    std::wstring path = WriteTestFile(L"short.dat", "abcd");
    Recorder recorder;
    unsigned error;
    uint64_t size = 0;
    IoFile * file = IoFileOpen(path.c_str(), RecordNotice, &error, IO_FILE_OPEN_WRITE | IO_FILE_OPEN_EXISTING,
                               &recorder, &size, nullptr);
    ASSERT_TRUE(file);
    EXPECT_EQ(4u, size);

    unsigned char buffer[16];
    memset(buffer, 0xCC, sizeof(buffer));
    IoFileRead(file, buffer, 2, sizeof(buffer), IO_FILE_NOTIFY, nullptr);
    ASSERT_TRUE(recorder.WaitFor(1));
    EXPECT_EQ(IO_OP_READ, recorder.Take()[0].type);
    EXPECT_EQ(FILE_SUCCESS, recorder.Take()[0].result);
    EXPECT_EQ('c', buffer[0]);
    EXPECT_EQ('d', buffer[1]);
    for (unsigned i = 2; i < sizeof(buffer); ++i)
        EXPECT_EQ(0, buffer[i]) << "byte " << i;
    IoFileClose(file, IO_FILE_DONT_TRUNCATE);
}

TEST(IoFile, ReadAndWriteErrorsReachTheCaller) {
    std::wstring path = WriteTestFile(L"errors.dat", "0123456789");
    Recorder recorder;
    unsigned error;
    IoFile * file = IoFileOpen(path.c_str(), RecordNotice, &error, IO_FILE_OPEN_READ_ONLY, &recorder, nullptr, nullptr);
    ASSERT_TRUE(file);
    EXPECT_EQ(FILE_ERROR_SHARING, error) << "opened for reading only";

    EXPECT_EQ(FILE_ERROR_ACCESS, IoFileWrite(file, "x", 0, 1, IO_FILE_SYNC, nullptr));
    IoFileWrite(file, "x", 0, 1, IO_FILE_NOTIFY, nullptr);
    // An offset the system cannot seek to: the buffer is still zero-filled.
    unsigned char buffer[4] = { 1, 2, 3, 4 };
    IoFileRead(file, buffer, 0xFFFFFFFF00000000ull, sizeof(buffer), IO_FILE_NOTIFY, nullptr);
    ASSERT_TRUE(recorder.WaitFor(2));
    std::vector<Notice> notices = recorder.Take();
    EXPECT_EQ(IO_OP_WRITE, notices[0].type);
    EXPECT_EQ(FILE_ERROR_ACCESS, notices[0].result);
    EXPECT_EQ(IO_OP_READ, notices[1].type);
    EXPECT_NE(FILE_SUCCESS, notices[1].result);
    EXPECT_EQ(0, buffer[0] | buffer[1] | buffer[2] | buffer[3]);
    IoFileClose(file, IO_FILE_DONT_TRUNCATE);
    EXPECT_EQ(10u, FileSize(path));
}

TEST(IoFile, OpenResults) {
    std::wstring path = WriteTestFile(L"shared.dat", "data");
    unsigned error;
    IoFile * writer = IoFileOpen(path.c_str(), IgnoreNotice, &error, IO_FILE_OPEN_WRITE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(writer);

    struct Case { unsigned flags; unsigned error; };
    const Case cases[] = {
        { IO_FILE_OPEN_WRITE, FILE_ERROR_SHARING },
        { 0, FILE_ERROR_SHARING },
        { IO_FILE_OPEN_READ_ONLY, FILE_ERROR_SHARING },
    };
    for (const Case & c : cases) {
        error = 99;
        EXPECT_FALSE(IoFileOpen(path.c_str(), IgnoreNotice, &error, c.flags, nullptr, nullptr, nullptr));
        EXPECT_EQ(c.error, error) << "flags " << c.flags;
    }
    IoFileClose(writer, IO_FILE_DONT_TRUNCATE);

    std::wstring missing = TestPath(L"missing.dat");
    for (unsigned flags : { 0u, IO_FILE_OPEN_READ_ONLY, IO_FILE_OPEN_WRITE | IO_FILE_OPEN_EXISTING }) {
        error = 99;
        EXPECT_FALSE(IoFileOpen(missing.c_str(), IgnoreNotice, &error, flags, nullptr, nullptr, nullptr));
        EXPECT_EQ(FILE_ERROR_NOT_FOUND, error) << "flags " << flags;
    }
    std::wstring noFolder = TestPath(L"no folder\\x.dat");
    EXPECT_FALSE(IoFileOpen(noFolder.c_str(), IgnoreNotice, &error, IO_FILE_OPEN_WRITE, nullptr, nullptr, nullptr));
    EXPECT_EQ(FILE_ERROR_UNREACHABLE, error);
}

TEST(IoFile, FlushAndCloseTruncate) {
    std::wstring path = TestPath(L"truncate.dat");
    std::filesystem::remove(std::filesystem::path(path));
    Recorder recorder;
    unsigned error;
    IoFile * file = IoFileOpen(path.c_str(), RecordNotice, &error, IO_FILE_OPEN_WRITE, &recorder, nullptr, nullptr);
    ASSERT_TRUE(file);
    char bytes[100] = {};
    IoFileWrite(file, bytes, 0, sizeof(bytes), 0, nullptr);
    int argument;
    IoFileFlush(file, true, 10, &argument);
    ASSERT_TRUE(recorder.WaitFor(1));
    Notice flush = recorder.Take()[0];
    EXPECT_EQ(IO_OP_FLUSH, flush.type);
    EXPECT_EQ(&argument, flush.argument);
    EXPECT_EQ(FILE_SUCCESS, flush.result);
    EXPECT_EQ(10u, FileSize(path));

    IoFileClose(file, 4);
    EXPECT_EQ(4u, FileSize(path));
}

TEST(IoFile, WaitForAQueuedOperation) {
    std::wstring path = WriteTestFile(L"wait.dat", "0123");
    Recorder recorder;
    recorder.hold = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    unsigned error;
    IoFile * file = IoFileOpen(path.c_str(), RecordNotice, &error, 0, &recorder, nullptr, nullptr);
    ASSERT_TRUE(file);

    unsigned first = IoFileNotify(file, true, nullptr);
    ASSERT_TRUE(recorder.WaitFor(1));
    // The first notification holds its worker; the second waits behind it.
    unsigned second = IoFileNotify(file, false, nullptr);
    EXPECT_FALSE(IoWait(file, second, 0));
    EXPECT_FALSE(IoWait(file, second, 20));
    EXPECT_FALSE(IoWait(file, first, 0));

    SetEvent(recorder.hold);
    EXPECT_TRUE(IoWait(file, second, 10000));
    EXPECT_TRUE(IoWait(file, first, 0));
    EXPECT_TRUE(IoWait(file, second + 1000, 0)) << "an unknown id is done";
    IoFileClose(file, IO_FILE_DONT_TRUNCATE);
    CloseHandle(recorder.hold);
}

TEST(IoFile, WaiterRunsAReadNoWorkerStarted) {
    // Both workers are held by notifications of other files; a read queued
    // behind them completes on the thread that waits for it.
    Recorder held[2];
    IoFile * heldFiles[2];
    unsigned error;
    HANDLE   hold = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    for (unsigned i = 0; i < 2; ++i) {
        std::wstring path = WriteTestFile(i ? L"held1.dat" : L"held0.dat", "x");
        held[i].hold = hold;
        heldFiles[i] = IoFileOpen(path.c_str(), RecordNotice, &error, 0, &held[i], nullptr, nullptr);
        ASSERT_TRUE(heldFiles[i]);
        IoFileNotify(heldFiles[i], true, nullptr);
        ASSERT_TRUE(held[i].WaitFor(1));
    }

    std::wstring path = WriteTestFile(L"waiter.dat", "0123456789");
    Recorder recorder;
    IoFile * file = IoFileOpen(path.c_str(), RecordNotice, &error, 0, &recorder, nullptr, nullptr);
    ASSERT_TRUE(file);
    char first[4] = {}, second[4] = {};
    unsigned firstId  = IoFileRead(file, first, 2, 4, IO_FILE_NOTIFY, first);
    unsigned secondId = IoFileRead(file, second, 6, 4, IO_FILE_NOTIFY, second);
    EXPECT_FALSE(IoWait(file, secondId, 0)) << "0 ms only asks";
    // The second read would overtake the first of its file: it stays queued.
    EXPECT_FALSE(IoWait(file, secondId, 20));
    EXPECT_TRUE(IoWait(file, firstId, 10000));
    EXPECT_TRUE(IoWait(file, secondId, 10000));
    std::vector<Notice> notices = recorder.Take();
    ASSERT_EQ(2u, notices.size());
    EXPECT_EQ(first, notices[0].argument);
    EXPECT_EQ(second, notices[1].argument);
    EXPECT_FALSE(notices[0].canWait) << "the notification keeps a worker's rule";
    EXPECT_EQ(0, memcmp(first, "2345", 4));
    EXPECT_EQ(0, memcmp(second, "6789", 4));
    EXPECT_TRUE(ExeCanWait()) << "the waiter's own rule comes back";

    SetEvent(hold);
    // The held notifications are over before their recorders go.
    for (IoFile * held : heldFiles) {
        EXPECT_TRUE(IoWait(held, IoFileNotify(held, false, nullptr), 10000));
        IoFileClose(held, IO_FILE_DONT_TRUNCATE);
    }
    IoFileClose(file, IO_FILE_DONT_TRUNCATE);
    CloseHandle(hold);
}

TEST(IoError, SystemErrorsMapToResultCodes) {
    struct Case { DWORD system; unsigned code; };
    const Case cases[] = {
        { 0, FILE_SUCCESS },         { 2, FILE_ERROR_NOT_FOUND },    { 3, FILE_ERROR_UNREACHABLE },
        { 53, FILE_ERROR_UNREACHABLE }, { 67, FILE_ERROR_UNREACHABLE }, { 123, FILE_ERROR_UNREACHABLE },
        { 1231, FILE_ERROR_UNREACHABLE }, { 1232, FILE_ERROR_UNREACHABLE }, { 1351, FILE_ERROR_UNREACHABLE },
        { 5, FILE_ERROR_ACCESS },    { 80, FILE_ERROR_ACCESS },      { 183, FILE_ERROR_ACCESS },
        { 32, FILE_ERROR_SHARING },
    };
    LogCapture log;
    for (const Case & c : cases) {
        SetLastError(c.system);
        EXPECT_EQ(c.code, IoErrorFromWin32()) << "error " << c.system;
    }
    EXPECT_TRUE(log.Lines().empty());

    SetLastError(1234);
    EXPECT_EQ(FILE_ERROR_UNREACHABLE, IoErrorFromWin32());
    auto lines = log.Lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(LOG_INFO, lines[0].first);
    EXPECT_EQ(L"Unexpected Win32 error [0x4d2]", lines[0].second);
}

// Start-up signals the quit before the wait on its early exits, and opening a
// file in between initialises the layer again: the signal must survive both.
TEST(ExeQuit, ASignalBeforeTheWaitSurvivesLaterInitialisations) {
    ExeQuitSignal();
    IoInitialize();
    IoInitialize();
    auto waiter = std::async(std::launch::async, [] { ExeQuitWait(); });
    bool ended = waiter.wait_for(10s) == std::future_status::ready;
    if (!ended)
        ExeQuitSignal();
    EXPECT_TRUE(ended);
}

TEST(ExeQuit, TheWaitConsumesTheSignal) {
    ExeQuitSignal();
    ExeQuitWait();
    auto waiter = std::async(std::launch::async, [] { ExeQuitWait(); });
    EXPECT_EQ(waiter.wait_for(200ms), std::future_status::timeout) << "a consumed signal ended a later wait";
    ExeQuitSignal();
    EXPECT_EQ(waiter.wait_for(10s), std::future_status::ready);
}

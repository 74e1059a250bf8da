#include "testing/qvtest.h"
#include "base/os/exeaddr.h"
#include "base/os/exeio.h"

#include <windows.h>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr unsigned IOPERF_LOOKUPS_PENDING = 14;
constexpr unsigned IOPERF_LOOKUPS_STARTED = 15;

struct Answer {
    std::wstring            name;
    std::vector<NetAddress> addrs;
    bool                    nullArray;
    DWORD                   threadId;
};

// Collects the answers of one lookup procedure.
struct Answers {
    std::mutex              mutex;
    std::condition_variable changed;
    std::vector<Answer>     answers;
    HANDLE                  hold = nullptr;  // set: the procedure blocks until it is signalled
    HANDLE                  held = nullptr;  // signalled when the procedure starts to block

    bool WaitFor (size_t count) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return answers.size() >= count; });
    }
    std::vector<Answer> Take () {
        std::lock_guard<std::mutex> lock(mutex);
        return answers;
    }
};

void RecordAnswer (void * param, const wchar_t name[], unsigned addrCount, const NetAddress addrs[]) {
    Answers * answers = (Answers *) param;
    {
        std::lock_guard<std::mutex> lock(answers->mutex);
        answers->answers.push_back(
            { name, std::vector<NetAddress>(addrs, addrs + addrCount), !addrs, GetCurrentThreadId() });
    }
    answers->changed.notify_all();
    if (answers->hold) {
        SetEvent(answers->held);
        WaitForSingleObject(answers->hold, 10000);
    }
}

// A second procedure, so that cancelling by procedure can be told apart.
void RecordOtherAnswer (void * param, const wchar_t name[], unsigned addrCount, const NetAddress addrs[]) {
    RecordAnswer(param, name, addrCount, addrs);
}

std::vector<std::string> s_hookNames;

// Every name of the test domain resolves to loopback addresses; the others fail.
unsigned LoopbackHook (const char host[], uint32_t addrs[], unsigned maxAddrs) {
    s_hookNames.push_back(host);
    std::string name = host;
    if (name == "one.test" && maxAddrs >= 1) {
        addrs[0] = 0x7F000001;
        return 1;
    }
    if (name == "two.test" && maxAddrs >= 2) {
        addrs[0] = 0x7F000001;
        addrs[1] = 0x7F000002;
        return 2;
    }
    return 0;
}

// Installs the loopback hook for one test.
class IoLookupTest : public ::testing::Test {
protected:
    void SetUp () override {
        s_hookNames.clear();
        IoLookupSetTestHook(LoopbackHook);
    }
    void TearDown () override { IoLookupSetTestHook(nullptr); }
};

uint32_t Ip (const NetAddress & addr) {
    const uint8_t * b = (const uint8_t *) &addr.ip;
    return (uint32_t) b[0] << 24 | (uint32_t) b[1] << 16 | (uint32_t) b[2] << 8 | b[3];
}

void ExpectAddress (const NetAddress & addr, uint32_t ip, unsigned port) {
    EXPECT_EQ(NET_ADDRESS_FAMILY_IPV4, addr.family);
    EXPECT_EQ(ip, Ip(addr));
    EXPECT_EQ(port, AddrGetPort(addr));
    const uint8_t zero[16] = {};
    EXPECT_EQ(0, memcmp(zero, addr.zero, 16));
}

} // namespace

TEST_F(IoLookupTest, CancelIdsAreOddAndStepByTwo) {
    Answers answers;
    unsigned ids[3];
    for (unsigned & id : ids) {
        IoLookupStart(&id, RecordAnswer, L"one.test", 80, &answers);
        // The first lookup of the process gets 3; each one after it 2 more.
        EXPECT_EQ(2 * IoPerfCounterGet(IOPERF_LOOKUPS_STARTED) + 1, id);
    }
    EXPECT_EQ(ids[0] + 2, ids[1]);
    EXPECT_EQ(ids[1] + 2, ids[2]);
    ASSERT_TRUE(answers.WaitFor(3));
}

TEST_F(IoLookupTest, HostWithPortResolvesTheHostAndEveryAddressCarriesThePort) {
    Answers answers;
    unsigned startedBefore = IoPerfCounterGet(IOPERF_LOOKUPS_STARTED);
    unsigned pendingBefore = IoPerfCounterGet(IOPERF_LOOKUPS_PENDING);
    unsigned id;
    IoLookupStart(&id, RecordAnswer, L"two.test:6112", 80, &answers);
    IoLookupStart(&id, RecordAnswer, L"two.test", 80, &answers);
    IoLookupStart(&id, RecordAnswer, L"one.test:0x50", 6112, &answers);
    IoLookupStart(&id, RecordAnswer, L"one.test:0", 6112, &answers);
    ASSERT_TRUE(answers.WaitFor(4));
    EXPECT_THAT(s_hookNames, ::testing::ElementsAre("two.test", "two.test", "one.test", "one.test"));

    std::vector<Answer> got = answers.Take();
    ASSERT_EQ(4u, got.size());
    EXPECT_EQ(L"two.test:6112", got[0].name);
    ASSERT_EQ(2u, got[0].addrs.size());
    ExpectAddress(got[0].addrs[0], 0x7F000001, 6112);
    ExpectAddress(got[0].addrs[1], 0x7F000002, 6112);
    ASSERT_EQ(2u, got[1].addrs.size());
    ExpectAddress(got[1].addrs[0], 0x7F000001, 80);
    ExpectAddress(got[1].addrs[1], 0x7F000002, 80);
    ASSERT_EQ(1u, got[2].addrs.size());
    ExpectAddress(got[2].addrs[0], 0x7F000001, 80);
    ASSERT_EQ(1u, got[3].addrs.size());
    ExpectAddress(got[3].addrs[0], 0x7F000001, 6112);
    for (const Answer & answer : got)
        EXPECT_NE(GetCurrentThreadId(), answer.threadId) << "answers come on the lookup thread";

    EXPECT_EQ(startedBefore + 4, IoPerfCounterGet(IOPERF_LOOKUPS_STARTED));
    EXPECT_EQ(pendingBefore, IoPerfCounterGet(IOPERF_LOOKUPS_PENDING));
}

TEST_F(IoLookupTest, UnknownNameCompletesWithNoAddresses) {
    Answers answers;
    unsigned id;
    IoLookupStart(&id, RecordAnswer, L"nowhere.test:6112", 80, &answers);
    ASSERT_TRUE(answers.WaitFor(1));
    std::vector<Answer> got = answers.Take();
    EXPECT_EQ(L"nowhere.test:6112", got[0].name);
    EXPECT_TRUE(got[0].addrs.empty());
    EXPECT_TRUE(got[0].nullArray);
}

TEST_F(IoLookupTest, CancelledLookupCompletesOnceWithoutItsLateAnswer) {
    // The first procedure holds the lookup thread, so that the answers of the
    // next lookups are already queued when they are cancelled.
    Answers holder;
    holder.hold = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    holder.held = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    unsigned holderId;
    IoLookupStart(&holderId, RecordAnswer, L"one.test", 80, &holder);
    ASSERT_EQ((DWORD) WAIT_OBJECT_0, WaitForSingleObject(holder.held, 10000));

    Answers cancelled, byProc, kept;
    unsigned cancelledId, byProcIds[2], keptId;
    IoLookupStart(&cancelledId, RecordAnswer, L"two.test:6112", 80, &cancelled);
    IoLookupStart(&byProcIds[0], RecordOtherAnswer, L"one.test", 80, &byProc);
    IoLookupStart(&byProcIds[1], RecordOtherAnswer, L"two.test", 80, &byProc);
    IoLookupStart(&keptId, RecordAnswer, L"one.test", 80, &kept);
    IoLookupCancel(RecordAnswer, cancelledId);
    IoLookupCancel(RecordOtherAnswer, 0);
    IoLookupCancel(RecordAnswer, cancelledId);  // already cancelled: nothing more
    SetEvent(holder.hold);

    // Answers are handled in the order they were posted: once this one is
    // in, every answer of the lookups before it has been handled.
    Answers last;
    unsigned lastId;
    IoLookupStart(&lastId, RecordAnswer, L"one.test", 80, &last);
    ASSERT_TRUE(last.WaitFor(1));

    std::vector<Answer> got = cancelled.Take();
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(L"two.test:6112", got[0].name);
    EXPECT_TRUE(got[0].addrs.empty());
    EXPECT_TRUE(got[0].nullArray);
    got = byProc.Take();
    ASSERT_EQ(2u, got.size());
    EXPECT_TRUE(got[0].addrs.empty());
    EXPECT_TRUE(got[1].addrs.empty());
    got = kept.Take();
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(1u, got[0].addrs.size());
    EXPECT_EQ(1u, holder.Take().size());

    CloseHandle(holder.hold);
    CloseHandle(holder.held);
}

TEST(IoLookup, NumericNameResolvesThroughTheSystem) {
    Answers answers;
    unsigned id;
    IoLookupStart(&id, RecordAnswer, L"127.0.0.1:6112", 80, &answers);
    ASSERT_TRUE(answers.WaitFor(1));
    std::vector<Answer> got = answers.Take();
    EXPECT_EQ(L"127.0.0.1:6112", got[0].name);
    ASSERT_EQ(1u, got[0].addrs.size());
    ExpectAddress(got[0].addrs[0], 0x7F000001, 6112);
}

// A fixed host answers without the hook or the network, on the lookup
// thread, with the lookup's port; a name that only starts like it does not.
TEST_F(IoLookupTest, FixedHostsAnswerAheadOfTheNetworkUntilCleared) {
    IoLookupHost hosts[2] = {};
    wcscpy(hosts[0].name, L"File1.world.test");
    hosts[0].ip = 0x7F000001;
    wcscpy(hosts[1].name, L"two.test");
    hosts[1].ip = 0x7F000009;
    IoLookupSetHosts(2, hosts);
    Answers answers;
    unsigned id;
    IoLookupStart(&id, RecordAnswer, L"file1.WORLD.test:4321", 80, &answers);
    IoLookupStart(&id, RecordAnswer, L"two.test", 80, &answers);
    IoLookupStart(&id, RecordAnswer, L"File1.world.test.other", 80, &answers);
    ASSERT_TRUE(answers.WaitFor(3));
    std::vector<Answer> got = answers.Take();
    ASSERT_EQ(1u, got[0].addrs.size());
    ExpectAddress(got[0].addrs[0], 0x7F000001, 4321);
    EXPECT_NE(GetCurrentThreadId(), got[0].threadId);
    ASSERT_EQ(1u, got[1].addrs.size());
    ExpectAddress(got[1].addrs[0], 0x7F000009, 80);
    EXPECT_TRUE(got[2].addrs.empty());
    EXPECT_THAT(s_hookNames, ::testing::ElementsAre("File1.world.test.other"));

    IoLookupSetHosts(0, nullptr);
    IoLookupStart(&id, RecordAnswer, L"two.test", 80, &answers);
    ASSERT_TRUE(answers.WaitFor(4));
    EXPECT_EQ(2u, answers.Take()[3].addrs.size()) << "the hook answers again";
}

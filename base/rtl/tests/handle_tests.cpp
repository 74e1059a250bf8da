#include "testing/qvtest.h"
#include "base/rtl/handle.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t KEY_FILE = HandleKey("file");
constexpr uint32_t KEY_CMD  = HandleKey("cmd");

HANDLE_DECLARE(HTest);

class CTestObject : public RefObject {
public:
    explicit CTestObject (int * destroyed) : m_destroyed(destroyed) {}
    ~CTestObject () override { ++*m_destroyed; }
private:
    int * m_destroyed;
};

int s_closeCalls;
HandleRec * s_lastClosed;
void CountClose (HandleRec * rec) {
    ++s_closeCalls;
    s_lastClosed = rec;
}

HandleRec * s_dupOld;
HandleRec * s_dupNew;
void RecordDuplicate (HandleRec * oldRec, HandleRec * newRec) {
    s_dupOld = oldRec;
    s_dupNew = newRec;
}

struct Counts {
    unsigned allocCount;
    unsigned chunkCount;
};

Counts GetCounts () {
    Counts counts;
    HandleGetCounts(&counts.allocCount, &counts.chunkCount);
    return counts;
}

TEST(Handle, KeysAreTheMultiCharacterConstants) {
    EXPECT_EQ(KEY_CMD, 0x00636D64u);
    EXPECT_EQ(KEY_FILE, 0x66696C65u);
    EXPECT_EQ(HandleKey("mdl "), 0x6D646C20u);
}

TEST(Handle, GetChecksTheAccessKey) {
    int destroyed = 0;
    CTestObject * object = new CTestObject(&destroyed);
    HTest checked = (HTest) HandleCreate(object, "HTest", KEY_CMD, nullptr, nullptr);
    HTest unchecked = (HTest) HandleCreate(object, "HTest", 0, nullptr, nullptr);
    EXPECT_EQ(object->RefCount(), 2);
    EXPECT_EQ(HandleGet(checked, KEY_CMD), object);
    EXPECT_EQ(HandleGet(unchecked, KEY_FILE), object);
    EXPECT_EQ(HandleGet(nullptr, KEY_CMD), nullptr);

    EXPECT_CHILD_EXIT(HandleGet(checked, KEY_FILE), ::testing::ExitedWithCode(1));
    EXPECT_THAT(TestReadCrashLog(), ::testing::ContainsRegex(
        "Assertion: accessKey \\(0x66696c65\\) != rec->accessKey \\(0x636d64\\),  recObject \\(0x\\w+\\)\r\n"));

    HandleClose(checked);
    EXPECT_EQ(destroyed, 0);
    HandleClose(unchecked);
    EXPECT_EQ(destroyed, 1);
}

TEST(Handle, ClosedRecordAssertsOnUse) {
    int destroyed = 0;
    HTest keep = (HTest) HandleCreate(new CTestObject(&destroyed), "HTest", KEY_CMD, nullptr, nullptr);
    HTest closed = (HTest) HandleCreate(new CTestObject(&destroyed), "HTest", KEY_CMD, nullptr, nullptr);
    HandleClose(closed);
    EXPECT_ASSERT(HandleGet(closed, KEY_CMD), "rec->object");
    HandleCloseSafe(nullptr);
    HandleCloseSafe(keep);
    EXPECT_EQ(destroyed, 2);
}

TEST(Handle, ChunksGrowAtThe257thHandleAndGoWithTheLast) {
    ASSERT_EQ(GetCounts().allocCount, 0u) << "another test left a handle open";
    int destroyed = 0;
    CTestObject * object = new CTestObject(&destroyed);
    object->AddRef();  // keeps the object alive across the whole test
    std::vector<HandleRec *> handles;
    for (unsigned i = 0; i < 256; ++i)
        handles.push_back(HandleCreate(object, "HTest", KEY_CMD, nullptr, nullptr));
    EXPECT_EQ(GetCounts().chunkCount, 1u);
    handles.push_back(HandleCreate(object, "HTest", KEY_CMD, nullptr, nullptr));
    EXPECT_EQ(GetCounts().chunkCount, 2u);
    EXPECT_EQ(GetCounts().allocCount, 257u);

    for (HandleRec * handle : handles)
        HandleClose(handle);
    EXPECT_EQ(GetCounts().allocCount, 0u);
    EXPECT_EQ(GetCounts().chunkCount, 0u);

    HandleRec * again = HandleCreate(object, "HTest", KEY_CMD, nullptr, nullptr);
    EXPECT_EQ(GetCounts().chunkCount, 1u);
    HandleClose(again);
    EXPECT_EQ(destroyed, 0);
    object->Release();
    EXPECT_EQ(destroyed, 1);
}

TEST(Handle, CloseWithAnotherReferenceKeepsTheObjectAndCallsBack) {
    int destroyed = 0;
    CTestObject * object = new CTestObject(&destroyed);
    object->AddRef();
    s_closeCalls = 0;
    HandleRec * handle = HandleCreate(object, "HTest", KEY_CMD, CountClose, nullptr);
    HandleClose(handle);
    EXPECT_EQ(s_closeCalls, 1);
    EXPECT_EQ(s_lastClosed, handle);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(object->RefCount(), 1);
    object->Release();
    EXPECT_EQ(destroyed, 1);
}

TEST(Handle, ClosedRecordIsNotHandedOutAgainAtOnce) {
    int destroyed = 0;
    CTestObject * object = new CTestObject(&destroyed);
    HandleRec * first = HandleCreate(object, "HTest", KEY_CMD, nullptr, nullptr);
    HandleRec * second = HandleCreate(object, "HTest", KEY_CMD, nullptr, nullptr);
    HandleClose(second);
    HandleRec * third = HandleCreate(object, "HTest", KEY_CMD, nullptr, nullptr);
    EXPECT_NE(third, second);
    EXPECT_EQ(second->accessKey, HANDLE_KEY_FREE);
    EXPECT_EQ(second->object, nullptr);
    HandleClose(third);
    HandleClose(first);
    EXPECT_EQ(destroyed, 1);
}

TEST(Handle, DuplicateSharesTheObjectAndCallsBack) {
    int destroyed = 0;
    CTestObject * object = new CTestObject(&destroyed);
    HandleRec * handle = HandleCreate(object, "HTest", KEY_FILE, nullptr, RecordDuplicate);
    HandleRec * dup = HandleDuplicate(handle);
    EXPECT_NE(dup, handle);
    EXPECT_EQ(s_dupOld, handle);
    EXPECT_EQ(s_dupNew, dup);
    EXPECT_STREQ(dup->typeName, "HTest");
    EXPECT_EQ(HandleGet(dup, KEY_FILE), object);
    EXPECT_EQ(object->RefCount(), 2);
    HandleClose(handle);
    EXPECT_EQ(destroyed, 0);
    HandleClose(dup);
    EXPECT_EQ(destroyed, 1);
}

TEST(Handle, ThreadsCreateAndCloseConcurrently) {
    int destroyed = 0;
    CTestObject * object = new CTestObject(&destroyed);
    object->AddRef();
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([object, &wrong] {
            for (int round = 0; round < 200; ++round) {
                HandleRec * handles[50];
                for (HandleRec *& handle : handles)
                    handle = HandleCreate(object, "HTest", KEY_CMD, nullptr, nullptr);
                for (HandleRec * handle : handles) {
                    if (HandleGet(handle, KEY_CMD) != object)
                        ++wrong;
                    HandleClose(handle);
                }
            }
        });
    }
    for (std::thread & thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(object->RefCount(), 1);
    EXPECT_EQ(GetCounts().allocCount, 0u);
    object->Release();
    EXPECT_EQ(destroyed, 1);
}

TEST(RefObject, ReleaseOfAnUnreferencedObjectAsserts) {
    int destroyed = 0;
    CTestObject * object = new CTestObject(&destroyed);
    EXPECT_ASSERT(object->Release(), "prevCount");
    object->AddRef();
    object->Release();
    EXPECT_EQ(destroyed, 1);
}

} // namespace

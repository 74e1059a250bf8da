#include "engine/event/tests/evttest.h"
#include "base/rtl/prop.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::filesystem::path TestFile (const char name[]) {
    std::filesystem::path path = std::filesystem::path(TestDataDir()) / name;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return path;
}

std::string ReadFile (const std::filesystem::path & path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile (const std::filesystem::path & path, const std::string & bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), (std::streamsize) bytes.size());
}

std::string U32 (unsigned value) {
    return std::string((const char *) &value, 4);
}

const std::string HEADER = "rtve" + U32(37276);

// What the application's start-up record looks like to the event layer: a
// password field in the middle of the creator's data.
constexpr unsigned SECRET_OFFSET = 8;
constexpr unsigned SECRET_BYTES  = 16;
const char         STARTUP[]     = "options:hunter2-hunter2-:trailer";

EventContext * s_context;
std::string    s_createData;
bool           s_changeStatsInReplay;

void OnRender (const EventRecord * record, const void *) {
    EventFrameStats * stats = (EventFrameStats *) record->extra;
    stats->word[0] = 7;
    stats->word[1] = (s_changeStatsInReplay && (record->flags & EVENT_FLAG_REPLAY)) ? 9 : 8;
}

void OnCreate (const EventRecord * record, const void * data) {
    s_context = EventContextGetActive();
    s_createData.assign((const char *) data + sizeof(EventCreateData), record->bytes - sizeof(EventCreateData));
    EventHandlerRegister(EVENT_RENDER, OnRender, 1);
    for (unsigned id : { EVENT_UPDATE, EVENT_RENDER, EVENT_POSTED, EVENT_CHAR, EVENT_PLAYBACK_MISMATCH,
                         EVENT_SHUTDOWN })
        EventHandlerRegister(id, TestLogHandler, 0);
}

struct Replayed {
    unsigned    id;
    std::string data;
    bool operator== (const Replayed &) const = default;
};

std::vector<Replayed> Events (unsigned withoutFlags = 0) {
    std::vector<Replayed> events;
    for (const LoggedEvent & event : TestLog())
        if (!(event.flags & withoutFlags))
            events.push_back({ event.id, event.data });
    return events;
}

class EvtRecording : public EvtManual {
protected:
    // A live run with posts, a signal and input of both sources, recorded.
    void RecordRun (const std::filesystem::path & file) {
        EventContextCreate(OnCreate, sizeof(STARTUP), STARTUP, file.wstring().c_str(), SECRET_OFFSET,
                           SECRET_BYTES);
        Run(0);
        EventPost(s_context, 5, 9, "net", 3);
        EventPostSignal(s_context, 3);
        s_context->inputQueue.Post(EVENT_CHAR, 12, "key-abcdefgh", false);
        Run(16);
        EventPost(s_context, 0, 11, "from the network", 16);
        Run(40);
        PropContextSet(s_context->prop);
        EventContextRequestShutdown();
        PropContextSet(nullptr);
        Run(41);
        ASSERT_EQ(EvtContextCount(), 0u);
    }
};

} // namespace

TEST(EvtRecorder, RecordsAreLaidOutByteByByte) {
    CEvtRecorder recorder;
    unsigned ms = 0x01020304;
    EXPECT_TRUE(recorder.Record(EVENT_UPDATE, 4, &ms, false));
    EXPECT_TRUE(recorder.Record(EVENT_KEY_DOWN, 12, "0123456789ab", true));
    EXPECT_TRUE(recorder.Record(EVENT_POSTED, 3, "xyz", true));
    EXPECT_TRUE(recorder.Record(EVENT_SHUTDOWN, 0, nullptr, false));
    EXPECT_EQ(recorder.Bytes(), 5u + 13u + 6u + 1u);

    std::filesystem::path file = TestFile("layout.evt");
    ASSERT_TRUE(recorder.WriteFile(file.wstring().c_str()));
    EXPECT_EQ(ReadFile(file), HEADER + std::string("\x01\x04\x03\x02\x01", 5) + "\x99" "0123456789ab" +
                                  std::string("\xA3\x03\x00xyz", 6) + "\x06");
}

TEST(EvtRecorder, RecordUpToTheLimitIsKeptAndTheOneBeyondRefused) {
    CEvtRecorder recorder;
    recorder.SetLimit(10);
    unsigned ms = 1;
    EXPECT_TRUE(recorder.Record(EVENT_UPDATE, 4, &ms, false));
    EXPECT_TRUE(recorder.Record(EVENT_UPDATE, 4, &ms, false));
    EXPECT_FALSE(recorder.Record(EVENT_SHUTDOWN, 0, nullptr, false));
    EXPECT_EQ(recorder.Bytes(), 10u);
}

TEST(EvtRecorder, BlankRangeIsWrittenAsZeros) {
    CEvtRecorder recorder;
    ASSERT_TRUE(recorder.Record(EVENT_POSTED, 10, "abcdefghij", false, 2, 100));
    std::filesystem::path file = TestFile("blank.evt");
    ASSERT_TRUE(recorder.WriteFile(file.wstring().c_str()));
    EXPECT_EQ(ReadFile(file), HEADER + std::string("\x23\x0a\x00" "ab\0\0\0\0\0\0\0\0", 13));
}

TEST(EvtRecorder, FileThatCannotBeCreatedIsAFailedWrite) {
    CEvtRecorder recorder;
    std::filesystem::path file = std::filesystem::path(TestDataDir()) / "no such folder" / "x.evt";
    EXPECT_FALSE(recorder.WriteFile(file.wstring().c_str()));
}

TEST(EvtRecordReader, StopsAtTheEndAtACutRecordAndAtAnUnknownId) {
    struct Case {
        std::string bytes;
        bool        read;
    } cases[] = {
        { "", false },
        { std::string("\x01\x01\x02\x03", 4), false },     // update cut short
        { std::string("\x23\x05", 2), false },             // count cut short
        { std::string("\x23\x05\x00" "abcd", 7), false },  // data cut short
        { std::string("\x2a", 1), false },                 // id 42
        { std::string("\xa9\x01\x00\x00\x00\x02\x00\x00\x00", 9), true },
        { std::string("\x23\x00\x00", 3), true },
    };
    for (const Case & c : cases) {
        const uint8_t * cursor = (const uint8_t *) c.bytes.data();
        const uint8_t * end    = cursor + c.bytes.size();
        unsigned id = 0, bytes = 0;
        bool source = false;
        const void * data = EvtRecordRead(&cursor, end, &id, &bytes, &source);
        EXPECT_EQ(data != nullptr, c.read) << testing::PrintToString(c.bytes);
        if (data) {
            EXPECT_EQ(cursor, end);
        }
    }
}

TEST_F(EvtRecording, RecordingFileHoldsEveryDeliveredEventButNotThePassword) {
    std::filesystem::path file = TestFile("run.evt");
    RecordRun(file);
    EXPECT_EQ(s_createData, std::string(STARTUP, sizeof(STARTUP)));

    std::string bytes = ReadFile(file);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 8), HEADER);
    EXPECT_EQ(bytes.find("hunter2"), std::string::npos);

    std::vector<std::string> records;
    std::string ids;
    const uint8_t * cursor = (const uint8_t *) bytes.data() + 8;
    const uint8_t * end    = (const uint8_t *) bytes.data() + bytes.size();
    unsigned id, size;
    bool source;
    while (const void * data = EvtRecordRead(&cursor, end, &id, &size, &source)) {
        ids += (ids.empty() ? "" : " ") + std::to_string(id) + (source ? "s" : "");
        records.push_back(std::string((const char *) data, size));
    }
    EXPECT_EQ(cursor, end);
    // create; update, post, signal, unmarked char, render, statistics; update,
    // post, render, statistics; update, shutdown.
    EXPECT_EQ(ids, "4s 1s 35s 40s 3 2s 41s 1s 35s 2s 41s 1s 6s");
    ASSERT_EQ(records.size(), 13u);
    std::string expectedStartup(STARTUP, sizeof(STARTUP));
    memset(&expectedStartup[SECRET_OFFSET], 0, SECRET_BYTES);
    EXPECT_EQ(records[0].substr(16), expectedStartup);
    EXPECT_EQ(records[1], U32(16));
    EXPECT_EQ(records[3], U32(3));
    EXPECT_EQ(records[6], U32(7) + U32(8));
    EXPECT_EQ(records[7], U32(24));
}

TEST_F(EvtRecording, TypingIntoAPasswordFieldIsRecordedAsBlanks) {
    std::filesystem::path file = TestFile("secret.evt");
    EventContextCreate(OnCreate, 0, nullptr, file.wstring().c_str());
    Run(0);
    auto setSecret = [](bool secret) {
        PropContextSet(s_context->prop);
        EventContextSetSecretInput(secret);
        PropContextSet(nullptr);
    };
    setSecret(true);
    s_context->inputQueue.Post(EVENT_KEY_DOWN, 12, "down-secret1", false);
    s_context->inputQueue.Post(EVENT_CHAR, 12, "char-secret2", false);
    s_context->inputQueue.Post(EVENT_IME_CHAR, 12, "ime--secret3", false);
    s_context->inputQueue.Post(EVENT_KEY_UP, 12, "up---secret4", false);
    Run(16);
    setSecret(false);
    s_context->inputQueue.Post(EVENT_CHAR, 12, "char-visible", false);
    Run(32);
    PropContextSet(s_context->prop);
    EventContextRequestShutdown();
    PropContextSet(nullptr);
    Run(33);
    ASSERT_EQ(EvtContextCount(), 0u);

    // The handlers saw what was typed; the recording holds blanks.
    bool handled = false;
    for (const LoggedEvent & event : TestLog())
        handled |= event.id == EVENT_CHAR && event.data == "char-secret2";
    EXPECT_TRUE(handled);
    std::string bytes = ReadFile(file);
    EXPECT_EQ(bytes.find("secret"), std::string::npos);
    EXPECT_NE(bytes.find("char-visible"), std::string::npos);
    std::vector<unsigned> blanked;
    const uint8_t * cursor = (const uint8_t *) bytes.data() + 8;
    const uint8_t * end    = (const uint8_t *) bytes.data() + bytes.size();
    unsigned id, size;
    while (const void * data = EvtRecordRead(&cursor, end, &id, &size, nullptr)) {
        if (size == 12 && std::string((const char *) data, 12) == std::string(12, '\0'))
            blanked.push_back(id);
    }
    EXPECT_EQ(blanked, (std::vector<unsigned>{ EVENT_KEY_DOWN, EVENT_CHAR, EVENT_IME_CHAR, EVENT_KEY_UP }));
}

TEST_F(EvtRecording, PlaybackDeliversTheRecordedEventsOneFramePerStep) {
    std::filesystem::path file = TestFile("replay.evt");
    RecordRun(file);
    ASSERT_TRUE(std::filesystem::exists(file));
    std::vector<Replayed> live = Events();
    TestLog().clear();

    EvtSchedulerReset();
    Restart();
    EventContextCreatePlayback(OnCreate, file.wstring().c_str());
    Run(100);  // opens the recording
    EXPECT_EQ(TestLogIds(), "");
    Run(101);  // create, first frame; then waits for signal 3
    EXPECT_EQ(TestLogIds(), "1 35");
    EXPECT_EQ(s_createData.substr(SECRET_OFFSET, SECRET_BYTES), std::string(SECRET_BYTES, '\0'));
    Run(102);
    Run(103);
    EXPECT_EQ(TestLogIds(), "1 35");

    // A live post of origin 0 belongs to the recording and is dropped; one of
    // another origin is delivered before the next recorded frame.
    EXPECT_TRUE(EventPost(s_context, 0, 1, nullptr, 0));
    EXPECT_TRUE(EventPost(s_context, 4, 2, nullptr, 0));
    EventPostSignal(s_context, 3);
    Run(104);
    EXPECT_EQ(TestLogIds(), "1 35 3 35 2");
    ASSERT_TRUE(RunUntilNoContext());

    std::vector<Replayed> replayed = Events();
    ASSERT_EQ(replayed.size(), live.size() + 1);
    replayed.erase(replayed.begin() + 3);  // the live post of origin 4
    EXPECT_EQ(replayed, live);
    for (const LoggedEvent & event : TestLog())
        if (event.id != EVENT_SHUTDOWN && event.flags != 0) {
            EXPECT_TRUE(event.flags & EVENT_FLAG_REPLAY) << event.id;
        }
}

TEST_F(EvtRecording, PlaybackReportsFrameStatisticsThatDiffer) {
    std::filesystem::path file = TestFile("mismatch.evt");
    RecordRun(file);
    TestLog().clear();
    EvtSchedulerReset();
    Restart();
    s_changeStatsInReplay = true;
    EventContextCreatePlayback(OnCreate, file.wstring().c_str());
    Run(100);
    Run(101);
    EventPostSignal(s_context, 3);
    EXPECT_TRUE(RunUntilNoContext());
    s_changeStatsInReplay = false;
    std::vector<Replayed> mismatches;
    for (const Replayed & event : Events())
        if (event.id == EVENT_PLAYBACK_MISMATCH)
            mismatches.push_back(event);
    ASSERT_EQ(mismatches.size(), 2u);
    EXPECT_EQ(mismatches[0].data, U32(7) + U32(8) + U32(7) + U32(9));
}

TEST_F(EvtRecording, RecordingPastTheLimitIsDropped) {
    std::filesystem::path file = TestFile("toolarge.evt");
    EventContextCreate(OnCreate, 0, nullptr, file.wstring().c_str());
    Run(0);
    std::string big(60000, 'b');
    for (int i = 0; i < 90; ++i)
        EventPost(s_context, 1, 1, big.data(), (unsigned) big.size());
    Run(16);
    EventQuit();
    ASSERT_TRUE(RunUntilNoContext());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(EvtRecording, ReplayStopsAtAnUnknownIdAndSkipsRecordsThatDoNotHold) {
    std::filesystem::path file = TestFile("broken.evt");
    std::string create = U32(0x12345678) + U32(1) + U32(1000) + U32(0);
    std::string bytes = HEADER;
    bytes += std::string("\x01\x05\0\0\0", 5);                   // update before create: skipped
    bytes += std::string("\x04\x10\x00", 3) + create;
    bytes += std::string("\x23\x0d\x00", 3) + U32(1) + U32(2) + U32(5) + "x";  // count says 5: skipped
    bytes += std::string("\x01\x05\0\0\0", 5);
    bytes += std::string("\x02\x05\0\0\0", 5);
    bytes += "\x30";                                               // id 48: the rest is not read
    bytes += std::string("\x02\x05\0\0\0", 5);
    WriteFile(file, bytes);
    EventContextCreatePlayback(OnCreate, file.wstring().c_str());
    ASSERT_TRUE(RunUntilNoContext());
    EXPECT_EQ(TestLogIds(), "1 2 6");
}

TEST(EvtRecordingDeathTest, PlaybackOfAnotherBuildStopsTheProgram) {
    std::filesystem::path file = TestFile("oldbuild.evt");
    WriteFile(file, "rtve" + U32(37000) + std::string("\x06", 1));
    std::string name = file.string();
    EXPECT_ASSERT(EventContextCreatePlayback(OnCreate, file.wstring().c_str()),
                  "Incorrect build id for playback file '" + name + "': found 37000, expected 37276");
}

TEST(EvtRecordingDeathTest, PlaybackOfAMissingOrForeignFileStopsTheProgram) {
    std::filesystem::path missing = TestFile("missing.evt");
    EXPECT_ASSERT(EventContextCreatePlayback(OnCreate, missing.wstring().c_str()),
                  "Failed to open playback file '" + missing.string() + "'");
    std::filesystem::path foreign = TestFile("foreign.evt");
    WriteFile(foreign, "evtr" + U32(37276));
    EXPECT_ASSERT(EventContextCreatePlayback(OnCreate, foreign.wstring().c_str()),
                  "Invalid playback file '" + foreign.string() + "'");
}

#include "testing/qvtest.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/prop.h"
#include "base/rtl/time.h"

#include <string>
#include <vector>

namespace {

struct Line {
    unsigned severity;
    std::wstring text;
    bool operator== (const Line &) const = default;
};

void PrintTo (const Line & line, std::ostream * os) {
    *os << "(" << line.severity << ") " << ::testing::PrintToString(line.text);
}

std::vector<Line> ReadAll (LogQueueReader * reader) {
    std::vector<Line> lines;
    unsigned severity;
    while (const wchar_t * text = LogQueueRead(reader, &severity))
        lines.push_back({ severity, text });
    EXPECT_EQ(severity, LOG_NUM_LOGTYPES);
    return lines;
}

TEST(Log, LineWithoutReaderIsLost) {
    LogPrintfW(LOG_ERROR, L"nobody listens");
    LogQueueReader * reader = LogQueueCreate(LOG_QUEUE_FROM_HEAD);
    EXPECT_TRUE(ReadAll(reader).empty());
    LogQueueDestroy(reader);
}

TEST(Log, HeadReaderReadsEveryQueuedLineInOrder) {
    LogQueueReader * keeper = LogQueueCreate(0);
    LogPrintf(LOG_INFO, "one %d", 1);
    LogPrintfW(LOG_ERROR, L"two %s", L"2");
    LogPrintf(LOG_DEBUG, "three %S", L"3");
    LogQueueReader * head = LogQueueCreate(LOG_QUEUE_FROM_HEAD);
    EXPECT_EQ(ReadAll(head), (std::vector<Line>{
        { LOG_INFO, L"one 1" }, { LOG_ERROR, L"two 2" }, { LOG_DEBUG, L"three 3" } }));
    unsigned severity = 0;
    EXPECT_EQ(LogQueueRead(head, &severity), nullptr);
    EXPECT_EQ(severity, LOG_NUM_LOGTYPES);
    LogQueueDestroy(head);
    LogQueueDestroy(keeper);
}

TEST(Log, TailReaderReadsOnlyLaterLines) {
    LogQueueReader * keeper = LogQueueCreate(0);
    LogPrintfW(LOG_INFO, L"earlier");
    LogQueueReader * tail = LogQueueCreate(0);
    LogPrintfW(LOG_INFO, L"later");
    EXPECT_EQ(ReadAll(tail), (std::vector<Line>{ { LOG_INFO, L"later" } }));
    LogQueueDestroy(tail);
    LogQueueDestroy(keeper);
}

TEST(Log, ReadersReadIndependentlyAndLinesGoAfterTheLastReader) {
    LogQueueReader * first = LogQueueCreate(0);
    LogQueueReader * second = LogQueueCreate(0);
    LogPrintfW(LOG_ERROR, L"a");
    LogPrintfW(LOG_ERROR, L"b");

    unsigned severity;
    EXPECT_EQ(std::wstring(LogQueueRead(first, &severity)), L"a");
    EXPECT_EQ(ReadAll(second), (std::vector<Line>{ { LOG_ERROR, L"a" }, { LOG_ERROR, L"b" } }));
    LogPrintfW(LOG_ERROR, L"c");
    EXPECT_EQ(ReadAll(first), (std::vector<Line>{ { LOG_ERROR, L"b" }, { LOG_ERROR, L"c" } }));

    // "c" is still queued: the second reader has not passed it.
    LogQueueReader * probe = LogQueueCreate(LOG_QUEUE_FROM_HEAD);
    EXPECT_EQ(ReadAll(probe), (std::vector<Line>{ { LOG_ERROR, L"c" } }));
    LogQueueDestroy(probe);

    EXPECT_EQ(ReadAll(second), (std::vector<Line>{ { LOG_ERROR, L"c" } }));
    probe = LogQueueCreate(LOG_QUEUE_FROM_HEAD);
    EXPECT_TRUE(ReadAll(probe).empty());
    LogQueueDestroy(probe);

    LogQueueDestroy(first);
    LogQueueDestroy(second);
}

TEST(Log, ReturnedTextStaysValidUntilTheNextRead) {
    LogQueueReader * reader = LogQueueCreate(0);
    LogPrintfW(LOG_INFO, L"kept");
    unsigned severity;
    const wchar_t * text = LogQueueRead(reader, &severity);
    // Another reader passing the line does not free it under the first one.
    LogQueueReader * other = LogQueueCreate(LOG_QUEUE_FROM_HEAD);
    ReadAll(other);
    LogQueueDestroy(other);
    EXPECT_EQ(std::wstring(text), L"kept");
    LogQueueDestroy(reader);
}

TEST(Log, AReaderThatNeverReadsKeepsOnlyTheNewestLines) {
    // Start-up's reader keeps still for the whole run.
    LogQueueReader * keeper = LogQueueCreate(0);
    LogQueueReader * reader = LogQueueCreate(0);
    LogPrintfW(LOG_INFO, L"held");
    unsigned        severity;
    const wchar_t * held = LogQueueRead(reader, &severity);
    const unsigned  extra = 10;
    for (unsigned i = 0; i < LOG_QUEUE_MAX_MESSAGES + extra; ++i)
        LogPrintf(LOG_DEBUG, "line %u", i);
    EXPECT_EQ(std::wstring(held), L"held") << "a returned line stays while in use";

    // The oldest lines went, the one in use excepted.
    const std::vector<Line> kept = ReadAll(keeper);
    ASSERT_EQ(kept.size(), LOG_QUEUE_MAX_MESSAGES);
    EXPECT_EQ(kept.front().text, L"held");
    EXPECT_EQ(kept[1].text, L"line " + std::to_wstring(extra + 1));
    EXPECT_EQ(kept.back().text, L"line " + std::to_wstring(LOG_QUEUE_MAX_MESSAGES + extra - 1));
    EXPECT_EQ(ReadAll(reader).size(), LOG_QUEUE_MAX_MESSAGES - 1) << "after the line it held";
    LogQueueDestroy(reader);
    LogQueueDestroy(keeper);
}

TEST(Log, LongLinesAreCut) {
    LogQueueReader * reader = LogQueueCreate(0);
    std::wstring longText(2000, L'x');
    LogPrintfW(LOG_INFO, L"%s", longText.c_str());
    std::string narrowText(2000, 'y');
    LogPrintf(LOG_INFO, "%s", narrowText.c_str());
    std::vector<Line> lines = ReadAll(reader);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, std::wstring(1023, L'x'));
    EXPECT_EQ(lines[1].text, std::wstring(1023, L'y'));
    LogQueueDestroy(reader);
}

// Throttling reads the millisecond clock, here a context clock the test
// advances.
class LogThrottle : public ::testing::Test {
protected:
    void SetUp () override {
        m_context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
        PropContextSet(m_context);
        TimeUseContextClock();
        TimeRealSet(TIME_EPOCH_2001, 1000);
        m_reader = LogQueueCreate(0);
    }
    void TearDown () override {
        LogQueueDestroy(m_reader);
        TimeUseOsClock();
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    PropContext *    m_context = nullptr;
    LogQueueReader * m_reader = nullptr;
};

TEST_F(LogThrottle, RepeatFromTheSameLineWithinTenSecondsIsDropped) {
    static const char FILE_A[] = "throttle/a.cpp";
    LogPrintfThrottled(LOG_ERROR, FILE_A, 10, L"busy %d", 1);
    TimeRealAdvance(9999);
    LogPrintfThrottled(LOG_ERROR, FILE_A, 10, L"busy %d", 1);
    LogPrintfThrottled(LOG_ERROR, FILE_A, 11, L"busy %d", 1);
    LogPrintfThrottled(LOG_ERROR, FILE_A, 10, L"busy %d", 2);
    TimeRealAdvance(1);
    LogPrintfThrottled(LOG_ERROR, FILE_A, 10, L"busy %d", 1);
    EXPECT_EQ(ReadAll(m_reader), (std::vector<Line>{
        { LOG_ERROR, L"busy 1" }, { LOG_ERROR, L"busy 1" }, { LOG_ERROR, L"busy 2" }, { LOG_ERROR, L"busy 1" } }));
}

TEST_F(LogThrottle, NarrowFormAndPercentSignsPassUnchanged) {
    static const char FILE_B[] = "throttle/b.cpp";
    LogPrintfThrottledA(LOG_INFO, FILE_B, 5, "%s", "100% %d done");
    LogPrintfThrottledA(LOG_INFO, FILE_B, 5, "%s", "100% %d done");
    LogPrintfThrottled(LOG_INFO, FILE_B, 6, L"%s", L"50% %s");
    EXPECT_EQ(ReadAll(m_reader), (std::vector<Line>{ { LOG_INFO, L"100% %d done" }, { LOG_INFO, L"50% %s" } }));
}

TEST(Log, BadSeverityAsserts) {
    EXPECT_ASSERT(LogPrintfW(LOG_NUM_LOGTYPES, L"x"), "severity >= 0 && severity < LOG_NUM_LOGTYPES");
}

// The crash report reads the queue under "Error Logs".
TEST(Log, CrashReportCarriesTheQueuedLines) {
    LogQueueReader * reader = LogQueueCreate(0);
    LogPrintfW(LOG_ERROR, L"before the crash %d", 7);
    EXPECT_ASSERT(ErrorAssert("log test", __FILE__, __LINE__), "log test");
    EXPECT_THAT(TestReadCrashLog(), ::testing::HasSubstr("(2) before the crash 7\r\n"));
    LogQueueDestroy(reader);
}

} // namespace

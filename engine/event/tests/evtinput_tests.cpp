#include "engine/event/tests/evttest.h"
#include "engine/event/evtinput.h"
#include "base/rtl/mem.h"
#include "base/rtl/prop.h"

#include <cmath>
#include <cstring>

namespace {

// Window messages as the system numbers them.
constexpr unsigned SYSTEM_KEY_UP    = 0x101;
constexpr uintptr_t SYSTEM_VK_PRINT = 0x2C;
constexpr uintptr_t SYSTEM_VK_A     = 0x41;

const unsigned INPUT_IDS[] = {
    EVENT_ACTIVATE, EVENT_CHAR, EVENT_MOUSE_CAPTURE, EVENT_DEVICE_ERROR, EVENT_IME_CANDIDATE_OPEN, EVENT_IME_CHAR,
    EVENT_INPUT_LANGUAGE, EVENT_IME_COMPOSITION, EVENT_KEY_DOWN, EVENT_KEY_UP, EVENT_BACKGROUND, EVENT_MOUSE_DELTA,
    EVENT_MOUSE_DOWN, EVENT_MOUSE_LEAVE, EVENT_MOUSE_MOVE, EVENT_MOUSE_UP, EVENT_MOUSE_WHEEL, EVENT_RESIZE,
};

bool s_captureOnDown;
std::vector<bool> s_captureResults;

void CaptureOnDown (const EventRecord *, const void * data) {
    if (!s_captureOnDown)
        return;
    EventMouseData mouse;
    memcpy(&mouse, data, sizeof(mouse));
    s_captureResults.push_back(EventBeginMouseCapture(mouse.value));
}

void RegisterInputLogging (const EventRecord *, const void *) {
    for (unsigned id : INPUT_IDS)
        EventHandlerRegister(id, TestLogHandler, 0);
    EventHandlerRegister(EVENT_MOUSE_DOWN, CaptureOnDown, 1);
}

void Push (OsMsg osMsg) {
    OsMsg * block = (OsMsg *) MEM_ALLOC(sizeof(OsMsg));
    *block        = osMsg;
    InputQueuePush({ nullptr, INPUT_MSG_OS_MSG, 0, 0, block });
}

OsMsg Record (unsigned type, int x = 0, int y = 0, unsigned value = 0, unsigned flags = 0) {
    return { type, x, y, value, flags, nullptr };
}

struct Words {
    std::vector<unsigned> words;
    float Float (unsigned index) const {
        float value;
        memcpy(&value, &words[index], 4);
        return value;
    }
};

Words WordsOf (const LoggedEvent & event) {
    Words result;
    result.words.resize(event.data.size() / 4);
    memcpy(result.words.data(), event.data.data(), result.words.size() * 4);
    return result;
}

class EvtInput : public EvtManual {
protected:
    void SetUp () override {
        EvtManual::SetUp();
        s_captureOnDown = false;
        s_captureResults.clear();
        m_context = EventContextCreate(RegisterInputLogging, 0, nullptr, nullptr);
        ASSERT_TRUE(m_context);
        Run(0);
        // The input state lives as long as the process: start from no key, no
        // button, no relative mode and a 200 x 100 client area.
        Push(Record(OS_MSG_WINDOW_ACTIVATE, 0, 0, 0));
        Push(Record(OS_MSG_CAPTURE_LOST));
        Push(Record(OS_MSG_WINDOW_SIZE, 200, 100));
        Step();
        TestLog().clear();
    }

    void Step () { Run(m_lastMs + 16); }

    std::vector<LoggedEvent> Take (std::initializer_list<OsMsg> records) {
        for (const OsMsg & osMsg : records)
            Push(osMsg);
        Step();
        std::vector<LoggedEvent> events;
        events.swap(TestLog());
        return events;
    }

    EventContext * m_context = nullptr;
};

TEST_F(EvtInput, PrintScreenReleasedWithoutPressGivesDownThenUp) {
    // Windows reports Print Screen only on its release; any other key released
    // without a press is dropped.
    InputPostMessage(nullptr, SYSTEM_KEY_UP, SYSTEM_VK_A, (intptr_t) (1 | (0x1Eu << 16) | (3u << 30)));
    InputPostMessage(nullptr, SYSTEM_KEY_UP, SYSTEM_VK_PRINT, (intptr_t) (1 | (0x37u << 16) | (1u << 24) | (3u << 30)));
    Step();
    ASSERT_EQ("25 26", TestLogIds());
    EXPECT_EQ((std::vector<unsigned>{ KEY_PRINT_SCREEN, 0, 0 }), WordsOf(TestLog()[0]).words);
    EXPECT_EQ((std::vector<unsigned>{ KEY_PRINT_SCREEN, OS_MSG_REPEAT, 0 }), WordsOf(TestLog()[1]).words);
    EXPECT_FALSE(EventIsKeyDown(KEY_PRINT_SCREEN));
}

TEST_F(EvtInput, KeysCarryModifiersAndDeactivationReleasesThemInOrder) {
    std::vector<LoggedEvent> events = Take({ Record(OS_MSG_KEY_DOWN, 0, 0, KEY_RIGHT), Record(OS_MSG_KEY_DOWN, 0, 0, KEY_SHIFT),
                                             Record(OS_MSG_KEY_DOWN, 0, 0, 65, OS_MSG_REPEAT),
                                             Record(OS_MSG_KEY_DOWN, 0, 0, KEY_CTRL) });
    ASSERT_EQ(4u, events.size());
    EXPECT_EQ((std::vector<unsigned>{ KEY_RIGHT, 0, 0 }), WordsOf(events[0]).words);
    EXPECT_EQ((std::vector<unsigned>{ 65, OS_MSG_REPEAT, 4 }), WordsOf(events[2]).words);
    EXPECT_EQ((std::vector<unsigned>{ KEY_CTRL, 0, 6 }), WordsOf(events[3]).words);
    EXPECT_TRUE(EventIsKeyDown(65));
    EXPECT_TRUE(EventIsKeyDown(KEY_SHIFT));
    EXPECT_FALSE(EventIsKeyDown(66));

    events = Take({ Record(OS_MSG_WINDOW_ACTIVATE, 0, 0, 1) });
    EXPECT_TRUE(events.empty()) << "activation itself is no event";

    events = Take({ Record(OS_MSG_WINDOW_ACTIVATE, 0, 0, 0) });
    ASSERT_EQ(4u, events.size());
    const unsigned released[] = { KEY_CTRL, KEY_SHIFT, KEY_RIGHT, 65 };
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(EVENT_KEY_UP, events[i].id);
        EXPECT_EQ((std::vector<unsigned>{ released[i], 0, 0 }), WordsOf(events[i]).words);
        EXPECT_FALSE(EventIsKeyDown(released[i]));
    }

    events = Take({ Record(OS_MSG_KEY_DOWN, 0, 0, 66), Record(OS_MSG_KEY_UP, 0, 0, 65) });
    ASSERT_EQ(1u, events.size()) << "a key released while inactive is not released twice";
    EXPECT_EQ((std::vector<unsigned>{ 66, 0, 0 }), WordsOf(events[0]).words) << "no modifier left";
}

TEST_F(EvtInput, PointerIsAFractionOfTheClientAreaFromTheBottomLeft) {
    EXPECT_EQ(200u, EventGetWindowSize().width);
    EXPECT_EQ(100u, EventGetWindowSize().height);

    std::vector<LoggedEvent> events = Take({ Record(OS_MSG_BUTTON_DOWN, 50, 49, 2, 1) });
    ASSERT_EQ(1u, events.size());
    Words down = WordsOf(events[0]);
    EXPECT_EQ(2u, down.words[0]);
    EXPECT_EQ(1u, down.words[1]) << "double click";
    EXPECT_FLOAT_EQ(0.25f, down.Float(2));
    EXPECT_FLOAT_EQ(0.5f, down.Float(3));
    EXPECT_EQ(4u, down.words[4]);
    EXPECT_TRUE(EventIsButtonDown(2));
    EXPECT_FALSE(EventIsButtonDown(0));

    events = Take({ Record(OS_MSG_BUTTON_DOWN, 60, 60, 2), Record(OS_MSG_MOUSE_MOVE, 50, 49),
                    Record(OS_MSG_MOUSE_MOVE, 100, 99) });
    ASSERT_EQ(1u, events.size()) << "neither a second press nor a move to the same place";
    Words move = WordsOf(events[0]);
    EXPECT_EQ(EVENT_MOUSE_MOVE, events[0].id);
    EXPECT_EQ(EVENT_MOUSE_NO_BUTTON, move.words[0]);
    EXPECT_FLOAT_EQ(0.5f, move.Float(2));
    EXPECT_FLOAT_EQ(0.0f, move.Float(3));

    events = Take({ Record(OS_MSG_WHEEL, 0, 0, (unsigned) -120), Record(OS_MSG_BUTTON_UP, 0, 0, 2) });
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(-120, (int) WordsOf(events[0]).words[0]);
    EXPECT_FLOAT_EQ(0.99f, WordsOf(events[0]).Float(3));
    EXPECT_EQ(0u, WordsOf(events[1]).words[4]);
    EXPECT_FALSE(EventIsButtonDown(2));

    events = Take({ Record(OS_MSG_WINDOW_SIZE, 200, 0), Record(OS_MSG_MOUSE_MOVE, 20, 30) });
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(0u, EventGetWindowSize().height);
    EXPECT_FLOAT_EQ(0.1f, WordsOf(events[1]).Float(2));
    EXPECT_EQ(0.0f, WordsOf(events[1]).Float(3)) << "no height, no y";
}

TEST_F(EvtInput, LostCaptureEndsRelativeModeAndReleasesEveryButton) {
    s_captureOnDown = true;
    Push(Record(OS_MSG_BUTTON_DOWN, 20, 20, 0));
    Step();
    s_captureOnDown = false;
    Step();
    std::vector<LoggedEvent> events;
    events.swap(TestLog());
    ASSERT_EQ((std::vector<bool>{ true }), s_captureResults);
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(EVENT_MOUSE_DOWN, events[0].id);
    EXPECT_EQ(EVENT_MOUSE_CAPTURE, events[1].id);
    EXPECT_EQ((std::vector<unsigned>{ EVENT_MOUSE_CAPTURE_ENTERED }), WordsOf(events[1]).words);

    events = Take({ Record(OS_MSG_MOUSE_MOVE, 10, -5), Record(OS_MSG_BUTTON_DOWN, 30, 30, 2), Record(OS_MSG_WHEEL, 0, 0, 120) });
    ASSERT_EQ(2u, events.size()) << "the wheel is ignored in relative mode";
    EXPECT_EQ(EVENT_MOUSE_DELTA, events[0].id);
    EXPECT_FLOAT_EQ(0.05f, WordsOf(events[0]).Float(2));
    EXPECT_FLOAT_EQ(0.05f, WordsOf(events[0]).Float(3));
    EXPECT_TRUE(std::isinf(WordsOf(events[1]).Float(2))) << "no position while the mouse looks around";

    events = Take({ Record(OS_MSG_CAPTURE_LOST) });
    ASSERT_EQ("5 32 32", [&] {
        std::string ids;
        for (const LoggedEvent & event : events)
            ids += (ids.empty() ? "" : " ") + std::to_string(event.id);
        return ids;
    }());
    EXPECT_EQ((std::vector<unsigned>{ EVENT_MOUSE_CAPTURE_LEFT }), WordsOf(events[0]).words);
    EXPECT_EQ(0u, WordsOf(events[1]).words[0]);
    EXPECT_EQ(2u, WordsOf(events[2]).words[0]);
    EXPECT_EQ(0u, WordsOf(events[2]).words[4]);
    EXPECT_FALSE(EventIsButtonDown(0));
    EXPECT_FALSE(EventIsButtonDown(2));

    events = Take({ Record(OS_MSG_MOUSE_MOVE, 100, 49) });
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(EVENT_MOUSE_MOVE, events[0].id) << "absolute positions again";
}

TEST_F(EvtInput, FirstReleaseOfTwoCaptureButtonsReportsTheCaptureLeft) {
    s_captureOnDown = true;
    Take({ Record(OS_MSG_BUTTON_DOWN, 20, 20, 0) });
    Take({ Record(OS_MSG_BUTTON_DOWN, 20, 20, 2) });
    s_captureOnDown = false;
    ASSERT_EQ((std::vector<bool>{ true, true }), s_captureResults);
    Step();
    TestLog().clear();

    std::vector<LoggedEvent> events = Take({ Record(OS_MSG_BUTTON_UP, 0, 0, 0), Record(OS_MSG_MOUSE_MOVE, 4, 0) });
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ(EVENT_MOUSE_CAPTURE, events[0].id);
    EXPECT_EQ(EVENT_MOUSE_UP, events[1].id);
    EXPECT_EQ(EVENT_MOUSE_DELTA, events[2].id) << "relative mode goes on";

    events = Take({ Record(OS_MSG_BUTTON_UP, 0, 0, 2), Record(OS_MSG_MOUSE_MOVE, 4, 0) });
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ(EVENT_MOUSE_CAPTURE, events[0].id);
    EXPECT_EQ(EVENT_MOUSE_MOVE, events[2].id);
}

TEST_F(EvtInput, CharactersLanguageAndInputMethodRecords) {
    uint32_t * candidates = (uint32_t *) MEM_ALLOC(8 * 4 + 6);
    for (unsigned i = 0; i < 7; ++i)
        candidates[i] = 100 + i;
    candidates[7] = 6;
    memcpy(candidates + 8, "abcdef", 6);
    uint32_t * composition = (uint32_t *) MEM_ALLOC(8 * 4 + 8);
    for (unsigned i = 0; i < 6; ++i)
        composition[i] = i;
    composition[6] = 3;
    composition[7] = 5;
    memcpy(composition + 8, "12345678", 8);
    const std::string candidateBytes((const char *) candidates, 8 * 4 + 6);
    OsMsg open        = Record(OS_MSG_IME_CANDIDATE_OPEN);
    open.payload      = candidates;
    OsMsg composing   = Record(OS_MSG_IME_COMPOSITION);
    composing.payload = composition;

    std::vector<LoggedEvent> events = Take({ Record(OS_MSG_KEY_DOWN, 0, 0, KEY_ALT), Record(OS_MSG_CHAR, 0, 0, 0x10041, OS_MSG_REPEAT),
                                             Record(OS_MSG_IME_STATE, 1, 0, 0x30001, 2), open, composing,
                                             Record(OS_MSG_KEY_UP, 0, 0, KEY_ALT), Record(OS_MSG_DEVICE_CHANGE, 0, 0, 1),
                                             Record(OS_MSG_TIMER), Record(OS_MSG_DEVICE_ERROR) });
    ASSERT_EQ(7u, events.size());
    EXPECT_EQ(EVENT_CHAR, events[1].id);
    EXPECT_EQ((std::vector<unsigned>{ 0x41, OS_MSG_REPEAT, 1 }), WordsOf(events[1]).words);
    EXPECT_EQ(EVENT_INPUT_LANGUAGE, events[2].id);
    EXPECT_EQ((std::vector<unsigned>{ 1, 0x30001, 2 }), WordsOf(events[2]).words);
    EXPECT_EQ(2u, EventImeGetLanguage());
    EXPECT_EQ(0x30001u, EventImeGetState());

    EXPECT_EQ(EVENT_IME_CANDIDATE_OPEN, events[3].id);
    EXPECT_EQ(candidateBytes, events[3].data) << "the payload was freed after it was posted";
    EXPECT_EQ(EVENT_IME_COMPOSITION, events[4].id);
    ASSERT_EQ(9u * 4 + 8, events[4].data.size());
    EXPECT_EQ(8u, WordsOf(events[4]).words[8]) << "both parts of the composition text";
    EXPECT_EQ("12345678", events[4].data.substr(36));
    EXPECT_EQ(EVENT_DEVICE_ERROR, events[6].id);

    EventImeSetState({ 0, 7, 4 });
    EXPECT_EQ(4u, EventImeGetLanguage());
    EXPECT_EQ(7u, EventImeGetState());
}

TEST_F(EvtInput, RecordedKeysOutOfRangeChangeNothing) {
    // Delivered as a replay would deliver them, on the context's property context.
    PropContextSet(m_context->prop);
    const unsigned keyOutOfRange[3] = { 5000000, 0, 7 };
    EvtDeliver(m_context, EVENT_FLAG_REPLAY, EVENT_KEY_DOWN, sizeof(keyOutOfRange), keyOutOfRange);
    const unsigned shortRecord[1] = { 65 };
    EvtDeliver(m_context, EVENT_FLAG_REPLAY, EVENT_KEY_DOWN, sizeof(shortRecord), shortRecord);
    const unsigned recorded[3] = { 66, 0, 0 };
    EvtDeliver(m_context, EVENT_FLAG_REPLAY, EVENT_KEY_DOWN, sizeof(recorded), recorded);
    EXPECT_FALSE(EventIsKeyDown(65));
    EXPECT_TRUE(EventIsKeyDown(66)) << "a good record still counts";
    EvtDeliver(m_context, EVENT_FLAG_REPLAY, EVENT_KEY_UP, sizeof(recorded), recorded);
    EXPECT_FALSE(EventIsKeyDown(66));
    PropContextSet(nullptr);
}

// Outside the fixture: the child process of the check leaves no context behind.
TEST(EvtInputDeathTest, KeysOutOfRangeAreAnAssertion) {
    EXPECT_ASSERT(EventIsKeyDown(KEYS), "key < KEYS");
}

} // namespace

// The speech bubble in the game view's NPC dialogue queues: its reading
// time, the cuts while other notices wait, the click that removes it, and
// what showing it tells the chat.

#include "client/char/charquestui.h"
#include "client/char/chcliui.h"
#include "client/ui/game/gmagentdialogue.h"
#include "client/ui/game/gmviewnpc.h"
#include "client/ui/game/tests/state/gmwindowtest.h"
#include "engine/frame/frdrive.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frlocal.h"

#include <set>
#include <string>

namespace {

constexpr uint32_t SPEAKER = 77;  // no view: no portrait

class BubbleTest : public GmWindowFixture {
protected:
    void SetUp () override {
        GmWindowFixture::SetUp();
        UseStrings("bubble_strings.dat", { { 8, L"%str1%" } });
        Watch(UI_MSG_CHAT_MESSAGE_FROM, { GsField::WORD, GsField::TEXT, GsField::TEXT, GsField::WORD, GsField::WORD });
    }

    // A line of the length given, spoken; the bubble once its text decoded.
    FrameId Say (unsigned length, uint32_t flag = 0) {
        const std::wstring line(length, L'x');
        TArray<wchar_t>    name, text;
        TextEncodeParamsToBuffer(&name, 8, { { 7, L"Ayla" } });
        TextEncodeParamsToBuffer(&text, 8, { { 7, line.c_str() } });
        const UiMsgCharSpeech speech = { SPEAKER, name.Ptr(), text.Ptr(), 0, flag };
        const std::set<FrameId> before = Bubbles(flag);
        FrameBroadcastMsg(UI_MSG_CHAR_SPEECH, (void *) &speech, nullptr);
        FrameId bubble = 0;
        for (FrameId child : Bubbles(flag))
            bubble = before.count(child) ? bubble : child;
        EXPECT_TRUE(bubble);
        EXPECT_TRUE(Pump([&] { return Decoded(bubble); }));
        return bubble;
    }
    std::set<FrameId> Bubbles (uint32_t flag) const {
        std::set<FrameId> bubbles;
        for (FrameId child = FrameGetRelative(Queue(flag), FRAME_REL_CHILD_FIRST, 0); child;
             child         = FrameGetRelative(Queue(flag), FRAME_REL_CHILD_NEXT, child))
            bubbles.insert(child);
        return bubbles;
    }
    FrameId Queue (uint32_t flag) const {
        return FrameGetChild(m_view, flag ? GM_VIEW_CHILD_NPC_DIALOGUE_1 : GM_VIEW_CHILD_NPC_DIALOGUE_2);
    }
    static bool Decoded (FrameId bubble) {
        TArray<wchar_t> line;
        CtlTextMlGetDecodedText(FrameGetChild(bubble, 1), &line);
        return line.Count() > 1;
    }
    static void Pass (float seconds) { FrameTimerPass(seconds); }

};

// 20 characters read in 2.5 s, shown a second longer.
TEST_F(BubbleTest, ShowsTheLinesReadingTimeAndASecondMore) {
    Say(20);
    Say(21);
    const std::vector<GameStateBroadcast> first = TakeBroadcasts();
    ASSERT_EQ(1u, first.size());
    EXPECT_EQ(11u, first[0].words[0]);
    EXPECT_NE(std::wstring::npos, first[0].texts[1].find(std::wstring(20, L'x')));
    EXPECT_NE(std::wstring::npos, first[0].texts[2].find(L"Ayla"));
    EXPECT_EQ(SPEAKER, first[0].words[3]);
    EXPECT_EQ(1u, first[0].words[4]);
    EXPECT_EQ(1u, TakeSounds().size());  // the archive file's path does not print
    Pass(3.4f);
    EXPECT_TRUE(TakeBroadcasts().empty());
    Pass(0.2f);
    EXPECT_EQ(1u, TakeBroadcasts().size());
}

TEST_F(BubbleTest, ALongBubbleShowsFourSecondsWhileAnotherWaits) {
    Say(1);
    Say(60);  // 5.5 s to read
    Say(2);
    TakeBroadcasts();
    Pass(2.1f);  // the first one's 2.075 s
    ASSERT_EQ(1u, TakeBroadcasts().size());
    Pass(3.9f);
    EXPECT_TRUE(TakeBroadcasts().empty());
    Pass(0.2f);
    EXPECT_EQ(1u, TakeBroadcasts().size());
}

TEST_F(BubbleTest, ANoticeQueuedAfterShowingCutsALongBubble) {
    Say(60);
    TakeBroadcasts();
    ClockAdvance(1500);
    Say(2);
    Pass(2.4f);
    EXPECT_TRUE(TakeBroadcasts().empty());
    Pass(0.2f);
    EXPECT_EQ(1u, TakeBroadcasts().size());

    // Four seconds after showing, a waiting notice ends it at once.
    ClockAdvance(4000);
    Say(3);
    EXPECT_EQ(1u, TakeBroadcasts().size());
}

TEST_F(BubbleTest, AClickRemovesItAndTheFlagChoosesTheQueue) {
    const FrameId right = Say(5);
    EXPECT_TRUE(FrameTestStyles(right, GM_AGENT_DIALOGUE_STYLE_RIGHT));
    EXPECT_FALSE(FrameGetChild(right, 2));  // no model to copy
    const FrameId left = Say(6, 1);
    EXPECT_EQ(Queue(1), FrameGetParent(left));
    EXPECT_FALSE(FrameTestStyles(left, GM_AGENT_DIALOGUE_STYLE_RIGHT));
    TakeBroadcasts();
    FrameMouseMsg mouse = { 0, 0, 1, 1, 1, 1, 0 };
    FrameMsgSend(FrameLookup(right), FRAME_MSG_MOUSE_DOWN, &mouse, nullptr);
    EXPECT_FALSE(FrameIsValid(right));
    EXPECT_EQ(1u, TakeBroadcasts().size());  // the next one shows
}

} // namespace

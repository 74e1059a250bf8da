// The skill card on the recording back end: which stat cells a skill gets,
// the name, tag and description texts and what rebuilds them, the picture's
// messages, and the drag that only the parent can allow.

#include "client/ui/game/controls/gmctlskcard.h"

#include "client/char/chcliattrib.h"
#include "client/char/chclirecv.h"
#include "client/char/chcliui.h"
#include "client/pref/pref.h"
#include "client/ui/controls/tests/uictltexttest.h"
#include "client/ui/game/controls/gmctlskimage.h"
#include "client/ui/game/gmsk.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinput.h"

#include <string>
#include <vector>

namespace {

constexpr uint32_t SKCARDTEST_ENERGY    = 3167;  // energy, activation and recharge
constexpr uint32_t SKCARDTEST_UPKEEP    = 3168;  // energy upkeep and a card statistic
constexpr uint32_t SKCARDTEST_NO_RECH   = 3169;  // no recharge, a health sacrifice
constexpr uint32_t SKCARDTEST_ATTRIBUTE = 8;

// What the wrapped children of the card hear: the picture's control
// messages as "0 <msg> <value>", the texts' new coded texts as "<frame> <msg>".
std::vector<std::string> s_skCardHeard;
std::vector<FrameId>     s_skCardWrapped;

int SkCardTestRecorder (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId >= FRAME_MSG_EX && hdr.msgId < FRAME_MSG_UI_FIRST) {
        unsigned index = 0;
        while (index < s_skCardWrapped.size() && s_skCardWrapped[index] != hdr.frameId)
            ++index;
        const bool textSet = hdr.msgId == CTLTEXT_MSG_SET_CODED || hdr.msgId == CTL_TEXTML_MSG_SET_CODED;
        if (index == 0)
            s_skCardHeard.push_back("0 " + std::to_string(hdr.msgId) + " " + std::to_string(FrameMsgValue(msg)));
        else if (textSet)
            s_skCardHeard.push_back(std::to_string(index) + " " + std::to_string(hdr.msgId));
    }
    return FrameDefProc(hdr, msg, reply);
}

class GmCtlSkCard : public UiCtlTextFixture {
protected:
    void SetUp () override {
        UiCtlTextFixture::SetUp();
        if (HasFatalFailure())
            return;
        InText([&] {
            PrefInit();
            card = Control("C", GmCtlSkillCardProc, 0, { 100, 100 }, { 300, 200 });
        });
        s_skCardHeard.clear();
        // Wrapped: 0 the picture, 1 the name, 2 the description page.
        s_skCardWrapped = { Child(GM_CTL_SKILL_CARD_CHILD_ICON), Child(GM_CTL_SKILL_CARD_CHILD_NAME),
                            CtlViewGetPage(Child(GM_CTL_SKILL_CARD_CHILD_DESC)) };
        for (FrameId id : s_skCardWrapped)
            FrameSubclass(id, SkCardTestRecorder, 0);
    }
    void TearDown () override {
        s_skCardWrapped.clear();
        UiCtlTextFixture::TearDown();
    }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(card, code); }
    void Send (unsigned msgId, uintptr_t value) {
        InText([&] { FrameSendMsg(card, msgId, FrameMsgFromValue(value), nullptr); });
    }
    // The stat cells that exist, by child code.
    std::string Stats () const {
        std::string codes;
        for (FrameChildCode code = GM_CTL_SKILL_CARD_CHILD_COST; code <= GM_CTL_SKILL_CARD_CHILD_UPKP; ++code)
            if (Child(code))
                codes += std::to_string(code);
        return codes;
    }
    std::wstring Coded (FrameChildCode code) const {
        TArray<wchar_t> text;
        CtlTextGetCodedText(Child(code), &text);
        return text.Ptr();
    }
    std::wstring Encode (unsigned stringId) {
        std::wstring coded;
        InText([&] { coded = TextEncode(stringId); });
        return coded;
    }
    // The heard messages, then forgotten.
    std::string Heard () {
        std::string joined;
        for (const std::string & entry : s_skCardHeard)
            joined += (joined.empty() ? "" : ", ") + entry;
        s_skCardHeard.clear();
        return joined;
    }

    FrameId card = 0;
};

TEST_F(GmCtlSkCard, StatCellsFollowTheSkillsNumbers) {
    Send(GM_CTL_SKILL_CARD_MSG_SET_SKILL, SKCARDTEST_ENERGY);
    EXPECT_EQ(Stats(), "123");
    Send(GM_CTL_SKILL_CARD_MSG_SET_SKILL, SKCARDTEST_NO_RECH);
    EXPECT_EQ(Stats(), "4") << "no recharge cell for 0x7FFFFFFF";
    Heard();
    Send(GM_CTL_SKILL_CARD_MSG_SET_SKILL, SKCARDTEST_UPKEEP);
    EXPECT_EQ(Stats(), "134");
    EXPECT_EQ(Heard().find("0 87 3168"), 0u) << "the picture shows the skill first";

    Send(GM_CTL_SKILL_CARD_MSG_SET_SKILL, 0);
    EXPECT_EQ(Stats(), "");
    EXPECT_EQ(Coded(GM_CTL_SKILL_CARD_CHILD_NAME), Encode(1));
    EXPECT_EQ(Heard(), "0 87 0, 0 78 0, 2 82, 1 76") << "name and description text 1";
}

// Bit 0 only greys the picture; the tag bits rebuild the texts.
TEST_F(GmCtlSkCard, FlagsDesaturateOrTagWithoutRebuildingMore) {
    Send(GM_CTL_SKILL_CARD_MSG_SET_SKILL, SKCARDTEST_ENERGY);
    Heard();
    Send(GM_CTL_SKILL_CARD_MSG_SET_FLAGS, GM_CTL_SKILL_FLAG_DESATURATED);
    EXPECT_EQ(Heard(), "0 76 1");
    Send(GM_CTL_SKILL_CARD_MSG_SET_FLAGS, GM_CTL_SKILL_FLAG_DESATURATED);
    EXPECT_EQ(Heard(), "") << "unchanged";
    EXPECT_FALSE(FrameIsShown(Child(GM_CTL_SKILL_CARD_CHILD_TAG)));

    Send(GM_CTL_SKILL_CARD_MSG_SET_FLAGS, GM_CTL_SKILL_FLAG_DESATURATED | GM_CTL_SKILL_FLAG_TAG_B);
    EXPECT_TRUE(FrameIsShown(Child(GM_CTL_SKILL_CARD_CHILD_TAG)));
    EXPECT_EQ(Coded(GM_CTL_SKILL_CARD_CHILD_TAG), Encode(904));
    Send(GM_CTL_SKILL_CARD_MSG_SET_FLAGS, GM_CTL_SKILL_FLAG_TAG_A | GM_CTL_SKILL_FLAG_TAG_B);
    EXPECT_EQ(Coded(GM_CTL_SKILL_CARD_CHILD_TAG), Encode(903));
    EXPECT_EQ(Heard(), "2 82, 1 76, 0 76 0, 2 82, 1 76");
    Send(GM_CTL_SKILL_CARD_MSG_SET_FLAGS, 0);
    EXPECT_FALSE(FrameIsShown(Child(GM_CTL_SKILL_CARD_CHILD_TAG)));
}

TEST_F(GmCtlSkCard, BroadcastsRebuildOnlyWhatTheyConcern) {
    PrefChangeMsg concise = { GM_SK_PREF_FLAG_CONCISE, 1 };
    InText([&] { FrameBroadcastMsg(UI_MSG_PREF_FLAG_CHANGED, &concise, nullptr); });
    EXPECT_EQ(Heard(), "2 82, 1 76") << "even without a skill";
    PrefChangeMsg other = { GM_SK_PREF_FLAG_CONCISE + 1, 1 };
    InText([&] { FrameBroadcastMsg(UI_MSG_PREF_FLAG_CHANGED, &other, nullptr); });
    EXPECT_EQ(Heard(), "");

    Send(GM_CTL_SKILL_CARD_MSG_SET_SKILL, SKCARDTEST_NO_RECH);
    InText([] { CharCliRecv55(77, 0, 0); });  // the agent's attributes, all at rank 0
    Send(GM_CTL_SKILL_CARD_MSG_SET_AGENT, 77);
    Heard();
    const AttribEntry entry  = { SKCARDTEST_ATTRIBUTE, 3, 3, 0, 1 };
    UiMsgAttribsChanged theirs = { 78, &entry };
    InText([&] { FrameBroadcastMsg(UI_MSG_ATTRIBS_CHANGED, &theirs, nullptr); });
    EXPECT_EQ(Heard(), "") << "another agent";
    UiMsgAttribsChanged mine = { 77, &entry };
    InText([&] { FrameBroadcastMsg(UI_MSG_ATTRIBS_CHANGED, &mine, nullptr); });
    EXPECT_EQ(Heard(), "2 82, 1 76");
    InText([&] { FrameBroadcastMsg(UI_MSG_TITLE_CHANGED, FrameMsgFromValue(48), nullptr); });
    EXPECT_EQ(Heard(), "2 82, 1 76") << "the skill's title value";
    InText([&] { FrameBroadcastMsg(UI_MSG_TITLE_CHANGED, FrameMsgFromValue(3), nullptr); });
    EXPECT_EQ(Heard(), "");
}

TEST_F(GmCtlSkCard, OnlyAParentThatAllowsItStartsADrag) {
    Send(GM_CTL_SKILL_CARD_MSG_SET_SKILL, SKCARDTEST_ENERGY);
    Down(0, { 250, 200 });
    Up(0, { 250, 200 });
    EXPECT_EQ(Notes(), "C 7");
    EXPECT_FALSE(FrameIsDragging());

    onNote = [](const FrameNotifyMsg & note) {
        if (note.notifyId == GM_CTL_SKILL_CARD_NOTIFY_DRAG_QUERY)
            *(uint32_t *) note.param = 1;
        if (note.notifyId == GM_CTL_SKILL_CARD_NOTIFY_DRAG_SIZE)
            *(MathVec2 *) note.param = { 40, 40 };
    };
    Down(0, { 250, 200 });
    EXPECT_EQ(Notes(), "C 7, C 6");
    EXPECT_TRUE(FrameIsDragging());
    Up(0, { 250, 200 });
}

} // namespace

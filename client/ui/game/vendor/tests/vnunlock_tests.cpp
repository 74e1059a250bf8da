// The unlock cost widgets over the account's counters and the character's
// reward points: which free unlock pays, the line's texts and warning, and
// the summary's pieces joined and highlighted.

#include "client/ui/game/vendor/tests/vntest.h"
#include "client/ui/game/vendor/vnunlock.h"

namespace {

constexpr Argb VN_TEST_NORMAL = 0xFFFFEAB8;
constexpr Argb VN_TEST_WARN   = 0xFFFC423B;

class VnUnlockTest : public VnFixture {
protected:
    // The counters behind unlock types 0 to 4: features 5, 36, 4, then 44
    // with 2 and 45 with 3.
    void Counter (uint32_t feature, uint32_t limit, uint32_t used) {
        ASSERT_TRUE(Receive({ 15, feature, limit, used }));
    }
    void Points (uint32_t points) {
        std::vector<uintptr_t> record(16, 0);
        record[0]      = 232;
        record[1 + 11] = points;
        ASSERT_TRUE(Receive(record));
    }
    FrameId Make (FrameProc proc, uint32_t styles) {
        const FrameId id = FrameCreate(m_root, styles, 5, proc, nullptr, nullptr);
        Lay(id, { 300, 40 });
        return id;
    }
    static int Query (FrameId id, unsigned msgId) {
        int reply = -1;
        FrameSendMsg(id, msgId, nullptr, &reply);
        return reply;
    }
    static void Set (FrameId id, unsigned msgId, uint32_t value) {
        FrameSendMsg(id, msgId, FrameMsgFromValue(value), nullptr);
    }
    static Argb Color (FrameId line) {
        Argb color = 0;
        FrameSendMsg(FrameGetChild(line, VN_REWARD_POINTS_CHILD_TEXT), CTLTEXT_MSG_GET_COLOR, nullptr, &color);
        return color;
    }
    static std::wstring Line (FrameId line) { return Coded(FrameGetChild(line, VN_REWARD_POINTS_CHILD_TEXT)); }
    static std::wstring Free (unsigned type) {
        return TextEncodeParams(1074, { { 1, 1 }, { 10, TextEncode(UiAccountUnlockGetLabelTextId(type)) } });
    }
};

TEST_F(VnUnlockTest, AFreeUnlockPaysUntilUsedUpThenThePoints) {
    Counter(4, 2, 0);  // type 2
    Counter(36, 1, 0);  // type 1
    const FrameId line = Make(VnRewardPointsProc, REWARD_POINTS_STYLE_WARN);
    EXPECT_EQ(std::wstring(TextEncode(3)), Line(line)) << "nothing to price yet";
    EXPECT_EQ(0, Query(line, VN_REWARD_POINTS_MSG_CAN_PAY));

    Set(line, VN_REWARD_POINTS_MSG_SET_COST, 50);
    Set(line, VN_REWARD_POINTS_MSG_SET_KIND, VN_UNLOCK_KIND_ITEM_1);
    EXPECT_EQ(UI_ACCOUNT_UNLOCK_2, VnUnlockKindAccountType(VN_UNLOCK_KIND_ITEM_1));
    EXPECT_EQ(1, Query(line, VN_REWARD_POINTS_MSG_CAN_PAY)) << "with 0 points";
    EXPECT_EQ(Free(2), Line(line));
    EXPECT_EQ(VN_TEST_NORMAL, Color(line));

    Counter(4, 2, 2);
    Set(line, VN_REWARD_POINTS_MSG_SET_COST, 51);
    EXPECT_EQ(UI_ACCOUNT_UNLOCK_1, VnUnlockKindAccountType(VN_UNLOCK_KIND_ITEM_1));
    EXPECT_EQ(Free(1), Line(line));

    Counter(36, 1, 1);
    Set(line, VN_REWARD_POINTS_MSG_SET_COST, 50);
    EXPECT_EQ(std::wstring(TextEncodeParams(1075, { { 1, 50 } })), Line(line));
    EXPECT_EQ(0, Query(line, VN_REWARD_POINTS_MSG_CAN_PAY));
    EXPECT_EQ(VN_TEST_WARN, Color(line));
    Points(40);
    Points(60);
    EXPECT_EQ(1, Query(line, VN_REWARD_POINTS_MSG_CAN_PAY));
    EXPECT_EQ(VN_TEST_NORMAL, Color(line)) << "recoloured when the points change";

    // Skills have their own texts and unlock types.
    Set(line, VN_REWARD_POINTS_MSG_SET_KIND, VN_UNLOCK_KIND_SKILL_0);
    EXPECT_EQ(std::wstring(TextEncodeParams(1081, { { 1, 50 } })), Line(line));
    EXPECT_EQ(UI_ACCOUNT_UNLOCK_4, VnUnlockKindAccountType(VN_UNLOCK_KIND_SKILL_1));
    EXPECT_EQ(UI_ACCOUNT_UNLOCK_NONE, VnUnlockKindAccountType(VN_UNLOCK_KIND_NONE));
}

TEST_F(VnUnlockTest, ThePointsLineFollowsThePoints) {
    Points(7);
    const FrameId line = Make(VnRewardPointsProc, REWARD_POINTS_STYLE_SHOW_POINTS_AVAIL | REWARD_POINTS_STYLE_WARN);
    EXPECT_EQ(std::wstring(TextEncodeParams(1070, { { 1, 7 } })), Line(line));
    EXPECT_EQ(VN_TEST_NORMAL, Color(line));
    Points(0);
    EXPECT_EQ(std::wstring(TextEncodeParams(1070, { { 1, 0 } })), Line(line));
    EXPECT_EQ(VN_TEST_WARN, Color(line));
    EXPECT_ASSERT(Query(line, VN_REWARD_POINTS_MSG_CAN_PAY),
                  "!FrameTestStyles(m_frameId, REWARD_POINTS_STYLE_SHOW_POINTS_AVAIL)");
}

TEST_F(VnUnlockTest, TheSummaryJoinsTheAvailableUnlocksFromTheLast) {
    const FrameId summary = Make(VnAccountFeaturesSummaryProc, ACCOUNT_FEATURES_SUMMARY_STYLE_INCLUDE_UNLOCKS);
    const FrameId text    = FrameGetChild(summary, VN_FEATURES_SUMMARY_CHILD_TEXT);
    EXPECT_EQ(std::wstring(TextEncodeParams(1066, { { 10, TextEncode(3) } })), CodedMl(text));
    EXPECT_EQ(1, Query(summary, VN_FEATURES_SUMMARY_MSG_DEPLETED));

    Counter(45, 3, 0);  // type 4: 3 left
    Counter(36, 2, 0);  // type 1: 2 left
    Counter(5, 1, 0);   // type 0: 1 left
    Set(summary, VN_FEATURES_SUMMARY_MSG_SET_KIND, VN_UNLOCK_KIND_ITEM_1);
    EXPECT_EQ(0, Query(summary, VN_FEATURES_SUMMARY_MSG_DEPLETED));
    auto piece = [] (unsigned type, uint32_t count) {
        return std::wstring(
            TextEncodeParams(1065, { { 1, count }, { 10, TextEncode(UiAccountUnlockGetLabelTextId(type)) } }));
    };
    const std::wstring used = TextConcatCoded(
        TextConcatCoded(TextEncodeParams(8, { { 7, L"<c=@Quest>" } }), piece(1, 2).c_str()),
        TextEncodeParams(8, { { 7, L"</c>" } }));
    const std::wstring last  = TextEncodeParams(1069, { { 10, used.c_str() }, { 11, piece(0, 1).c_str() } });
    const std::wstring whole = TextEncodeParams(1068, { { 10, piece(4, 3).c_str() }, { 11, last.c_str() } });
    EXPECT_EQ(std::wstring(TextEncodeParams(1066, { { 10, whole.c_str() } })), CodedMl(text));

    // Two left: one join; the counters' changes refresh it.
    Counter(5, 1, 1);
    const std::wstring two = TextEncodeParams(1067, { { 10, piece(4, 3).c_str() }, { 11, used.c_str() } });
    EXPECT_EQ(std::wstring(TextEncodeParams(1066, { { 10, two.c_str() } })), CodedMl(text));

    EXPECT_ASSERT(Make(VnAccountFeaturesSummaryProc, 0),
                  "FrameTestStyles(m_frameId, ACCOUNT_FEATURES_SUMMARY_STYLE_INCLUDE_ALL)");
}

} // namespace

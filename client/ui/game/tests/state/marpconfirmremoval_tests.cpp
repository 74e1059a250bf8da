// The marketplace removal confirmation under an owner that records its
// answers: reason texts, the item it names, the answers and the context it
// keeps for the owner.

#include "client/ui/game/marketplace/marpconfirmremoval.h"

#include "client/ui/game/tests/state/gmwindowtest.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltextml.h"
#include "testing/qvtest.h"

#include <string>
#include <vector>

namespace {

constexpr uint32_t TARGET    = 70;
constexpr uint32_t SECONDARY = 71;

struct Answer {
    unsigned  notifyId;
    uintptr_t value;
    bool operator== (const Answer &) const = default;
};

std::vector<Answer> s_answers;

int OwnerProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CHILD_NOTIFY) {
        // The frame system's own notifications (layout, close) are not answers.
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        if (note.notifyId == MARP_CONFIRM_REMOVAL_NOTIFY_CONFIRMED || note.notifyId == MARP_CONFIRM_REMOVAL_NOTIFY_CANCELLED)
            s_answers.push_back({ note.notifyId, note.value });
    }
    return FrameDefProc(hdr, msg, reply);
}

class MarpConfirmRemovalTest : public GmWindowFixture {
protected:
    void SetUp () override {
        GmWindowFixture::SetUp();
        s_answers.clear();
        Item(TARGET, 9001);
        Item(SECONDARY, 9002);
        m_owner = FrameCreate(m_root, 0, 1, OwnerProc, nullptr, nullptr);
    }
    void TearDown () override {
        FrameDestroy(m_owner);
        GmWindowFixture::TearDown();
    }
    // An item whose name is string nameId.
    void Item (uint32_t item, unsigned nameId) {
        ASSERT_TRUE(Receive({ 349, item, 0x1000u + item, 5, 0, 0, 0, 0, 0, 10 }));
        ASSERT_TRUE(Receive({ 351, item, 0, 1, (uintptr_t) TextEncode(nameId), 0 }));
    }
    FrameId Create (uint32_t target, uint32_t secondary, uint32_t reason) {
        const MarpConfirmRemovalCreate create = { target, secondary, reason };
        return FrameCreate(m_owner, 0, 80, MarpConfirmRemovalProc, (void *) &create, nullptr);
    }
    static std::wstring Text (FrameId dialog) {
        TArray<wchar_t> text;
        CtlTextMlGetText(FrameGetChild(dialog, 2), &text);
        return text.Count() ? text.Ptr() : L"";
    }
    static bool Names (FrameId dialog, unsigned nameId) {
        return Text(dialog).find(std::wstring(TextEncode(nameId))) != std::wstring::npos;
    }
    FrameId m_owner = 0;
};

TEST_F(MarpConfirmRemovalTest, ReasonsShowTheirTextsAndNameTheItem) {
    const struct {
        uint32_t reason;
        unsigned text;
    } cases[] = { { 0, 78775 }, { 2, 79421 }, { 3, 78776 }, { 4, 78777 }, { 5, 78778 },
                  { 6, 78779 }, { 7, 78779 }, { 8, 78779 }, { 9, 78779 } };
    for (const auto & c : cases) {
        const FrameId dialog = Create(TARGET, SECONDARY, c.reason);
        const std::wstring id = TextEncode(c.text);
        EXPECT_EQ(id, Text(dialog).substr(0, id.size())) << c.reason;
        EXPECT_TRUE(Names(dialog, 9002)) << c.reason;
        EXPECT_FALSE(Names(dialog, 9001)) << c.reason;
        FrameDestroy(dialog);
    }
    const FrameId target = Create(TARGET, 0, 6);
    EXPECT_TRUE(Names(target, 9001));
}

TEST_F(MarpConfirmRemovalTest, ButtonsAnswerAndDestroyTheCloseBoxCancelsOnce) {
    FrameId dialog = Create(TARGET, SECONDARY, 0);
    FrameSendMsg(FrameGetChild(dialog, 0), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_FALSE(FrameIsValid(dialog));
    dialog = Create(TARGET, SECONDARY, 0);
    FrameSendMsg(FrameGetChild(dialog, 1), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_FALSE(FrameIsValid(dialog));
    dialog = Create(TARGET, SECONDARY, 0);
    FrameClose(dialog);
    EXPECT_FALSE(FrameIsValid(dialog));
    EXPECT_EQ((std::vector<Answer>{ { 6, TARGET }, { 7, TARGET }, { 7, TARGET } }), s_answers);
}

TEST_F(MarpConfirmRemovalTest, KeepsTheContextTheOwnerHandsOver) {
    const FrameId dialog = Create(TARGET, 0, 0);
    uint32_t      item   = 0;
    FrameSendMsg(dialog, MARP_CONFIRM_REMOVAL_MSG_GET_ITEM, &item, nullptr);
    EXPECT_EQ(TARGET, item);
    EXPECT_ASSERT(FrameSendMsg(dialog, MARP_CONFIRM_REMOVAL_MSG_GET_AGENT, &item, nullptr), "m_contextAgentId");
    MarpInventorySlot slot = {};
    EXPECT_ASSERT(FrameSendMsg(dialog, MARP_CONFIRM_REMOVAL_MSG_GET_SLOT, &slot, nullptr), "m_contextInventorySlot");

    for (uint32_t agent : { 12u, 34u }) {
        FrameSendMsg(dialog, MARP_CONFIRM_REMOVAL_MSG_SET_AGENT, &agent, nullptr);
        uint32_t read = 0;
        FrameSendMsg(dialog, MARP_CONFIRM_REMOVAL_MSG_GET_AGENT, &read, nullptr);
        EXPECT_EQ(agent, read);
    }
    const MarpInventorySlot stored = { 3, 17 };
    FrameSendMsg(dialog, MARP_CONFIRM_REMOVAL_MSG_SET_SLOT, (void *) &stored, nullptr);
    FrameSendMsg(dialog, MARP_CONFIRM_REMOVAL_MSG_GET_SLOT, &slot, nullptr);
    EXPECT_EQ(3u, slot.bag);
    EXPECT_EQ(17u, slot.slot);
}

TEST_F(MarpConfirmRemovalTest, BadCreateArgumentsAreBrokenInvariants) {
    EXPECT_ASSERT(FrameCreate(m_owner, 0, 80, MarpConfirmRemovalProc, nullptr, nullptr), "msg.createParam");
    EXPECT_ASSERT(Create(0, 0, 0), "m_targetItemId");
    EXPECT_ASSERT(Create(TARGET, 0, 1), "m_removalReason < MARKETPLACE_CONFIRM_REMOVAL_REASONS");
    EXPECT_ASSERT(Create(TARGET, 0, 10), "m_removalReason < MARKETPLACE_CONFIRM_REMOVAL_REASONS");
}

} // namespace

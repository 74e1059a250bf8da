// The vendor quantity edit: the clamp rule at its limits, typing and the
// spinner notifying the parent, messages that never notify, and a typed
// text corrected only when the edit loses the focus.

#include "client/ui/game/vendor/tests/vntest.h"
#include "client/ui/game/vendor/vnquantity.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlscroll.h"
#include "engine/frame/frinput.h"

namespace {

std::vector<uint32_t> s_notes;  // values notified with VN_QUANTITY_NOTIFY_CHANGED

int NoteRecorder (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        if (note.notifyId == VN_QUANTITY_NOTIFY_CHANGED)
            s_notes.push_back((uint32_t) note.value);
    }
    return FrameDefProc(hdr, msg, reply);
}

class VnQuantityTest : public VnFixture {
protected:
    void SetUp () override {
        VnFixture::SetUp();
        s_notes.clear();
        m_parent = FrameCreate(m_root, 0, 0, NoteRecorder, nullptr, nullptr);
    }
    FrameId Make (VnQuantityCreate create) {
        const FrameId quantity = FrameCreate(m_parent, 0, 1, VnQuantityProc, &create, nullptr);
        Lay(m_parent);
        FrameSetRect(quantity, { 10, 10 }, { 200, 30 });
        FrameRectLayoutPass();
        return quantity;
    }
    static FrameId Edit (FrameId quantity) { return FrameGetChild(quantity, VN_QUANTITY_CHILD_EDIT); }
    static std::wstring Text (FrameId quantity) {
        wchar_t text[32];
        CtlEditGetText(Edit(quantity), 32, text);
        return text;
    }
    static void Type (FrameId quantity, const wchar_t text[]) {
        CtlEditSetText(Edit(quantity), L"");
        for (const wchar_t * ch = text; *ch; ++ch) {
            FrameCharMsg msg = { (uint16_t) *ch, 0, 0 };
            FrameMsgSend(FrameLookup(Edit(quantity)), FRAME_MSG_CHAR, &msg, nullptr);
        }
    }
    static void Spin (FrameId quantity, unsigned notifyId) {
        FrameNotify(FrameGetChild(quantity, VN_QUANTITY_CHILD_SPINNER), notifyId, 0, nullptr);
    }
    static std::vector<uint32_t> Notes () {
        std::vector<uint32_t> notes;
        notes.swap(s_notes);
        return notes;
    }

    FrameId m_parent = 0;
};

TEST_F(VnQuantityTest, ClampKeepsMultiplesOfTheStepUnderTheMaximum) {
    const struct {
        uint32_t value, step, maximum, clamped;
    } cases[] = {
        { 37, 10, 25, 25 }, { 14, 10, 25, 10 }, { 3, 10, 25, 10 }, { 25, 10, 25, 20 }, { 20, 10, 25, 20 },
        { 0, 10, 25, 10 },  { 0, 10, 0, 0 },    { 10, 10, 0, 0 },  { 5, 10, 7, 7 },    { 250, 1, 250, 250 },
        { 0xFFFFFFFF, 1, 0xFFFFFFFF, 0xFFFFFFFF },
    };
    for (const auto & c : cases)
        EXPECT_EQ(c.clamped, VnQuantityClamp(c.value, c.step, c.maximum)) << c.value << " " << c.step << " " << c.maximum;
}

TEST_F(VnQuantityTest, TypingNotifiesTheClampedValueAndTheTextWaitsForTheFocusToLeave) {
    const FrameId quantity = Make({ 10, 25, 10 });
    EXPECT_EQ(L"10", Text(quantity));
    EXPECT_TRUE(Notes().empty()) << "the create record never notifies";

    Type(quantity, L"37");
    EXPECT_EQ((std::vector<uint32_t>{ 25 }), Notes()) << "3 gives the step, unchanged; 37 the maximum";
    EXPECT_EQ(25u, FrameQueryMsg70(quantity));
    EXPECT_EQ(L"37", Text(quantity)) << "left as typed";
    FrameNotify(Edit(quantity), CTL_EDIT_NOTIFY_BLUR, 0, nullptr);
    EXPECT_EQ(L"25", Text(quantity));

    Type(quantity, L"14");
    EXPECT_EQ((std::vector<uint32_t>{ 10 }), Notes());
    Type(quantity, L"3");
    EXPECT_TRUE(Notes().empty()) << "still 10";
    EXPECT_EQ(10u, FrameQueryMsg70(quantity));

    // Text that is not a number reads as 0: the step.
    FrameSendMsg73(quantity, 20);
    CtlEditSetText(Edit(quantity), L"ab");
    FrameNotify(Edit(quantity), CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
    EXPECT_EQ((std::vector<uint32_t>{ 10 }), Notes());
}

TEST_F(VnQuantityTest, TheSpinnerStepsWithinTheLimits) {
    const FrameId quantity = Make({ 10, 25, 30 });
    EXPECT_EQ(25u, FrameQueryMsg70(quantity)) << "the maximum, from above";
    Spin(quantity, CTL_SCROLL_NOTIFY_LINE_MAX);
    EXPECT_EQ((std::vector<uint32_t>{ 10 }), Notes()) << "25 - 10 = 15, rounded down";
    EXPECT_EQ(L"10", Text(quantity));
    Spin(quantity, CTL_SCROLL_NOTIFY_LINE_MAX);
    EXPECT_TRUE(Notes().empty()) << "0 clamps back to the step";
    FrameSendMsg73(quantity, 20);
    Spin(quantity, CTL_SCROLL_NOTIFY_LINE_MIN);
    EXPECT_EQ((std::vector<uint32_t>{ 25 }), Notes());
    Spin(quantity, CTL_SCROLL_NOTIFY_LINE_MIN);
    EXPECT_TRUE(Notes().empty()) << "at the maximum";

    const FrameId single = Make({ 1, 250, 250 });
    Spin(single, CTL_SCROLL_NOTIFY_LINE_MIN);
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(250u, FrameQueryMsg70(single));
}

TEST_F(VnQuantityTest, AMaximumOfZeroHoldsTheValueAtZero) {
    const FrameId quantity = Make({ 10, 25, 20 });
    FrameSendMsg72(quantity, 0);
    EXPECT_EQ(0u, FrameQueryMsg70(quantity));
    EXPECT_EQ(L"0", Text(quantity));
    for (unsigned notifyId : { CTL_SCROLL_NOTIFY_LINE_MAX, CTL_SCROLL_NOTIFY_LINE_MIN })
        Spin(quantity, notifyId);
    Type(quantity, L"5");
    EXPECT_EQ(0u, FrameQueryMsg70(quantity));
    EXPECT_TRUE(Notes().empty()) << "messages 72 and 73 never notify, and nothing changed";

    // A larger maximum keeps the value where it may stay.
    FrameSendMsg72(quantity, 25);
    EXPECT_EQ(10u, FrameQueryMsg70(quantity)) << "0 is below the step";
    FrameSendMsg73(quantity, 24);
    FrameSendMsg72(quantity, 100);
    EXPECT_EQ(20u, FrameQueryMsg70(quantity));
    EXPECT_TRUE(Notes().empty());
}

} // namespace

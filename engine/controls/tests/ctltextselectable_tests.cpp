// The selectable text item: its requests to the list on the mouse, the
// selection it takes from the list, the number column, and the numeric
// text order it sorts lists by.

#include "engine/controls/tests/ctltest.h"
#include "engine/controls/ctltextselectable.h"
#include "engine/controls/ctlframelist.h"

namespace {

class CtlTextSel : public CtlFixture {
protected:
    FrameId Item (const std::string & name, uint32_t styles, const wchar_t text[], MathVec2 pos = { 10, 10 }) {
        FrameId id = Control(name, CtlTextSelectableProc, styles, pos, { 200, 20 });
        FrameSendMsg(id, CTL_TEXTSEL_MSG_SET_TEXT, (void *) text, nullptr);
        return id;
    }
    // The notifications as "<child> <id>", values left out.
    std::string Codes () {
        std::string joined;
        for (const std::string & note : notes) {
            const size_t second = note.find(' ', note.find(' ') + 1);
            joined += (joined.empty() ? "" : ", ") + note.substr(0, second);
        }
        notes.clear();
        return joined;
    }
};

TEST_F(CtlTextSel, APressAsksForTheSelectionThenActivates) {
    FrameId item = Item("T", 0, L"one");
    Click({ 50, 20 });
    EXPECT_EQ("T 7, T 8", Codes()) << "unselected: select, then activate";
    FrameSendMsg(item, CTL_TEXTSEL_MSG_SELECT, nullptr, nullptr);
    EXPECT_TRUE(CtlTextSelectableIsSelected(item));
    Click({ 50, 20 });
    EXPECT_EQ("T 8", Codes()) << "selected: activate only";

    FrameId up = Item("U", CTL_TEXTSEL_STYLE_ACTIVATE_ON_UP, L"two", { 10, 100 });
    Down(0, { 50, 110 });
    EXPECT_EQ("U 7", Codes());
    Up(0, { 50, 110 });
    EXPECT_EQ("U 8", Codes()) << "released over the item";
    Down(0, { 50, 110 });
    Up(0, { 400, 400 });
    EXPECT_EQ("U 7", Codes()) << "released elsewhere";

    FrameSendMsg(up, CTL_TEXTSEL_MSG_SET_SELECTABLE, FrameMsgFromValue(0), nullptr);
    EXPECT_FALSE(CtlTextSelectableIsSelectable(up));
    Click({ 50, 110 });
    EXPECT_EQ("", Codes()) << "an unselectable item ignores the mouse";
    EXPECT_ASSERT(FrameSendMsg(up, CTL_TEXTSEL_MSG_SELECT, nullptr, nullptr), "m_selectable");
    EXPECT_ASSERT(FrameSendMsg(up, CTL_TEXTSEL_MSG_DESELECT, nullptr, nullptr), "m_selected");

    FrameSendMsg(item, CTL_TEXTSEL_MSG_SET_SELECTABLE, FrameMsgFromValue(0), nullptr);
    EXPECT_EQ("T 6", Codes()) << "selected and no longer selectable";
}

TEST_F(CtlTextSel, InAListThePressedItemBecomesTheSelection) {
    FrameId list = Control("L", CtlFrameListSelectProc, CTL_FRAMELIST_STYLE_SELECT_NEXT, { 0, 0 }, { 200, 100 });
    FrameId a = CtlFrameListAddItem(list, 0, 1, CtlTextSelectableProc, nullptr);
    FrameId b = CtlFrameListAddItem(list, 0, 2, CtlTextSelectableProc, nullptr);
    FrameSendMsg(a, CTL_TEXTSEL_MSG_SET_TEXT, (void *) L"a", nullptr);
    FrameSendMsg(b, CTL_TEXTSEL_MSG_SET_TEXT, (void *) L"b", nullptr);
    Step();
    const MathRect second = FrameGetWindowRect(b);
    Click({ 20, (second.y0 + second.y1) / 2 });
    EXPECT_TRUE(CtlFrameListGetSelection(list).selected);
    EXPECT_EQ(2, CtlFrameListGetSelection(list).code);
    EXPECT_TRUE(CtlTextSelectableIsSelected(b));
    FrameEnable(b, false);
    EXPECT_EQ(1, CtlFrameListGetSelection(list).code) << "disabled while selected";
    EXPECT_TRUE(CtlTextSelectableIsSelected(a));
    EXPECT_FALSE(CtlTextSelectableIsSelected(b));
}

TEST_F(CtlTextSel, TheNumberTakesItsColumnAndTheTextFollows) {
    FrameId item = Item("T", 0, L"abc");
    CtlTextSelectableSetNumber(item, 12, 30);
    std::vector<std::string> drawn;
    FrameSubclass(item, FrameTestProcA, 0);
    auto inner  = log.handler;
    log.handler = [&](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        if (hdr.frameId == item && (hdr.msgId == CTL_TEXTSEL_MSG_DRAW_TEXT || hdr.msgId == CTL_TEXTSEL_MSG_DRAW_NUMBER)) {
            const FrameMsgText & text = *(const FrameMsgText *) msg;
            drawn.push_back(std::to_string(hdr.msgId) + " " + std::string(text.text, text.text + StrLen(text.text))
                            + " " + Text(text.rect));
        }
        return inner(hdr, msg, reply, result);
    };
    FrameInvalidate(item);
    Step();
    ASSERT_EQ(2u, drawn.size());
    EXPECT_EQ("81 12 0 0 30 20", drawn[0]);
    EXPECT_EQ("80 abc 30 0 200 20", drawn[1]);
    CtlTextSelectableNumber number = {};
    FrameSendMsg(item, CTL_TEXTSEL_MSG_GET_NUMBER, nullptr, &number);
    EXPECT_EQ(12, number.number);
    log.handler = inner;
}

TEST_F(CtlTextSel, NumbersInTextsCompareByValue) {
    const struct { const wchar_t * a; const wchar_t * b; int order; } cases[] = {
        { L"item2", L"item10", -1 },  { L"x100", L"x10", 1 },  { L"a2b", L"a10a", 1 },  { L"a10a", L"a2b", -1 },
        { L"a7", L"a007", 0 },        { L"abc", L"abd", -1 },  { L"ab", L"abc", -1 },  { L"", L"", 0 },
        { L"v4294967295", L"v1", 1 }, { L"1a", L"1", 1 },
    };
    for (const auto & c : cases) {
        EXPECT_EQ(c.order, CtlTextCompareNumeric(c.a, c.b));
        EXPECT_EQ(-c.order, CtlTextCompareNumeric(c.b, c.a));
    }

    FrameId list = Control("L", CtlFrameListProc, 0, { 0, 0 }, { 200, 100 });
    const wchar_t * texts[] = { L"x10", L"x9", L"x100" };
    for (int code = 0; code < 3; ++code)
        FrameSendMsg(CtlFrameListAddItem(list, 0, code, CtlTextSelectableProc, nullptr), CTL_TEXTSEL_MSG_SET_TEXT,
                     (void *) texts[code], nullptr);
    CtlFrameListSetSortFunc(list, CtlTextSelectableCompare);
    std::string    order;
    TArray<wchar_t> text(16);
    for (FrameId id = FrameGetRelative(list, FRAME_REL_CHILD_FIRST, 0); id;
         id = FrameGetRelative(list, FRAME_REL_CHILD_NEXT, id)) {
        CtlTextSelectableGetText(id, &text);
        order += (order.empty() ? "" : " ") + std::string(text.Ptr(), text.Ptr() + StrLen(text.Ptr()));
    }
    EXPECT_EQ("x9 x10 x100", order);
}

} // namespace

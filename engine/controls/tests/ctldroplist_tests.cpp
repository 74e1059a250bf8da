// The drop-down list: opening and stepping by keys, type-ahead, choosing
// with the mouse, placement above the field near the bottom edge, and the
// caller's sort as texts arrive.

#include "engine/controls/tests/ctltest.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctllist.h"
#include "engine/frame/frtext.h"

namespace {

enum : unsigned { DROP_KEY_ESCAPE = 9, DROP_KEY_DOWN = 28, DROP_KEY_UP = 31 };

int CtlDropTestByText (const wchar_t a[], uint32_t, const wchar_t b[], uint32_t) {
    return StrCmp(a, b) > 0;
}

class CtlDropListTest : public CtlDecodeFixture {
protected:
    // A drop list of the texts, their texts arrived unless told otherwise.
    FrameId Drop (const std::string & name, uint32_t styles, std::vector<const wchar_t *> texts, MathVec2 pos,
                  bool arrive = true) {
        std::wstring param;
        for (const wchar_t * text : texts)
            param += Literal(text) + L'\0';
        param += L'\0';
        FrameId id = 0;
        InText([&] { id = Control(name, CtlDropListProc, styles, pos, { 150, 20 }, param.c_str()); });
        if (arrive && !texts.empty())
            Arrive([&] { return ItemText(id, (unsigned) texts.size() - 1) == texts.back(); });
        Notes();
        return id;
    }
    static std::wstring ItemText (FrameId id, unsigned index) {
        wchar_t text[32];
        CtlDropListGetItemText(id, index, 32, text);
        return text;
    }
    void Key (FrameId id, unsigned key) {
        FrameSetFocus(id);
        Press(key);
    }
};

TEST_F(CtlDropListTest, DownOpensThenStepsAndUpStopsAtTheFirst) {
    FrameId drop = Drop("D", 0, { L"Alpha", L"Beta", L"Gamma" }, { 100, 300 });
    EXPECT_EQ(0, CtlDropListGetSelection(drop));
    Key(drop, DROP_KEY_DOWN);
    EXPECT_TRUE(CtlDropListIsOpen(drop));
    EXPECT_EQ(0, CtlDropListGetSelection(drop)) << "opening does not step";
    EXPECT_EQ("D 8", Notes());
    Key(drop, DROP_KEY_DOWN);
    Key(drop, DROP_KEY_UP);
    Key(drop, DROP_KEY_UP);
    EXPECT_EQ(0, CtlDropListGetSelection(drop));
    EXPECT_EQ("D 6 1, D 6", Notes()) << "Up at the first item changes nothing";
    EXPECT_EQ(0, CtlListGetSelection(FrameGetChild(drop, CTL_LIST))) << "the open list follows";
    Key(drop, DROP_KEY_ESCAPE);
    EXPECT_FALSE(CtlDropListIsOpen(drop));
    EXPECT_EQ("D 7", Notes());

    FrameId empty = Drop("E", 0, {}, { 300, 300 });
    EXPECT_EQ(-1, CtlDropListGetSelection(empty));
    Key(empty, DROP_KEY_DOWN);
    Key(empty, DROP_KEY_DOWN);
    Key(empty, DROP_KEY_UP);
    EXPECT_EQ(-1, CtlDropListGetSelection(empty));
    EXPECT_EQ("E 8", Notes());
}

TEST_F(CtlDropListTest, TypedLettersSelectUntilASecondWithoutKeys) {
    FrameId drop = Drop("D", FRAME_STYLE_CLICK_FOCUS, { L"apple", L"Banana", L"bAnjo", L"cherry" }, { 100, 300 });
    InText([&] { CtlDropListOpen(drop); });
    EXPECT_EQ(drop, FrameGetFocus()) << "opened by message with the focus style";
    Press('B');
    Press('A');
    EXPECT_EQ(1, CtlDropListGetSelection(drop));
    Press('N');
    Press('J');
    EXPECT_EQ(2, CtlDropListGetSelection(drop)) << "any case";
    EXPECT_EQ("D 6 1, D 6 2", Notes());
    Run(1100);
    Press('C');
    EXPECT_EQ(3, CtlDropListGetSelection(drop)) << "the buffer started again";

    FrameId plain = Drop("P", 0, { L"apple", L"cherry" }, { 300, 300 });
    Key(plain, DROP_KEY_DOWN);
    Press('C');
    EXPECT_EQ(0, CtlDropListGetSelection(plain)) << "no type-ahead without the focus style";
}

TEST_F(CtlDropListTest, ReleasingOverARowChoosesItAndCloses) {
    FrameId drop = Drop("D", 0, { L"Alpha", L"Beta", L"Gamma" }, { 100, 300 });
    Down(0, { 150, 310 });
    EXPECT_EQ("D 8", Notes());
    Step();
    Step();
    const FrameId list = FrameGetChild(drop, CTL_LIST);
    EXPECT_EQ("100 258 250 300", Text(FrameGetWindowRect(list))) << "below the field, three rows of 14";
    MoveTo({ 150, 293 });
    Up(0, { 150, 293 });
    EXPECT_FALSE(CtlDropListIsOpen(drop));
    EXPECT_EQ("D 7", Notes()) << "the selected row: no change";

    Click({ 150, 310 });
    EXPECT_TRUE(CtlDropListIsOpen(drop)) << "a release outside the rows leaves it open";
    Step();
    Step();
    Down(0, { 150, 280 });
    Up(0, { 150, 280 });
    EXPECT_EQ(1, CtlDropListGetSelection(drop));
    EXPECT_FALSE(CtlDropListIsOpen(drop));
    EXPECT_EQ("D 8, D 6 1, D 7", Notes()) << "chosen in the list";
}

TEST_F(CtlDropListTest, NearTheBottomTheListOpensAbove) {
    FrameId drop = Drop("D", 0, { L"Alpha", L"Beta" }, { 100, 5 });
    InText([&] { CtlDropListOpen(drop); });
    Step();
    Step();
    EXPECT_EQ("100 25 250 53", Text(FrameGetWindowRect(FrameGetChild(drop, CTL_LIST))));
}

TEST_F(CtlDropListTest, ASortSetBeforeTheTextsSortsAsTheyArrive) {
    // The literal file comes back once the sort is set: a read that ended
    // while the items were added would give them their texts at once.
    const std::wstring later = m_literal + L".later";
    std::filesystem::rename(m_literal, later);
    FrameId drop = Drop("D", 0, { L"c", L"a", L"b" }, { 100, 300 }, false);
    CtlDropListSetItemValue(drop, 0, 3);
    CtlDropListSetItemValue(drop, 1, 1);
    CtlDropListSetItemValue(drop, -1, 2);
    CtlDropListSetSortFunc(drop, CtlDropTestByText);
    std::filesystem::rename(later, m_literal);
    EXPECT_EQ(1u, CtlDropListGetItemValue(drop, 0)) << "the middle item swapped to the front, nothing compared";
    EXPECT_EQ(3u, CtlDropListGetItemValue(drop, 1));
    Arrive([&] { return ItemText(drop, 0) == L"a" && ItemText(drop, 2) == L"c"; });
    EXPECT_EQ(ItemText(drop, 1), L"b");
    EXPECT_EQ(1u, CtlDropListGetItemValue(drop, 0)) << "values go with their items";
    EXPECT_EQ(3u, CtlDropListGetItemValue(drop, 2));
    EXPECT_EQ(0, CtlDropListGetSelection(drop)) << "the selection keeps its position";

    CtlDropListSetSelection(drop, -1);
    EXPECT_EQ(2, CtlDropListGetSelection(drop)) << "-1 is the last item";
    EXPECT_EQ("", Notes());
    EXPECT_ASSERT(CtlDropListSetSelection(drop, 3), "index < prop->items.Count()");
    EXPECT_ASSERT(CtlDropListGetItemValue(drop, 3), "msg->index < prop->items.Count()");
}

TEST_F(CtlDropListTest, TheSelectedTextKeepsInsideTheLooksInsets) {
    FrameId drop = Drop("D", 0, { L"Alpha" }, { 100, 300 });
    std::vector<MathRect> drawn;
    auto inner  = log.handler;
    log.handler = [&](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        if (hdr.frameId == drop && hdr.msgId == FRAME_MSG_QUERY_INSETS) {
            *(MathRect *) reply = { 14, 9, 36, 11 };
            *result             = 1;
            return true;
        }
        if (hdr.frameId == drop && hdr.msgId == CTL_DROPLIST_MSG_DRAW_TEXT)
            drawn.push_back(((const FrameMsgText *) msg)->rect);
        return inner(hdr, msg, reply, result);
    };
    FrameSubclass(drop, FrameTestProcA, CLASS_FLAG_DISPATCHABLE);
    FrameSetRect(drop, { 100, 300 }, { 150, 40 });
    FrameRectLayoutPass();
    FrameInvalidate(drop);
    Step();
    log.handler = inner;
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ("14 9 114 29", Text(drawn.back())) << "the field less the button and the art's edges";
}

} // namespace

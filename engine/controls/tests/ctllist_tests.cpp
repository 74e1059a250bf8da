// The list control: selection by keys, mouse and message; inserting,
// deleting, moving and finding rows; and the layout, painting and scrolling
// that the last paint leaves for the hit test.

#include "engine/controls/tests/ctltest.h"
#include "engine/controls/ctllist.h"
#include "engine/controls/ctlscroll.h"

namespace {

enum : unsigned { LIST_KEY_DOWN = 28, LIST_KEY_UP = 31, LIST_KEY_A = 65 };

class CtlListTest : public CtlDecodeFixture {
protected:
    FrameId List (uint32_t styles = 0, const CtlListCreate * create = nullptr, MathVec2 size = { 200, 100 }) {
        return Control("L", CtlListProc, styles, { 0, 0 }, size, create);
    }
    // A one-column row of a literal text (or, with null, a text that never arrives).
    void Add (FrameId list, const wchar_t text[], uint32_t flags = 0, int32_t at = -1) {
        const std::wstring coded = text ? Literal(text) : Waiting();
        CtlListItem item = {};
        item.fieldMask   = CtlListItem::FIELD_TEXT | CtlListItem::FIELD_FLAGS | (at >= 0 ? CtlListItem::FIELD_INDEX : 0);
        item.text        = (wchar_t *) coded.c_str();
        item.flags       = flags;
        item.index       = (uint32_t) at;
        InText([&] { CtlListInsertRow(list, &item); });
    }
    // Rows "r0".."r<n-1>".
    void AddRows (FrameId list, unsigned count) {
        for (unsigned i = 0; i < count; ++i)
            Add(list, (L"r" + std::to_wstring(i)).c_str());
    }
    // The texts of the last row arrive and the list paints.
    void Settle (FrameId list) {
        Arrive([&] { return !Text(list, (int32_t) CtlListGetRowCount(list) - 1).empty(); });
    }
    static std::wstring Text (FrameId list, int32_t row) {
        wchar_t     buffer[32] = L"x";
        CtlListItem item       = {};
        item.fieldMask         = CtlListItem::FIELD_TEXT;
        item.index             = (uint32_t) row;
        item.textChars         = 32;
        item.text              = buffer;
        CtlListGetItem(list, &item);
        return buffer;
    }
    static MathVec2 Hit (FrameId list, MathVec2 point) {
        CtlListHitTestMsg msg = { point.x, point.y, 7, 7 };
        CtlListHitTest(list, &msg);
        return { (float) msg.row, (float) msg.column };
    }
    void Key (FrameId list, unsigned key) {
        FrameSetFocus(list);
        Press(key);
    }
};

TEST_F(CtlListTest, LiteralRowsDecodeAndPaint) {
    FrameId list = List();
    AddRows(list, 3);
    Settle(list);
    EXPECT_EQ(Text(list, 1), L"r1");
    EXPECT_EQ(3u, CtlListGetRowCount(list));
    EXPECT_EQ(3u, Layer(list, 6).Count());
}

} // namespace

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
        return ListAt("L", styles, { 0, 0 }, size, create);
    }
    // Created where texts may be requested at once.
    FrameId ListAt (const std::string & name, uint32_t styles, MathVec2 pos, MathVec2 size,
                    const CtlListCreate * create = nullptr) {
        FrameId id = 0;
        InText([&] { id = Control(name, CtlListProc, styles, pos, size, create); });
        return id;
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

TEST_F(CtlListTest, KeysSelectTheNextSelectableRowAndAlwaysNotify) {
    std::wstring        head   = Literal(L"head");
    CtlListItem         header = { CtlListItem::FIELD_TEXT };
    header.text                = (wchar_t *) head.c_str();
    const CtlListCreate create = { 1, nullptr, &header };
    FrameId list = List(CTL_LIST_STYLE_HEADER, &create);
    Add(list, L"a");
    Add(list, L"b", CTL_LIST_ITEM_FLAG_DISABLED);
    Add(list, L"c");
    Settle(list);
    Notes();

    Key(list, LIST_KEY_DOWN);
    EXPECT_EQ(1, CtlListGetSelection(list)) << "the header is never selected";
    Key(list, LIST_KEY_UP);
    Key(list, LIST_KEY_A);
    EXPECT_EQ("L 17 1, L 17 1, L 17 1", Notes()) << "keys that do not move it notify too";
    Key(list, LIST_KEY_DOWN);
    EXPECT_EQ(3, CtlListGetSelection(list)) << "the disabled row is skipped";
    Key(list, LIST_KEY_DOWN);
    EXPECT_EQ("L 17 3, L 17 3", Notes());

    CtlListSetSelection(list, 2);
    EXPECT_EQ(-1, CtlListGetSelection(list)) << "a disabled first cell cannot be selected";
    Click({ 50, 65 });  // row 2: the header 86..100, then rows of 14 down
    EXPECT_EQ(-1, CtlListGetSelection(list));
    EXPECT_EQ("", Notes());
    Click({ 50, 79 });
    EXPECT_EQ(1, CtlListGetSelection(list));
    EXPECT_EQ("L 17 1, L 8", Notes().substr(0, 11)) << "selected, then the click";
    EXPECT_ASSERT(CtlListSetSelection(list, 4), "IsItem(index)");

    FrameId plain = ListAt("N", CTL_LIST_STYLE_NO_SELECT, { 300, 0 }, { 100, 100 });
    Add(plain, L"x");
    Key(plain, LIST_KEY_DOWN);
    CtlListSetSelection(plain, 0);
    EXPECT_EQ(-1, CtlListGetSelection(plain));
    EXPECT_EQ("", Notes());
}

TEST_F(CtlListTest, DeletingInsertingAndMovingRowsCarryTheSelection) {
    FrameId list = List();
    AddRows(list, 5);
    Settle(list);
    CtlListSetSelection(list, 4);
    EXPECT_EQ("", Notes()) << "selecting by message is silent";
    CtlListDeleteRow(list, -1);
    EXPECT_EQ(3, CtlListGetSelection(list));
    EXPECT_EQ("L 7 4, L 17 3", Notes()) << "the row goes, then the new selection";

    Add(list, L"new", 0, 3);
    EXPECT_EQ(4, CtlListGetSelection(list));
    Arrive([&] { return Text(list, 3) == L"new"; });
    EXPECT_EQ("", Notes()) << "an insert moves the selection silently";

    CtlListSetSelection(list, 1);
    CtlListMoveRow(list, 1, 3);
    EXPECT_EQ(3, CtlListGetSelection(list)) << "the moved row stays selected";
    EXPECT_EQ(Text(list, 3), L"r1");
    CtlListMoveRow(list, 0, 4);
    EXPECT_EQ(2, CtlListGetSelection(list)) << "a row between moves with its neighbours";
    EXPECT_EQ(Text(list, 4), L"r0");
    EXPECT_ASSERT(CtlListMoveRow(list, 0, 5), "IsItem(msg.dstIndex)");

    CtlListSetSelection(list, 4);
    CtlListDeleteRow(list, 0);
    EXPECT_EQ(3, CtlListGetSelection(list));
    EXPECT_EQ("L 7", Notes()) << "a selection after the row moves back silently";
    CtlListClear(list);
    EXPECT_EQ(0u, CtlListGetRowCount(list));
    EXPECT_EQ(-1, CtlListGetSelection(list));
    EXPECT_EQ("L 7 3, L 7 2, L 7 1, L 7", Notes()) << "from the last row down";
}

TEST_F(CtlListTest, FindGetAndSetCompareTheFieldsAsked) {
    FrameId list = List();
    AddRows(list, 2);
    Settle(list);
    const std::wstring waiting = Waiting();
    CtlListItem        item    = {};
    item.fieldMask             = CtlListItem::FIELD_TEXT;
    item.text                  = (wchar_t *) waiting.c_str();
    InText([&] { CtlListInsertRow(list, &item); });
    Step();

    CtlListItem pattern = { CtlListItem::FIELD_TEXT };
    pattern.text        = (wchar_t *) waiting.c_str();
    CtlListFindRow(list, &pattern);
    EXPECT_EQ(-1, (int32_t) pattern.index) << "a text not decoded yet is never found";
    const std::wstring r1 = Literal(L"r1");
    pattern.text          = (wchar_t *) r1.c_str();
    CtlListFindRow(list, &pattern);
    EXPECT_EQ(1u, pattern.index);

    uint32_t    images[3] = { 4, 5, 6 };
    CtlListItem set       = { CtlListItem::FIELD_PARAM | CtlListItem::FIELD_COLORS };
    set.index             = 0;
    set.param             = 77;
    set.color1            = 0xff00ff00;
    CtlListSetItem(list, set);
    pattern = { CtlListItem::FIELD_PARAM };
    pattern.param = 77;
    CtlListFindRow(list, &pattern);
    EXPECT_EQ(0u, pattern.index);
    CtlListItem get = { CtlListItem::FIELD_COLORS | CtlListItem::FIELD_IMAGES };
    get.index       = 0;
    get.imageCount  = 3;
    get.images      = images;
    CtlListGetItem(list, &get);
    EXPECT_EQ(0xff00ff00u, get.color1);
    EXPECT_EQ(0u, get.imageCount) << "the cell was made without images";
    get.index = 9;
    CtlListGetItem(list, &get);
    EXPECT_EQ(-1, (int32_t) get.index);
    set.fieldMask  = CtlListItem::FIELD_IMAGES;
    set.imageCount = 1;
    set.images     = images;
    EXPECT_ASSERT(CtlListSetItem(list, set), "msg.imageCount <= ptr->imageCount");
}

TEST_F(CtlListTest, TheHitTestUsesTheRowsOfTheLastPaint) {
    FrameId list = List();
    const std::wstring waiting = Waiting();
    CtlListItem        item    = { CtlListItem::FIELD_TEXT };
    item.text                  = (wchar_t *) waiting.c_str();
    InText([&] { CtlListInsertRow(list, &item); });
    EXPECT_EQ("-1 -1", CtlFixture::Text(Hit(list, { 50, 98 }))) << "nothing before the first paint";
    Step();
    EXPECT_EQ("0 0", CtlFixture::Text(Hit(list, { 50, 98 })));
    EXPECT_EQ("-1 -1", CtlFixture::Text(Hit(list, { 50, 90 })));
    EXPECT_EQ(1u, Layer(list, 6).Count());
    EXPECT_EQ("0 98 200 99", CtlFixture::Text(Bounds(Layer(list, 6)[0]))) << "a waiting cell is a thin black line";
    EXPECT_EQ(3, FrameMeasure(list, { 200, 100 }).y) << "3 units high";
}

TEST_F(CtlListTest, TheScrollBarShowsOnlyWhenRowsDoNotFit) {
    FrameId list = List();
    AddRows(list, 3);
    FrameId always = ListAt("A", CTL_LIST_STYLE_SCROLL_ALWAYS, { 300, 0 }, { 200, 100 });
    AddRows(always, 3);
    FrameId tiny = ListAt("T", 0, { 300, 200 }, { 200, 5 });
    AddRows(tiny, 3);
    Settle(tiny);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(list, CTL_LIST_CHILD_SCROLL)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(always, CTL_LIST_CHILD_SCROLL)));
    uint32_t page = 0;
    FrameSendMsg(FrameGetChild(tiny, CTL_LIST_CHILD_SCROLL), CTL_SCROLL_MSG_GET_PAGE, nullptr, &page);
    EXPECT_EQ(1u, page) << "a list too low for one row still pages by one";
    EXPECT_TRUE(FrameIsShown(FrameGetChild(tiny, CTL_LIST_CHILD_SCROLL)));
}

TEST_F(CtlListTest, PagingDownAndUpReturnsToTheSameTopRow) {
    FrameId list = List();
    AddRows(list, 20);
    Settle(list);
    const FrameId scroll = FrameGetChild(list, CTL_LIST_CHILD_SCROLL);
    EXPECT_TRUE(FrameIsShown(scroll));
    CtlListSetTopRow(list, 3);
    Step();
    FrameNotify(scroll, CTL_SCROLL_NOTIFY_PAGE_MAX, 0, nullptr);
    EXPECT_EQ(9u, CtlListGetTopRow(list)) << "seven rows of 14 fit: a page is six";
    Step();
    FrameNotify(scroll, CTL_SCROLL_NOTIFY_PAGE_MIN, 0, nullptr);
    EXPECT_EQ(3u, CtlListGetTopRow(list));
    CtlListSetTopRow(list, 19);
    EXPECT_EQ(13u, CtlListGetTopRow(list)) << "the last page stays full";
    EXPECT_ASSERT(CtlListSetTopRow(list, 20), "index < m_rowArray.Count()");

    CtlListSetTopRow(list, 5);
    Mouse(EVENT_MOUSE_WHEEL, (unsigned) -1, { 50, 50 }, 0);
    EXPECT_EQ(6u, CtlListGetTopRow(list)) << "towards the user scrolls down";
    Step();
    CtlListSetSelection(list, 1);
    EXPECT_EQ(1u, CtlListGetTopRow(list)) << "selecting a row above shows it first";
    Step();
    CtlListSetSelection(list, 12);
    EXPECT_EQ(6u, CtlListGetTopRow(list)) << "a row below becomes the last shown";
}

TEST_F(CtlListTest, OriginBottomStacksRowsUpwardAndTurnsTheWheel) {
    FrameId list = List(CTL_LIST_STYLE_ORIGIN_BOTTOM);
    AddRows(list, 20);
    Settle(list);
    EXPECT_EQ("0 0", CtlFixture::Text(Hit(list, { 50, 5 }))) << "row 0 at the bottom edge";
    EXPECT_EQ("1 0", CtlFixture::Text(Hit(list, { 50, 20 })));
    CtlListSetTopRow(list, 5);
    Mouse(EVENT_MOUSE_WHEEL, (unsigned) -1, { 50, 50 }, 0);
    EXPECT_EQ(4u, CtlListGetTopRow(list));
    EXPECT_ASSERT(ListAt("H", CTL_LIST_STYLE_ORIGIN_BOTTOM | CTL_LIST_STYLE_HEADER, { 0, 0 }, { 9, 9 }),
                  "!(originBottom && header)");
}

TEST_F(CtlListTest, OnlyTheImagesThatFitAreDrawn) {
    FrameId         list   = List(0, nullptr, { 100, 100 });
    HFrameImageList images = FrameImageListCreate(GR_FORMAT_ARGB_8888, 7, 0, { 16, 16 });
    uint32_t        indices[10];
    std::fill(std::begin(indices), std::end(indices), FrameImageListAlloc(images));
    CtlListSetImageList(list, images);
    HandleClose(images);
    const std::wstring text        = Literal(L"x");
    CtlListItem        item        = { CtlListItem::FIELD_IMAGES | CtlListItem::FIELD_TEXT };
    item.imageCount                = 10;
    item.images                    = indices;
    item.text                      = (wchar_t *) text.c_str();
    InText([&] { CtlListInsertRow(list, &item); });
    Arrive([&] { return Text(list, 0) == L"x"; });
    unsigned squares = 0;
    for (HGrModel model : Layer(list, 6)) {
        const MathRect box = Bounds(model);
        if (box.x1 - box.x0 == 14 && box.y1 - box.y0 == 14 && box.y1 == 100)
            ++squares;
    }
    EXPECT_EQ(7u, squares) << "seven squares of the text height fit in 100 units";
}

} // namespace

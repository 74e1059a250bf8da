// The book window over the real game state: opening and closing, the page
// requests it sends, the table of contents, the cipher page of the model
// book, the slot book and the letter.

#include "client/ui/game/book/bklocal.h"
#include "client/ui/game/book/book.h"
#include "client/ui/game/tests/state/invtest.h"
#include "testing/frametest.h"

#include "base/rtl/file.h"
#include "base/rtl/prop.h"
#include "engine/controls/ctl3dmodel.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"

#include <filesystem>
#include <string>

namespace {

// Books of the synthetic definitions used here.
constexpr unsigned BOOK_PAGES_18  = 0;  // type 0, 18 pages, page 18 without a loose item
constexpr unsigned BOOK_LETTER    = 1;  // type 3, one page
constexpr unsigned BOOK_SLOTS_7   = 2;  // type 2, seven pages
constexpr unsigned BOOK_MODEL     = 3;  // type 1, nine pages; pages 5 and 7 take one item
constexpr unsigned BOOK_PAGES_4   = 7;  // type 0, four pages
constexpr unsigned BOOK_ITEM      = 40;
constexpr unsigned BOOK_BAG       = 100;  // the bag of carried slot 0

class BookFixture : public InvFixture {
protected:
    // The model book reads its model at once: an empty archive answers.
    static void SetUpTestSuite () {
        const std::filesystem::path path = std::filesystem::path(TestDataDir()) / "book_tests.dat";
        std::filesystem::remove(path);
        s_archive = ArchiveOpen(path.wstring().c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        PropContextSet(nullptr);
        ArchiveSetDefault(s_archive);
    }
    static void TearDownTestSuite () {
        ArchiveSetDefault(nullptr);
        HandleCloseSafe(s_archive);
        s_archive = nullptr;
    }
    void SetUp () override {
        ASSERT_TRUE(s_archive);
        InvFixture::SetUp();
        OwnInventory({ 20, 20 });
    }

    static inline HArchive s_archive;

    static uint32_t PageValue (unsigned book, unsigned page) {
        return ConstItemGetBook(book).pageStart[page - 1].itemValue;
    }
    // The general and detailed record at once (352), so that a change of an
    // existing item is announced with its new details.
    void BookItem (unsigned id, unsigned book, uint32_t mask) {
        ASSERT_TRUE(Receive({ 352, id, 0x1000u + id, ITEM_TYPE_BOOK, 0, 0, 0, 0, 0, 10, 0, 1, (uintptr_t) L"", 2,
                              ITEM_MOD_BOOK << 20 | book, ITEM_MOD_BOOK_VALUE << 20 | mask }));
    }
    // A loose page item of the book's page in the bag.
    void PageItem (unsigned id, unsigned book, unsigned page, unsigned slot) {
        ASSERT_TRUE(Receive({ 349, id, 0x1000u + id, ITEM_TYPE_PLAIN, 0, 0, 0, 0, 0, 10 }));
        ASSERT_TRUE(Receive({ 351, id, PageValue(book, page), 1, (uintptr_t) L"", 0 }));
        Put(id, BOOK_BAG, slot);
    }
    void Open (unsigned item, unsigned sound = 0) {
        ASSERT_TRUE(Receive({ 310, item, sound }));
    }
    FrameId Window () const { return FrameGetChild(m_view, GM_VIEW_CHILD_BOOK); }
    FrameId Content () const { return FrameGetChild(Window(), 0); }
    static FrameId Child (FrameId frame, std::initializer_list<FrameChildCode> path) {
        for (FrameChildCode code : path)
            frame = frame ? FrameGetChild(frame, code) : 0;
        return frame;
    }
    // The item codes of a frame list in a book view.
    static std::vector<FrameChildCode> Listed (FrameId view) {
        std::vector<FrameChildCode> codes;
        const FrameId               list = CtlViewGetPage(view);
        for (FrameId item = FrameGetRelative(list, FRAME_REL_CHILD_FIRST, 0); item;
             item         = FrameGetRelative(list, FRAME_REL_CHILD_NEXT, item))
            codes.push_back(FrameGetChildCode(item));
        return codes;
    }
    // A half of the contents: the half itself in its host on the front sheet.
    FrameId TocHalf (unsigned side) const {
        for (FrameChildCode sheet : { 0, 1 })
            if (const FrameId half = Child(Content(), { sheet, (FrameChildCode) (4 + side), 0 }))
                return half;
        return 0;
    }
    static std::wstring Coded (const wchar_t text[]) { return text ? std::wstring(text) : std::wstring(); }
    static std::wstring MlText (FrameId frame) {
        TArray<wchar_t> text;
        CtlTextMlGetText(frame, &text);
        return std::wstring(text.Ptr(), text.Count()).c_str();
    }
    static std::vector<std::vector<uint32_t>> Requests (const std::vector<GameStateSent> & sent) {
        std::vector<std::vector<uint32_t>> requests;
        for (const GameStateSent & message : sent)
            if (message.id >= 99 && message.id <= 101) {
                std::vector<uint32_t> words = { message.id };
                for (unsigned i = 1; i * 4 < message.record.size(); ++i)
                    words.push_back(message.Word(i));
                requests.push_back(words);
            }
        return requests;
    }
};

TEST_F(BookFixture, OpeningRefreshingAndClosing) {
    BookItem(BOOK_ITEM, BOOK_PAGES_4, 0x5);
    Put(BOOK_ITEM, BOOK_BAG, 0);
    Open(BOOK_ITEM);
    ASSERT_TRUE(Window());
    EXPECT_EQ(5u, BookContextGet()->bookDef.pageCount);
    EXPECT_EQ(0x5u, BookContextGet()->bookDef.pageMask);
    EXPECT_TRUE(FrameHasClass(Content(), BookTurnBookProc));

    // The server's change of the open book rebuilds it in place.
    const FrameId content = Content();
    BookItem(BOOK_ITEM, BOOK_PAGES_4, 0x7);
    EXPECT_EQ(content, Content());
    EXPECT_EQ(0x7u, BookContextGet()->bookDef.pageMask);

    // Another item leaving the inventory only redraws.
    PageItem(41, BOOK_PAGES_4, 4, 1);
    ASSERT_TRUE(Receive({ 332, 1, 41 }));
    EXPECT_EQ(content, Content());

    // Opening the open book closes it; opening it again shows it.
    Open(BOOK_ITEM);
    EXPECT_FALSE(Window());
    Open(BOOK_ITEM);
    ASSERT_TRUE(Window());
    // The open book leaving the inventory closes the window.
    ASSERT_TRUE(Receive({ 332, 1, BOOK_ITEM }));
    EXPECT_FALSE(Window());
}

TEST_F(BookFixture, ServerBooksTheClientCannotShowAreNotOpened) {
    // No book index, a book index out of the table, an empty definition and
    // an item without details are logged and leave no window.
    Item(50, ITEM_TYPE_BOOK);
    BookItem(51, 33, 0);
    BookItem(52, 5, 0);
    ASSERT_TRUE(Receive({ 349, 53, 0x1053, ITEM_TYPE_BOOK, 0, 0, 0, 0, 0, 10 }));
    for (unsigned item : { 50u, 51u, 52u, 53u, 99u }) {
        Open(item);
        EXPECT_FALSE(Window()) << item;
    }
    // Mask bits of pages the book lacks are dropped, not trusted.
    BookItem(54, BOOK_PAGES_4, 0x3ff01);
    Open(54);
    ASSERT_TRUE(Window());
    EXPECT_EQ(0x1u, BookContextGet()->bookDef.pageMask);
}

TEST_F(BookFixture, PageRequestsCarryThePageLessOne) {
    BookItem(BOOK_ITEM, BOOK_PAGES_18, 0x1);
    Put(BOOK_ITEM, BOOK_BAG, 0);
    PageItem(41, BOOK_PAGES_18, 3, 1);
    Open(BOOK_ITEM);
    TakeSent();
    FrameNotify(Content(), BOOK_NOTIFY_INSERT_PAGE, 3, nullptr);
    FrameNotify(Content(), BOOK_NOTIFY_INSERT_PAGE, 5, nullptr);   // its item is not held: nothing
    FrameNotify(Content(), BOOK_NOTIFY_INSERT_PAGE, 18, nullptr);  // no loose item exists
    FrameNotify(Content(), BOOK_NOTIFY_REMOVE_PAGE, 1, nullptr);
    FrameNotify(Content(), BOOK_NOTIFY_HAND_IN, 0, nullptr);
    const std::vector<std::vector<uint32_t>> expected = {
        { 100, BOOK_ITEM, 41, 2 },
        { 101, BOOK_ITEM, 0, 0, 0xff },  // the slot travels as a byte
        { 99, BOOK_ITEM },
    };
    EXPECT_EQ(expected, Requests(TakeSent()));
}

TEST_F(BookFixture, ContentsFillTheHalvesByPageCount) {
    BookItem(BOOK_ITEM, BOOK_PAGES_18, 0x1);
    Open(BOOK_ITEM);
    const std::vector<FrameChildCode> left = { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    const std::vector<FrameChildCode> right = { 10, 11, 12, 13, 14, 15, 16, 17, 18 };
    EXPECT_EQ(left, Listed(Child(TocHalf(0), { 2 })));
    EXPECT_EQ(right, Listed(Child(TocHalf(1), { 2 })));
    EXPECT_FALSE(FrameIsShown(Child(TocHalf(1), { 1 })));

    // Four pages: the right half is empty and shows the illustration and the title.
    BookItem(42, BOOK_PAGES_4, 0);
    Open(42);
    EXPECT_EQ((std::vector<FrameChildCode>{ 1, 2, 3, 4 }), Listed(Child(TocHalf(0), { 2 })));
    EXPECT_TRUE(Listed(Child(TocHalf(1), { 2 })).empty());
    EXPECT_FALSE(FrameIsShown(Child(TocHalf(1), { 2 })));
    EXPECT_TRUE(FrameIsShown(Child(TocHalf(1), { 1 })));
    EXPECT_TRUE(FrameIsShown(Child(TocHalf(1), { 3 })));
    EXPECT_FALSE(FrameIsShown(Child(TocHalf(0), { 3 })));
}

// Counts the page changes a sheet is sent, and passes them on.
unsigned s_sheetBuilds;
int CountSheetBuilds (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == BOOK_MSG_REFRESH)
        ++s_sheetBuilds;
    return FrameDefProc(hdr, msg, reply);
}

TEST_F(BookFixture, TurningBuildsPagesOnlyWhenASheetChangesPage) {
    BookItem(BOOK_ITEM, BOOK_PAGES_18, 0x3ffff);
    Open(BOOK_ITEM);
    const FrameId book = Content();
    for (FrameChildCode sheet : { 0, 1 })
        FrameSubclass(Child(book, { sheet }), CountSheetBuilds, 0);
    s_sheetBuilds = 0;
    // A title of the contents asks for page 7: a jump to 4, then three turns.
    const FrameChildCode front = Child(book, { 0, 4 }) ? 0 : 1;
    FrameNotify(Child(book, { front }), 13, 7, nullptr);
    for (int tick = 0; tick < 300; ++tick) {
        FrameMsgUpdate update = { 1.0f / 60, 1.0f / 60, nullptr };
        Deliver(book, FRAME_MSG_TICK, &update);
    }
    EXPECT_TRUE(Child(book, { 0, 0 }) || Child(book, { 1, 0 })) << "a content page shows";
    // Pages 4 and 5 on the jump, one new back page for each of the two later
    // turns, the leaf's sheet emptied at the end, and none while the leaf
    // only moves.
    EXPECT_EQ(5u, s_sheetBuilds);
}

TEST_F(BookFixture, ContentsMarkersFollowThePageState) {
    BookItem(BOOK_ITEM, BOOK_PAGES_4, 0x1);
    PageItem(41, BOOK_PAGES_4, 2, 1);
    Open(BOOK_ITEM);
    const FrameId list = CtlViewGetPage(Child(TocHalf(0), { 2 }));
    // Present: disabled; missing and held: enabled and clickable; missing
    // and not held: disabled, transparent, and still 22 x 22.
    const struct { FrameChildCode page; bool enabled; } cases[] = { { 1, false }, { 2, true }, { 3, false } };
    for (const auto & c : cases) {
        const FrameId marker = Child(list, { c.page, 0 });
        EXPECT_EQ(c.enabled, FrameIsEnabled(marker)) << c.page;
        const MathVec2 size = FrameMeasure(marker, { 0, 0 });
        EXPECT_EQ(22.0f, size.x) << c.page;
        EXPECT_EQ(22.0f, size.y) << c.page;
    }
    // A marker click asks to put page 2 in.
    TakeSent();
    FrameNotify(Child(list, { 2, 0 }), CTL_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 100, BOOK_ITEM, 41, 1 } }), Requests(TakeSent()));
}

TEST_F(BookFixture, CipherPageListsThePlacesOfTheDroppedItem) {
    BookItem(BOOK_ITEM, BOOK_MODEL, 0);
    PageItem(41, BOOK_MODEL, 5, 1);  // fits pages 5 and 7
    PageItem(42, BOOK_MODEL, 2, 2);
    ASSERT_TRUE(Receive({ 311, BOOK_MODEL, 6, (uintptr_t) L"", (uintptr_t) L"", (uintptr_t) L"", (uintptr_t) L"\x101" }));
    Open(BOOK_ITEM);
    const FrameId model  = Content();
    const FrameId cipher = Child(model, { 2, 0 });
    ASSERT_TRUE(FrameHasClass(cipher, BookCipherPageProc));
    EXPECT_TRUE(Listed(Child(cipher, { 3 })).empty());
    EXPECT_EQ(Coded(TextEncode(72194)), MlText(Child(cipher, { 0 })));
    EXPECT_FALSE(FrameIsShown(Child(cipher, { 5 })));

    // The drop query: only items of missing pages while the book is empty.
    uint32_t answer = 0;
    for (const auto & [item, accept] : { std::pair{ 41u, 3u }, std::pair{ 42u, 3u }, std::pair{ 45u, 0u } }) {
        FrameDragMsg drag = Drag(INV_DRAG_ITEM, &item, &answer);
        Deliver(model, FRAME_MSG_DRAG_OVER, &drag);
        EXPECT_EQ(accept, answer) << item;
    }
    FrameDragMsg drop = Drag(INV_DRAG_ITEM, (const uint32_t[]){ 41 }, &answer);
    Deliver(model, FRAME_MSG_DROP, &drop);
    EXPECT_EQ((std::vector<FrameChildCode>{ 5, 7 }), Listed(Child(cipher, { 3 })));
    EXPECT_EQ(std::wstring(L"\x101"), MlText(Child(cipher, { 0 })));
    EXPECT_TRUE(FrameIsShown(Child(cipher, { 5 })));
    // The dropped item is no longer accepted.
    FrameDragMsg again = Drag(INV_DRAG_ITEM, (const uint32_t[]){ 41 }, &answer);
    Deliver(model, FRAME_MSG_DRAG_OVER, &again);
    EXPECT_EQ(0u, answer);
}

TEST_F(BookFixture, ModelBookStaysClosedUntilThePageMaskChanges) {
    BookItem(BOOK_ITEM, BOOK_MODEL, 0);
    PageItem(42, BOOK_MODEL, 2, 2);
    Open(BOOK_ITEM);
    const FrameId model  = Content();
    const FrameId cipher = Child(model, { 2 });
    const FrameId page   = Child(model, { 3 });
    auto tick = [&](int count) {
        for (int i = 0; i < count; ++i) {
            FrameMsgUpdate update = { 1.0f / 30, 1.0f / 30, nullptr };
            Deliver(model, FRAME_MSG_TICK, &update);
        }
    };
    // Every request plays the model's closing sequence.
    std::vector<std::pair<uint32_t, unsigned>> played;
    FrameTestLog                               log;
    log.only    = { CTL_MODELVIEW_MSG_PLAY_SEQUENCE };
    log.handler = [&](const FrameMsgHdr & hdr, void * msg, void *, int *) {
        if (hdr.msgId == CTL_MODELVIEW_MSG_PLAY_SEQUENCE) {
            const auto & play = *(const CtlModelViewSequence *) msg;
            played.emplace_back(play.sequenceId, play.flags);
        }
        return false;
    };
    FrameSubclass(Child(model, { 1 }), FrameTestProcA, CLASS_FLAG_DISPATCHABLE);
    tick(10);
    TakeSent();
    EXPECT_TRUE(played.empty());
    // Putting page 2 in closes the page; it stays closed while the mask is 0.
    FrameNotify(Child(cipher, { 0 }), BOOK_ENTRY_NOTIFY_MARKER, 2, nullptr);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 100, BOOK_ITEM, 42, 1 } }), Requests(TakeSent()));
    EXPECT_EQ((std::vector<std::pair<uint32_t, unsigned>>{ { 0x30502bc2, 4 } }), played);
    EXPECT_FALSE(FrameIsEnabled(cipher));
    tick(300);
    EXPECT_FALSE(FrameIsEnabled(cipher));
    EXPECT_FALSE(FrameIsShown(page));
    // The server's answer: the book holds page 2; the page opens.
    BookItem(BOOK_ITEM, BOOK_MODEL, 0x2);
    tick(300);
    EXPECT_TRUE(FrameIsShown(page));
    EXPECT_FALSE(FrameIsShown(cipher));
    // A book that holds a page refuses drops.
    PageItem(43, BOOK_MODEL, 3, 3);
    uint32_t     answer = 1;
    FrameDragMsg drag   = Drag(INV_DRAG_ITEM, (const uint32_t[]){ 43 }, &answer);
    Deliver(model, FRAME_MSG_DRAG_OVER, &drag);
    EXPECT_EQ(0u, answer);
    // Taking the page out closes the page the same way.
    FrameNotify(page, BOOK_NOTIFY_INSERT_PAGE, 0, nullptr);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 101, BOOK_ITEM, 1, 0, 0xff } }), Requests(TakeSent()));
    EXPECT_EQ(2u, played.size());
    EXPECT_FALSE(FrameIsEnabled(cipher));
}

TEST_F(BookFixture, SlotBookGridAndPageDrags) {
    BookItem(BOOK_ITEM, BOOK_SLOTS_7, 0x1);
    Open(BOOK_ITEM);
    const FrameId list = Child(Content(), { 1, 0 });
    ASSERT_TRUE(list);
    std::vector<FrameChildCode> slots;
    for (FrameChildCode page = 1; page <= 8; ++page)
        if (FrameGetChild(list, page))
            slots.push_back(page);
    EXPECT_EQ((std::vector<FrameChildCode>{ 1, 2, 3, 4, 5, 6, 7 }), slots);
    EXPECT_EQ(64.0f * 3, FrameMeasure(list, { 0, 0 }).y);
    FrameRectLayoutPass();
    const MathRect first = FrameGetWindowRect(FrameGetChild(list, 1));
    const MathRect last  = FrameGetWindowRect(FrameGetChild(list, 7));
    EXPECT_EQ(first.x0, last.x0);
    EXPECT_EQ(first.y0 - 2 * 64, last.y0);

    // Page 1 is in and may leave the book: it drags as a page; page 2 is missing.
    ASSERT_TRUE(ConstItemGetBook(BOOK_SLOTS_7).pageStart[0].flags & ITEM_PAGE_FLAG_REMOVABLE);
    for (const auto & [page, drags] : { std::pair{ 1, true }, std::pair{ 2, false } }) {
        const FrameId slot  = FrameGetChild(list, page);
        FrameMouseMsg press = { 0, 0, 10, 10, 1, FRAME_MOUSE_LEFT, 0 };
        Deliver(slot, FRAME_MSG_MOUSE_DOWN, &press);
        FrameMouseMsg move = { 0, 0, 14, 10, 1, FRAME_MOUSE_LEFT, 0 };
        Deliver(slot, FRAME_MSG_MOUSE_MOVE, &move);
        EXPECT_EQ(drags, FrameIsDragging()) << page;
        FrameDragCancel();
    }
}

TEST_F(BookFixture, LetterShowsTheFirstPage) {
    BookItem(BOOK_ITEM, BOOK_LETTER, 0x1);
    ASSERT_TRUE(Receive({ 311, BOOK_LETTER, 0, (uintptr_t) L"", (uintptr_t) L"", (uintptr_t) L"\x102", (uintptr_t) L"" }));
    Open(BOOK_ITEM);
    ASSERT_TRUE(FrameHasClass(Content(), BookLetterProc));
    const FrameId view = Child(Content(), { 1, 1 });
    EXPECT_TRUE(FrameIsShown(view));
    EXPECT_EQ(std::wstring(L"\x102"), MlText(CtlViewGetPage(view)));
}

} // namespace

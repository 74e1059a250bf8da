#include "client/item/tests/item_fixture.h"

#include "client/const/constitem.h"

namespace {

using ItemMessages = ItemCliTest;

TEST_F(ItemMessages, ForwardedMessagesAndTheirConditions) {
    Watch(UI_MSG_EQUIP_SET_VALUE, { GsField::WORD, GsField::WORD });
    Watch(UI_MSG_CHAR_CREATE_ITEM1, { GsField::WORD });
    Watch(UI_MSG_ITEM_ACTION_PROMPT, { GsField::WORD, GsField::WORD, GsField::WORD, GsField::WORD, GsField::WORD });
    Watch(UI_MSG_SALVAGE_CLOSE, {});
    ASSERT_TRUE(Receive({ 315, 2, 50 }));
    ASSERT_TRUE(Receive({ 346, 4, 5 }));
    EXPECT_TRUE(TakeBroadcasts().empty());
    ASSERT_TRUE(Receive({ 315, 3, 50 }));
    ASSERT_TRUE(Receive({ 346, 4, 4 }));
    const uint32_t values[3] = { 7, 8, 9 };
    ASSERT_TRUE(Receive({ 354, 1, 2, 3, (uintptr_t) values }));
    ASSERT_TRUE(Receive({ 355 }));
    std::vector<GameStateBroadcast> got = TakeBroadcasts();
    ASSERT_EQ(4u, got.size());
    EXPECT_EQ(std::vector<uint32_t>({ 0, 50 }), got[0].words);
    EXPECT_EQ(std::vector<uint32_t>({ 4 }), got[1].words);
    EXPECT_EQ(std::vector<uint32_t>({ 1, 2, 7, 8, 9 }), got[2].words);
    EXPECT_EQ(UI_MSG_SALVAGE_CLOSE, got[3].msgId);
}

TEST_F(ItemMessages, DeleteMessage) {
    Watch(UI_MSG_CHAR_CREATE_ITEM2, { GsField::WORD });
    Watch(UI_MSG_CHAR_CREATE_ITEM3, { GsField::WORD });
    Watch(UI_MSG_CHAR_CREATE_ITEM4, { GsField::WORD });
    Item(5, 2);
    ASSERT_TRUE(Receive({ 348, 0, 0 }));
    EXPECT_TRUE(TakeBroadcasts().empty());
    ASSERT_TRUE(Receive({ 348, 5, 5 }));
    std::vector<GameStateBroadcast> got = TakeBroadcasts();
    EXPECT_EQ(std::vector<unsigned>({ UI_MSG_CHAR_CREATE_ITEM4 }), Ids(got));
    EXPECT_TRUE(ItemCliValidate(5));

    OwnInventory({ 4 });
    ASSERT_TRUE(Receive({ 317, 1, 5, 100, 0 }));
    Watch(UI_MSG_ITEM_REMOVED_FROM_BAG, { GsField::WORD, GsField::WORD, GsField::WORD, GsField::WORD });
    ASSERT_TRUE(Receive({ 348, 9, 5 }));
    got = TakeBroadcasts();
    EXPECT_EQ(std::vector<unsigned>({ UI_MSG_ITEM_REMOVED_FROM_BAG, UI_MSG_CHAR_CREATE_ITEM3, UI_MSG_CHAR_CREATE_ITEM2 }),
              Ids(got));
    EXPECT_EQ(5u, got[1].words[0]);
    EXPECT_EQ(9u, got[2].words[0]);
    EXPECT_FALSE(ItemCliValidate(5));
    EXPECT_EQ(0u, ItemCliGetBagItemCount(0));
}

TEST_F(ItemMessages, GeneralInformationAnnouncesOnlyKnownItems) {
    Watch(UI_MSG_ITEM_CHANGED, { GsField::WORD });
    ASSERT_TRUE(Receive({ 349, 5, 0x80000010u, 2, 0, 0, 0, 0, 0, 10 }));
    EXPECT_TRUE(TakeBroadcasts().empty());
    ASSERT_EQ(1u, GameStateAccount().downloads.size());
    EXPECT_EQ(std::vector<uint32_t>({ 0x10 }), GameStateAccount().downloads[0].ids);
    EXPECT_EQ(0x10u, ItemCliGetData(5).fileId);
    ASSERT_TRUE(Receive({ 349, 5, 0x10, 2, 0, 0, 0, 0, 0, 10 }));
    EXPECT_EQ(std::vector<unsigned>({ UI_MSG_ITEM_CHANGED }), Ids(TakeBroadcasts()));
    // A composite file id is never asked for through the file table.
    ASSERT_TRUE(Receive({ 349, 6, 0x80000020u, 2, 0, 0, 0, 0, ITEM_FLAG_COMPOSITE, 10 }));
    EXPECT_EQ(1u, GameStateAccount().downloads.size());
}

TEST_F(ItemMessages, ReplaceRemovesFromMarketPagesFirst) {
    Item(5, 2);
    for (unsigned entry : { 5u, 6u, 5u })
        ASSERT_TRUE(Receive({ 342, entry, 1, 2, 0 }));
    ASSERT_TRUE(Receive({ 343, 1, 40 }));
    Watch(UI_MSG_MARKET_PAGE_CHANGED, { GsField::WORD });
    Watch(UI_MSG_ITEM_CHANGED, { GsField::WORD });
    ASSERT_TRUE(Receive({ 350, 5, 0x10, 2, 0, 0, 0, 0, 0, 10 }));
    std::vector<GameStateBroadcast> got = TakeBroadcasts();
    EXPECT_EQ(std::vector<unsigned>({ UI_MSG_MARKET_PAGE_CHANGED }), Ids(got));
    EXPECT_EQ(1u, got[0].words[0]);
    const TArray<ItemCliMarketEntry> * entries;
    unsigned                           value;
    ASSERT_TRUE(ItemCliGetMarketPage(1, &entries, &value));
    ASSERT_EQ(2u, entries->Count());
    EXPECT_EQ(5u, (*entries)[0].itemId);  // the last entry took the first one's place
    EXPECT_EQ(6u, (*entries)[1].itemId);
    EXPECT_FALSE(ItemCliIsDetailed(5));
}

TEST_F(ItemMessages, DetailsQuantityInscriptionAndQuotedPrice) {
    Watch(UI_MSG_ITEM_CHANGED, { GsField::WORD });
    ASSERT_TRUE(Receive({ 352, 5, 0x10, 2, 0, 0, 0, 0, 0, 10, 33, 4, (uintptr_t) L"parts", 1, Mod(592, 7) }));
    EXPECT_TRUE(TakeBroadcasts().empty());
    EXPECT_EQ(7u, ItemCliGetElement(5));
    EXPECT_EQ(4u, ItemCliGetQuantity(5));
    ASSERT_TRUE(Receive({ 312, 5, 0x10009 }));
    EXPECT_EQ(9u, ItemCliGetQuantity(5));
    EXPECT_FALSE(ItemCliHasInscription(5));
    ASSERT_TRUE(Receive({ 313, 5, (uintptr_t) L"mine" }));
    EXPECT_TRUE(ItemCliHasInscription(5));
    EXPECT_FALSE(ItemCliIsPlainItem(5));
    ASSERT_TRUE(Receive({ 340, 5, 120 }));
    EXPECT_EQ(120u, ItemCliGetQuotedPrice(5));
    ASSERT_TRUE(Receive({ 341, 5 }));
    EXPECT_EQ(0u, ItemCliGetQuotedPrice(5));
    EXPECT_EQ(4u, TakeBroadcasts().size());
    // The replacing form with details: the item is new, nothing is announced.
    ASSERT_TRUE(Receive({ 353, 5, 0x10, 2, 0, 0, 0, 0, 0, 10, 33, 1, (uintptr_t) L"", 0 }));
    EXPECT_TRUE(TakeBroadcasts().empty());
    EXPECT_FALSE(ItemCliHasInscription(5));
    ASSERT_TRUE(Receive({ 352, 6, 0, 2, 0, 0, 0, 0, 0, 10, 33, 1, (uintptr_t) L"", 0 }));
    EXPECT_FALSE(ItemCliValidate(6));
}

TEST_F(ItemMessages, BookPages) {
    Item(4, ITEM_TYPE_BOOK);
    EXPECT_TRUE(GameStateAccount().downloads.empty());
    Item(5, ITEM_TYPE_BOOK, 0, { ModValue(ITEM_MOD_BOOK, 3) });
    const ConstItemBook & book = ConstItemGetBook(3);
    std::vector<uint32_t> files;
    for (const ConstItemPageDef * page = book.pageStart; page < book.pageTerm; ++page)
        files.push_back(page->fileId);
    files.push_back(book.illustrationFileId);
    ASSERT_EQ(1u, GameStateAccount().downloads.size());
    EXPECT_EQ(files, GameStateAccount().downloads[0].ids);
    wchar_t texts[4][8];
    EXPECT_FALSE(ItemCliGetBookPage(5, 0, texts));
    ASSERT_TRUE(Receive({ 311, 3, 2, (uintptr_t) L"a", (uintptr_t) L"b", (uintptr_t) L"", (uintptr_t) L"d" }));
    EXPECT_FALSE(ItemCliGetBookPage(5, 3, texts));
    EXPECT_TRUE(ItemCliGetBookPage(5, 1, texts));
    EXPECT_EQ(0, texts[0][0]);
    ASSERT_TRUE(ItemCliGetBookPage(5, 2, texts));
    EXPECT_EQ(std::wstring(L"b"), std::wstring(texts[1]));
    EXPECT_EQ(std::wstring(L"d"), std::wstring(texts[3]));
    ASSERT_TRUE(Receive({ 311, ITEM_BOOK_INDEX_LIMIT, 0, (uintptr_t) L"a", (uintptr_t) L"", (uintptr_t) L"",
                          (uintptr_t) L"" }));
    EXPECT_LE(ItemCliGetContext()->bookText.Count(), ITEM_BOOK_INDEX_LIMIT);
}

TEST_F(ItemMessages, ResetForgetsEverything) {
    OwnInventory({ 4 });
    Item(5, 2);
    ASSERT_TRUE(Receive({ 317, 1, 5, 100, 0 }));
    ASSERT_TRUE(Receive({ 343, 2, 1 }));
    Watch(UI_MSG_MARKET_PAGE_CHANGED, { GsField::WORD });
    ItemCliReset();
    EXPECT_EQ(std::vector<unsigned>({ UI_MSG_MARKET_PAGE_CHANGED }), Ids(TakeBroadcasts()));
    EXPECT_FALSE(ItemCliHasOwnInventory());
    EXPECT_FALSE(ItemCliValidate(5));
    // The context is usable again.
    OwnInventory({ 2 });
    Item(5, 2);
    ASSERT_TRUE(Receive({ 317, 1, 5, 100, 1 }));
    EXPECT_EQ(1u, ItemCliGetBagItemCount(0));
}

} // namespace

// The crafting element cache over the real item client: the order of an
// element's stacks, removal, quantity changes, what counts as a material
// and the limit of the fill at creation.

#include "client/ui/game/vendor/tests/vnowntest.h"
#include "client/ui/game/vendor/vnelementcache.h"
#include "client/const/constitem.h"

namespace {

class VnElementCacheTest : public VnOwnFixture {
protected:
    static constexpr unsigned ELEMENT = 7;

    void TearDown () override {
        if (m_created)
            VnElementCacheDestroy();
        VnOwnFixture::TearDown();
    }
    void Create () {
        VnElementCacheCreate();
        m_created = true;
    }
    // A detailed item of that type whose code names the element.
    void Material (uint32_t id, unsigned quantity, unsigned element = ELEMENT, unsigned type = VN_ELEMENT_ITEM_TYPE) {
        ASSERT_TRUE(Receive({ 349, id, 0x1000u + id, type, 0, 0, 0, 0, 0, 10 }));
        ASSERT_TRUE(Receive({ 351, id, 0, quantity, (uintptr_t) L"", 1, ITEM_MOD_ELEMENT << 20 | element << 8 }));
    }
    static std::vector<uint32_t> Items (unsigned element = ELEMENT) {
        std::vector<uint32_t> items;
        int                   cursor = 0;
        while (uint32_t itemId = VnElementCacheEnum(element, &cursor))
            items.push_back(itemId);
        return items;
    }

    bool m_created = false;
};

TEST_F(VnElementCacheTest, StacksEnumerateSmallestFirstAndEqualOnesInArrivalOrder) {
    Bags({ 0 });
    Material(501, 5);
    Material(502, 3);
    Put(501, 0, 0);
    Put(502, 0, 1);
    Create();
    EXPECT_EQ((std::vector<uint32_t>{ 502, 501 }), Items());
    EXPECT_EQ(8u, VnElementCacheGetTotal(ELEMENT));

    Material(503, 3);
    EXPECT_TRUE(VnElementCacheAddItem(503));
    EXPECT_EQ((std::vector<uint32_t>{ 502, 503, 501 }), Items());
    EXPECT_EQ(11u, VnElementCacheGetTotal(ELEMENT));
    EXPECT_TRUE(Items(ELEMENT + 1).empty()) << "an element without materials ends at once";
    int cursor = -1;
    EXPECT_EQ(0u, VnElementCacheEnum(ELEMENT, &cursor)) << "the end cursor";
}

TEST_F(VnElementCacheTest, RemovingTheFirstNodeMakesTheNextOneFirst) {
    Create();
    Material(501, 2);
    Material(502, 4);
    Material(503, 6);
    for (uint32_t id : { 501, 502, 503 })
        EXPECT_TRUE(VnElementCacheAddItem(id));
    EXPECT_TRUE(VnElementCacheRemoveItem(501));
    EXPECT_EQ((std::vector<uint32_t>{ 502, 503 }), Items());
    EXPECT_EQ(10u, VnElementCacheGetTotal(ELEMENT));
    EXPECT_FALSE(VnElementCacheRemoveItem(501)) << "no longer cached";

    // The released node serves the next item without disturbing the list.
    Material(504, 5);
    EXPECT_TRUE(VnElementCacheAddItem(504));
    EXPECT_TRUE(VnElementCacheRemoveItem(503));
    EXPECT_EQ((std::vector<uint32_t>{ 502, 504 }), Items());
    EXPECT_EQ(9u, VnElementCacheGetTotal(ELEMENT));
}

TEST_F(VnElementCacheTest, AQuantityChangeResortsAndTheSameQuantityDoesNot) {
    Create();
    Material(501, 3);
    Material(502, 3);
    Material(503, 5);
    for (uint32_t id : { 501, 502, 503 })
        VnElementCacheAddItem(id);
    Quantity(501, 3);
    EXPECT_FALSE(VnElementCacheUpdateItem(501));
    EXPECT_EQ((std::vector<uint32_t>{ 501, 502, 503 }), Items()) << "501 stays before the newer 3";

    Quantity(501, 9);
    EXPECT_TRUE(VnElementCacheUpdateItem(501));
    EXPECT_EQ((std::vector<uint32_t>{ 502, 503, 501 }), Items());
    EXPECT_EQ(17u, VnElementCacheGetTotal(ELEMENT));
    Quantity(503, 1);
    EXPECT_TRUE(VnElementCacheUpdateItem(503));
    EXPECT_EQ((std::vector<uint32_t>{ 503, 502, 501 }), Items());
    EXPECT_EQ(13u, VnElementCacheGetTotal(ELEMENT));

    Material(504, 2);
    EXPECT_FALSE(VnElementCacheUpdateItem(504)) << "never added";
}

TEST_F(VnElementCacheTest, OnlyMaterialsWithAnElementAreCached) {
    Create();
    const struct {
        uint32_t id;
        unsigned type, element;
        bool     cached;
    } cases[] = {
        { 501, VN_ELEMENT_ITEM_TYPE, 0, true },
        { 502, VN_ELEMENT_ITEM_TYPE, ITEM_ELEMENTS - 1, true },
        { 503, VN_ELEMENT_ITEM_TYPE - 1, 3, false },
        { 504, VN_ELEMENT_ITEM_TYPE + 1, 3, false },
        { 505, VN_ELEMENT_ITEM_TYPE, ITEM_ELEMENTS, false },  // the server's element is out of range
    };
    for (const auto & c : cases) {
        Material(c.id, 2, c.element, c.type);
        EXPECT_EQ(c.cached, VnElementCacheAddItem(c.id)) << c.id;
        EXPECT_EQ(c.cached, VnElementCacheRemoveItem(c.id)) << c.id;
    }
    EXPECT_FALSE(VnElementCacheAddItem(599)) << "an unknown item";
    EXPECT_EQ(0u, VnElementCacheGetTotal(3));
}

TEST_F(VnElementCacheTest, CreationReadsTheFirstCollectedItemsOnly) {
    Bags({ 0, 1, 2 });
    for (uint32_t i = 0; i < VN_ELEMENT_FILL_MAX + 2; ++i) {
        Material(500 + i, 1, ELEMENT, i == 1 ? VN_ELEMENT_ITEM_TYPE + 1 : VN_ELEMENT_ITEM_TYPE);
        Put(500 + i, i / 20, i % 20);
    }
    Create();
    EXPECT_EQ(VN_ELEMENT_FILL_MAX - 1, VnElementCacheGetTotal(ELEMENT)) << "one of them no material";
    EXPECT_EQ(VN_ELEMENT_FILL_MAX - 1, Items().size());
    EXPECT_TRUE(VnElementCacheAddItem(500 + VN_ELEMENT_FILL_MAX)) << "added when it changes bags";
}

TEST_F(VnElementCacheTest, OneCacheAtATime) {
    Create();
    EXPECT_ASSERT(VnElementCacheCreate(), "!s_elementTable");
    VnElementCacheDestroy();
    m_created = false;
    EXPECT_ASSERT(VnElementCacheGetTotal(0), "s_elementTable");
    EXPECT_ASSERT(VnElementCacheAddItem(599), "s_elementTable");  // also for an item it would not take
}

} // namespace

#include "testing/qvtest.h"
#include "base/rtl/btree.h"

#include <algorithm>
#include <random>
#include <vector>

namespace {

struct Item {
    int key;
    int sequence;
};

int CompareKeys (const void * a, const void * b, void *) {
    int ka = ((const Item *)a)->key;
    int kb = ((const Item *)b)->key;
    return ka < kb ? -1 : ka > kb;
}

// Checks node fill, equal leaf depth and order; returns the leaf depth.
int CheckNode (const BTreeNode * node, bool root, std::vector<Item> * items) {
    if (!root) {
        EXPECT_GE(node->m_count, BTREE_MIN_ITEMS);
    }
    EXPECT_GE(node->m_count, 1u);
    EXPECT_LE(node->m_count, BTREE_MAX_ITEMS);
    if (!node->m_children[0]) {
        for (unsigned i = 0; i < node->m_count; ++i)
            items->push_back(*(const Item *)node->m_items[i]);
        return 0;
    }
    int depth = -1;
    for (unsigned i = 0; i <= node->m_count; ++i) {
        EXPECT_NE(node->m_children[i], nullptr);
        int childDepth = CheckNode(node->m_children[i], false, items);
        if (depth >= 0) {
            EXPECT_EQ(childDepth, depth);
        }
        depth = childDepth;
        if (i < node->m_count)
            items->push_back(*(const Item *)node->m_items[i]);
    }
    return depth + 1;
}

std::vector<Item> CheckTree (const BTree & tree) {
    std::vector<Item> items;
    if (tree.Root())
        CheckNode(tree.Root(), true, &items);
    for (size_t i = 1; i < items.size(); ++i)
        EXPECT_LE(items[i - 1].key, items[i].key);
    return items;
}

std::vector<int> Keys (const std::vector<Item> & items) {
    std::vector<int> keys;
    for (const Item & item : items)
        keys.push_back(item.key);
    return keys;
}

std::vector<int> Walk (BTree * tree, bool forward) {
    std::vector<int> keys;
    BTreeIterator    iterator;
    for (void * item = forward ? iterator.First(tree) : iterator.Last(tree); item; item = iterator.Next())
        keys.push_back(((Item *)item)->key);
    return keys;
}

TEST(BTree, SeventeenAscendingItemsSplitTheRootInHalves) {
    BTree tree(CompareKeys, sizeof(Item));
    for (int i = 0; i < 17; ++i) {
        Item item = {i, 0};
        tree.Insert(&item);
    }
    const BTreeNode * root = tree.Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->m_count, 1u);
    EXPECT_EQ(((const Item *)root->m_items[0])->key, 8);
    ASSERT_NE(root->m_children[0], nullptr);
    ASSERT_NE(root->m_children[1], nullptr);
    EXPECT_EQ(root->m_children[0]->m_count, 8u);
    EXPECT_EQ(root->m_children[1]->m_count, 8u);
    CheckTree(tree);
}

TEST(BTree, RandomInsertsAndRemovesKeepTheShape) {
    BTree            tree(CompareKeys, sizeof(Item));
    std::mt19937     random(777);
    std::vector<int> expected;
    for (int i = 0; i < 3000; ++i) {
        Item item = {(int)(random() % 5000), i};
        tree.Insert(&item);
        expected.push_back(item.key);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Keys(CheckTree(tree)), expected);

    std::shuffle(expected.begin(), expected.end(), random);
    size_t half = expected.size() / 2;
    for (size_t i = 0; i < half; ++i) {
        Item key = {expected[i], 0};
        EXPECT_TRUE(tree.Remove(&key)) << expected[i];
    }
    expected.erase(expected.begin(), expected.begin() + half);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Keys(CheckTree(tree)), expected);
    EXPECT_EQ(Walk(&tree, true), expected);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(Walk(&tree, false), expected);

    for (int key : expected) {
        Item item = {key, 0};
        EXPECT_TRUE(tree.Remove(&item));
    }
    EXPECT_EQ(tree.Root(), nullptr);
}

TEST(BTree, RemovingTheOnlyItemEmptiesTheTree) {
    BTree tree(CompareKeys, sizeof(Item));
    Item  item = {5, 0};
    tree.Insert(&item);
    EXPECT_TRUE(tree.Remove(&item));
    EXPECT_EQ(tree.Root(), nullptr);
    EXPECT_FALSE(tree.Remove(&item));
    EXPECT_EQ(tree.Find(&item), nullptr);
}

TEST(BTree, EqualItemsFollowThoseAlreadyStored) {
    BTree tree(CompareKeys, sizeof(Item));
    for (int i = 0; i < 40; ++i) {
        Item item = {i % 2, i};
        tree.Insert(&item);
    }
    std::vector<Item> items = CheckTree(tree);
    ASSERT_EQ(items.size(), 40u);
    for (size_t i = 1; i < items.size(); ++i) {
        if (items[i].key == items[i - 1].key) {
            EXPECT_GT(items[i].sequence, items[i - 1].sequence);
        }
    }
}

TEST(BTree, FindCopiesAndCustomCompare) {
    BTree tree(CompareKeys, sizeof(Item));
    for (int i = 0; i < 100; ++i) {
        Item item = {i * 2, i};
        tree.Insert(&item);
    }
    Item  key   = {42, 0};
    auto * found = (Item *)tree.Find(&key);
    ASSERT_NE(found, nullptr);
    EXPECT_NE(found, &key);
    EXPECT_EQ(found->sequence, 21);
    key.key = 43;
    EXPECT_EQ(tree.Find(&key), nullptr);

    // A bare int key compared with an offset carried in the user value.
    auto byShiftedInt = [](const void * k, const void * item, void * param) {
        int want = *(const int *)k + *(const int *)param;
        int have = ((const Item *)item)->key;
        return want < have ? -1 : want > have;
    };
    int bare  = 90;
    int shift = 10;
    found = (Item *)tree.Find(&bare, byShiftedInt, &shift);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->key, 100);
}

TEST(BTree, IteratorDetachesAtTheEndAndOnRelease) {
    BTree tree(CompareKeys, sizeof(Item));
    BTreeIterator iterator;
    EXPECT_EQ(iterator.Last(&tree), nullptr);
    for (int i = 0; i < 3; ++i) {
        Item item = {i, i};
        tree.Insert(&item);
    }
    EXPECT_EQ(Walk(&tree, false), (std::vector<int>{2, 1, 0}));

    EXPECT_NE(iterator.Last(&tree), nullptr);
    iterator.Release();
    Item item = {9, 9};
    tree.Insert(&item);
    tree.Clear();
    EXPECT_EQ(tree.Root(), nullptr);
}

TEST(BTreeDeathTest, InsertWhileIteratingAsserts) {
    BTree tree(CompareKeys, sizeof(Item));
    Item  item = {1, 1};
    tree.Insert(&item);
    BTreeIterator iterator;
    iterator.Last(&tree);
    EXPECT_ASSERT(tree.Insert(&item), "!m_iterators");
}

}  // namespace

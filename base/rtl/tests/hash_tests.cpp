#include "testing/qvtest.h"
#include "base/rtl/hash.h"

#include <memory>
#include <vector>

namespace {

using Key = THashKeyVal<unsigned>;

struct HashItem : Key {
    THashLink link;
    int       id;
    HashItem (unsigned key, int i) : Key(key), id(i) {}
};

using ItemHash = THash<HashItem, Key>;

std::vector<int> FullOrder (const ItemHash & table) {
    std::vector<int> ids;
    for (HashItem * item = table.Head(); item; item = table.Next(item))
        ids.push_back(item->id);
    return ids;
}

TEST(Hash, StartsWithEightSlotsAndFindsByKey) {
    ItemHash table(&HashItem::link);
    EXPECT_EQ(table.SlotCount(), 8u);
    HashItem a(100, 1);
    HashItem b(200, 2);
    table.Add(&a);
    table.Add(&b);
    EXPECT_EQ(table.Find(Key(100)), &a);
    EXPECT_EQ(table.Find(Key(200)), &b);
    EXPECT_EQ(table.Find(Key(300)), nullptr);
    EXPECT_EQ(a.link.m_hash, Key(100).GetHash());

    table.Remove(&a);
    EXPECT_EQ(table.Find(Key(100)), nullptr);
    EXPECT_EQ(FullOrder(table), (std::vector<int>{2}));
}

TEST(Hash, FifthElementInOneSlotDoublesTheSlotCount) {
    ItemHash table(&HashItem::link);
    std::vector<std::unique_ptr<HashItem>> items;
    // Hashes that share their low 16 bits stay in one slot at every size.
    auto add = [&](uint32_t hash) {
        items.push_back(std::make_unique<HashItem>((unsigned)items.size(), (int)items.size()));
        table.Add(items.back().get(), hash);
    };
    for (uint32_t i = 0; i < 4; ++i)
        add(i << 16);
    EXPECT_EQ(table.SlotCount(), 8u);
    add(4u << 16);
    EXPECT_EQ(table.SlotCount(), 16u);
    for (uint32_t i = 5; i < 11; ++i)
        add(i << 16);
    EXPECT_EQ(table.SlotCount(), 1024u);
    for (uint32_t i = 11; i < 60; ++i)
        add(i << 16);
    EXPECT_EQ(table.SlotCount(), 1024u);
    EXPECT_EQ(FullOrder(table).size(), 60u);
}

TEST(Hash, FifthElementInAnotherSlotDoesNotGrow) {
    ItemHash table(&HashItem::link);
    HashItem items[5] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
    for (int i = 0; i < 4; ++i)
        table.Add(&items[i], 8 * i);
    table.Add(&items[4], 1);
    EXPECT_EQ(table.SlotCount(), 8u);
}

TEST(Hash, SlotLimitCapsGrowth) {
    ItemHash table(&HashItem::link);
    table.SetSlotLimit(16);
    std::vector<std::unique_ptr<HashItem>> items;
    for (unsigned i = 0; i < 30; ++i) {
        items.push_back(std::make_unique<HashItem>(i, (int)i));
        table.Add(items.back().get(), i << 16);
    }
    EXPECT_EQ(table.SlotCount(), 16u);
}

TEST(Hash, RehashKeepsFullAndSlotOrder) {
    ItemHash table(&HashItem::link);
    std::vector<std::unique_ptr<HashItem>> items;
    for (unsigned i = 0; i < 40; ++i) {
        items.push_back(std::make_unique<HashItem>(i, (int)i));
        table.Add(items.back().get(), i * 8 + (i % 3) * 64);
    }
    ASSERT_GT(table.SlotCount(), 8u);
    std::vector<int> expected;
    for (int i = 0; i < 40; ++i)
        expected.push_back(i);
    EXPECT_EQ(FullOrder(table), expected);

    unsigned total = 0;
    for (unsigned slot = 0; slot < table.SlotCount(); ++slot) {
        const TList<HashItem> & list = table.SlotList(slot);
        int previous = -1;
        for (HashItem * item = list.Head(); item; item = list.Next(item)) {
            EXPECT_EQ(item->link.m_hash & (table.SlotCount() - 1), slot);
            EXPECT_GT(item->id, previous) << "slot " << slot;
            previous = item->id;
            ++total;
        }
    }
    EXPECT_EQ(total, 40u);

    table.SetSlotCount(2);
    EXPECT_EQ(FullOrder(table), expected);
}

TEST(Hash, EqualKeysFindTheFirstAddedAcrossRehash) {
    ItemHash table(&HashItem::link);
    HashItem first(7, 1);
    HashItem second(7, 2);
    table.Add(&first);
    table.Add(&second);
    EXPECT_EQ(table.Find(Key(7)), &first);
    table.SetSlotCount(64);
    EXPECT_EQ(table.Find(Key(7)), &first);
    table.Remove(&first);
    EXPECT_EQ(table.Find(Key(7)), &second);
}

TEST(Hash, MoveToTailGivesRecentlyUsedOrder) {
    ItemHash table(&HashItem::link);
    HashItem items[3] = {{10, 0}, {11, 1}, {12, 2}};
    for (HashItem & item : items)
        table.Add(&item);
    table.MoveToTail(&items[0]);
    EXPECT_EQ(FullOrder(table), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(table.Find(Key(10)), &items[0]);
}

TEST(Hash, DestroyedElementLeavesTheTable) {
    ItemHash table(&HashItem::link);
    HashItem kept(1, 1);
    table.Add(&kept);
    {
        HashItem temp(2, 2);
        table.Add(&temp);
    }
    EXPECT_EQ(FullOrder(table), (std::vector<int>{1}));
    EXPECT_EQ(table.Find(Key(2)), nullptr);
}

TEST(Hash, DestroyUnlinksElements) {
    HashItem a(1, 1);
    {
        ItemHash table(&HashItem::link);
        table.Add(&a);
        table.Destroy();
        EXPECT_EQ(table.SlotCount(), 0u);
        EXPECT_EQ(table.Head(), nullptr);
    }
    EXPECT_FALSE(a.link.m_linkToFull.IsLinked());
    EXPECT_FALSE(a.link.m_linkToSlot.IsLinked());
}

struct Named : THashKeyStrCopyI {
    THashLink link;
    explicit Named (const wchar_t name[]) : THashKeyStrCopyI(name) {}
};

TEST(Hash, CaseInsensitiveStringKeysOwnTheirText) {
    THash<Named, THashKeyStrI> table(&Named::link);
    wchar_t buffer[] = L"Alpha";
    Named   alpha(buffer);
    Named   beta(L"beta");
    buffer[0] = L'X';
    table.Add(&alpha);
    table.Add(&beta);
    EXPECT_EQ(table.Find(THashKeyStrI(L"ALPHA")), &alpha);
    EXPECT_EQ(table.Find(THashKeyStrI(L"Beta")), &beta);
    EXPECT_EQ(table.Find(THashKeyStrI(L"Xlpha")), nullptr);
    EXPECT_STREQ(alpha.GetString(), L"Alpha");
}

struct Word : THashKeyStr {
    THashLink link;
    explicit Word (const wchar_t text[]) : THashKeyStr(text) {}
};

TEST(Hash, CaseSensitiveStringKeys) {
    THash<Word, THashKeyStr> table(&Word::link);
    Word lower(L"name");
    Word upper(L"NAME");
    table.Add(&lower);
    table.Add(&upper);
    EXPECT_EQ(table.Find(THashKeyStr(L"name")), &lower);
    EXPECT_EQ(table.Find(THashKeyStr(L"NAME")), &upper);
    EXPECT_EQ(table.Find(THashKeyStr(L"Name")), nullptr);
}

TEST(HashDeathTest, SlotCountMustBeAPowerOfTwo) {
    ItemHash table(&HashItem::link);
    EXPECT_ASSERT(table.SetSlotCount(12), "!(count & (count - 1))");
}

}  // namespace

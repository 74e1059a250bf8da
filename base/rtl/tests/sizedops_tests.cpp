#include "testing/qvtest.h"
#include "base/rtl/sizedops.h"

#include <cstddef>
#include <vector>

namespace {

struct Rec12 {
    uint32_t a, b, c;
};

struct Rec28 {
    uint32_t words[7];
};

template <class T>
std::vector<T> Items (const TArray<T> & array) {
    return std::vector<T>(array.begin(), array.end());
}

TEST(SizedOps, PushesReturnTheOldCountAndKeepEarlierElementsThroughGrowth) {
    TArray<Rec12> records(2);
    for (uint32_t i = 0; i < 5; ++i) {
        const Rec12 record = { i, i * 10, i * 100 };
        EXPECT_EQ(ArrayPush12(&records, &record), i);
    }
    ASSERT_EQ(records.Count(), 5u);
    EXPECT_GE(records.Alloc(), 5u);
    EXPECT_EQ(records.Growth(), 2u) << "the growth step belongs to the policy";
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(records[i].a, i);
        EXPECT_EQ(records[i].c, i * 100);
    }

    TArray<uint32_t> words(1);
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t value = 7 + i;
        EXPECT_EQ(ArrayPush4(&words, &value), 2 * i);
        EXPECT_EQ(ArrayAdd4b(&words, &value), 2 * i + 1);
    }
    EXPECT_EQ(Items(words), (std::vector<uint32_t>{ 7, 7, 8, 8, 9, 9 }));
    *ArrayAt4(&words, 5) = 42;
    EXPECT_EQ(words[5], 42u);
}

TEST(SizedOps, RemoveAtKeepsOrderAndTheLastOnlyDecrements) {
    TArray<uint32_t> words;
    for (uint32_t value : { 1u, 2u, 3u, 4u })
        words.Add(value);
    const uint32_t * block = words.Ptr();
    ArrayRemoveAt4(&words, 1);
    EXPECT_EQ(Items(words), (std::vector<uint32_t>{ 1, 3, 4 }));
    ArrayRemoveAt4(&words, 2);
    EXPECT_EQ(Items(words), (std::vector<uint32_t>{ 1, 3 }));
    EXPECT_EQ(words.Ptr(), block);
    EXPECT_EQ(block[2], 4u) << "removing the last element moves nothing";

    EXPECT_ASSERT(ArrayRemoveAt4(&words, 2), "index < this->m_count");
    EXPECT_ASSERT(ArrayAt4(&words, 2), "index < m_count");
}

TEST(SizedOps, SetCountGrowsByThePolicyAndShrinksInPlace) {
    TArray<uint32_t> words;
    ArraySetCount4(&words, 3);
    EXPECT_EQ(words.Count(), 3u);
    const unsigned alloc = words.Alloc();
    EXPECT_GE(alloc, 3u);
    words[0] = 5;
    ArraySetCount4(&words, 1);
    EXPECT_EQ(words.Count(), 1u);
    EXPECT_EQ(words.Alloc(), alloc);
    EXPECT_EQ(words[0], 5u);

    TArray<Rec28> records;
    ArraySetCount28(&records, 10, 2);
    EXPECT_EQ(records.Count(), 2u);
    EXPECT_GE(records.Alloc(), 10u);
    ArraySetCount28(&records, 0, 1);
    EXPECT_EQ(records.Count(), 1u);
    EXPECT_GE(records.Alloc(), 10u);
}

TEST(SizedOps, AppendManyAddsAfterTheCount) {
    TArray<wchar_t> text(4);
    EXPECT_EQ(ArrayAppendMany2(&text, L"abc", 3), 0u);
    const wchar_t * block = text.Ptr();
    const unsigned  alloc = text.Alloc();
    EXPECT_EQ(ArrayAppendMany2(&text, L"zzz", 0), 3u);
    EXPECT_EQ(text.Count(), 3u);
    EXPECT_EQ(text.Ptr(), block);
    EXPECT_EQ(text.Alloc(), alloc);
    EXPECT_EQ(ArrayAppendMany2(&text, L"defghij", 7), 3u);
    text.Add(0);
    EXPECT_STREQ(text.Ptr(), L"abcdefghij");
}

// A shorter text replaces a longer one whole, tail included.
TEST(SizedOps, ArrayAssign2ReplacesTheContents) {
    TArray<wchar_t> text;
    ArrayAssign2(&text, L"GB option text", 14);
    ArrayAssign2(&text, L"DE\0", 3);
    EXPECT_EQ(text.Count(), 3u);
    EXPECT_STREQ(text.Ptr(), L"DE");
    ArrayAssign2(&text, L"x", 0);
    EXPECT_EQ(text.Count(), 0u);
}

TEST(SizedOps, ArrayOfArraysDestroyFreesEveryBlockAndKeepsGrowth) {
    TArray<uint32_t> arrays[3] = { TArray<uint32_t>(8), TArray<uint32_t>(16), TArray<uint32_t>(32) };
    arrays[0].Add(1);
    arrays[2].SetCount(40);

    ArrayOfArraysDestroy(arrays, 0);
    EXPECT_EQ(arrays[0].Count(), 1u);
    EXPECT_EQ(arrays[2].Count(), 40u);

    ArrayOfArraysDestroy(arrays, 3);
    const unsigned growth[] = { 8, 16, 32 };
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(arrays[i].Ptr(), nullptr);
        EXPECT_EQ(arrays[i].Alloc(), 0u);
        EXPECT_EQ(arrays[i].Count(), 0u);
        EXPECT_EQ(arrays[i].Growth(), growth[i]);
    }
}

struct Linked {
    uint32_t words[12];
    TLink    link;
};

// The head as stored: {link offset, terminator link {prev, next}}.
class ListHead : public TList<Linked> {
public:
    const void * TermPrev () const { return *(void * const *) &m_terminator; }
    const void * TermNext () const { return *((void * const *) &m_terminator + 1); }
    const void * Link () const { return &m_terminator; }
};

TEST(SizedOps, ListInitLinksTheHeadToItselfWithATerminatorNext) {
    ListHead head;
    ListInit48<Linked, offsetof(Linked, link)>(&head);
    EXPECT_EQ(head.LinkOffset(), offsetof(Linked, link));
    EXPECT_EQ(head.TermPrev(), head.Link());
    EXPECT_TRUE(TermCheck(head.TermNext()));
    EXPECT_EQ(head.Head(), nullptr);
    EXPECT_EQ(head.Tail(), nullptr);

    Linked a, b;
    head.LinkTail(&a);
    head.LinkTail(&b);
    EXPECT_EQ(head.Head(), &a);
    EXPECT_EQ(head.Next(&a), &b);
    EXPECT_EQ(head.Next(&b), nullptr);
    head.UnlinkAll();

    alignas(8) unsigned char bytes[sizeof(ListHead) + 8] = {};
    EXPECT_ASSERT(ListInitAt((TListBase *) (bytes + 1), 48), "!((unsigned_ptr) head & 3)");
}

TEST(SizedOps, Key8HashIsTheTableHashOfItsEightBytes) {
    const uint32_t key[2]  = { 1, 2 };
    const uint8_t  bytes[] = { 1, 0, 0, 0, 2, 0, 0, 0 };
    EXPECT_EQ(Hash32Key8(key), Hash32Compute(bytes, sizeof(bytes)));
    EXPECT_NE(Hash32Key8(key), THashKey8(2, 1).GetHash());
}

struct Keyed : THashKey8 {
    THashLink link;
    Keyed (uint32_t first, uint32_t second) : THashKey8(first, second) {}
};

TEST(SizedOps, FindKey8NeedsTheHashAndBothWords) {
    THash<Keyed, THashKey8> table(&Keyed::link);
    Keyed plain(1, 2), other(7, 9), impostor(5, 6);
    table.Add(&plain);
    table.Add(&other);
    // Cached under {5, 7}'s hash but holding a different second word.
    const uint32_t wanted[2] = { 5, 7 };
    table.Add(&impostor, Hash32Key8(wanted));

    const uint32_t keys[][2] = { { 1, 2 }, { 7, 9 }, { 1, 3 }, { 2, 1 } };
    Keyed * const  found[]   = { &plain, &other, nullptr, nullptr };
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(HashFindKey8(table, keys[i]), found[i]) << i;
    EXPECT_EQ(HashFindKey8(table, wanted), nullptr);
    const uint32_t impostorKey[2] = { 5, 6 };
    EXPECT_EQ(HashFindKey8(table, impostorKey), nullptr) << "its cached hash is another key's";
}

} // namespace

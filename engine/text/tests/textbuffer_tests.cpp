#include "engine/text/tests/texttest.h"

#include <set>

namespace {

using TextBufferTest = TextTest;

unsigned ListLength (const TList<TextBuffer> & list) {
    unsigned length = 0;
    for (TextBuffer * buffer = list.Head(); buffer; buffer = list.Next(buffer))
        ++length;
    return length;
}

TEST_F(TextBufferTest, ReleaseKeepsSixteenIdleBuffers) {
    TextContext * context = TextGetContext();
    std::set<CodedText> results;
    for (unsigned id = 0; id < 40; ++id)
        results.insert(TextEncodeParams(id, { { 7, L"some words to give the buffer storage" } }));
    EXPECT_EQ(results.size(), 40u);
    EXPECT_EQ(context->usedCount, 40u);
    EXPECT_EQ(ListLength(context->usedBuffers), 40u);

    TextReleaseBuffers();
    EXPECT_EQ(context->usedCount, 0u);
    EXPECT_EQ(context->m_freeCount, 16u);
    EXPECT_EQ(ListLength(context->usedBuffers), 0u);
    EXPECT_EQ(ListLength(context->freeBuffers), 16u);

    // Idle buffers are taken again with their storage.
    std::set<CodedText> reused;
    for (unsigned id = 0; id < 16; ++id)
        reused.insert(TextEncode(id));
    EXPECT_EQ(reused.size(), 16u);
    EXPECT_EQ(context->m_freeCount, 0u);
    for (CodedText text : reused)
        EXPECT_TRUE(results.count(text)) << Hex(text);

    TextEncode(16);
    EXPECT_EQ(context->usedCount, 17u);
    TextReleaseBuffers();
    EXPECT_EQ(context->m_freeCount, 16u);
}

TEST_F(TextBufferTest, EachPropertyContextHasItsOwnTextContext) {
    TextSetLanguage(TEXT_LANGUAGE_GERMAN);
    TextSetOption(1);
    CodedText mine = TextEncode(5);

    PropContext * outer = PropContextGet();
    PropContext * other = PropContextCreate(0);
    PropContextSet(other);
    EXPECT_EQ(TextGetLanguage(), (unsigned) TEXT_LANGUAGE_ENGLISH);
    EXPECT_EQ(TextGetContext()->option, 0u);
    EXPECT_EQ(TextGetContext()->usedCount, 0u);
    TextEncode(6);
    // Its buffers in use die with it.
    PropContextSet(outer);
    PropContextDestroy(other);

    EXPECT_EQ(TextGetLanguage(), (unsigned) TEXT_LANGUAGE_GERMAN);
    EXPECT_EQ(TextGetContext()->option, 1u);
    EXPECT_EQ(Hex(mine), "0105 0000");
}

} // namespace

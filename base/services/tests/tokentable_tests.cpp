#include "testing/qvtest.h"

#include "base/services/tokentable.h"

namespace {

const TokenEntry s_words[] = {
    {L"bold", 1},
    {L"italic", 2},
    {L"b", 3},
    {L"color", 4},
};

} // namespace

TEST(TokenTable, FindsWholeWordsIgnoringCase) {
    TokenTable table;
    TokenTableBuild(&table, 4, s_words);
    EXPECT_EQ(table.m_hashLength, 1u);
    EXPECT_EQ(table.m_slots.Count(), 8u);

    unsigned value;
    EXPECT_TRUE(TokenTableFind(&table, L"ITALIC", &value));
    EXPECT_EQ(value, 2u);
    EXPECT_TRUE(TokenTableFind(&table, L"b", &value));
    EXPECT_EQ(value, 3u);
    EXPECT_FALSE(TokenTableFind(&table, L"bol", &value));
    EXPECT_EQ(value, (unsigned) -1);
    EXPECT_FALSE(TokenTableFind(&table, L"", &value));
    EXPECT_EQ(value, (unsigned) -1);
}

TEST(TokenTable, PrefixMatchMovesTheCursorPastTheWord) {
    TokenTable table;
    TokenTableBuild(&table, 4, s_words);

    // "bold" and "b" share their hash; whichever probes first wins.
    const wchar_t * text   = L"boldface";
    const wchar_t * cursor = text;
    unsigned        value;
    ASSERT_TRUE(TokenTableMatchPrefix(&table, &cursor, &value));
    EXPECT_TRUE(value == 1 || value == 3);
    EXPECT_EQ(cursor - text, value == 1 ? 4 : 1);

    const wchar_t * color = L"Colour";
    cursor = color;
    EXPECT_FALSE(TokenTableMatchPrefix(&table, &cursor, &value));
    EXPECT_EQ(value, (unsigned) -1);
    EXPECT_EQ(cursor, color);
}

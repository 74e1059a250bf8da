#include "client/item/tests/item_fixture.h"
#include "client/item/itemname.h"

#include "client/const/constchar.h"
#include "client/const/constitem.h"
#include "client/const/constskill.h"
#include "engine/text/text.h"

#include <string>

namespace {

constexpr unsigned BASE = 5000;

std::wstring W (CodedText text) { return text ? std::wstring(text) : std::wstring(L"<null>"); }
CodedText    T (unsigned id) { return TextEncode(id); }
CodedText    Join (CodedText a, CodedText b) { return TextConcatCoded(TextAppend(a, 2), b); }

struct Composed {
    std::wstring name, singular, description;
};

Composed Compose (std::vector<uint32_t> code, unsigned options = 0, unsigned quantity = 1, unsigned type = 2,
                  uint32_t flags = 0, uint32_t price = 0, uint32_t quoted = 0) {
    code.push_back(ITEM_CODE_TERMINATOR);
    CodedText name, singular, description;
    ItemNameCompose(T(BASE), quantity, type, 0, options, flags, price, quoted, (unsigned) code.size(), code.data(),
                    &name, &singular, &description);
    return { W(name), W(singular), W(description) };
}

// A name part word for item attribute a; suffix parts set bit 0.
constexpr uint32_t NamePart (unsigned a, bool suffix) { return 7u << 20 | a << 1 | (suffix ? 1 : 0); }
constexpr uint32_t M (unsigned id, unsigned arg, unsigned byte = 0) { return id << 20 | arg << 8 | byte; }
constexpr uint32_t END = 0x80000;  // last modifier of its group

// Item attributes whose text is real and one whose text is empty.
unsigned AttributeWithText (bool real, unsigned skip = ~0u) {
    for (unsigned a = 0; a < ITEM_ATTRIBUTES; ++a)
        if (a != skip && (ConstItemGetAttributeTextId(a) != 100298) == real)
            return a;
    return ~0u;
}

// The text system lives in the game-state harness's context.
class ItemName : public ItemCliTest {};

CodedText Line (unsigned label, unsigned v) { return TextEncodeParams(2436, { { 10, T(label) }, { 1, v } }); }

TEST_F(ItemName, QuantityFormsWithoutNameParts) {
    Composed one = Compose({});
    EXPECT_EQ(W(T(BASE)), one.name);
    EXPECT_EQ(one.name, one.singular);
    EXPECT_EQ(L"<null>", one.description);

    Composed three = Compose({}, 0, 3);
    EXPECT_EQ(W(TextEncodeParams(2357, { { 1, 3 }, { 10, T(BASE) } })), three.name);
    EXPECT_EQ(W(T(BASE)), three.singular);

    EXPECT_EQ(W(TextEncodeParams(2357, { { 1, 1 }, { 10, T(BASE) } })), Compose({}, ITEM_NAME_OPT_ALWAYS_COUNT).name);
    // The price word counts a type 20 item.
    EXPECT_EQ(W(TextEncodeParams(2357, { { 1, 40 }, { 10, T(BASE) } })), Compose({}, 0, 1, 20, 0, 40).name);
}

TEST_F(ItemName, PrefixAndSuffixParts) {
    unsigned first = AttributeWithText(true), second = AttributeWithText(true, first);
    unsigned empty = AttributeWithText(false);
    ASSERT_LT(second, ITEM_ATTRIBUTES);
    ASSERT_LT(empty, ITEM_ATTRIBUTES);
    CodedText p = T(ConstItemGetAttributeTextId(first));

    // Two prefixes: only the first names the item.
    Composed prefixed = Compose({ NamePart(first, false) | END, NamePart(second, false) | END }, 0, 2);
    EXPECT_EQ(W(TextEncodeParams(2358, { { 1, 2 }, { 10, T(BASE) }, { 11, p } })), prefixed.name);
    EXPECT_EQ(W(TextEncodeParams(2352, { { 10, T(BASE) }, { 11, p } })), prefixed.singular);

    // An empty suffix part leaves the suffix to modifier 542, which still writes its line.
    CodedText attr = T(ConstAttribGetNameTextId(3));
    Composed  fromMod = Compose({ NamePart(empty, true), M(542, 3, 2) | END });
    CodedText suffix  = TextEncodeParams(8, { { 10, TextEncodeParams(2443, { { 10, attr }, { 11, T(2395) } }) } });
    EXPECT_EQ(W(TextEncodeParams(2355, { { 10, T(BASE) }, { 11, suffix } })), fromMod.name);
    CodedText line = TextEncodeParams(2436, { { 10, attr }, { 1, 2 } });
    EXPECT_EQ(W(TextConcatCoded(line, TextEncodeParams(2472, { { 10, T(2482) } }))), fromMod.description);

    // A real suffix part keeps its text.
    Composed fromPart = Compose({ NamePart(first, true), M(542, 3, 2) | END });
    EXPECT_EQ(W(TextEncodeParams(2355, { { 10, T(BASE) }, { 11, p } })), fromPart.name);
    EXPECT_EQ(fromMod.description, fromPart.description);

    // Both parts, and the colour suffix's own wording.
    Composed both = Compose({ NamePart(first, false) | END, M(589, 2) | END });
    CodedText color = TextEncodeParams(8, { { 10, T(ConstItemGetColorNameTextId(2)) } });
    EXPECT_EQ(W(TextEncodeParams(2354, { { 10, T(BASE) }, { 11, p }, { 12, color } })), both.name);

    // Skipping name parts drops the part and the modifier it names.
    Composed skipped = Compose({ NamePart(empty, true), M(542, 3, 2) | END }, ITEM_NAME_OPT_NO_NAME_PART);
    EXPECT_EQ(W(T(BASE)), skipped.name);
    EXPECT_EQ(L"<null>", skipped.description);
}

TEST_F(ItemName, DescriptionLinesAndSections) {
    // Modifier 556 twice in a group gives one line, the last.
    CodedText last = Line(2071, 7);
    EXPECT_EQ(W(last), Compose({ M(556, 3), M(556, 7) | END }).description);
    // Negative arguments use the minus wording.
    EXPECT_EQ(W(TextEncodeParams(2430, { { 10, T(2372) }, { 1, 5 } })),
              Compose({ M(527, 0x400 - 5) | END }).description);

    // Sections 0, 1, 2 in order whatever the code order; groups end at bit 19.
    CodedText two  = TextEncodeParams(2474, { { 10, T(2389) }, { 1, 4 } });
    CodedText one  = TextEncodeParams(2436, { { 10, T(2372) }, { 1, 9 } });
    CodedText zero = TextEncodeParams(2464, { { 1, 6 } });
    EXPECT_EQ(W(Join(Join(zero, one), two)), Compose({ M(6, 4) | END, M(528, 0, 9) | END, M(580, 6) | END }).description);

    // Colour classes and the requirement wording.
    CodedText cond    = TextEncodeParams(2472, { { 10, TextEncodeParams(2473, { { 10, T(ConstAttribGetNameTextId(3)) }, { 1, 8 } }) } });
    CodedText colored = TextConcatCoded(TextEncodeParams(2364, { { 10, one } }), TextEncodeParams(2369, { { 10, cond } }));
    Composed  req     = Compose({ M(1, 3, 8), M(528, 0, 9) | END }, ITEM_NAME_OPT_COLOR | ITEM_NAME_OPT_REQUIREMENT);
    EXPECT_EQ(W(colored), req.description);
    // A class 2 line colours the name too.
    EXPECT_EQ(W(TextEncodeParams(2367, { { 10, T(BASE) } })), req.name);
}

TEST_F(ItemName, HeadersAndTrailers) {
    // Type 17: header and trailing lines, no modifier lines.
    Composed tome = Compose({ M(556, 3) | END }, ITEM_NAME_OPT_TYPE_HEADER | ITEM_NAME_OPT_TYPE_LINES, 1, 17);
    EXPECT_EQ(W(Join(T(2461), T(2462))), tome.description);

    Composed priced = Compose({}, ITEM_NAME_OPT_VALUE | ITEM_NAME_OPT_QUOTED_PRICE, 2, 2, 0x1, 600, 2500);
    CodedText value  = TextEncodeParams(2442, { { 10, T(2393) }, { 11, ItemCliFormatMoney(1200, true) } });
    CodedText quoted = TextEncodeParams(2442, { { 10, T(71728) }, { 11, ItemCliFormatMoney(2500, true) } });
    EXPECT_EQ(W(Join(value, quoted)), priced.description);
    EXPECT_EQ(W(TextAppend(TextEncodeParams(2357, { { 1, 2 }, { 10, T(BASE) } }), 71729)), priced.name);
}

TEST_F(ItemName, ServerValuesOutOfTheTablesAreLeftOut) {
    // Attribute 60, kind 12, colour 14, damage type 20, skill beyond the table.
    for (uint32_t word : { M(1, 60, 1), M(8, 12), M(589, 14), M(529, 20, 3), (582u << 20 | SKILLS) }) {
        Composed bad = Compose({ word | END });
        EXPECT_EQ(W(T(BASE)), bad.name) << std::hex << word;
        EXPECT_EQ(L"<null>", bad.description) << std::hex << word;
    }
    // Malformed name parts name nothing rather than pass on.
    const wchar_t broken[] = { 0x8101, 0 };
    CodedText     name;
    uint32_t      term = ITEM_CODE_TERMINATOR;
    ItemNameCompose(broken, 1, 2, 0, 0, 0, 0, 0, 1, &term, &name, nullptr, nullptr);
    EXPECT_EQ(W(T(0)), W(name));
}

TEST_F(ItemName, Money) {
    struct Case { unsigned amount; bool shortForm; CodedText expected; };
    const Case cases[] = {
        { 0, true, TextEncodeParams(2498, { { 1, 0 } }) },
        { 999, false, TextEncodeParams(2498, { { 1, 999 } }) },
        { 3000, true, TextEncodeParams(2499, { { 1, 3 } }) },
        { 3050, true, TextEncodeParams(2500, { { 1, 3 }, { 2, 50 } }) },
        { 3050, false, TextEncodeParams(2501, { { 1, 3 }, { 2, 50 } }) },
    };
    for (const Case & c : cases)
        EXPECT_EQ(W(c.expected), W(ItemCliFormatMoney(c.amount, c.shortForm))) << c.amount;
}

class ItemNameCli : public ItemCliTest {
protected:
    void Named (unsigned id, unsigned quantity, std::vector<uint32_t> code = {}) {
        ASSERT_TRUE(Receive({ 349, id, 0x1000u + id, 2, 0, 0, 0, 0, 0, 10 }));
        std::vector<uintptr_t> words = { 351, id, 0, quantity, (uintptr_t) T(BASE), code.size() };
        for (uint32_t word : code)
            words.push_back(word);
        ASSERT_TRUE(Receive(words));
    }
};

TEST_F(ItemNameCli, CachedTextsFollowQuantityAndQuotedPrice) {
    Named(7, 1, { M(528, 0, 9) | END });
    CodedText name, description;
    ItemCliGetNameText(7, 0xFF, 0, &name, &description);
    EXPECT_EQ(W(TextEncodeParams(2367, { { 10, T(BASE) } })), W(name));
    EXPECT_EQ(W(TextEncodeParams(2364, { { 10, Line(2372, 9) } })), W(description));
    EXPECT_EQ(W(T(BASE)), W(ItemCliGetName(7, 0, 0)));
    EXPECT_EQ(W(TextEncodeParams(2357, { { 1, 4 }, { 10, T(BASE) } })), W(ItemCliGetName(7, 0x2, 4)));
    EXPECT_EQ(W(Line(2372, 9)), W(ItemCliGetDescription(7, 0, 0)));

    ASSERT_TRUE(Receive({ 312, 7, 5 }));
    CodedText five = TextEncodeParams(2357, { { 1, 5 }, { 10, T(BASE) } });
    EXPECT_EQ(W(TextEncodeParams(2367, { { 10, five } })), W(ItemCliGetName(7, 0x3, 0)));

    ASSERT_TRUE(Receive({ 340, 7, 2000 }));
    EXPECT_EQ(W(TextAppend(TextEncodeParams(2367, { { 10, five } }), 71729)), W(ItemCliGetName(7, 0x3, 0)));
    ASSERT_TRUE(Receive({ 341, 7 }));
    EXPECT_EQ(W(TextEncodeParams(2367, { { 10, five } })), W(ItemCliGetName(7, 0x3, 0)));
}

// The inscription is screened as it arrives: a control word would end the
// literal early.
TEST_F(ItemNameCli, InscriptionJoinsTheDescriptionWithControlWordsScreened) {
    Named(8, 1, { M(528, 0, 9) | END });
    EXPECT_EQ(W(Line(2372, 9)), W(ItemCliGetDescription(8, ITEM_NAME_OPT_INSCRIPTION, 0)));
    ASSERT_TRUE(Receive({ 313, 8, (uintptr_t) L"ab\x01" L"c" }));
    const wchar_t screened[] = { L'a', L'b', TEXT_LITERAL_SCREENED, L'c', 0 };
    EXPECT_EQ(W(Join(Line(2372, 9), TextEncodeParams(2503, { { 7, screened } }))),
              W(ItemCliGetDescription(8, ITEM_NAME_OPT_INSCRIPTION, 0)));
    EXPECT_EQ(W(Line(2372, 9)), W(ItemCliGetDescription(8, 0, 0)));
}

} // namespace

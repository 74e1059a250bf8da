#include "client/const/tests/ruletest.h"
#include "client/const/constkey.h"

#include "base/os/osinput.h"

namespace {

using ConstKeyTest      = RuleTest;
using ConstKeyDeathTest = RuleTest;

TEST_F(ConstKeyTest, CommandNamesCarryTheirNumberAndGroup) {
    struct NameCase {
        unsigned     key;
        const char * command;  // ConstKeyGetNameTextId
        const char * name;     // ConstKeyGetName
    };
    const NameCase cases[] = {
        { 128, "1418", "1417" },  // not part of the 129-132 family
        { 129, "1422(1:1)", "1421(1:1)" },
        { 132, "1422(1:4)", "1421(1:4)" },
        { 150, "1496(1:1)", "1495(1:1)" },
        { 198, "1496(1:9)", "1495(1:9)" },
        { 201, "1496(1:12)", "1495(1:12)" },
        { 171, "1514(1:8)", "1513(1:8)" },
        { 181, "1430(1:2)", "1429(1:2)" },
        { 229, "80956(1:1 2:1)", "80955(1:1 2:1)" },
        { 233, "80956(1:5 2:1)", "80955(1:5 2:1)" },
        { 252, "80956(1:8 2:3)", "80955(1:8 2:3)" },
        { 253, "88056", "88055" },
        { 263, "80956(1:2 2:4)", "80955(1:2 2:4)" },
        { 293, "80956(1:8 2:7)", "80955(1:8 2:7)" },
        { 143, "50553", "50552" },
        { 297, "93720", "93719" },
    };
    for (const NameCase & test : cases) {
        EXPECT_EQ(Show(ConstKeyGetNameTextId(test.key)), test.command) << test.key;
        EXPECT_EQ(Show(ConstKeyGetName(test.key)), test.name) << test.key;
    }
}

TEST_F(ConstKeyTest, InputKeyNames) {
    // A key that types a printable character shows it (string 8), whatever
    // its table entry: the letters and digits of any layout are printable.
    for (unsigned key = 'A'; key <= 'Z'; ++key) {
        unsigned ch = InputKeyToChar(key);
        ASSERT_GT(ch, 32u) << key;
        std::string expected = std::string("8(7:'") + (char) ch + "')";
        EXPECT_EQ(Show(ConstKeyGetName(key)), expected) << key;
    }
    // Keypad digits are never shown as characters: 0..9 as their number.
    for (unsigned key = 95; key <= 104; ++key) {
        std::string expected = "1584(1:" + std::to_string(key - 95) + ")";
        EXPECT_EQ(Show(ConstKeyGetName(key)), expected) << key;
    }
    EXPECT_EQ(Show(ConstKeyGetName(32)), "1553(1:1)");   // F1
    EXPECT_EQ(Show(ConstKeyGetName(43)), "1553(1:12)");  // F12
    EXPECT_EQ(Show(ConstKeyGetName(107)), "1587(1:1)");
    EXPECT_EQ(Show(ConstKeyGetName(111)), "1587(1:5)");
    EXPECT_EQ(Show(ConstKeyGetName(105)), "1585");       // keypad Enter
    EXPECT_EQ(Show(ConstKeyGetName(KEY_ALT)), "1521");
    EXPECT_EQ(Show(ConstKeyGetName(KEY_ENTER)), "1541");
    EXPECT_EQ(Show(ConstKeyGetName(115)), "1591");
    EXPECT_EQ(Show(ConstKeyGetName(KEY_UNMAPPED)), "1");
}

TEST(ConstKey, DefaultBindings) {
    const uint32_t * map = ConstKeyGetDefaultBindings();
    struct BindCase {
        unsigned key, command;
    };
    const BindCase cases[] = {
        { 0, 137 }, { 1, 148 }, { 21, 128 }, { 22, 149 }, { 32, 129 }, { 35, 132 }, { 41, 228 },
        { 49, 164 }, { 56, 171 }, { 74, 218 }, { 89, 253 }, { 105, 136 }, { 113, 187 }, { 115, 187 },
        // Keys bound to nothing hold themselves or 116.
        { 5, 5 }, { 8, 8 }, { 19, 19 }, { 27, 27 }, { 48, 48 }, { 57, 57 }, { 91, 91 }, { 104, 104 },
        { 106, 106 }, { 111, 111 }, { 44, 116 }, { 64, 116 }, { 107, 116 }, { 112, 116 }, { 114, 116 },
        { 116, 116 },
    };
    for (const BindCase & test : cases)
        EXPECT_EQ(map[test.key], test.command) << test.key;
    unsigned bound = 0;
    for (unsigned key = 0; key < KEYS; ++key) {
        if (map[key] >= CONST_KEY_FIRST) {
            EXPECT_LT(map[key], CONST_KEY_TERM) << key;
            ++bound;
        }
    }
    EXPECT_EQ(bound, 69u);
}

TEST_F(ConstKeyDeathTest, KeysOutsideTheTables) {
    EXPECT_ASSERT(ConstKeyGetName(298), "key - CONST_KEY_FIRST < arrsize(s_keyInfo)");
    EXPECT_ASSERT(ConstKeyGetName(117), "key - CONST_KEY_FIRST < arrsize(s_keyInfo)");
    EXPECT_ASSERT(ConstKeyGetNameTextId(298), "key < CONST_KEY_TERM");
    EXPECT_ASSERT(ConstKeyGetNameTextId(127), "key >= CONST_KEY_FIRST");
}

} // namespace

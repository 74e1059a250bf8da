// The hair style window's appearance rules: the colour pickers' shown hair
// styles and the setters' limit.

#include "client/ui/game/gmhairstyle.h"

#include "client/char/charcli.h"
#include "testing/qvtest.h"

namespace {

uint32_t HairTestLook (uint32_t profession, uint32_t sex, uint32_t style) {
    return CharCliAppearanceSlotPack(3, profession) | CharCliAppearanceSlotPack(6, sex) |
           CharCliAppearanceSlotPack(2, style) | CharCliAppearanceSlotPack(1, 9);
}

TEST(HairStyle, ColorIconsShowTheTablesStyleForTheProfessionAndSex) {
    struct Case {
        uint32_t profession, sex, style, shown;
    } cases[] = {
        { 4, 0, 19, 15 }, { 3, 1, 4, 3 }, { 10, 0, 1, 0 }, { 9, 0, 3, 2 },
        { 4, 1, 19, 19 },  // another sex
        { 5, 0, 19, 19 },  // another profession
        { 3, 0, 1, 1 },    // a style without a row
    };
    for (const Case & c : cases) {
        uint32_t look = HairTestLook(c.profession, c.sex, c.style);
        HairStyleColorIconStyle(&look);
        EXPECT_EQ(HairTestLook(c.profession, c.sex, c.shown), look) << c.profession << " " << c.sex << " " << c.style;
    }
}

TEST(HairStyle, LimitWrapsOnePastTheEndAndClampsBeyond) {
    struct Case {
        uint32_t value, max, result;
    } cases[] = { { 5, 26, 5 }, { 26, 26, 26 }, { 27, 26, 0 }, { 31, 26, 26 }, { ~0u, 26, 26 }, { 0, 0, 0 } };
    for (const Case & c : cases)
        EXPECT_EQ(c.result, HairStyleLimit(c.value, c.max)) << c.value << " " << c.max;
}

} // namespace

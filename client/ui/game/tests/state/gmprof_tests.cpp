// Profession texts as string ids and parameters.

#include "client/ui/game/gmprof.h"

#include "client/const/constchar.h"
#include "testing/gamestatetest.h"

#include <string>

namespace {

using GmProfTest = GameStateTest;

std::wstring Prof (uint32_t profession) {
    return TextEncode(ConstCharGetProfessionTextId(profession));
}

std::wstring Level (uint32_t level) {
    return TextEncodeParams(705, { { TEXT_PARAM_NUMBER_FIRST, level } });
}

std::wstring Both (uint32_t primary, uint32_t secondary) {
    const std::wstring a = Prof(primary), b = Prof(secondary);
    return TextEncodeParams(826, { { TEXT_PARAM_CODED_FIRST, a.c_str() }, { TEXT_PARAM_CODED_FIRST + 1, b.c_str() } });
}

std::wstring Primary (uint32_t primary) {
    const std::wstring a = Prof(primary);
    return TextEncodeParams(825, { { TEXT_PARAM_CODED_FIRST, a.c_str() } });
}

std::wstring WithLevel (const std::wstring & text, uint32_t level) {
    return TextAppendParams(text.c_str(), 705, { { TEXT_PARAM_NUMBER_FIRST, level } });
}

// Hero records and agents come from the server: professions beyond the
// table, and 11 (none), fall back to the level alone.
TEST_F(GmProfTest, ProfessionTextGivesBothThePrimaryOrTheLevel) {
    const struct {
        uint32_t     primary, secondary, level;
        std::wstring expected;
    } cases[] = {
        { 3, 5, 0, Both(3, 5) },
        { 3, 5, 20, WithLevel(Both(3, 5), 20) },
        { 1, 10, 7, WithLevel(Both(1, 10), 7) },
        { 3, 0, 0, Primary(3) },
        { 3, 3, 0, Primary(3) },
        { 3, CHAR_PROFESSIONS, 12, WithLevel(Primary(3), 12) },
        { 3, 0xFFFFFFFF, 0, Primary(3) },
        { 0, 5, 9, Level(9) },
        { CHAR_PROFESSIONS, 2, 0, Level(0) },
        { 0x80000000, 0, 4, Level(4) },
    };
    for (const auto & c : cases) {
        EXPECT_EQ(c.expected, std::wstring(GmFormatProfessionText(c.primary, c.secondary, c.level)))
            << c.primary << "/" << c.secondary << " level " << c.level;
        TextReleaseBuffers();
    }
    // An agent nobody reported has no profession: its level alone.
    EXPECT_EQ(Level(0), std::wstring(GmFormatAgentProfession(77, false)));
}

} // namespace

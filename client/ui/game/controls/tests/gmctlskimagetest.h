#pragma once
// Synthetic art of the skill pictures: the frame atlas (cells told apart by
// colour, clear inside their border), the empty-slot icon, the effect
// sheets, the capture and stat sheets, and the icons of the skill image
// rows of the skill table (3052 to 3058; 3059's icon is never there).

#include "client/ui/tests/uiarttest.h"

constexpr uint32_t GM_SKILL_TEST_ATLAS       = 0x40D54;
constexpr uint32_t GM_SKILL_TEST_EMPTY_ICON  = 0x40D57;
constexpr unsigned GM_SKILL_TEST_FIRST_SKILL = 3052;
constexpr unsigned GM_SKILL_TEST_LAST_SKILL  = 3059;
constexpr uint32_t GM_SKILL_TEST_ICON_BASE   = 310000;  // + skill id
constexpr uint32_t GM_SKILL_TEST_MISSING_ICON = GM_SKILL_TEST_ICON_BASE + GM_SKILL_TEST_LAST_SKILL;

inline std::vector<UiTestArt> GmSkillTestArt () {
    std::vector<UiTestArt> arts = {
        { GM_SKILL_TEST_ATLAS, { 256, 256 }, { 56, 56 }, 16 },
        { GM_SKILL_TEST_EMPTY_ICON, { 64, 64 }, { 64, 64 } },
        { 143772, { 256, 256 }, { 64, 64 } },   // adrenaline
        { 143774, { 256, 256 }, { 64, 64 } },   // animation
        { 143032, { 128, 128 }, { 24, 24 } },   // key hints
        { 257172, { 64, 64 }, { 56, 56 } },     // download wait
        { 164476, { 128, 64 }, { 32, 32 } },    // combo links given
        { 164477, { 128, 64 }, { 32, 32 } },    // combo links needed
        { 158160, { 128, 128 }, { 21, 64 } },   // weapon types
        { 158162, { 64, 64 }, { 56, 56 } },     // requirements failed
        { 157942, { 64, 64 }, { 32, 32 } },     // overlays 0 and 10
        { 265557, { 64, 64 }, { 56, 56 } },     // overlay 5
        { 144753, { 64, 64 }, { 64, 64 } },     // hover
        { 143776, { 64, 64 }, { 64, 64 } },     // idle
        { 265562, { 64, 64 }, { 56, 56 } },     // selection
        { 122685, { 64, 64 }, { 64, 64 } },     // placeholder
        { 0x14C14, { 256, 256 }, { 128, 128 } },  // capture
        { 0x23AB, { 128, 32 }, { 16, 16 } },    // stat icons
    };
    for (unsigned skill = GM_SKILL_TEST_FIRST_SKILL; skill < GM_SKILL_TEST_LAST_SKILL; ++skill)
        arts.push_back({ GM_SKILL_TEST_ICON_BASE + skill, { 64, 64 }, { 64, 64 } });
    return arts;
}

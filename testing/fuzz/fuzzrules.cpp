// A small synthetic stand-in for the rule tables, which the fuzzing build
// does not generate: just the lookups the template codes make, with the
// same ranges and assertions as the real tables.

#include "client/const/constchar.h"
#include "client/const/constskill.h"
#include "base/rtl/error.h"

#include <cstring>

unsigned ConstAttribGetProfession (unsigned attribute) {
    ASSERT(attribute < CHAR_ATTRIBS);
    // Attributes 0..43 belong to professions 1..11 four at a time; the rest to none.
    return attribute < 44 ? 1 + attribute / 4 : CHAR_PROFESSION_ALL;
}

bool ConstAttribIsPrimary (unsigned attribute) {
    ASSERT(attribute < CHAR_ATTRIBS);
    return attribute < 44 && attribute % 4 == 0;
}

const ConstSkillData * ConstSkillGetData (unsigned skillId) {
    ASSERT(skillId < SKILLS);
    static ConstSkillData s_fuzzSkill;
    memset(&s_fuzzSkill, 0, sizeof(s_fuzzSkill));
    s_fuzzSkill.id         = skillId;
    s_fuzzSkill.profession = (uint8_t) (skillId % CHAR_PROFESSIONS);
    s_fuzzSkill.attribute  = (uint8_t) (skillId % CHAR_ATTRIBS);
    s_fuzzSkill.usable     = 1;
    return &s_fuzzSkill;
}

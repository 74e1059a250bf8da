// Stand-in of the skill helpers until they are built.

#include "client/ui/game/gmsk.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "client/const/constchar.h"
#include "client/const/constskill.h"
#include "client/pref/pref.h"

#include <cmath>

namespace {

constexpr unsigned GM_SK_STRING_LITERAL = 8;  // shows its literal parameter 7
// "", "1/4", "1/2" and "3/4" as their glyphs.
constexpr wchar_t  GM_SK_QUARTERS[]     = { 0, 0x00bc, 0x00bd, 0x00be };

CodedText GmSkLiteral (const wchar_t text[]) {
    return TextEncodeParams(GM_SK_STRING_LITERAL, { { 7, text } });
}

} // namespace

CodedText GmSkFormatFraction (float value) {
    ASSERT(value >= 0);
    const unsigned quarters = (unsigned) std::lround(value * 4);
    wchar_t text[16];
    if (quarters % 4 && quarters / 4 == 0)
        StrPrintf(text, arrsize(text), L"%c", GM_SK_QUARTERS[quarters % 4]);
    else if (quarters % 4)
        StrPrintf(text, arrsize(text), L"%u%c", quarters / 4, GM_SK_QUARTERS[quarters % 4]);
    else
        StrPrintf(text, arrsize(text), L"%u", quarters / 4);
    return GmSkLiteral(text);
}

unsigned GmSkGetAgentSkillRank (unsigned skillId, unsigned) {
    ConstSkillGetData(skillId);
    return 0;
}

CodedText GmSkGetAttributeName (unsigned skillId) {
    const unsigned attribute = ConstSkillGetData(skillId)->attribute;
    return attribute < CHAR_ATTRIBS ? TextEncode(ConstAttribGetNameTextId(attribute)) : nullptr;
}

CodedText GmSkGetDescription (unsigned skillId) {
    const ConstSkillData * skill = ConstSkillGetData(skillId);
    return TextEncode(PrefGetFlag(GM_SK_PREF_FLAG_CONCISE) ? skill->conciseTextId : skill->descTextId);
}

CodedText GmSkGetDescriptionAtRank (unsigned skillId, unsigned rank) {
    ASSERT(rank <= GM_SK_RANK_MAX);
    return TextEncode(ConstSkillGetData(skillId)->descTextId);
}

float GmSkGetRecordFloat (unsigned skillId) {
    return ConstSkillGetData(skillId)->activation;
}

CodedText GmSkGetTypeText (unsigned skillId) {
    wchar_t text[16];
    StrPrintf(text, arrsize(text), L"%u", ConstSkillGetData(skillId)->type);
    return GmSkLiteral(text);
}

bool GmSkIsUsableInMap (unsigned skillId) {
    ConstSkillGetData(skillId);
    return true;
}

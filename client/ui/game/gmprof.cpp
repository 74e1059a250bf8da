#include "client/ui/game/gmprof.h"

#include "client/char/charagent.h"
#include "client/char/chcliquery.h"
#include "client/const/constchar.h"

namespace {

constexpr unsigned GM_TEXT_PROFESSIONS = 826;  // primary / secondary
constexpr unsigned GM_TEXT_PROFESSION  = 825;
constexpr unsigned GM_TEXT_LEVEL       = 705;

// Professions reach here from server records: one out of the table is none.
bool GmProfessionKnown (uint32_t profession) {
    return profession && profession < CHAR_PROFESSIONS;
}

} // namespace

CodedText GmFormatProfessionText (uint32_t primary, uint32_t secondary, uint32_t level) {
    if (!GmProfessionKnown(primary))
        return TextEncodeParams(GM_TEXT_LEVEL, { { TEXT_PARAM_NUMBER_FIRST, level } });
    CodedText text;
    if (GmProfessionKnown(secondary) && secondary != primary) {
        text = TextEncodeParams(GM_TEXT_PROFESSIONS,
                                { { TEXT_PARAM_CODED_FIRST, TextEncode(ConstCharGetProfessionTextId(primary)) },
                                  { TEXT_PARAM_CODED_FIRST + 1, TextEncode(ConstCharGetProfessionTextId(secondary)) } });
    } else {
        text = TextEncodeParams(GM_TEXT_PROFESSION,
                                { { TEXT_PARAM_CODED_FIRST, TextEncode(ConstCharGetProfessionTextId(primary)) } });
    }
    if (!level)
        return text;
    return TextAppendParams(text, GM_TEXT_LEVEL, { { TEXT_PARAM_NUMBER_FIRST, level } });
}

CodedText GmFormatAgentProfession (uint32_t agent, bool withLevel) {
    return GmFormatProfessionText(CharCliAgentGetPrimaryProfession(agent), CharCliAgentGetSecondaryProfession(agent),
                                  withLevel ? CharCliAgentGetLevel(agent) : 0);
}

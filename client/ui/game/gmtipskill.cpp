#include "client/ui/game/gmtipskill.h"

#include "base/rtl/mem.h"
#include "client/const/constskill.h"
#include "client/ui/game/gmapi.h"
#include "client/ui/game/gmsk.h"
#include "client/ui/game/gmtiplocal.h"

#include <algorithm>

namespace {

constexpr float GM_TIP_SKILL_HEIGHTS[] = { 18, 54 };  // name, description

// A template's rank comes from a file: beyond the last rank reads as the last.
CodedText GmTipSkillDescription (const GmTipSkillParam & param) {
    if (param.noAgent != GM_TIP_SKILL_MODE_RANK)
        return GmApiSkillDescription(param.skillId, 1);
    return GmSkGetDescriptionAtRank(param.skillId, std::min<unsigned>(param.extra, GM_SK_RANK_MAX));
}

} // namespace

int GmTipSkillProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE) {
        const GmTipSkillParam * param = *(const GmTipSkillParam * const *) msg;
        ASSERT(param);
        const CodedText texts[] = { TextEncode(ConstSkillGetData(param->skillId)->nameTextId),
                                    GmTipSkillDescription(*param) };
        GmTipBuildText(hdr.frameId, arrsize(texts), texts, GM_TIP_SKILL_HEIGHTS);
    }
    return FrameDefProc(hdr, msg, reply);
}

#include "client/ui/game/gmtipskill.h"

#include "base/rtl/mem.h"
#include "client/const/constskill.h"
#include "client/ui/game/gmapi.h"
#include "client/ui/game/gmtiplocal.h"

namespace {

constexpr float GM_TIP_SKILL_HEIGHTS[] = { 18, 54 };  // name, description

} // namespace

int GmTipSkillProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE) {
        const GmTipSkillParam * param = *(const GmTipSkillParam * const *) msg;
        ASSERT(param);
        const CodedText texts[] = { TextEncode(ConstSkillGetData(param->skillId)->nameTextId),
                                    GmApiSkillDescription(param->skillId, 1) };
        GmTipBuildText(hdr.frameId, arrsize(texts), texts, GM_TIP_SKILL_HEIGHTS);
    }
    return FrameDefProc(hdr, msg, reply);
}

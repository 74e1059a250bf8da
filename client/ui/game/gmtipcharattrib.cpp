#include "client/ui/game/gmtipcharattrib.h"

#include "base/rtl/mem.h"
#include "client/const/constchar.h"
#include "client/ui/game/gmtiplocal.h"

namespace {

constexpr float GM_TIP_CHAR_ATTRIB_HEIGHTS[] = { 18, 54 };  // name, description

} // namespace

int GmTipCharAttribProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE) {
        const GmTipCharAttribParam * param = *(const GmTipCharAttribParam * const *) msg;
        ASSERT(param && param->attribute < CHAR_ATTRIBS);
        const CodedText texts[] = { TextEncode(ConstAttribGetNameTextId(param->attribute)),
                                    TextEncode(ConstAttribGetDescTextId(param->attribute)) };
        GmTipBuildText(hdr.frameId, arrsize(texts), texts, GM_TIP_CHAR_ATTRIB_HEIGHTS);
    }
    return FrameDefProc(hdr, msg, reply);
}

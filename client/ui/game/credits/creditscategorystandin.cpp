// Stand-in of the credits category until the credits window is built.

#include "client/ui/game/credits/creditscategory.h"

#include "base/rtl/error.h"
#include "engine/controls/ctltext.h"
#include "engine/text/text.h"

namespace {

constexpr float CREDITS_HEADING_HEIGHT = 20;

} // namespace

int CreditsCategoryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_MEASURE) {
        const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
        *measure.answer                 = { measure.availableWidth, CREDITS_HEADING_HEIGHT };
        return 1;
    }
    if (hdr.msgId == FRAME_MSG_CREATE) {
        const ConstCredits * record = *(const ConstCredits * const *) msg;
        ASSERT(record);
        FrameCreate(hdr.frameId, FRAME_STYLE_FILL_PARENT, CREDITS_CATEGORY_CHILD_HEADING, CtlTextProc,
                    (void *) TextEncode(record->strings[0]), nullptr);
        FrameSetHeight(hdr.frameId, CREDITS_HEADING_HEIGHT);
    }
    return FrameDefProc(hdr, msg, reply);
}

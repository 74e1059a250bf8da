// Stand-ins until the campaign, profession, sex, appearance, body scale and
// doll pages are built: empty frames that record their creation.

#include "client/ui/game/charcreate/crpages.h"
#include "engine/standin/standin.h"

namespace {

int CrStandInPage (const char name[], const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE)
        StandInLog("%s(create)", name);
    return FrameDefProc(hdr, msg, reply);
}

}  // namespace

int CrChapterProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return CrStandInPage("CrChapterProc", hdr, msg, reply);
}

int CrProfessionProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return CrStandInPage("CrProfessionProc", hdr, msg, reply);
}

int CrSexProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return CrStandInPage("CrSexProc", hdr, msg, reply);
}

int CrAppearanceProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return CrStandInPage("CrAppearanceProc", hdr, msg, reply);
}

int CrBodyScaleProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return CrStandInPage("CrBodyScaleProc", hdr, msg, reply);
}

int CrDollProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return CrStandInPage("CrDollProc", hdr, msg, reply);
}

// Stand-in of the item tooltip until it is built.

#include "client/ui/game/gmtipitem.h"

#include "client/item/itemname.h"
#include "client/ui/game/gmtiplocal.h"

namespace {

constexpr float GM_TIP_ITEM_HEIGHTS[] = { 18 };

using FGmTipItemName = CodedText (*)(const GmTipItemParam & param);

CodedText GmTipItemInventoryName (const GmTipItemParam & param) {
    return ItemCliGetName(param.value, param.options, 0);
}

CodedText GmTipItemPvpName (const GmTipItemParam & param) {
    return ItemCliGetPvpItemName(param.value, param.options, nullptr, nullptr);
}

CodedText GmTipItemUnlockName (const GmTipItemParam & param) {
    return ItemCliGetPvpUnlockName(param.value, param.options, 0, nullptr, nullptr, nullptr);
}

void GmTipItemShow (FrameId tipId, CodedText name) {
    GmTipBuildText(tipId, 1, &name, GM_TIP_ITEM_HEIGHTS);
}

template <FGmTipItemName NAME>
int GmTipItemKindProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE) {
        const GmTipItemParam * param = *(const GmTipItemParam * const *) msg;
        ASSERT(param);
        GmTipItemShow(hdr.frameId, NAME(*param));
    }
    return FrameDefProc(hdr, msg, reply);
}

constexpr FrameProc GM_TIP_ITEM_PROCS[GM_TIP_ITEM_KINDS] = {
    GmTipItemKindProc<GmTipItemInventoryName>,
    GmTipItemKindProc<GmTipItemPvpName>,
    GmTipItemKindProc<GmTipItemUnlockName>,
};

} // namespace

FrameProc GmTipItemGetProc (unsigned tipKind) {
    ASSERT(tipKind < GM_TIP_ITEM_KINDS);
    return GM_TIP_ITEM_PROCS[tipKind];
}

int GmTipItemStackProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE) {
        const GmTipItemStackParam * param = *(const GmTipItemStackParam * const *) msg;
        ASSERT(param);
        GmTipItemShow(hdr.frameId, ItemCliGetName(param->itemId, param->options, param->stackCount));
    }
    return FrameDefProc(hdr, msg, reply);
}

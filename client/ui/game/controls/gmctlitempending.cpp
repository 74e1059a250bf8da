// The item image's download child: it shows a waiting picture over the slot,
// looks for the icon file every tenth of a second, and once the file is in
// the archive fades away and tells its parent, which redraws the icon.

#include "client/ui/game/controls/gmctlitemlocal.h"

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "client/const/constitem.h"
#include "client/item/itcli.h"
#include "client/present/cps.h"
#include "engine/frame/frdraw.h"

namespace {

constexpr uint32_t GM_ITEM_PENDING_ART         = 257172;
constexpr int      GM_ITEM_PENDING_FORMAT      = 19;  // DXT5
constexpr unsigned GM_ITEM_PENDING_TEX_OP      = 7;
constexpr uint32_t GM_ITEM_PENDING_LAYER_FLAGS = 0x19A;
constexpr uint32_t GM_ITEM_PENDING_TIMER       = 0;
constexpr float    GM_ITEM_PENDING_POLL        = 0.1f;
constexpr float    GM_ITEM_PENDING_FADE        = 0.75f;
constexpr uint32_t GM_ITEM_PENDING_FADE_FLAGS  = 1;

HFrameImageList sm_imageList;

struct GmItemPending {
    FrameId     frameId;
    uint32_t    m_itemId;
    HGrMaterial m_material;
    uint32_t    m_type;
};

void GmItemPendingClassInit () {
    ASSERT(!sm_imageList);
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, GM_ITEM_PENDING_ART);
    sm_imageList = FrameImageListCreateFromArt(GM_ITEM_PENDING_FORMAT, GM_ITEM_PENDING_TEX_OP,
                                               GM_ITEM_PENDING_LAYER_FLAGS, { 56, 56 }, { 64, 64 }, path, 1);
}

void GmItemPendingCreate (const FrameMsgHdr & hdr, void * msg) {
    const auto * param = (const GmCtlItemPending *) *(void **) msg;
    CTL_ASSERT_NAMED(param, "msg.createParam");
    auto * pending = new GmItemPending{ hdr.frameId, param->itemId, nullptr, param->type };
    CTL_ASSERT_NAMED(pending->m_itemId, "m_itemId");
    CTL_ASSERT_NAMED(pending->m_type < GM_CTL_ITEM_TYPES, "m_type < GM_CTL_ITEM_TYPES");
    pending->m_material = param->material ? (HGrMaterial) HandleDuplicate(param->material) : nullptr;
    CTL_ASSERT_NAMED(pending->m_material, "m_material");
    *hdr.param = pending;
    FrameSetTimer(hdr.frameId, GM_ITEM_PENDING_TIMER, GM_ITEM_PENDING_POLL);
}

void GmItemPendingPoll (const GmItemPending & pending) {
    if (!GmCtlItemIconExists(pending.m_itemId, pending.m_type)) {
        FrameSetTimer(pending.frameId, GM_ITEM_PENDING_TIMER, GM_ITEM_PENDING_POLL);
        return;
    }
    FrameFadeOpacity(pending.frameId, 1, 0, GM_ITEM_PENDING_FADE, GM_ITEM_PENDING_FADE_FLAGS);
    FrameNotify(pending.frameId, GM_CTL_ITEM_IMAGE_NOTIFY_ARRIVED, 0, nullptr);
}

} // namespace

bool GmCtlItemIconExists (uint32_t itemId, uint32_t type) {
    CTL_ASSERT_NAMED(itemId && type < GM_CTL_ITEM_TYPES, "itemId && type < GM_CTL_ITEM_TYPES");
    uint32_t fileId = 0, flags = 0;
    if (type == GM_CTL_ITEM_INVENTORY) {
        const ItemData & data = ItemCliGetData(itemId);
        fileId = data.fileId;
        flags  = data.flags;
    }
    else if (type == GM_CTL_ITEM_PVP_ITEM) {
        const ConstItemPvpItem & item = ConstItemGetPvpItem(itemId);
        fileId = item.fileId;
        flags  = item.itemFlags;
    }
    else {
        const ConstItemPvpUnlock & unlock = ConstItemGetPvpUnlock(itemId);
        fileId = unlock.word0;
        flags  = unlock.itemFlags;
    }
    if (flags & ITEM_FLAG_COMPOSITE)
        fileId = CpsGetItemGeometry(fileId);
    return fileId && ArchiveFileExists(nullptr, fileId, 0);
}

int GmCtlItemPendingProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * pending = hdr.param ? (GmItemPending *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            GmItemPendingClassInit();
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleCloseSafe(sm_imageList);
            sm_imageList = nullptr;
            break;
        case FRAME_MSG_CREATE:
            GmItemPendingCreate(hdr, msg);
            break;
        case FRAME_MSG_DESTROY:
            if (pending)
                HandleCloseSafe(pending->m_material);
            delete pending;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_TIMER:
            if (pending && ((const FrameMsgTimer *) msg)->code == GM_ITEM_PENDING_TIMER)
                GmItemPendingPoll(*pending);
            break;
        case FRAME_MSG_PAINT: {
            const auto & paint = *(const FrameMsgPaint *) msg;
            if (paint.layerMask & 1)
                FrameDrawImage(hdr.frameId, paint.frameRect, sm_imageList, 0, 0, nullptr);
            break;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

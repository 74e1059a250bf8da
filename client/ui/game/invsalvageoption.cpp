// A salvage choice: the component's (or the materials') picture and name,
// marked while it is the list's selection.

#include "client/ui/game/invsalvage.h"

#include "base/rtl/error.h"
#include "client/char/charcli.h"
#include "client/item/itcli.h"
#include "client/item/itemname.h"
#include "client/present/cps.h"
#include "client/ui/game/controls/gmctlitemimage.h"
#include "client/ui/game/gmtipitem.h"
#include "client/ui/game/invplace.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

#include <algorithm>

namespace {

// The item slots' backgrounds: 20 images of 52 x 64 on their 260 x 256 grid
// (a 256-wide grid would hold only 16 and cut other cells).
constexpr uint32_t OPTION_ART_BACK_DYED = 157726;
constexpr uint32_t OPTION_ART_BACK      = 157728;
constexpr uint32_t OPTION_ART_ICONS     = 175137;  // 11 images of 64 x 64
constexpr unsigned OPTION_BACK_SELECTED = 13;
constexpr unsigned OPTION_ICON_MATERIALS = 3;
constexpr unsigned OPTION_TEXT_MATERIALS = 44176;
constexpr uint32_t OPTION_TEXT_STYLES   = 0x300;
constexpr int      OPTION_NAME_STYLE    = 7;
constexpr unsigned OPTION_APPEARANCE    = 6;
constexpr uint32_t OPTION_NAME_FLAGS    = 255;

enum : FrameChildCode {
    OPTION_CHILD_PICTURE     = 0,
    OPTION_CHILD_DESCRIPTION = 1,
    OPTION_CHILD_NAME        = 2,
};

HFrameImageList s_optionBackgroundImageList;
HFrameImageList s_optionIconImageList;

struct SalvageOption {
    FrameId  m_frameId  = 0;
    uint32_t m_item     = 0;
    uint32_t m_selected = 0;
};

// An entry of an item that exists shows it through the item image, else the
// materials picture.
bool OptionShowsItem (uint32_t item) {
    return item && ItemCliValidate(item);
}

bool OptionIsGeneric (uint32_t item) {
    return !item || !ItemCliValidate(item) || (ItemCliGetData(item).flags & ITEM_FLAG_STACKABLE);
}

void OptionClassInit () {
    CpsSummary summary;
    const bool dyed = CpsGetSummary(nullptr, &summary) && CharCliAppearanceSlotUnpack(OPTION_APPEARANCE, summary.appearance);
    s_optionBackgroundImageList = FrameImageListCreateFromArt(19, UI_ART_TEX_OP, UI_ART_LAYER_FLAGS, { 52, 64 },
                                                              { 260, 256 },
                                                              UiArtName(dyed ? OPTION_ART_BACK_DYED : OPTION_ART_BACK), 20);
    s_optionIconImageList = FrameImageListCreateFromArt(17, UI_ART_TEX_OP, 0x12, { 64, 64 }, { 256, 256 },
                                                        UiArtName(OPTION_ART_ICONS), 11);
}

void OptionSetTooltip (const SalvageOption & option) {
    if (option.m_item) {
        const GmTipItemParam tip = { option.m_item, OPTION_NAME_FLAGS };
        FrameSetTooltip(option.m_frameId, 0, ItemTipProc, &tip, sizeof(tip));
        FrameSetTooltipPlacement(option.m_frameId, 12, 3, { 0, 0 });
    }
    else {
        FrameClearTooltip(option.m_frameId);
    }
}

void OptionCreate (const FrameMsgHdr & hdr, uint32_t item) {
    ASSERT(!*hdr.param);
    auto * option      = new SalvageOption;
    *hdr.param         = option;
    option->m_frameId  = hdr.frameId;
    option->m_item     = item;
    if (OptionShowsItem(item)) {
        const GmCtlItemImageCreate image = { 0, 0, item, GM_CTL_ITEM_INVENTORY };
        FrameCreate(hdr.frameId, 0, OPTION_CHILD_PICTURE, GmCtlItemImageProc, (void *) &image, nullptr);
    }
    else {
        const FrameId picture = FrameCreate(hdr.frameId, 0, OPTION_CHILD_PICTURE, CtlImgProc, nullptr, nullptr);
        MathVec2      texDims = {}, texPos = {};
        HGrMaterial   material = FrameImageListGetImage(s_optionIconImageList, OPTION_ICON_MATERIALS, &texDims, &texPos);
        CtlImgSetImage(picture, material, { 64, 64 }, texDims, texPos);
        HandleClose(material);
    }
    const FrameId name = FrameCreate(hdr.frameId, OPTION_TEXT_STYLES, OPTION_CHILD_NAME, CtlTextMlProc, nullptr, nullptr);
    FrameSetTextStyle(name, OPTION_NAME_STYLE);
    FrameSetMouseFlags(name, 0, FRAME_MOUSE_DEFAULT);
    if (OptionIsGeneric(item)) {
        CtlTextMlSetCodedText(name, TextEncode(OPTION_TEXT_MATERIALS));
    }
    else {
        const FrameId description = FrameCreate(hdr.frameId, OPTION_TEXT_STYLES, OPTION_CHILD_DESCRIPTION, CtlTextMlProc,
                                                nullptr, nullptr);
        FrameSetMouseFlags(description, 0, FRAME_MOUSE_DEFAULT);
        CodedText coded = nullptr, text = nullptr;
        ItemCliGetNameText(item, 1, 0, &coded, &text);
        if (coded)
            CtlTextMlSetCodedText(name, coded);
        if (text)
            CtlTextMlSetCodedText(description, text);
    }
    OptionSetTooltip(*option);
}

void OptionPaint (const SalvageOption & option, const FrameMsgPaint & paint) {
    if (!(paint.layerMask & 1))
        return;
    if (option.m_selected && s_optionBackgroundImageList) {
        const float top = paint.frameRect.y1 - FrameGetTextHeight(option.m_frameId) * 0.5f;
        FrameDrawImage(option.m_frameId, { 0, top - 48, 39, top }, s_optionBackgroundImageList, OPTION_BACK_SELECTED, 0,
                       nullptr);
    }
    const FrameId under = FrameGetFrameUnderMouse();
    UiArtDrawHighlight(option.m_frameId, paint.frameRect, 0, option.m_selected != 0,
                       under && FrameIsAncestor(option.m_frameId, under), nullptr);
}

// Picture at the left, the name beside it; the description under the name
// for a single item, the name centred for the materials.
void OptionPlace (const SalvageOption & option, const MathVec2 & size, MathVec2 * occupied) {
    const float h = FrameGetTextHeight(option.m_frameId) * 0.5f;
    InvPlacer   placer(option.m_frameId, size, occupied);
    placer.Shrink(h, FRAME_EDGE_TOP);
    FrameMarginsParams picture = { FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN, 39, 48 };
    placer.Place(OPTION_CHILD_PICTURE, 0x94, &picture);
    if (occupied)
        *occupied = { 39, 0 };
    placer.Shrink(h, FRAME_EDGE_LEFT);
    if (FrameGetChild(option.m_frameId, OPTION_CHILD_DESCRIPTION)) {
        placer.Place(OPTION_CHILD_NAME, 0x114);
        placer.Shrink(h, FRAME_EDGE_TOP);
        placer.Place(OPTION_CHILD_DESCRIPTION, 0x114);
    }
    else {
        placer.Shrink(h, FRAME_EDGE_BOTTOM);
        placer.Place(OPTION_CHILD_NAME, 6);
    }
    if (occupied)
        occupied->y = std::max(occupied->y + 2 * h, 2 * h + 48);
}

} // namespace

int SalvageOptionProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * option = hdr.param ? (SalvageOption *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            OptionClassInit();
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleCloseSafe(s_optionBackgroundImageList);
            HandleCloseSafe(s_optionIconImageList);
            s_optionBackgroundImageList = nullptr;
            s_optionIconImageList       = nullptr;
            break;
        case FRAME_MSG_CREATE:
            OptionCreate(hdr, (uint32_t) FrameMsgValue(*(void **) msg));
            break;
        case FRAME_MSG_DESTROY:
            delete option;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_PAINT:
            OptionPaint(*option, *(const FrameMsgPaint *) msg);
            break;
        case FRAME_MSG_MOUSE_DOWN:
            FrameNotify(hdr.frameId, CTL_FRAMELIST_ITEM_NOTIFY_SELECT, 0, nullptr);
            return 1;
        case CTL_FRAMELIST_ITEM_MSG_DESELECTED:
        case CTL_FRAMELIST_ITEM_MSG_SELECTED:
            option->m_selected = hdr.msgId == CTL_FRAMELIST_ITEM_MSG_SELECTED;
            // Selected, the item image leaves out its own background so that
            // the entry's selected one shows.
            if (OptionShowsItem(option->m_item))
                FrameSendMsg(FrameGetChild(hdr.frameId, OPTION_CHILD_PICTURE), GM_CTL_ITEM_IMAGE_MSG_SET_FLAGS,
                             FrameMsgFromValue(option->m_selected ? GM_CTL_ITEM_IMAGE_NO_BACKGROUND : 0), nullptr);
            FrameInvalidate(hdr.frameId);
            return 1;
        case FRAME_MSG_RECT_CHANGED:
            OptionPlace(*option, ((const FrameMsgRectChanged *) msg)->clientSize, nullptr);
            break;
        case FRAME_MSG_MEASURE: {
            const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
            MathVec2 occupied = {};
            OptionPlace(*option, { measure.availableWidth, measure.availableHeight }, &occupied);
            *measure.answer = occupied;
        } return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

// The unlock-item page's item-type buttons: the profession button's design
// with a sheet of item-type icons and the type's names as the tooltip.

#include "client/ui/game/vendor/vnunlockitem.h"

#include "client/item/itcli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uitip.h"
#include "client/ui/game/gmapi.h"
#include "client/ui/game/vendor/vnlocal.h"
#include "client/ui/game/vendor/vnprofessionbutton.h"
#include "engine/text/text.h"

#include <cwchar>
#include <iterator>
#include <utility>

namespace {

constexpr unsigned VN_TYPE_TEXT_PART  = 54505;
constexpr unsigned VN_TYPE_TEXT_PAIR  = 54506;
constexpr uint32_t VN_TYPE_NAME_FIRST = 0x10000;
constexpr uint32_t VN_TYPE_NAME_SECOND = 0x100000;

// {item type, first cell}: the sheet's order is its own.
struct VnTypeIcon {
    unsigned type;
    unsigned icon;
};
constexpr VnTypeIcon s_typeIcons[] = { { 0, 0 },   { 27, 2 },  { 2, 4 },   { 15, 6 },  { 5, 8 },   { 26, 10 },
                                       { 32, 12 }, { 35, 14 }, { 36, 16 }, { 12, 20 }, { 22, 22 }, { 40, 18 } };

const VnIconButtonArt s_typeArt = { 152635, 24, 152641, 152636 };
VnIconButtonImages    s_typeImages;

struct VnItemTypeButton {
    FrameId  m_frameId;
    unsigned m_type = ITEM_TYPES;
};

// The type's two names, the second 0 when it has one.
void VnTypeNames (unsigned type, unsigned * first, unsigned * second) {
    switch (type) {
        case 40:
            *first  = 39906;
            *second = 0;
            return;
        case 12:
            *first  = 39659;
            *second = 39661;
            return;
    }
    *first  = GmApiItemTypeTextId(type, VN_TYPE_NAME_FIRST);
    *second = GmApiItemTypeTextId(type, VN_TYPE_NAME_SECOND);
    if (type == 0)
        std::swap(*first, *second);
}

void VnTypeSet (VnItemTypeButton * button, unsigned type) {
    UI_ASSERT_NAMED(type < ITEM_TYPES, "itemType < ITEM_TYPES");
    button->m_type = type;
    unsigned first = 0, second = 0;
    VnTypeNames(type, &first, &second);
    TArray<wchar_t> parts[2];
    unsigned        count = 0;
    for (unsigned name : { first, second }) {
        if (name && name != VN_TEXT_LABEL_NONE)
            TextEncodeParamsToBuffer(&parts[count++], VN_TYPE_TEXT_PART, { { 10, TextEncode(name) } });
    }
    UI_ASSERT_NAMED(count, "codedTip");
    const CodedText tip = count == 2 ? TextEncodeParams(VN_TYPE_TEXT_PAIR, { { 10, parts[0].Ptr() }, { 11, parts[1].Ptr() } })
                                     : parts[0].Ptr();
    FrameSetTooltip(button->m_frameId, 0, UiTipTextProc, tip, (unsigned) ((wcslen(tip) + 1) * sizeof(wchar_t)));
    FrameInvalidate(button->m_frameId);
}

} // namespace

unsigned VnItemTypeIconIndex (unsigned itemType) {
    for (const VnTypeIcon & icon : s_typeIcons) {
        if (icon.type == itemType)
            return icon.icon;
    }
    return ITEM_TYPES;
}

int VnItemTypeButtonProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * button = hdr.param ? (VnItemTypeButton *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            VnIconButtonClassInit(&s_typeImages, s_typeArt);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            VnIconButtonClassShutdown(&s_typeImages);
            break;
        case FRAME_MSG_CREATE:
            UI_ASSERT_NAMED(!button, "!*hdr.param");
            *hdr.param = new VnItemTypeButton{ hdr.frameId };
            VnIconButtonCreate(hdr.frameId);
            break;
        case FRAME_MSG_DESTROY:
            delete button;
            *hdr.param = nullptr;
            break;
        case VN_ITEM_TYPE_BTN_MSG_GET_TYPE:
            UI_ASSERT_NAMED(reply, "itemType");
            *(uint32_t *) reply = button ? button->m_type : ITEM_TYPES;
            return 1;
        case VN_ITEM_TYPE_BTN_MSG_SET_TYPE:
            if (button)
                VnTypeSet(button, (unsigned) FrameMsgValue(msg));
            return 1;
        default: {
            unsigned icon = 0;
            if (button && hdr.msgId == FRAME_MSG_DRAW) {
                icon = VnItemTypeIconIndex(button->m_type);
                UI_ASSERT_NAMED(icon != ITEM_TYPES, "ITEM_TYPE_IMAGE_INDICES != itemTypeImageIndex");
            }
            int result = 0;
            if (VnIconButtonHandle(hdr, msg, reply, s_typeImages, icon, &result))
                return result;
        } break;
    }
    return FrameDefProc(hdr, msg, reply);
}

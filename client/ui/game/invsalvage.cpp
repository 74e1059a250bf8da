// The salvage window: the introduction, the choices, the chance of saving a
// component, and the salvage and cancel buttons. Closing it cancels; a
// request sent disables it until it goes.

#include "client/ui/game/invsalvage.h"

#include "base/rtl/error.h"
#include "client/char/charquest.h"
#include "client/item/itcli.h"
#include "client/item/itemname.h"
#include "client/ui/controls/uictlchardlg.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/invmsg.h"
#include "client/ui/game/invplace.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltextml.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

#include <string>

namespace {

constexpr uint32_t SALVAGE_ART_KITS       = 144535;  // 256 x 64, three of 64 x 64
constexpr uint32_t SALVAGE_CONFIRM_STYLES = 0x254030;
constexpr uint32_t SALVAGE_TEXT_STYLES    = 0x300;
constexpr uint32_t SALVAGE_LIST_STYLES    = 0x18300;
constexpr uint32_t SALVAGE_ENTRY_STYLES   = 0x200;
constexpr unsigned SALVAGE_TEXT_MISSING   = 3;
constexpr unsigned SALVAGE_TEXT_CANCEL    = 24;
constexpr unsigned SALVAGE_TEXT_YES       = 25;
constexpr unsigned SALVAGE_TEXT_NO        = 26;
constexpr unsigned SALVAGE_TEXT_TITLE     = 38526;
constexpr unsigned SALVAGE_TEXT_INTRO_COMPONENTS = 38527;
constexpr unsigned SALVAGE_TEXT_CHANCE    = 38528;
constexpr unsigned SALVAGE_TEXT_ASK_MATERIALS = 44177;
constexpr unsigned SALVAGE_TEXT_INTRO_STACK = 50580;
constexpr unsigned SALVAGE_TEXT_INTRO_PLAIN = 51162;
constexpr unsigned SALVAGE_TEXT_MATERIALS = 52136;
constexpr unsigned SALVAGE_KIT_NO_CHANCE  = 6;
constexpr uint32_t SALVAGE_NO_MATERIALS   = 0x1100;
constexpr unsigned SALVAGE_TITLE_FIRST    = 45;
constexpr unsigned SALVAGE_TITLE_SECOND   = 46;
constexpr unsigned SALVAGE_TITLE_WORD_TIER = 2;
constexpr uint32_t SALVAGE_NAME_ALL       = 255;
constexpr float    SALVAGE_BUTTON_WIDTH   = 100;

HFrameImageList s_toolImageList;

// The rank of the own character's current tier of a title, 0 without points.
unsigned SalvageTitleRank (unsigned title) {
    if (!CharCliGetTitleValue(title))
        return 0;
    const CharCliTitle *     record = CharCliGetTitle(title);
    const CharCliTitleRank * tier   = record ? CharCliGetTitleRank(record->word[SALVAGE_TITLE_WORD_TIER]) : nullptr;
    return tier ? tier->number : 0;
}

// Copied out of the rotating text buffers; the missing text for an item
// that is gone.
std::wstring SalvageName (uint32_t item, unsigned flags) {
    return item && ItemCliValidate(item) ? ItemCliGetName(item, flags, 0) : TextEncode(SALVAGE_TEXT_MISSING);
}

class Salvage : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnDestroy () override;
    void OnCloseQuery (void * reply) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    bool    AnyComponent () const { return m_option[0] || m_option[1] || m_option[2]; }
    bool    OffersMaterials (uint32_t promptedItem) const;
    void    Choose (unsigned code);
    void    SalvageChosen ();
    void    Place (const MathVec2 & size, MathVec2 * occupied);

    uint32_t m_item      = 0;
    uint32_t m_option[3] = {};
    uint32_t m_selection = INV_SALVAGE_MATERIALS;
    uint32_t m_isStack   = 0;
    uint32_t m_toolId    = 0;
};

bool Salvage::OffersMaterials (uint32_t promptedItem) const {
    if (ItemCliGetModelIndex(m_toolId) == SALVAGE_KIT_NO_CHANCE)
        return false;
    return promptedItem && ItemCliValidate(promptedItem) && !(ItemCliGetData(promptedItem).flags & SALVAGE_NO_MATERIALS) &&
           ItemCliGetFormula(promptedItem) != ITEM_FORMULA_NONE;
}

void Salvage::OnCreate (void * msg) {
    const auto * create = *(const InvSalvageCreate **) msg;
    UI_ASSERT_NAMED(create, "createParam");
    m_item   = create->item;
    m_toolId = create->kit;
    UI_ASSERT_NAMED(m_toolId, "m_toolId");
    for (unsigned i = 0; i < 3; ++i)
        m_option[i] = create->option[i] && ItemCliValidate(create->option[i]) ? create->option[i] : 0;
    const bool itemKnown = m_item && ItemCliValidate(m_item);
    m_isStack = itemKnown && ItemCliGetQuantity(m_item) > 1;

    const FrameId cancel = FrameCreate(m_frameId, 0x20000, INV_SALVAGE_CHILD_CANCEL, UiCtlBtnProc, nullptr, nullptr);
    CtlBtnSetText(cancel, TextEncode(SALVAGE_TEXT_CANCEL));
    const FrameId salvage = FrameCreate(m_frameId, 0x20300, INV_SALVAGE_CHILD_SALVAGE, UiCtlBtnProc, nullptr, nullptr);
    CtlBtnSetText(salvage, TextEncode(SALVAGE_TEXT_TITLE));
    // A hero's equipped armour gets no chance text.
    const unsigned equipSlot = itemKnown ? ItemCliGetEquipSlot(m_item) : ITEM_EQUIP_SLOTS;
    if (equipSlot == ITEM_EQUIP_SLOTS || equipSlot <= 1 ||
        (itemKnown && ItemCliGetItemOwnerAgent(m_item) == ItemCliGetOwnInventoryId()))
        FrameCreate(m_frameId, SALVAGE_TEXT_STYLES, INV_SALVAGE_CHILD_CHANCE, CtlTextMlProc, nullptr, nullptr);
    const unsigned introId = m_isStack ? SALVAGE_TEXT_INTRO_STACK
                             : AnyComponent() ? SALVAGE_TEXT_INTRO_COMPONENTS : SALVAGE_TEXT_INTRO_PLAIN;
    const uint32_t    prompted = create->promptedItem;
    const std::wstring name = SalvageName(prompted, SALVAGE_NAME_ALL);
    const FrameId intro = FrameCreate(m_frameId, SALVAGE_TEXT_STYLES, INV_SALVAGE_CHILD_INTRO, CtlTextMlProc, nullptr, nullptr);
    CtlTextMlSetCodedText(intro, TextEncodeParams(introId, { { 10, name.c_str() } }));
    const FrameId list = FrameCreate(m_frameId, SALVAGE_LIST_STYLES, INV_SALVAGE_CHILD_LIST, CtlFrameListSelectProc,
                                     nullptr, nullptr);
    const FrameId kit = FrameCreate(m_frameId, SALVAGE_TEXT_STYLES, INV_SALVAGE_CHILD_KIT, CtlImgProc, nullptr, nullptr);
    MathVec2    texDims = {}, texPos = {};
    HGrMaterial material = FrameImageListGetImage(s_toolImageList, 0, &texDims, &texPos);
    CtlImgSetImage(kit, material, { 32, 32 }, texDims, texPos);
    HandleClose(material);

    bool first = true;
    for (unsigned i = 0; i < 3; ++i) {
        if (!m_option[i])
            continue;
        CtlFrameListAddItem(list, SALVAGE_ENTRY_STYLES, (FrameChildCode) i, SalvageOptionProc,
                            FrameMsgFromValue(m_option[i]));
        if (first)
            m_selection = i;
        first = false;
    }
    if (OffersMaterials(prompted)) {
        const bool stackable = itemKnown && (ItemCliGetData(m_item).flags & ITEM_FLAG_STACKABLE);
        CtlFrameListAddItem(list, SALVAGE_ENTRY_STYLES, INV_SALVAGE_MATERIALS, SalvageOptionProc,
                            FrameMsgFromValue(stackable ? m_item : 0));
    }
    if (CtlFrameListGetItemFrameId(list, (FrameChildCode) m_selection))
        FrameSendMsg(list, CTL_FRAMELIST_MSG_SELECT_ITEM, FrameMsgFromValue(m_selection), nullptr);
    Choose(m_selection);
    FrameRegisterMsg(m_frameId, UI_MSG_ITEM_REMOVED_FROM_BAG);
}

void Salvage::OnDestroy () {
    // A stack keeps its target and kit for the next prompt on it.
    if (!m_isStack) {
        uint32_t clear[2] = { 0, 0 };
        FrameBroadcastMsg(UI_MSG_ITEM_DRAG_STATE, clear, nullptr);
    }
}

void Salvage::OnCloseQuery (void * reply) {
    *(uint32_t *) reply = 1;
    FrameSendMsg(Child(INV_SALVAGE_CHILD_CANCEL), CTL_BTN_MSG_CLICK, nullptr, nullptr);
}

void Salvage::Choose (unsigned code) {
    if (code != INV_SALVAGE_MATERIALS && (code > 2 || !m_option[code]))
        return;
    m_selection = code;
    const FrameId chance = Child(INV_SALVAGE_CHILD_CHANCE);
    FrameShow(Child(INV_SALVAGE_CHILD_KIT), code == INV_SALVAGE_MATERIALS);
    if (chance && code == INV_SALVAGE_MATERIALS) {
        CtlTextMlSetCodedText(chance, TextEncode(SALVAGE_TEXT_MATERIALS));
    }
    else if (chance) {
        const unsigned ranks = SalvageTitleRank(SALVAGE_TITLE_FIRST) + SalvageTitleRank(SALVAGE_TITLE_SECOND);
        const std::wstring name = SalvageName(m_item, 1);
        CtlTextMlSetCodedText(chance, TextEncodeParams(SALVAGE_TEXT_CHANCE, { { 1, InvSalvageChance(ItemCliGetModelIndex(m_toolId), ranks) },
                                                                              { 10, name.c_str() } }));
    }
    FrameInvalidateLayout(m_frameId);
}

void Salvage::SalvageChosen () {
    FrameEnable(m_frameId, false);
    if (m_selection != INV_SALVAGE_MATERIALS) {
        ItemCliRequestSalvageUpgrade(m_selection);
        FrameDestroy(m_frameId);
        return;
    }
    if (AnyComponent()) {
        const FrameId box = FrameCreate(m_frameId, SALVAGE_CONFIRM_STYLES, INV_SALVAGE_CHILD_CONFIRM, UiCharDlgProc,
                                        (void *) TextEncode(SALVAGE_TEXT_ASK_MATERIALS), nullptr);
        FrameSubclass(box, UiCtlDlgProc, 0);
        FrameSendMsg(box, DLG_MSG_SET_BTN6, (void *) TextEncode(SALVAGE_TEXT_YES), nullptr);
        FrameSendMsg(box, DLG_MSG_SET_BTN4, (void *) TextEncode(SALVAGE_TEXT_NO), nullptr);
        return;
    }
    ItemCliRequestSalvageMaterials();
    if (!(m_item && ItemCliValidate(m_item) && ItemCliGetQuantity(m_item) > 1))
        FrameDestroy(m_frameId);
}

void Salvage::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case INV_SALVAGE_CHILD_LIST:
            if (note.notifyId == CTL_FRAMELIST_NOTIFY_SELECT)
                Choose((unsigned) note.value);
            break;
        case INV_SALVAGE_CHILD_SALVAGE:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                SalvageChosen();
            break;
        case INV_SALVAGE_CHILD_CANCEL:
            if (note.notifyId == CTL_NOTIFY_CLICKED) {
                ItemCliRequestCancelSalvage();
                FrameDestroy(m_frameId);
            }
            break;
        case INV_SALVAGE_CHILD_CONFIRM:
            if (note.notifyId == DLG_MSG_NOTIFY_BTN6) {
                ItemCliRequestSalvageMaterials();
                FrameDestroy(m_frameId);
            }
            else if (note.notifyId == DLG_MSG_NOTIFY_BTN4) {
                FrameEnable(m_frameId, true);
            }
            break;
    }
}

void Salvage::Place (const MathVec2 & size, MathVec2 * occupied) {
    if (!occupied && (!size.x || !size.y))
        return;
    const float h = FrameGetTextHeight(m_frameId) * 0.5f;
    InvPlacer   placer(m_frameId, size, occupied);
    placer.Place(INV_SALVAGE_CHILD_INTRO, 0x114);
    placer.Shrink(h, FRAME_EDGE_TOP);
    const MathRect saved = placer.Margins();
    FrameMarginsParams button = { FrameMarginsParams::WIDTH_MAX, SALVAGE_BUTTON_WIDTH, 0 };
    placer.Place(INV_SALVAGE_CHILD_CANCEL, occupied ? 0x118 : 0x89, &button);
    if (!occupied) {
        button = { FrameMarginsParams::WIDTH_MAX, SALVAGE_BUTTON_WIDTH, 0 };
        placer.Place(INV_SALVAGE_CHILD_SALVAGE, 0x109, &button);
    }
    placer.Margins().x0 = saved.x0;
    placer.Margins().x1 = saved.x1;
    placer.Shrink(h, occupied ? FRAME_EDGE_TOP : FRAME_EDGE_BOTTOM);
    FrameMarginsParams chance = { FrameMarginsParams::HEIGHT_MAX, 0, 7 * h };
    if (occupied && Child(INV_SALVAGE_CHILD_CHANCE)) {
        placer.Place(INV_SALVAGE_CHILD_CHANCE, 0x114, &chance);
        placer.Shrink(h, FRAME_EDGE_TOP);
    }
    placer.Place(INV_SALVAGE_CHILD_LIST, 0x130);
    if (occupied)
        return;
    placer.Shrink(h, FRAME_EDGE_TOP);
    if (FrameIsShown(Child(INV_SALVAGE_CHILD_KIT))) {
        placer.Shrink(h, FRAME_EDGE_LEFT);
        placer.Place(INV_SALVAGE_CHILD_KIT, 0x94);
        placer.Shrink(h, FRAME_EDGE_LEFT);
    }
    placer.Place(INV_SALVAGE_CHILD_CHANCE, 0x114, &chance);
}

void Salvage::OnResize (void * msg) {
    Place(((const FrameMsgRectChanged *) msg)->clientSize, nullptr);
}

void Salvage::OnMeasure (void * msg) {
    const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
    MathVec2 occupied = { 0, 0 };
    Place({ measure.availableWidth, measure.availableHeight }, &occupied);
    *measure.answer = occupied;
}

// The kit used up or moved away ends the salvage.
bool Salvage::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    if (hdr.msgId != UI_MSG_ITEM_REMOVED_FROM_BAG)
        return false;
    if (((const uint32_t *) msg)[1] == m_toolId)
        FrameDestroy(m_frameId);
    *result = 1;
    return true;
}

} // namespace

// In integers: a rank sum above 16 would take a computed fraction below 0.
unsigned InvSalvageChance (unsigned kitModel, unsigned ranks) {
    if (kitModel == SALVAGE_KIT_NO_CHANCE || ranks >= 17)
        return 0;
    return 50 - 3 * ranks;
}

int SalvageProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            s_toolImageList = FrameImageListCreateFromArt(17, UI_ART_TEX_OP, UI_ART_LAYER_FLAGS, { 64, 64 }, { 256, 64 },
                                                          UiArtName(SALVAGE_ART_KITS), 3);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleCloseSafe(s_toolImageList);
            s_toolImageList = nullptr;
            break;
    }
    return UiCtlInstanceProc<Salvage>(hdr, msg, reply);
}

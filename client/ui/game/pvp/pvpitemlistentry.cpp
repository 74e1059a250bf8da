// A row of a PvP item or upgrade list: the item's image, its name and its
// description. Code 0 is the current-item row of an item list (the item now
// equipped in the slot) or the no-upgrade row of an upgrade list. Locked
// upgrades and rows of a chapter the account lacks are grey and disabled.

#include "client/ui/game/pvp/pvpitem_local.h"

#include "base/rtl/array.h"
#include "base/rtl/str.h"
#include "client/account/acctcli.h"
#include "client/char/chcliattrib.h"
#include "client/char/chcliquery.h"
#include "client/const/constchar.h"
#include "client/const/constitem.h"
#include "client/const/constmission.h"
#include "client/item/itemname.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uitip.h"
#include "client/ui/game/controls/gmctlitemimage.h"
#include "client/ui/game/gmitem.h"
#include "client/ui/uiapi.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

namespace {

enum : FrameChildCode { ENTRY_IMAGE = 0, ENTRY_NAME = 1, ENTRY_DESCRIPTION = 2 };

constexpr uint32_t ENTRY_NAME_STYLES        = 0x20300;
constexpr uint32_t ENTRY_DESCRIPTION_STYLES = 0x40300;
constexpr uint32_t ENTRY_IMAGE_OWNED        = 2;
constexpr uint32_t ENTRY_IMAGE_LOCKED       = 514;
constexpr unsigned ENTRY_TEXT_NONE          = 410;
constexpr unsigned ENTRY_TEXT_CHAPTER       = 373;
constexpr unsigned ENTRY_NAME_OPTIONS       = 256;
constexpr uint32_t ENTRY_CLICK_SOUND        = 175330;
constexpr unsigned ENTRY_HIGHLIGHT_LAYER    = 0;
constexpr MathVec2 ENTRY_IMAGE_ITEM         = { 52, 64 };
constexpr MathVec2 ENTRY_IMAGE_UPGRADE      = { 26, 32 };

constexpr Argb ENTRY_NAME_COLOR        = 0xFFFFEAB8;
constexpr Argb ENTRY_DESCRIPTION_COLOR = 0xFFF0F0F0;
constexpr Argb ENTRY_UNMET_COLOR       = 0xFFACACAC;
constexpr Argb ENTRY_GREY_NAME         = 0xFFB4B4B4;
constexpr Argb ENTRY_GREY_DESCRIPTION  = 0xFFA0A0A0;

enum : uint32_t { DECODED_NAME = 1, DECODED_DESCRIPTION = 2, DECODED_BOTH = 3 };

// The namers answer in the encoder's buffers, which the next encoding
// reuses: a text kept across other calls is copied first.
void PvpCopyText (CodedText text, TArray<wchar_t> * copy) {
    const unsigned chars = text ? StrLen(text) + 1 : 1;
    copy->SetCount(chars);
    StrCopy(copy->Ptr(), text ? text : L"", chars);
}

class PvpItemListEntry : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnNcDraw (void * msg) override {
        const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
        if (paint.layerMask & (1u << ENTRY_HIGHLIGHT_LAYER))
            UiArtDrawHighlight(m_frameId, paint.frameRect, ENTRY_HIGHLIGHT_LAYER, m_highlight, m_hovered, nullptr);
    }
    void OnMouseDown (void * msg) override {
        const FrameMouseMsg & mouse = *(const FrameMouseMsg *) msg;
        if (mouse.button != 0 || !mouse.value)
            return;
        UiPlaySound(UiArtName(ENTRY_CLICK_SOUND), nullptr);
        FrameNotify(m_frameId, (mouse.modifiers & 1) ? PVP_ENTRY_NOTIFY_CLICK_ALT : PVP_ENTRY_NOTIFY_CLICK, m_code,
                    nullptr);
    }
    void OnMouseHover (void * msg) override {
        m_hovered = FrameMsgValue(msg) != 0;
        FrameInvalidate(m_frameId);
    }
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    void OnTextDecoded (void * msg) override {
        const uint32_t bit = (uint32_t) ((const FrameMsgTextDecoded *) msg)->param;
        if ((m_decoded & DECODED_BOTH) == DECODED_BOTH || !(bit & DECODED_BOTH))
            return;
        m_decoded |= bit;
        if ((m_decoded & DECODED_BOTH) == DECODED_BOTH)
            FrameNotify(m_frameId, PVP_ENTRY_NOTIFY_DECODED, m_code, nullptr);
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    bool    Locked () const { return m_isUnlock && m_code && PvpUnlockIsLocked(m_code); }
    unsigned Chapter () const {
        if (!m_code)
            return 0;
        return m_isUnlock ? ConstItemGetPvpUnlock(m_code).value3 : ConstItemGetPvpItem(m_code).pageValue;
    }
    bool    RequirementUnmet (uint32_t agent) const;
    void    Look ();
    void    SetTexts (Argb nameColor, Argb descriptionColor);
    void    Refresh ();
    void    SetImageItem (uint32_t itemId);
    void    OnItemMsg (unsigned msgId, const uint32_t * payload);

    uint32_t m_unmet     = 0;
    uint32_t m_code      = 0;
    uint32_t m_itemId    = 0;
    uint32_t m_decoded   = 0;
    bool     m_highlight = false;
    bool     m_hovered   = false;
    uint32_t m_equipSlot = ITEM_EQUIP_SLOTS;
    bool     m_isUnlock  = false;
};

void PvpItemListEntry::OnCreate (void * msg) {
    const PvpItemEntryCreate & create = **(const PvpItemEntryCreate **) msg;
    m_code      = create.code;
    m_itemId    = create.itemId;
    m_equipSlot = create.equipSlot;
    m_isUnlock  = create.isUnlock != 0;
    FrameCreate(m_frameId, ENTRY_NAME_STYLES, ENTRY_NAME, CtlTextProc, nullptr, nullptr);
    FrameCreate(m_frameId, ENTRY_DESCRIPTION_STYLES, ENTRY_DESCRIPTION, CtlTextProc, nullptr, nullptr);
    const uint32_t kind = m_isUnlock ? GM_CTL_ITEM_PVP_UNLOCK : m_code ? GM_CTL_ITEM_PVP_ITEM : GM_CTL_ITEM_INVENTORY;
    GmCtlItemImageCreate image = { Locked() ? ENTRY_IMAGE_LOCKED : ENTRY_IMAGE_OWNED, 0, m_code ? m_code : m_itemId,
                                   kind };
    const FrameId imageId = FrameCreate(m_frameId, 0, ENTRY_IMAGE, GmCtlItemImageProc, &image, nullptr);
    FrameSetMouseFlags(imageId, 0, FRAME_MOUSE_DEFAULT);
    m_unmet = m_isUnlock ? 1 : RequirementUnmet(create.agent);
    Look();
    FrameRegisterMsg(m_frameId, UI_MSG_PVP_ITEM_UNLOCKED);
    if (!m_isUnlock)
        for (unsigned msgId : { UI_MSG_ITEM_EQUIPPED, UI_MSG_ITEM_REMOVED_FROM_BAG, UI_MSG_ITEM_UNEQUIPPED })
            FrameRegisterMsg(m_frameId, msgId);
}

// The PvP item's attribute requirement against the agent's rank; an
// attribute the agent lacks counts as rank 0.
bool PvpItemListEntry::RequirementUnmet (uint32_t agent) const {
    unsigned attribute = 0;
    unsigned rank      = 0;
    if (!m_code || !ItemCliGetPvpItemAttribute(m_code, &attribute, &rank) || attribute >= CHAR_ATTRIBS)
        return false;
    const AttribEntry * entry = agent ? CharCliGetAttrib(agent, attribute) : nullptr;
    return !entry || entry->value < (int32_t) rank;
}

void PvpItemListEntry::Look () {
    const unsigned chapter   = Chapter();
    const bool     available = PvpChapterIsAvailable(chapter);
    bool           grey      = false;
    if (m_code && m_isUnlock)
        grey = Locked() || !available;
    else if (m_code)
        grey = chapter && !available;
    FrameEnable(m_frameId, !grey);
    if (grey)
        SetTexts(ENTRY_GREY_NAME, ENTRY_GREY_DESCRIPTION);
    else
        SetTexts(ENTRY_NAME_COLOR, !m_isUnlock && m_code && m_unmet ? ENTRY_UNMET_COLOR : ENTRY_DESCRIPTION_COLOR);
    if (m_code && !available) {
        const CodedText tip = TextEncodeParams(ENTRY_TEXT_CHAPTER,
                                               { { TEXT_PARAM_CODED_FIRST, TextEncode(ConstChapterGetNameTextId(chapter)) } });
        FrameSetTooltip(m_frameId, 0, UiTipTextProc, tip, (unsigned) ((StrLen(tip) + 1) * sizeof(wchar_t)));
    }
    else {
        FrameClearTooltip(m_frameId);
    }
}

void PvpItemListEntry::SetTexts (Argb nameColor, Argb descriptionColor) {
    CodedText name        = nullptr;
    CodedText description = nullptr;
    if (m_code && m_isUnlock)
        AccountCliPvpUnlockGetText(m_code, 0, &name, &description);
    else if (m_code)
        ItemCliGetPvpItemName(m_code, 0, &name, &description);
    else if (m_itemId && ItemCliValidate(m_itemId) && ItemCliIsDetailed(m_itemId))
        ItemCliGetNameText(m_itemId, ENTRY_NAME_OPTIONS, 0, &name, &description);
    if (!name || !*name) {
        name        = TextEncode(ENTRY_TEXT_NONE);
        description = nullptr;
    }
    if (description && !*description)
        description = nullptr;
    TArray<wchar_t> nameCopy;
    TArray<wchar_t> descriptionCopy;
    PvpCopyText(name, &nameCopy);
    PvpCopyText(description, &descriptionCopy);
    m_decoded = description ? 0 : DECODED_DESCRIPTION;
    const FrameId nameText = Child(ENTRY_NAME);
    CtlTextSetCodedText(nameText, nameCopy.Ptr());
    CtlTextSetColor(nameText, nameColor);
    FrameRequestText(m_frameId, nameCopy.Ptr(), DECODED_NAME);
    const FrameId descriptionText = Child(ENTRY_DESCRIPTION);
    CtlTextSetColor(descriptionText, descriptionColor);
    if (description) {
        CtlTextSetCodedText(descriptionText, descriptionCopy.Ptr());
        FrameRequestText(m_frameId, descriptionCopy.Ptr(), DECODED_DESCRIPTION);
    }
    else {
        CtlTextSetText(descriptionText, L"");
    }
    FrameInvalidateLayout(m_frameId);
}

void PvpItemListEntry::Refresh () {
    const uint32_t state = Locked() ? ENTRY_IMAGE_LOCKED : ENTRY_IMAGE_OWNED;
    const FrameId  image = Child(ENTRY_IMAGE);
    FrameSendMsg(image, GM_CTL_ITEM_IMAGE_MSG_SET_FLAGS, FrameMsgFromValue(state), nullptr);
    FrameInvalidate(image);
    if (m_isUnlock)
        return;
    uint32_t agent = 0;
    FrameNotify(m_frameId, PVP_ENTRY_NOTIFY_AGENT, m_code, &agent);
    const uint32_t unmet = RequirementUnmet(agent);
    if (unmet != m_unmet) {
        m_unmet = unmet;
        Look();
    }
}

void PvpItemListEntry::SetImageItem (uint32_t itemId) {
    const GmCtlItemImageItem item = { 0, itemId, GM_CTL_ITEM_INVENTORY };
    FrameSendMsg(Child(ENTRY_IMAGE), GM_CTL_ITEM_IMAGE_MSG_SET_ITEM, (void *) &item, nullptr);
}

// payload: {inventory, item, slot, ...} of the item client's broadcasts.
void PvpItemListEntry::OnItemMsg (unsigned msgId, const uint32_t * payload) {
    if (msgId == UI_MSG_ITEM_EQUIPPED) {
        uint32_t agent = 0;
        FrameNotify(m_frameId, PVP_ENTRY_NOTIFY_AGENT, m_code, &agent);
        if (m_code || payload[2] != m_equipSlot || !agent || payload[0] != GmItemGetAgentInventory(agent))
            return;
        m_itemId = payload[1];
        SetImageItem(m_itemId);
        Look();
    }
    else if (m_itemId && payload[1] == m_itemId) {
        SetImageItem(0);
    }
}

void PvpItemListEntry::OnResize (void * msg) {
    const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
    const float    h    = FrameGetTextHeight(m_frameId) / 2;
    const MathVec2 art  = m_isUnlock ? ENTRY_IMAGE_UPGRADE : ENTRY_IMAGE_ITEM;
    PvpPlaceFromTop(Child(ENTRY_IMAGE), size.y, { 0, h / 2 }, art);
    const float left  = art.x + h;
    const float width = size.x > left ? size.x - left : 0;
    const float nameHeight = FrameMeasure(Child(ENTRY_NAME), { width, size.y }).y;
    PvpPlaceFromTop(Child(ENTRY_NAME), size.y, { left, h / 2 }, { width, nameHeight });
    const float descriptionHeight = FrameMeasure(Child(ENTRY_DESCRIPTION), { width, size.y }).y;
    PvpPlaceFromTop(Child(ENTRY_DESCRIPTION), size.y, { left, h / 2 + nameHeight }, { width, descriptionHeight });
}

void PvpItemListEntry::OnMeasure (void * msg) {
    const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
    const float    h     = FrameGetTextHeight(m_frameId) / 2;
    const MathVec2 art   = m_isUnlock ? ENTRY_IMAGE_UPGRADE : ENTRY_IMAGE_ITEM;
    const float    width = measure.availableWidth > art.x + h ? measure.availableWidth - art.x - h : 0;
    const float    texts = FrameMeasure(Child(ENTRY_NAME), { width, 1e6f }).y +
                        FrameMeasure(Child(ENTRY_DESCRIPTION), { width, 1e6f }).y;
    *measure.answer = { measure.availableWidth, (texts > art.y ? texts : art.y) + h };
}

bool PvpItemListEntry::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    switch (hdr.msgId) {
        case PVP_ENTRY_MSG_GET_CODE:
            *(uint32_t *) reply = m_code;
            break;
        case PVP_ENTRY_MSG_HIGHLIGHT:
            if (Locked())
                break;
            m_highlight = FrameMsgValue(msg) != 0;
            FrameInvalidate(m_frameId);
            break;
        case PVP_ENTRY_MSG_REFRESH:
            Refresh();
            break;
        case PVP_ENTRY_MSG_GET_STATE:
            *(PvpItemEntryState *) reply = { m_code, m_isUnlock ? 0 : m_unmet, Locked(), m_isUnlock, m_highlight };
            break;
        case UI_MSG_PVP_ITEM_UNLOCKED:
            Look();
            Refresh();
            return false;
        case UI_MSG_ITEM_EQUIPPED:
        case UI_MSG_ITEM_REMOVED_FROM_BAG:
        case UI_MSG_ITEM_UNEQUIPPED:
            OnItemMsg(hdr.msgId, (const uint32_t *) msg);
            return false;
        default:
            return false;
    }
    *result = 1;
    return true;
}

} // namespace

int PvpItemListEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PvpItemListEntry>(hdr, msg, reply);
}

// The hero list of the unlock-hero page: the offered heroes, each with its
// price or its unlocked mark, and the preview of the selected one under
// them while the list has room for it.

#include "client/ui/game/vendor/vnhero.h"

#include "client/char/charquest.h"
#include "client/char/chcliui.h"
#include "client/const/constchar.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctlselection.h"
#include "client/ui/game/vendor/vnprofessionbutton.h"
#include "client/ui/game/vendor/vnunlock.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlinstance.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

namespace {

constexpr uint32_t VN_HERO_VIEW_STYLES    = 0x20100;
constexpr uint32_t VN_HERO_PAGE_STYLES    = CTL_FRAMELIST_STYLE_SELECT_NEXT | CTL_FRAMELIST_STYLE_AUTO_SELECT;
constexpr uint32_t VN_HERO_NAME_STYLES    = 0x20300;
constexpr uint32_t VN_HERO_STATUS_STYLES  = 0x80300;
constexpr uint32_t VN_HERO_TEXT_EFFECT    = 64;
constexpr unsigned VN_HERO_TEXT_NAME      = 56262;
constexpr unsigned VN_HERO_TEXT_UNLOCKED  = 1076;
constexpr unsigned VN_HERO_TEXT_PRICE     = 4;
constexpr Argb     VN_HERO_COLOR_NORMAL   = 0xFFF0F0F0;
constexpr Argb     VN_HERO_COLOR_SELECTED = 0xFFFFEAB8;
constexpr Argb     VN_HERO_COLOR_GREY     = 0xFFA0A0A0;
constexpr Argb     VN_HERO_COLOR_WARN     = 0xFFFC423B;

// The entry's own messages; 70 and 71 are the frame list's.
enum : unsigned {
    VN_HERO_ENTRY_MSG_GET_DEF      = FRAME_MSG_EX + 2,  // reply: VnHeroDef
    VN_HERO_ENTRY_MSG_SET_UNLOCKED = FRAME_MSG_EX + 3,
};

// A double click also asks for the hero; the press before it selects.
constexpr unsigned VN_HERO_ENTRY_NOTIFY_TAKE = FRAME_NOTIFY_EX + 2;

// ---- The entry --------------------------------------------------------------------

class VnUnlockHeroEntry : public CtlInstance::CBase {
public:
    void Create (const FrameMsgHdr & hdr, void * msg);
    void BuildLayout (Ui::CLayout * layout);
    void Handle (const FrameMsgHdr & hdr, void * msg, void * reply);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    bool    Unlocked () const { return (m_def.flags & VN_HERO_OFFER_UNLOCKED) != 0; }
    void    Recolor ();

    VnHeroDef m_def = {};
};

void VnUnlockHeroEntry::Create (const FrameMsgHdr & hdr, void * msg) {
    const uint32_t * offer = *(const uint32_t * const *) msg;
    m_def = { { offer[VN_HERO_OFFER_WORD_HERO], offer[VN_HERO_OFFER_WORD_PROFESSION],
                offer[VN_HERO_OFFER_WORD_FIRST_MODEL], offer[VN_HERO_OFFER_WORD_SECOND_MODEL] },
              ConstHeroGetClientData(offer[VN_HERO_OFFER_WORD_HERO])->value,
              offer[VN_HERO_OFFER_WORD_FLAGS] };
    const FrameId name   = FrameCreate(hdr.frameId, VN_HERO_NAME_STYLES, VN_HERO_ENTRY_CHILD_NAME, UiCtlTextProc,
                                       nullptr, nullptr);
    const FrameId status = FrameCreate(hdr.frameId, VN_HERO_STATUS_STYLES, VN_HERO_ENTRY_CHILD_STATUS, UiCtlTextProc,
                                       nullptr, nullptr);
    for (FrameId text : { name, status })
        FrameSendMsg(text, CTLTEXT_MSG_SET_EFFECT, FrameMsgFromValue(VN_HERO_TEXT_EFFECT), nullptr);
    FrameSetLayer(FrameCreate(hdr.frameId, 0, VN_HERO_ENTRY_CHILD_HIGHLIGHT, GmCtlSelectionProc, nullptr, nullptr), -1);
    const ConstHeroClientData & hero = *ConstHeroGetClientData(m_def.record.heroId);
    CtlTextSetCodedText(name, TextEncodeParams(VN_HERO_TEXT_NAME, { { 10, TextEncode(hero.nameTextId) },
                                                                   { 11, VnProfessionName(m_def.record.profession) } }));
    CtlTextSetColor(name, VN_HERO_COLOR_NORMAL);
    CtlTextSetCodedText(status, Unlocked() ? TextEncode(VN_HERO_TEXT_UNLOCKED)
                                           : TextEncodeParams(VN_HERO_TEXT_PRICE, { { 1, m_def.price } }));
    Recolor();
    FrameRegisterMsg(hdr.frameId, UI_MSG_CHAR_POINTS_CHANGED);
}

void VnUnlockHeroEntry::BuildLayout (Ui::CLayout * layout) {
    layout->BeginColumn(Ui::CLayout::H_FILL, Ui::CLayout::V_FILL, true)->SetMargins({ 0, 1, 0, 1 });
    layout->AddChild(VN_HERO_ENTRY_CHILD_HIGHLIGHT, Ui::CLayout::H_FILL, Ui::CLayout::V_FILL, false);
    layout->BeginRow(Ui::CLayout::H_FILL, Ui::CLayout::V_FILL, true)->SetMargins({ 4, 2, 4, 2 });
    layout->AddChild(VN_HERO_ENTRY_CHILD_STATUS, Ui::CLayout::H_RIGHT, Ui::CLayout::V_CENTER, true);
    layout->AddMargin(4, Ui::CLayout::H_RIGHT, Ui::CLayout::V_CENTER);
    layout->AddChild(VN_HERO_ENTRY_CHILD_NAME, Ui::CLayout::H_FILL, Ui::CLayout::V_CENTER, true);
    layout->End();
    layout->End();
}

void VnUnlockHeroEntry::Recolor () {
    const bool short_ = CharCliGetStat(VN_STAT_REWARD_POINTS) < m_def.price;
    CtlTextSetColor(Child(VN_HERO_ENTRY_CHILD_STATUS),
                    Unlocked() ? VN_HERO_COLOR_GREY : short_ ? VN_HERO_COLOR_WARN : VN_HERO_COLOR_NORMAL);
}

void VnUnlockHeroEntry::Handle (const FrameMsgHdr & hdr, void * msg, void * reply) {
    const FrameId highlight = Child(VN_HERO_ENTRY_CHILD_HIGHLIGHT);
    switch (hdr.msgId) {
        case CTL_FRAMELIST_ITEM_MSG_DESELECTED:
        case CTL_FRAMELIST_ITEM_MSG_SELECTED: {
            const bool selected = hdr.msgId == CTL_FRAMELIST_ITEM_MSG_SELECTED;
            FrameSendMsg(highlight, GM_CTL_SELECTION_MSG_SET_SELECTED, FrameMsgFromValue(selected), nullptr);
            CtlTextSetColor(Child(VN_HERO_ENTRY_CHILD_NAME), selected ? VN_HERO_COLOR_SELECTED : VN_HERO_COLOR_NORMAL);
        } break;
        case VN_HERO_ENTRY_MSG_GET_DEF:
            UI_ASSERT_NAMED(reply, "heroDef");
            *(VnHeroDef *) reply = m_def;
            break;
        case VN_HERO_ENTRY_MSG_SET_UNLOCKED:
            m_def.flags |= VN_HERO_OFFER_UNLOCKED;
            CtlTextSetCodedText(Child(VN_HERO_ENTRY_CHILD_STATUS), TextEncode(VN_HERO_TEXT_UNLOCKED));
            Recolor();
            break;
        case UI_MSG_CHAR_POINTS_CHANGED:
            if (FrameMsgValue(msg) == VN_STAT_REWARD_POINTS)
                Recolor();
            break;
        case FRAME_MSG_MOUSE_HOVER:
            FrameSendMsg(highlight, GM_CTL_SELECTION_MSG_SET_HOVERED, msg, nullptr);
            break;
        case FRAME_MSG_MOUSE_DOWN: {
            const FrameMouseMsg & mouse = *(const FrameMouseMsg *) msg;
            if (mouse.button != 0 || !mouse.value)
                break;
            FrameNotify(m_frameId, CTL_FRAMELIST_ITEM_NOTIFY_SELECT, 0, nullptr);
            if (mouse.doubleClick & 1)
                FrameNotify(m_frameId, VN_HERO_ENTRY_NOTIFY_TAKE, 0, nullptr);
        } break;
    }
}

int VnUnlockHeroEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_MEASURE) {
        const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
        *measure.answer = { measure.availableWidth, 2 * FrameGetTextHeight(hdr.frameId) + 6 };
        return 1;
    }
    return CtlInstance::Proc<VnUnlockHeroEntry>(hdr, msg, reply);
}

// ---- The list -----------------------------------------------------------------------

class VnUnlockHeroList : public CtlInstance::CBase {
public:
    void Create (const FrameMsgHdr & hdr, void * msg);
    void Handle (const FrameMsgHdr & hdr, void * msg, void * reply);
    void LayOut (const MathVec2 & size);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId Entries () const { return CtlViewGetPage(Child(VN_HERO_LIST_CHILD_VIEW)); }
    FrameId Entry (uint32_t heroId) const { return CtlFrameListGetItemFrameId(Entries(), (FrameChildCode) heroId); }
    void    Selected (uint32_t heroId);
};

void VnUnlockHeroList::Create (const FrameMsgHdr & hdr, void *) {
    FrameCreate(hdr.frameId, 0x100, VN_HERO_LIST_CHILD_PREVIEW, VnHeroPreviewProc, nullptr, nullptr);
    const FrameId view = FrameCreate(hdr.frameId, VN_HERO_VIEW_STYLES, VN_HERO_LIST_CHILD_VIEW, UiCtlViewProc, nullptr,
                                     nullptr);
    CtlViewSetPage(view, VN_HERO_PAGE_STYLES, CtlFrameListSelectProc, nullptr);
    FrameSubclass(view, UiCtlPanelProc, UI_CTL_PANEL_CLASS_INSET);
}

void VnUnlockHeroList::Selected (uint32_t heroId) {
    const FrameId preview = Child(VN_HERO_LIST_CHILD_PREVIEW);
    if (const FrameId entry = heroId ? Entry(heroId) : 0) {
        VnHeroDef def = {};
        FrameSendMsg(entry, VN_HERO_ENTRY_MSG_GET_DEF, nullptr, &def);
        FrameSendMsg(preview, VN_HERO_PREVIEW_MSG_SET, &def.record, nullptr);
    } else {
        FrameSendMsg(preview, VN_HERO_PREVIEW_MSG_CLEAR, nullptr, nullptr);
    }
    FrameNotify(m_frameId, VN_HERO_LIST_NOTIFY_SELECTED, heroId, nullptr);
}

// The preview along the bottom when it takes at most half the height, the
// entries above it.
void VnUnlockHeroList::LayOut (const MathVec2 & size) {
    const FrameId preview = Child(VN_HERO_LIST_CHILD_PREVIEW);
    const float   height  = FrameMeasure(preview, { size.x, 0 }).y;
    const bool    fits    = height <= size.y / 2;
    const float   used    = fits ? height : 0;
    FrameShow(preview, fits);
    FrameSetRect(preview, { 0, 0 }, { size.x, used });
    FrameSetRect(Child(VN_HERO_LIST_CHILD_VIEW), { 0, used }, { size.x, size.y - used });
}

void VnUnlockHeroList::Handle (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case VN_HERO_LIST_MSG_ADD: {
            const uint32_t * offer = (const uint32_t *) msg;
            CtlFrameListAddItem(Entries(), 0, (FrameChildCode) offer[VN_HERO_OFFER_WORD_HERO], VnUnlockHeroEntryProc,
                                (void *) offer);
        } break;
        case VN_HERO_LIST_MSG_GET_DEF: {
            VnHeroDef def = {};
            if (const FrameId entry = Entry((uint32_t) FrameMsgValue(msg)))
                FrameSendMsg(entry, VN_HERO_ENTRY_MSG_GET_DEF, nullptr, &def);
            *(VnHeroDef *) reply = def;
        } break;
        case VN_HERO_LIST_MSG_SET_UNLOCKED:
            if (const FrameId entry = Entry((uint32_t) FrameMsgValue(msg)))
                FrameSendMsg(entry, VN_HERO_ENTRY_MSG_SET_UNLOCKED, nullptr, nullptr);
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
            if (note.childCode != VN_HERO_LIST_CHILD_VIEW)
                break;
            if (note.notifyId == CTL_FRAMELIST_NOTIFY_SELECT)
                Selected((uint32_t) note.value);
            else if (note.notifyId == CTL_FRAMELIST_NOTIFY_DESELECT)
                Selected(0);
            else if (note.notifyId == CTL_FRAMELIST_NOTIFY_ITEM &&
                     ((const FrameNotifyMsg *) note.value)->notifyId == VN_HERO_ENTRY_NOTIFY_TAKE)
                FrameNotify(m_frameId, VN_HERO_LIST_NOTIFY_TAKE, 0, nullptr);
        } break;
    }
}

} // namespace

int VnUnlockHeroListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    // Laid out by hand: the engine template only applies its layout builder.
    if (hdr.msgId == FRAME_MSG_RECT_CHANGED && hdr.param && *hdr.param)
        CtlInstance::Ptr<VnUnlockHeroList>(hdr)->LayOut(((const FrameMsgRectChanged *) msg)->clientSize);
    return CtlInstance::Proc<VnUnlockHeroList>(hdr, msg, reply);
}

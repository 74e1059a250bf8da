// The unlock-hero page: the offered heroes, the points the character has,
// the selected hero's price or unlocked mark, and Unlock. The set of
// unlocked heroes only grows while the page lives.

#include "client/ui/game/vendor/vnhero.h"

#include "base/rtl/array.h"
#include "base/rtl/log.h"
#include "client/char/charquest.h"
#include "client/char/chclireq.h"
#include "client/char/chcliui.h"
#include "client/const/constchar.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/vendor/vnframe.h"
#include "client/ui/game/vendor/vnlocal.h"
#include "client/ui/game/vendor/vnunlock.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frtext.h"

#include <algorithm>

namespace {

constexpr uint32_t VN_UHERO_CHOICE        = 0x0E000000;
constexpr uint32_t VN_UHERO_BTN_STYLES    = CTL_BTN_STYLE_NO_CHECK_ELEMENT | 0x100;
constexpr unsigned VN_UHERO_TEXT_DESC     = 54517;
constexpr unsigned VN_UHERO_TEXT_POINTS   = 1070;
constexpr unsigned VN_UHERO_TEXT_UNLOCK   = 35046;
constexpr unsigned VN_UHERO_TEXT_EXIT     = 967;
constexpr unsigned VN_UHERO_TEXT_UNLOCKED = 54559;
constexpr unsigned VN_UHERO_TEXT_PRICE    = 54516;
constexpr Argb     VN_UHERO_COLOR_POINTS  = 0xFFFFEAB8;
constexpr Argb     VN_UHERO_COLOR_NORMAL  = 0xFFF0F0F0;
constexpr Argb     VN_UHERO_COLOR_GREY    = 0xFFA0A0A0;
constexpr Argb     VN_UHERO_COLOR_WARN    = 0xFFFC423B;
constexpr float    VN_UHERO_BUTTON_WIDTH  = 100;

class VnUnlockHero : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId   Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    VnHeroDef Selected () const;
    bool      IsUnlocked (uint32_t heroId) const { return m_unlocked.BitTest(heroId); }
    void      UpdatePoints ();
    void      UpdateStatus ();
    void      UpdateUnlock ();
    void      Unlock ();
    void      OnOffers (const UiMsgUnlockHeroResult & offers);

    uint32_t m_pendingHero = 0;
    uint32_t m_selection   = 0;
    BitArray m_unlocked{ 64 };
};

void VnUnlockHero::OnCreate (void *) {
    CtlTextMlSetCodedText(FrameCreate(m_frameId, 0x100, VN_UHERO_CHILD_DESC, CtlTextMlProc, nullptr, nullptr),
                          TextEncode(VN_UHERO_TEXT_DESC));
    CtlTextSetColor(FrameCreate(m_frameId, 0, VN_UHERO_CHILD_POINTS, UiCtlTextProc, nullptr, nullptr),
                    VN_UHERO_COLOR_POINTS);
    FrameSetLayer(FrameCreate(m_frameId, 0, VN_UHERO_CHILD_STATUS, UiCtlTextProc, nullptr, nullptr), 1);
    CtlBtnSetText(FrameCreate(m_frameId, VN_UHERO_BTN_STYLES, VN_UHERO_CHILD_UNLOCK, UiCtlBtnProc, nullptr, nullptr),
                  TextEncode(VN_UHERO_TEXT_UNLOCK));
    CtlBtnSetText(FrameCreate(m_frameId, VN_UHERO_BTN_STYLES, VN_UHERO_CHILD_EXIT, UiCtlBtnProc, nullptr, nullptr),
                  TextEncode(VN_UHERO_TEXT_EXIT));
    FrameCreate(m_frameId, 0, VN_UHERO_CHILD_LIST, VnUnlockHeroListProc, nullptr, nullptr);
    UpdatePoints();
    UpdateStatus();
    UpdateUnlock();
    for (unsigned msgId : { (unsigned) UI_MSG_CHAR_POINTS_CHANGED, (unsigned) UI_MSG_MERCHANT_RESULT,
                            (unsigned) UI_MSG_UNLOCK_HERO_RESULT, (unsigned) UI_MSG_MERCHANT_DONE })
        FrameRegisterMsg(m_frameId, msgId);
}

VnHeroDef VnUnlockHero::Selected () const {
    VnHeroDef def = {};
    if (m_selection)
        FrameSendMsg(Child(VN_UHERO_CHILD_LIST), VN_HERO_LIST_MSG_GET_DEF, FrameMsgFromValue(m_selection), &def);
    return def;
}

void VnUnlockHero::UpdatePoints () {
    CtlTextSetCodedText(Child(VN_UHERO_CHILD_POINTS),
                        TextEncodeParams(VN_UHERO_TEXT_POINTS, { { 1, CharCliGetStat(VN_STAT_REWARD_POINTS) } }));
}

void VnUnlockHero::UpdateStatus () {
    const FrameId status = Child(VN_UHERO_CHILD_STATUS);
    FrameShow(status, m_selection != 0);
    if (!m_selection)
        return;
    const VnHeroDef def = Selected();
    if (IsUnlocked(m_selection)) {
        const ConstHeroClientData & hero = *ConstHeroGetClientData(m_selection);
        CtlTextSetCodedText(status, TextEncodeParams(VN_UHERO_TEXT_UNLOCKED, { { 10, TextEncode(hero.nameTextId) } }));
        CtlTextSetColor(status, VN_UHERO_COLOR_GREY);
        return;
    }
    CtlTextSetCodedText(status, TextEncodeParams(VN_UHERO_TEXT_PRICE, { { 1, def.price } }));
    CtlTextSetColor(status, CharCliGetStat(VN_STAT_REWARD_POINTS) < def.price ? VN_UHERO_COLOR_WARN
                                                                               : VN_UHERO_COLOR_NORMAL);
}

void VnUnlockHero::UpdateUnlock () {
    const bool enabled = m_selection && !m_pendingHero && !IsUnlocked(m_selection) &&
                         CharCliGetStat(VN_STAT_REWARD_POINTS) >= Selected().price;
    FrameEnable(Child(VN_UHERO_CHILD_UNLOCK), enabled);
}

void VnUnlockHero::Unlock () {
    UI_ASSERT_NAMED(!m_pendingHero, "!m_pendingHero");
    UI_ASSERT_NAMED(m_selection, "m_selection");
    if (CharCliSendDialogChoice(VN_UHERO_CHOICE | m_selection))
        m_pendingHero = m_selection;
    UpdateUnlock();
}

void VnUnlockHero::OnOffers (const UiMsgUnlockHeroResult & offers) {
    const FrameId list = Child(VN_UHERO_CHILD_LIST);
    for (unsigned i = 0; i < offers.count; ++i) {
        const uint32_t * offer = offers.records[i];
        const uint32_t   hero  = offer[VN_HERO_OFFER_WORD_HERO];
        if (hero >= VN_HEROES) {
            LogPrintf(LOG_ERROR, "Unlock-hero offer: hero %u outside the table, dropped\n", hero);
            continue;
        }
        if (offer[VN_HERO_OFFER_WORD_FLAGS] & VN_HERO_OFFER_UNLOCKED)
            BitArraySetBit(&m_unlocked, hero);
        FrameSendMsg(list, VN_HERO_LIST_MSG_ADD, (void *) offer, nullptr);
    }
}

void VnUnlockHero::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case VN_UHERO_CHILD_LIST:
            if (note.notifyId == VN_HERO_LIST_NOTIFY_SELECTED) {
                m_selection = (uint32_t) note.value;
                UpdateStatus();
                UpdateUnlock();
            } else if (note.notifyId == VN_HERO_LIST_NOTIFY_TAKE) {
                FrameSendMsg(Child(VN_UHERO_CHILD_UNLOCK), CTL_BTN_MSG_CLICK, nullptr, nullptr);
            }
            break;
        case VN_UHERO_CHILD_UNLOCK:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                Unlock();
            break;
        case VN_UHERO_CHILD_EXIT:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                FrameNotify(m_frameId, VN_PAGE_NOTIFY_CLOSE, 0, nullptr);
            break;
    }
}

// The description, the points at the right, the buttons at the bottom right
// with the status line above them; the list in the rest.
void VnUnlockHero::OnResize (void * msg) {
    const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
    const float    g    = FrameGetTextHeight(m_frameId);
    MathRect       rect = { 0, 0, size.x, size.y };
    FramePlaceInMargins(Child(VN_UHERO_CHILD_DESC), FRAME_PLACE_TOP | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H,
                        &rect, nullptr);
    FrameMarginsShrink(g, FRAME_EDGE_TOP, &rect);
    FramePlaceInMargins(Child(VN_UHERO_CHILD_POINTS), FRAME_PLACE_TOP | FRAME_PLACE_RIGHT | FRAME_PLACE_CONSUME_H,
                        &rect, nullptr);
    FrameMarginsShrink(g, FRAME_EDGE_TOP, &rect);
    float    buttonHeight = 0;
    MathRect buttons      = rect;
    for (FrameChildCode code : { VN_UHERO_CHILD_EXIT, VN_UHERO_CHILD_UNLOCK }) {
        FrameMarginsParams wide = { FrameMarginsParams::WIDTH_MAX, VN_UHERO_BUTTON_WIDTH, 0, 0, 0, 0, 0 };
        FramePlaceInMargins(Child(code), FRAME_PLACE_BOTTOM | FRAME_PLACE_RIGHT | FRAME_PLACE_CONSUME_W, &buttons,
                            &wide);
        buttonHeight = std::max(buttonHeight, wide.outHeight);
    }
    FrameMarginsShrink(buttonHeight + g / 2, FRAME_EDGE_BOTTOM, &rect);
    FramePlaceInMargins(Child(VN_UHERO_CHILD_STATUS), FRAME_PLACE_BOTTOM | FRAME_PLACE_RIGHT | FRAME_PLACE_CONSUME_H,
                        &rect, nullptr);
    FrameMarginsShrink(g, FRAME_EDGE_BOTTOM, &rect);
    FramePlaceInMargins(Child(VN_UHERO_CHILD_LIST), FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V, &rect, nullptr);
}

bool VnUnlockHero::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int *) {
    switch (hdr.msgId) {
        case UI_MSG_CHAR_POINTS_CHANGED:
            if (FrameMsgValue(msg) == VN_STAT_REWARD_POINTS) {
                UpdatePoints();
                UpdateStatus();
                UpdateUnlock();
            }
            break;
        case UI_MSG_UNLOCK_HERO_RESULT:
            OnOffers(*(const UiMsgUnlockHeroResult *) msg);
            break;
        case UI_MSG_MERCHANT_RESULT: {
            const UiMsgMerchantResult & result = *(const UiMsgMerchantResult *) msg;
            if (result.a != CHAR_TRANSACTION_UNLOCK_HERO || !m_pendingHero)
                break;
            m_pendingHero = 0;
            UpdateUnlock();
            VnPageShowResult(m_frameId, VN_UHERO_CHILD_MSG_BOX, result.a, result.b);
        } break;
        case UI_MSG_MERCHANT_DONE:
            if (((const UiMsgCharWord *) msg)->value != CHAR_TRANSACTION_UNLOCK_HERO || !m_pendingHero)
                break;
            BitArraySetBit(&m_unlocked, m_pendingHero);
            FrameSendMsg(Child(VN_UHERO_CHILD_LIST), VN_HERO_LIST_MSG_SET_UNLOCKED, FrameMsgFromValue(m_pendingHero),
                         nullptr);
            m_pendingHero = 0;
            UpdateStatus();
            UpdateUnlock();
            break;
    }
    return false;
}

} // namespace

int VnUnlockHeroProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<VnUnlockHero>(hdr, msg, reply);
}

// The reward-points line.

#include "client/ui/game/vendor/vnunlock.h"
#include "client/ui/game/vendor/vnlocal.h"

#include "client/char/charquest.h"
#include "client/char/chcliui.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctlinstance.h"
#include "engine/controls/ctltext.h"
#include "engine/text/text.h"

namespace {

constexpr uint32_t VN_REWARD_TEXT_STYLES = 0x380;
constexpr Argb     VN_COLOR_NORMAL       = 0xFFFFEAB8;
constexpr Argb     VN_COLOR_WARN         = 0xFFFC423B;

struct VnKindTexts {
    unsigned free;  // paid with a free account unlock
    unsigned points;
};

const VnKindTexts s_itemTexts  = { 1074, 1075 };
const VnKindTexts s_skillTexts = { 1080, 1081 };

// The account unlock type that pays for the kind now; NONE when the points do.
unsigned VnFreeUnlock (uint32_t kind) {
    const unsigned type = VnUnlockKindAccountType(kind);
    return type < UI_ACCOUNT_UNLOCK_TYPES && UiAccountUnlockGetAvailableCount(type) ? type : UI_ACCOUNT_UNLOCK_NONE;
}

class VnRewardPoints : public CtlInstance::CBase {
public:
    void Create (const FrameMsgHdr & hdr, void * msg);
    void BuildLayout (Ui::CLayout * layout);
    void Handle (const FrameMsgHdr & hdr, void * msg, void * reply);

private:
    bool ShowsPoints () const { return FrameTestStyles(m_frameId, REWARD_POINTS_STYLE_SHOW_POINTS_AVAIL) != 0; }
    bool CanPay () const;
    void Refresh ();
    void Recolor ();

    uint32_t m_value = 0;
    uint32_t m_kind  = VN_UNLOCK_KIND_NONE;
};

void VnRewardPoints::Create (const FrameMsgHdr & hdr, void *) {
    FrameCreate(hdr.frameId, VN_REWARD_TEXT_STYLES, VN_REWARD_POINTS_CHILD_TEXT, UiCtlTextProc, nullptr, nullptr);
    FrameRegisterMsg(hdr.frameId, UI_MSG_CHAR_POINTS_CHANGED);
    if (ShowsPoints())
        m_value = CharCliGetStat(VN_STAT_REWARD_POINTS);
    Refresh();
    Recolor();
}

void VnRewardPoints::BuildLayout (Ui::CLayout * layout) {
    layout->BeginColumn(Ui::CLayout::H_FILL, Ui::CLayout::V_FILL, true);
    layout->AddChild(VN_REWARD_POINTS_CHILD_TEXT, Ui::CLayout::H_FILL, Ui::CLayout::V_CENTER, true);
    layout->End();
}

bool VnRewardPoints::CanPay () const {
    if (m_kind == VN_UNLOCK_KIND_NONE)
        return false;
    return VnFreeUnlock(m_kind) != UI_ACCOUNT_UNLOCK_NONE || CharCliGetStat(VN_STAT_REWARD_POINTS) >= m_value;
}

void VnRewardPoints::Refresh () {
    CodedText text;
    if (ShowsPoints()) {
        text = TextEncodeParams(1070, { { 1, m_value } });
    } else if (m_kind >= VN_UNLOCK_KIND_NONE) {
        text = TextEncode(VN_TEXT_MISSING);
    } else {
        const VnKindTexts & texts = m_kind <= VN_UNLOCK_KIND_ITEM_1 ? s_itemTexts : s_skillTexts;
        const unsigned      free  = VnFreeUnlock(m_kind);
        if (free != UI_ACCOUNT_UNLOCK_NONE) {
            const unsigned label = UiAccountUnlockGetLabelTextId(free);
            UI_ASSERT_NAMED(label != VN_TEXT_LABEL_NONE, "TEXTSTRS != accountUnlockTextStr");
            text = TextEncodeParams(texts.free, { { 1, 1 }, { 10, TextEncode(label) } });
        } else {
            text = TextEncodeParams(texts.points, { { 1, m_value } });
        }
    }
    CtlTextSetCodedText(FrameGetChild(m_frameId, VN_REWARD_POINTS_CHILD_TEXT), text);
}

void VnRewardPoints::Recolor () {
    if (!FrameTestStyles(m_frameId, REWARD_POINTS_STYLE_WARN))
        return;
    const bool warn = ShowsPoints() ? m_value == 0 : !CanPay();
    CtlTextSetColor(FrameGetChild(m_frameId, VN_REWARD_POINTS_CHILD_TEXT), warn ? VN_COLOR_WARN : VN_COLOR_NORMAL);
}

void VnRewardPoints::Handle (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId >= VN_REWARD_POINTS_MSG_CAN_PAY && hdr.msgId <= VN_REWARD_POINTS_MSG_SET_KIND)
        UI_ASSERT_NAMED(!ShowsPoints(), "!FrameTestStyles(m_frameId, REWARD_POINTS_STYLE_SHOW_POINTS_AVAIL)");
    switch (hdr.msgId) {
        case VN_REWARD_POINTS_MSG_CAN_PAY:
            *(int *) reply = CanPay();
            break;
        case VN_REWARD_POINTS_MSG_SET_COST:
        case VN_REWARD_POINTS_MSG_SET_KIND: {
            uint32_t & field = hdr.msgId == VN_REWARD_POINTS_MSG_SET_COST ? m_value : m_kind;
            if (field != (uint32_t) FrameMsgValue(msg)) {
                field = (uint32_t) FrameMsgValue(msg);
                Refresh();
            }
            Recolor();
        } break;
        case UI_MSG_CHAR_POINTS_CHANGED:
            if (ShowsPoints() && FrameMsgValue(msg) == VN_STAT_REWARD_POINTS) {
                m_value = CharCliGetStat(VN_STAT_REWARD_POINTS);
                Refresh();
            }
            Recolor();
            break;
    }
}

} // namespace

unsigned VnUnlockKindAccountType (uint32_t kind) {
    switch (kind) {
        case VN_UNLOCK_KIND_ITEM_0:
            return UiAccountUnlockGetAvailableCount(UI_ACCOUNT_UNLOCK_0) ? UI_ACCOUNT_UNLOCK_0 : UI_ACCOUNT_UNLOCK_1;
        case VN_UNLOCK_KIND_ITEM_1:
            return UiAccountUnlockGetAvailableCount(UI_ACCOUNT_UNLOCK_2) ? UI_ACCOUNT_UNLOCK_2 : UI_ACCOUNT_UNLOCK_1;
        case VN_UNLOCK_KIND_SKILL_0:
            return UI_ACCOUNT_UNLOCK_3;
        case VN_UNLOCK_KIND_SKILL_1:
            return UI_ACCOUNT_UNLOCK_4;
        default:
            return UI_ACCOUNT_UNLOCK_NONE;
    }
}

int VnRewardPointsProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return CtlInstance::Proc<VnRewardPoints>(hdr, msg, reply);
}

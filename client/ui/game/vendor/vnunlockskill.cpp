// The unlock-skill page: a profession's skills, those the account has and
// those it can unlock, priced for reward points or a free account unlock.
// Lists show a skill's display version; requests carry its other one.

#include "client/ui/game/vendor/vnskill.h"

#include "client/account/acctcli.h"
#include "client/char/charcli.h"
#include "client/char/chclireq.h"
#include "client/char/chcliui.h"
#include "client/const/constskill.h"
#include "client/mission/mscli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctlsklist.h"
#include "client/ui/game/vendor/vnframe.h"
#include "client/ui/game/vendor/vnlocal.h"
#include "client/ui/game/vendor/vnprofessionbutton.h"
#include "client/ui/game/vendor/vnunlock.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltextml.h"

namespace {

constexpr uint32_t VN_USKILL_CHOICE          = 0x10000000;
constexpr uint32_t VN_USKILL_SUMMARY_STYLES  = ACCOUNT_FEATURES_SUMMARY_STYLE_INCLUDE_UNLOCKS | 0x100;
constexpr uint32_t VN_USKILL_BTN_STYLES      = CTL_BTN_STYLE_NO_CHECK_ELEMENT | 0x100;
constexpr uint32_t VN_USKILL_POINTS_STYLES   = REWARD_POINTS_STYLE_SHOW_POINTS_AVAIL | 0x100;
constexpr uint32_t VN_USKILL_PRICE_STYLES    = REWARD_POINTS_STYLE_WARN | 0x100 | FRAME_STYLE_HIDDEN;
constexpr uint32_t VN_USKILL_PROF_STYLES     = CTL_BTN_STYLE_RADIO | 0x100;
constexpr uint32_t VN_USKILL_PROF_FIRST      = CTL_BTN_STYLE_RADIO | CTL_BTN_STYLE_GROUP | 0x100;
constexpr unsigned VN_USKILL_LIST_PREF_TYPE  = 4;
constexpr unsigned VN_USKILL_TEXT_UNLOCK     = 1078;
constexpr unsigned VN_USKILL_TEXT_EXIT       = 967;
constexpr unsigned VN_USKILL_TEXT_INTRO      = 1079;
constexpr unsigned VN_USKILL_TEXT_HEADER     = 58902;
constexpr float    VN_USKILL_BELOW_BUTTONS   = 12;
constexpr float    VN_USKILL_LIST_MINIMUM    = 250;
constexpr float    VN_USKILL_SUMMARY_GAP     = 2;
constexpr uint32_t VN_USKILL_SOUND           = 144759;
constexpr unsigned VN_USKILL_PROFESSIONS     = VN_USKILL_CHILD_PROF_LAST - VN_USKILL_CHILD_PROF_FIRST + 1;

// The profession of each button, from the first code on.
constexpr unsigned s_unlockProfession[VN_USKILL_PROFESSIONS] = { 1, 2, 3, 4, 5, 6, 7, 8, 10, 9 };

class VnUnlockSkill : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId         Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    GmCtlSkillEntry Selection () const;
    void            SetHeader (unsigned profession);
    void            ShowSelection (const GmCtlSkillEntry & entry);
    void            UpdateUnlock ();
    void            Unlock ();
    void            Add (uint32_t skill, uint32_t flags);
    void            OnList (const UiMsgCharTwoLists & lists);

    UiArtName     m_sound{ VN_USKILL_SOUND };
    VnPagePending m_pending{ CHAR_TRANSACTION_UNLOCK_SKILL, VN_USKILL_CHILD_MSG_BOX, m_sound };
};

void VnUnlockSkill::OnCreate (void * msg) {
    const auto * record = *(const VendorServiceRecord * const *) msg;
    UI_ASSERT_NAMED(record, "msg.createParam");
    UI_ASSERT_NAMED(record->type == CHAR_TRANSACTION_UNLOCK_SKILL, "CHAR_TRANSACTION_UNLOCK_SKILL == createParam.service");

    const FrameId summary = FrameCreate(m_frameId, VN_USKILL_SUMMARY_STYLES, VN_USKILL_CHILD_SUMMARY,
                                        VnAccountFeaturesSummaryProc, nullptr, nullptr);
    FrameSubclass(summary, UiCtlPanelProc, UI_CTL_PANEL_CLASS_INSET);
    CtlBtnSetText(FrameCreate(m_frameId, VN_USKILL_BTN_STYLES, VN_USKILL_CHILD_UNLOCK, UiCtlBtnProc, nullptr, nullptr),
                  TextEncode(VN_USKILL_TEXT_UNLOCK));
    CtlBtnSetText(FrameCreate(m_frameId, VN_USKILL_BTN_STYLES, VN_USKILL_CHILD_EXIT, UiCtlBtnProc, nullptr, nullptr),
                  TextEncode(VN_USKILL_TEXT_EXIT));
    const FrameId list = FrameCreate(m_frameId, 0x100, VN_USKILL_CHILD_LIST, GmCtlSkillListProc, nullptr, nullptr);
    FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_AGENT, FrameMsgFromValue(CharCliAgentGetControlled()), nullptr);
    FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_PREF_TYPE, FrameMsgFromValue(VN_USKILL_LIST_PREF_TYPE), nullptr);
    FrameCreate(m_frameId, VN_USKILL_POINTS_STYLES, VN_USKILL_CHILD_POINTS, VnRewardPointsProc, nullptr, nullptr);
    FrameCreate(m_frameId, VN_USKILL_PRICE_STYLES, VN_USKILL_CHILD_PRICE, VnRewardPointsProc, nullptr, nullptr);
    CtlTextMlSetCodedText(FrameCreate(m_frameId, 0x100, VN_USKILL_CHILD_INTRO, CtlTextMlProc, nullptr, nullptr),
                          TextEncode(VN_USKILL_TEXT_INTRO));
    for (unsigned i = VN_USKILL_PROFESSIONS; i-- > 0;) {
        const FrameId button = FrameCreate(m_frameId, i == VN_USKILL_PROFESSIONS - 1 ? VN_USKILL_PROF_FIRST
                                                                                     : VN_USKILL_PROF_STYLES,
                                           (FrameChildCode) (VN_USKILL_CHILD_PROF_FIRST + i), VnProfessionButtonProc,
                                           nullptr, nullptr);
        FrameSendMsg(button, VN_PROF_BTN_MSG_SET_PROFESSION, FrameMsgFromValue(s_unlockProfession[i]), nullptr);
    }

    const unsigned primary = CharCliPlayerGetSummary(MissionCliGetPlayerId())->word[CHAR_CLASS_WORD_PRIMARY];
    for (unsigned i = 0; i < VN_USKILL_PROFESSIONS; ++i) {
        if (s_unlockProfession[i] == primary)
            FrameSendMsg(Child((FrameChildCode) (VN_USKILL_CHILD_PROF_FIRST + i)), CTL_BTN_MSG_SET_CHECKED,
                         FrameMsgFromValue(1), nullptr);
    }
    UpdateUnlock();
    SetHeader(primary);
    m_pending.Register(m_frameId);
    for (unsigned msgId : { (unsigned) UI_MSG_ACCOUNT_COUNTER_CHANGED, (unsigned) UI_MSG_CHAR_POINTS_CHANGED,
                            (unsigned) UI_MSG_UNLOCK_SKILL_LIST, (unsigned) UI_MSG_ACCOUNT_SKILL_UNLOCKED })
        FrameRegisterMsg(m_frameId, msgId);
}

void VnUnlockSkill::SetHeader (unsigned profession) {
    const CodedText header = TextEncodeParams(VN_USKILL_TEXT_HEADER, { { 10, VnProfessionName(profession) } });
    FrameSendMsg(Child(VN_USKILL_CHILD_LIST), GM_CTL_SKILL_LIST_MSG_SET_DESCRIPTION, (void *) header, nullptr);
}

GmCtlSkillEntry VnUnlockSkill::Selection () const {
    GmCtlSkillEntry entry = {};
    FrameSendMsg(Child(VN_USKILL_CHILD_LIST), GM_CTL_SKILL_LIST_MSG_GET_SELECTION, nullptr, &entry);
    return entry;
}

void VnUnlockSkill::ShowSelection (const GmCtlSkillEntry & entry) {
    const FrameId summary = Child(VN_USKILL_CHILD_SUMMARY);
    const FrameId price   = Child(VN_USKILL_CHILD_PRICE);
    const bool    priced  = entry.skillId && entry.skillId < SKILLS && !(entry.flags & 1);
    const bool    elite   = priced && (ConstSkillGetData(entry.skillId)->flags & SKILLFLAG_ELITE);
    const uint32_t kind   = !priced ? VN_UNLOCK_KIND_NONE : elite ? VN_UNLOCK_KIND_SKILL_1 : VN_UNLOCK_KIND_SKILL_0;
    FrameSendMsg(summary, VN_FEATURES_SUMMARY_MSG_SET_KIND, FrameMsgFromValue(kind), nullptr);
    FrameSendMsg(price, VN_REWARD_POINTS_MSG_SET_KIND, FrameMsgFromValue(kind), nullptr);
    if (priced)
        FrameSendMsg(price, VN_REWARD_POINTS_MSG_SET_COST,
                     FrameMsgFromValue(elite ? VN_USKILL_PRICE_ELITE : VN_USKILL_PRICE), nullptr);
    FrameShow(price, priced);
    UpdateUnlock();
}

void VnUnlockSkill::UpdateUnlock () {
    const GmCtlSkillEntry entry = Selection();
    int                   canPay = 0;
    if (entry.skillId && !(entry.flags & 1))
        FrameSendMsg(Child(VN_USKILL_CHILD_PRICE), VN_REWARD_POINTS_MSG_CAN_PAY, nullptr, &canPay);
    FrameEnable(Child(VN_USKILL_CHILD_UNLOCK), !m_pending.IsPending() && canPay);
}

void VnUnlockSkill::Unlock () {
    UI_ASSERT_NAMED(!m_pending.IsPending(), "!m_transactionPending");
    const GmCtlSkillEntry entry = Selection();
    UI_ASSERT_NAMED(entry.skillId, "selection.skillId");
    m_pending.Sent(CharCliSendDialogChoice(VN_USKILL_CHOICE | (VnSkillRequestId(entry.skillId) & 0xFFFF)));
    UpdateUnlock();
}

void VnUnlockSkill::Add (uint32_t skill, uint32_t flags) {
    if (!VnSkillValid(skill, "Unlock-skill list"))
        return;
    const GmCtlSkillEntry entry = { VnSkillDisplayId(skill), flags };
    FrameSendMsg(Child(VN_USKILL_CHILD_LIST), GM_CTL_SKILL_LIST_MSG_ADD, (void *) &entry, nullptr);
}

void VnUnlockSkill::OnList (const UiMsgCharTwoLists & lists) {
    if (lists.kind != CHAR_TRANSACTION_UNLOCK_SKILL)
        return;
    FrameSendMsg(Child(VN_USKILL_CHILD_LIST), GM_CTL_SKILL_LIST_MSG_CLEAR, nullptr, nullptr);
    for (unsigned i = 0; i < lists.count; ++i)
        Add(lists.words[i], VN_USKILL_ENTRY_OWNED);
    for (unsigned i = 0; i < lists.count2; ++i)
        Add(lists.words2[i], VN_USKILL_ENTRY_UNLOCKABLE);
}

void VnUnlockSkill::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode >= VN_USKILL_CHILD_PROF_FIRST && note.childCode <= VN_USKILL_CHILD_PROF_LAST) {
        if (note.notifyId != CTL_NOTIFY_CHECKED)
            return;
        const unsigned profession = s_unlockProfession[note.childCode - VN_USKILL_CHILD_PROF_FIRST];
        FrameSendMsg(Child(VN_USKILL_CHILD_LIST), GM_CTL_SKILL_LIST_MSG_CLEAR, nullptr, nullptr);
        ShowSelection({});
        CharCliSendDialogChoice(VN_USKILL_CHOICE | profession << 16);
        SetHeader(profession);
        return;
    }
    switch (note.childCode) {
        case VN_USKILL_CHILD_LIST:
            if (note.notifyId == GM_CTL_SKILL_LIST_NOTIFY_SELECTION)
                ShowSelection(note.param ? *(const GmCtlSkillEntry *) note.param : GmCtlSkillEntry{});
            break;
        case VN_USKILL_CHILD_UNLOCK:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                Unlock();
            break;
        case VN_USKILL_CHILD_EXIT:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                FrameNotify(m_frameId, VN_PAGE_NOTIFY_CLOSE, 0, nullptr);
            break;
    }
}

void VnUnlockSkill::OnResize (void * msg) {
    int depleted = 1;
    FrameSendMsg(Child(VN_USKILL_CHILD_SUMMARY), VN_FEATURES_SUMMARY_MSG_DEPLETED, nullptr, &depleted);
    const VnUnlockOptional   summary = { VN_USKILL_CHILD_SUMMARY, VN_USKILL_SUMMARY_GAP, !depleted };
    const VnUnlockPageLayout layout  = { VN_USKILL_CHILD_INTRO,      VN_USKILL_CHILD_POINTS, VN_USKILL_CHILD_PROF_FIRST,
                                         VN_USKILL_CHILD_PROF_LAST,  VN_USKILL_CHILD_UNLOCK, VN_USKILL_CHILD_EXIT,
                                         VN_USKILL_CHILD_PRICE,      VN_USKILL_CHILD_LIST,   VN_USKILL_BELOW_BUTTONS,
                                         VN_USKILL_LIST_MINIMUM,     &summary,               1 };
    VnUnlockLayOut(m_frameId, ((const FrameMsgRectChanged *) msg)->clientSize, layout);
}

bool VnUnlockSkill::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int *) {
    if (m_pending.OnMsg(m_frameId, hdr.msgId, msg)) {
        UpdateUnlock();
        return false;
    }
    switch (hdr.msgId) {
        case UI_MSG_UNLOCK_SKILL_LIST:
            OnList(*(const UiMsgCharTwoLists *) msg);
            break;
        case UI_MSG_ACCOUNT_SKILL_UNLOCKED: {
            const uint32_t skill = *(const uint32_t *) msg;
            if (!VnSkillValid(skill, "Unlocked skill"))
                break;
            const FrameId  list  = Child(VN_USKILL_CHILD_LIST);
            const uint32_t shown = VnSkillDisplayId(skill);
            uint32_t       count = 0;
            FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_COUNT, FrameMsgFromValue(shown), &count);
            if (count) {
                FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_REMOVE, FrameMsgFromValue(shown), nullptr);
                Add(skill, VN_USKILL_ENTRY_OWNED);
            }
        } break;
        case UI_MSG_CHAR_POINTS_CHANGED:
            if (FrameMsgValue(msg) == VN_STAT_REWARD_POINTS)
                UpdateUnlock();
            break;
        case UI_MSG_ACCOUNT_COUNTER_CHANGED:
            FrameInvalidateLayout(m_frameId);
            break;
    }
    return false;
}

} // namespace

int VnUnlockSkillProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<VnUnlockSkill>(hdr, msg, reply);
}

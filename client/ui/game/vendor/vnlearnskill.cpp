// The skill trainer page. A purchase is pending from the request until the
// skill inventory reports that skill or a result for the service arrives;
// a request the character client could not send leaves nothing pending.

#include "client/ui/game/vendor/vnskill.h"

#include "base/rtl/log.h"
#include "client/char/charcli.h"
#include "client/char/chardata.h"
#include "client/char/charquest.h"
#include "client/char/chclireq.h"
#include "client/char/chcliprof.h"
#include "client/char/chcliquery.h"
#include "client/char/chcliskill.h"
#include "client/char/chcliui.h"
#include "client/const/constskill.h"
#include "client/item/itcli.h"
#include "client/item/itemname.h"
#include "client/mission/mscli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctlsklist.h"
#include "client/ui/game/vendor/vnframe.h"
#include "client/ui/game/vendor/vnlocal.h"
#include "client/ui/game/vendor/vnprofessionbutton.h"
#include "client/ui/uiapi.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltextml.h"

namespace {

constexpr uint32_t VN_LEARN_BTN_STYLES      = CTL_BTN_STYLE_NO_CHECK_ELEMENT;
constexpr uint32_t VN_LEARN_CHOICE          = 0x0A000000;
constexpr uint32_t VN_LEARN_LIST_OPTIONS    = (uint32_t) -3;
constexpr unsigned VN_LEARN_LIST_PREF_TYPE  = 3;
constexpr uint32_t VN_LEARN_SKILL_DATA_KEEP = SKILLFLAG_REPEATABLE;  // never shown owned at fill
constexpr uint32_t VN_LEARN_POINTS_PER_SKILL = 1;
constexpr uint32_t VN_LEARN_MAP_ALTERNATES  = 0x40000;
constexpr unsigned VN_LEARN_MAP_TYPE_ALTERNATES = 4;
constexpr uint32_t VN_LEARN_SKILL_PLACEHOLDER = 3;  // copies of it never change an entry
constexpr Argb     VN_LEARN_COST_COLOR      = 0xFFF0F0F0;
constexpr unsigned VN_LEARN_TEXT_ACCEPT     = 1039;
constexpr unsigned VN_LEARN_TEXT_CANCEL     = 967;
constexpr unsigned VN_LEARN_TEXT_COST       = 1047;
constexpr unsigned VN_LEARN_TEXT_HEADER_ONE = 58901;
constexpr unsigned VN_LEARN_TEXT_HEADER_TWO = 58900;
constexpr unsigned VN_TEXT_POINTS           = 2507;
constexpr unsigned VN_TEXT_SEPARATOR        = 9;
constexpr uint32_t VN_LEARN_SOUND           = 144759;

bool VnAlternateSkillMode () {
    return (MissionCliGetMissionFlags() & VN_LEARN_MAP_ALTERNATES) ||
           MissionCliGetMissionType() == VN_LEARN_MAP_TYPE_ALTERNATES;
}

void VnAppendWarned (TArray<wchar_t> * buffer, bool warn, CodedText part) {
    if (warn)
        TextAppendParamsToBuffer(buffer, VN_TEXT_LITERAL, { { 7, L"<c=@Warning>" } });
    TextAppendCodedToBuffer(buffer, part);
    if (warn)
        TextAppendParamsToBuffer(buffer, VN_TEXT_LITERAL, { { 7, L"</c>" } });
}

class VnLearnSkill : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId         Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    GmCtlSkillEntry Selection () const;
    void            Fill (const CharCliOfferPairs & offer);
    void            SetHeader ();
    void            Update ();
    void            Accept ();
    void            OnSkillCopies (uint32_t skill);

    uint32_t m_transactionSkillId = 0;
    bool     m_alternates         = false;
};

void VnLearnSkill::OnCreate (void * msg) {
    const auto * offer = *(const CharCliOfferPairs * const *) msg;
    UI_ASSERT_NAMED(offer, "msg.createParam");
    UI_ASSERT_NAMED(offer->head.type == CHAR_TRANSACTION_LEARN_SKILL,
                    "createParam.service == CHAR_TRANSACTION_LEARN_SKILL");
    m_alternates = VnAlternateSkillMode();

    CtlBtnSetText(FrameCreate(m_frameId, VN_LEARN_BTN_STYLES, VN_LEARN_CHILD_ACCEPT, UiCtlBtnProc, nullptr,
                              L"BtnAccept"),
                  TextEncode(VN_LEARN_TEXT_ACCEPT));
    CtlBtnSetText(FrameCreate(m_frameId, VN_LEARN_BTN_STYLES, VN_LEARN_CHILD_CANCEL, UiCtlBtnProc, nullptr,
                              L"BtnCancel"),
                  TextEncode(VN_LEARN_TEXT_CANCEL));
    const FrameId list = FrameCreate(m_frameId, 0, VN_LEARN_CHILD_LIST, GmCtlSkillListProc, nullptr, L"ListStock");
    FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_OPTIONS, FrameMsgFromValue(VN_LEARN_LIST_OPTIONS), nullptr);
    FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_AGENT, FrameMsgFromValue(CharCliAgentGetControlled()), nullptr);
    FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_PREF_TYPE, FrameMsgFromValue(VN_LEARN_LIST_PREF_TYPE), nullptr);
    CtlTextMlSetColor3(FrameCreate(m_frameId, 0, VN_LEARN_CHILD_COST, CtlTextMlProc, nullptr, L"TxtCost"),
                       VN_LEARN_COST_COLOR);
    FrameSetForm(m_frameId, L"VnLearnSkill");

    Fill(*offer);
    Update();
    SetHeader();
    for (unsigned msgId : { (unsigned) UI_MSG_PROFESSION_CHANGED, (unsigned) UI_MSG_SKILL_COPIES_CHANGED,
                            (unsigned) UI_MSG_CHAR_POINTS_CHANGED, (unsigned) UI_MSG_MERCHANT_RESULT,
                            (unsigned) UI_MSG_INVENTORY_GOLD_CHANGED })
        FrameRegisterMsg(m_frameId, msgId);
}

void VnLearnSkill::Fill (const CharCliOfferPairs & offer) {
    const FrameId list = Child(VN_LEARN_CHILD_LIST);
    for (unsigned i = 0; i < offer.count; ++i) {
        const uint32_t skill = offer.pairs[i].value;
        if (!VnSkillValid(skill, "Trainer offer"))
            continue;
        uint32_t flags = offer.pairs[i].flag ? VN_LEARN_ENTRY_OFFERED : 0;
        if (CharCliGetSkillOwnedCount(skill) && !(ConstSkillGetData(skill)->flags & VN_LEARN_SKILL_DATA_KEEP))
            flags = VN_LEARN_ENTRY_OWNED;
        const GmCtlSkillEntry entry = { m_alternates ? VnSkillDisplayId(skill) : skill, flags };
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_ADD, (void *) &entry, nullptr);
    }
}

void VnLearnSkill::SetHeader () {
    const uint32_t  agent     = CharCliAgentGetControlled();
    const uint32_t  primary   = CharCliAgentGetPrimaryProfession(agent);
    const uint32_t  secondary = CharCliAgentGetSecondaryProfession(agent);
    const CodedText header =
        secondary ? TextEncodeParams(VN_LEARN_TEXT_HEADER_TWO,
                                     { { 10, VnProfessionName(primary) }, { 11, VnProfessionName(secondary) } })
                  : TextEncodeParams(VN_LEARN_TEXT_HEADER_ONE, { { 10, VnProfessionName(primary) } });
    FrameSendMsg(Child(VN_LEARN_CHILD_LIST), GM_CTL_SKILL_LIST_MSG_SET_DESCRIPTION, (void *) header, nullptr);
}

GmCtlSkillEntry VnLearnSkill::Selection () const {
    GmCtlSkillEntry entry = {};
    FrameSendMsg(Child(VN_LEARN_CHILD_LIST), GM_CTL_SKILL_LIST_MSG_GET_SELECTION, nullptr, &entry);
    return entry;
}

void VnLearnSkill::Update () {
    const GmCtlSkillEntry entry  = Selection();
    const uint32_t        earned = CharCliGetStat(VN_STAT_SKILL_POINTS_EARNED);
    const uint32_t        points = CharCliGetStat(VN_STAT_SKILL_POINTS);
    // The server's stats are not trusted to keep earned above available.
    const uint32_t price = CharDataSkillTrainerPrice(earned > points ? earned - points : 0);
    FrameEnable(Child(VN_LEARN_CHILD_ACCEPT), entry.skillId && !m_transactionSkillId && !(entry.flags & 1) &&
                                                  ItemCliGetGold() >= price && points);
    TArray<wchar_t> cost;
    VnBuildCostText(&cost, price, VN_LEARN_POINTS_PER_SKILL, true);
    CtlTextMlSetCodedText(Child(VN_LEARN_CHILD_COST), TextEncodeParams(VN_LEARN_TEXT_COST, { { 10, cost.Ptr() } }));
}

void VnLearnSkill::Accept () {
    UI_ASSERT_NAMED(!m_transactionSkillId, "!m_transactionSkillId");
    const GmCtlSkillEntry entry = Selection();
    UI_ASSERT_NAMED(entry.skillId, "selection.skillId");
    const uint32_t skill = VnSkillRequestId(entry.skillId);
    if (!CharCliSendDialogChoice(VN_LEARN_CHOICE | skill))
        return;
    m_transactionSkillId = skill;
    FrameEnable(Child(VN_LEARN_CHILD_ACCEPT), false);
}

void VnLearnSkill::OnSkillCopies (uint32_t skill) {
    if (skill != VN_LEARN_SKILL_PLACEHOLDER && skill < SKILLS) {
        const uint32_t shown = m_alternates ? VnSkillDisplayId(skill) : skill;
        const FrameId  list  = Child(VN_LEARN_CHILD_LIST);
        uint32_t       count = 0;
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_COUNT, FrameMsgFromValue(shown), &count);
        if (count) {
            const GmCtlSkillEntry owned = { shown, VN_LEARN_ENTRY_OWNED };
            FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_REMOVE, FrameMsgFromValue(shown), nullptr);
            FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_ADD, (void *) &owned, nullptr);
        }
    }
    if (skill && skill == m_transactionSkillId) {
        m_transactionSkillId = 0;
        UiPlaySound(UiArtName(VN_LEARN_SOUND), nullptr);
        Update();
    }
}

void VnLearnSkill::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case VN_LEARN_CHILD_ACCEPT:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                Accept();
            break;
        case VN_LEARN_CHILD_CANCEL:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                FrameNotify(m_frameId, VN_PAGE_NOTIFY_CLOSE, 0, nullptr);
            break;
        case VN_LEARN_CHILD_LIST:
            if (note.notifyId == GM_CTL_SKILL_LIST_NOTIFY_SELECTION)
                Update();
            break;
    }
}

bool VnLearnSkill::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int *) {
    switch (hdr.msgId) {
        case UI_MSG_SKILL_COPIES_CHANGED:
            OnSkillCopies(((const UiMsgSkillCopiesChanged *) msg)->skill);
            break;
        case UI_MSG_MERCHANT_RESULT: {
            const UiMsgMerchantResult & result = *(const UiMsgMerchantResult *) msg;
            if (result.a != CHAR_TRANSACTION_LEARN_SKILL)
                break;
            if (m_transactionSkillId) {
                m_transactionSkillId = 0;
                Update();
            }
            // Also without a purchase: the trainer's refusals are always shown.
            VnPageShowResult(m_frameId, VN_LEARN_CHILD_MSG_BOX, result.a, result.b);
        } break;
        case UI_MSG_PROFESSION_CHANGED:
            if (((const UiMsgProfessionChanged *) msg)->agent == CharCliAgentGetControlled())
                FrameNotify(m_frameId, VN_PAGE_NOTIFY_CLOSE, 0, nullptr);
            break;
        case UI_MSG_CHAR_POINTS_CHANGED:
            if (FrameMsgValue(msg) == VN_STAT_SKILL_POINTS)
                Update();
            break;
        case UI_MSG_INVENTORY_GOLD_CHANGED:
            Update();
            break;
    }
    return false;
}

} // namespace

bool VnBuildCostText (TArray<wchar_t> * buffer, uint32_t price, uint32_t points, bool warn) {
    bool pointsPaid = true;
    if (points) {
        pointsPaid = CharCliGetStat(VN_STAT_SKILL_POINTS) >= points;
        VnAppendWarned(buffer, warn && !pointsPaid, TextEncodeParams(VN_TEXT_POINTS, { { 1, points } }));
        TextAppendToBuffer(buffer, VN_TEXT_SEPARATOR);
    }
    const bool goldPaid = ItemCliGetGold() >= price;
    VnAppendWarned(buffer, warn && !goldPaid, ItemCliFormatMoney(price, false));
    return pointsPaid && goldPaid;
}

uint32_t VnSkillDisplayId (uint32_t skill) {
    const ConstSkillData & data = *ConstSkillGetData(skill);
    return data.alternateSkill < SKILLS && !(data.flags & SKILLFLAG_ALTERNATE) ? data.alternateSkill : skill;
}

uint32_t VnSkillRequestId (uint32_t skill) {
    const ConstSkillData & data = *ConstSkillGetData(skill);
    return data.alternateSkill < SKILLS && (data.flags & SKILLFLAG_ALTERNATE) ? data.alternateSkill : skill;
}

bool VnSkillValid (uint32_t skill, const char what[]) {
    if (skill < SKILLS)
        return true;
    LogPrintf(LOG_ERROR, "%s: skill %u outside the table, dropped\n", what, skill);
    return false;
}

int VnLearnSkillProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<VnLearnSkill>(hdr, msg, reply);
}

// The skill tome dialog: the account's unlocked skills of the tome's
// profession and kind (elite or not) in the chapters it may use; owned ones
// are listed but cannot be learned. It closes when the character loses the
// profession or the tome leaves the bag.

#include "client/ui/game/gmskdialog.h"

#include "base/rtl/array.h"
#include "client/account/acctcli.h"
#include "client/char/charcli.h"
#include "client/char/chcliprof.h"
#include "client/char/chcliskill.h"
#include "client/const/constchar.h"
#include "client/const/constskill.h"
#include "client/item/itcli.h"
#include "client/mission/mscli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/gmskdialoglocal.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

#include <algorithm>
#include <string>

namespace {

constexpr unsigned TEXT_LEARN  = 58763;
constexpr unsigned TEXT_CANCEL = 24;
constexpr unsigned TEXT_HINT   = 58764;
constexpr unsigned TEXT_ELITE  = 58898;
constexpr unsigned TEXT_NORMAL = 58899;

constexpr uint32_t TOME_STYLE_BUTTON = 0x20100;
constexpr uint32_t STYLE_HINT   = 0x100;
constexpr uint32_t LIST_OPTIONS = (uint32_t) -3;
constexpr uintptr_t LIST_PREF_TYPE = 2;
constexpr uint32_t FLAG_NOT_LEARNABLE = 0x2;
constexpr float    TOME_BUTTON_WIDTH = 100;

const uint32_t s_refills[] = { UI_MSG_SKILL_COPIES_CHANGED, UI_MSG_SKILL_INVENTORY_CHANGED, UI_MSG_SKILLS_UNLOCKED_CHANGED,
                               UI_MSG_ACCOUNT_SKILL_UNLOCKED, UI_MSG_ACCOUNT_SKILLS_SET };

class SkillTome final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    Fill ();
    void    UpdateLearn ();

    uint32_t m_tomeItemId       = 0;
    uint32_t m_tomeProfession   = 0;
    bool     m_elite            = false;
};

void SkillTome::OnCreate (void * msg) {
    const auto * open = *(const SkillTomeOpen * const *) msg;
    UI_ASSERT_NAMED(open, "msg.createParam");
    m_tomeItemId     = open->tomeItem;
    m_tomeProfession = open->profession;
    m_elite          = open->elite != 0;
    UI_ASSERT_NAMED(m_tomeItemId, "m_tomeItemId");
    UI_ASSERT_NAMED(m_tomeProfession < CHAR_PROFESSIONS, "m_tomeProfession < CHAR_PROFESSIONS");
    SkillDialogButton(m_frameId, SKILL_TOME_CHILD_LEARN, TOME_STYLE_BUTTON, TEXT_LEARN);
    SkillDialogButton(m_frameId, SKILL_TOME_CHILD_CANCEL, TOME_STYLE_BUTTON, TEXT_CANCEL);
    const FrameId list = FrameCreate(m_frameId, 0, SKILL_TOME_CHILD_LIST, GmCtlSkillListProc, nullptr, nullptr);
    FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_OPTIONS, FrameMsgFromValue(LIST_OPTIONS), nullptr);
    FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_AGENT, FrameMsgFromValue(CharCliAgentGetControlled()), nullptr);
    FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_PREF_TYPE, FrameMsgFromValue(LIST_PREF_TYPE), nullptr);
    const std::wstring profession = TextEncode(ConstCharGetProfessionTextId(m_tomeProfession));
    FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_DESCRIPTION,
                 (void *) TextEncodeParams(m_elite ? TEXT_ELITE : TEXT_NORMAL, { { 10, profession.c_str() } }), nullptr);
    const FrameId hint = FrameCreate(m_frameId, STYLE_HINT, SKILL_TOME_CHILD_TEXT, CtlTextMlProc, nullptr, nullptr);
    CtlTextMlSetCodedText(hint, TextEncode(TEXT_HINT));
    UpdateLearn();
    Fill();
    FrameRegisterMsg(m_frameId, UI_MSG_PROFESSION_CHANGED);
    FrameRegisterMsg(m_frameId, UI_MSG_ITEM_REMOVED_FROM_BAG);
    for (uint32_t msgId : s_refills)
        FrameRegisterMsg(m_frameId, msgId);
}

void SkillTome::UpdateLearn () {
    const GmCtlSkillEntry selection = SkillDialogSelection(Child(SKILL_TOME_CHILD_LIST));
    FrameEnable(Child(SKILL_TOME_CHILD_LEARN), selection.skillId && !(selection.flags & FLAG_NOT_LEARNABLE));
}

void SkillTome::Fill () {
    const FrameId         list     = Child(SKILL_TOME_CHILD_LIST);
    const GmCtlSkillEntry selected = SkillDialogSelection(list);
    FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_CLEAR, nullptr, nullptr);
    const BitArray * unlocked = nullptr;
    AccountCliGetSkillUnlockBits(&unlocked);
    UI_ASSERT_NAMED(unlocked, "unlockedSkills");
    const uint32_t mask = MissionCliGetChapterMask();
    for (int skill = unlocked->FindSet(0); skill >= 0; skill = unlocked->FindSet((unsigned) skill + 1)) {
        const ConstSkillData * data = (unsigned) skill < SKILLS ? ConstSkillGetData((unsigned) skill) : nullptr;
        if (!data || data->profession != m_tomeProfession || ((data->flags & SKILLFLAG_ELITE) != 0) != m_elite ||
            data->chapter >= 32 || !(mask & (1u << data->chapter)))
            continue;
        SkillDialogAdd(list, (uint32_t) skill);
    }
    FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SELECT, FrameMsgFromValue(selected.skillId), nullptr);
    UpdateLearn();
}

void SkillTome::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode == SKILL_TOME_CHILD_LIST && note.notifyId == GM_CTL_SKILL_LIST_NOTIFY_SELECTION) {
        UpdateLearn();
        return;
    }
    if (note.notifyId != CTL_NOTIFY_CLICKED)
        return;
    if (note.childCode == SKILL_TOME_CHILD_LEARN) {
        ItemCliRequestUseTome(m_tomeItemId, SkillDialogChosenSkill(Child(SKILL_TOME_CHILD_LIST)));
        FrameDestroy(m_frameId);
    } else if (note.childCode == SKILL_TOME_CHILD_CANCEL) {
        FrameDestroy(m_frameId);
    }
}

bool SkillTome::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    *result = 1;
    switch (hdr.msgId) {
        case UI_MSG_PROFESSION_CHANGED: {
            const auto & changed = *(const UiMsgProfessionChanged *) msg;
            if (changed.agent == CharCliAgentGetControlled() && changed.primary != m_tomeProfession &&
                changed.secondary != m_tomeProfession)
                FrameDestroy(m_frameId);
        } return true;
        case UI_MSG_ITEM_REMOVED_FROM_BAG:
            if (((const uint32_t *) msg)[1] == m_tomeItemId)
                FrameDestroy(m_frameId);
            return true;
    }
    if (std::find(std::begin(s_refills), std::end(s_refills), hdr.msgId) != std::end(s_refills)) {
        Fill();
        return true;
    }
    *result = 0;
    return false;
}

// Cancel then learn at the lower right, the hint above them, the list in
// the rest.
void SkillTome::OnResize (void * msg) {
    const FrameMsgRectChanged & changed = *(const FrameMsgRectChanged *) msg;
    MathRect margins;
    SkillDialogPlaceButtons(m_frameId, SKILL_TOME_CHILD_CANCEL, SKILL_TOME_CHILD_LEARN, TOME_BUTTON_WIDTH, changed.clientSize,
                            &margins);
    FramePlaceInMargins(Child(SKILL_TOME_CHILD_TEXT), 0x130, &margins, nullptr);
    const float half = FrameGetTextHeight(m_frameId) / 2;
    FrameMarginsShrink(half, FRAME_EDGE_TOP | FRAME_EDGE_BOTTOM, &margins);
    FramePlaceInMargins(Child(SKILL_TOME_CHILD_LIST), FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V, &margins, nullptr);
}

} // namespace

int SkillTomeProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<SkillTome>(hdr, msg, reply);
}

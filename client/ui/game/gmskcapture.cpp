// The skill capture dialog. Declining, by its button or its close button,
// tells the server; capturing and the server's end of the offer do not.

#include "client/ui/game/gmskdialog.h"

#include "client/char/charagent.h"
#include "client/char/charquestui.h"
#include "client/char/chcliprof.h"
#include "client/char/chcliquery.h"
#include "client/char/chclireq.h"
#include "client/char/chcliskill.h"
#include "client/char/chcliui.h"
#include "client/char/charcli.h"
#include "client/const/constchar.h"
#include "client/const/constmission.h"
#include "client/const/constskill.h"
#include "client/mission/mscli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/controls/gmctlsklist.h"
#include "client/ui/game/gmskdialoglocal.h"
#include "client/ui/game/gmtext.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

#include <string>

namespace {

constexpr unsigned TEXT_CAPTURE      = 863;
constexpr unsigned TEXT_DECLINE      = 864;
constexpr unsigned TEXT_OFFER        = 865;
constexpr unsigned TEXT_ALL_OWNED    = 866;
constexpr unsigned TEXT_NO_SKILLS    = 867;
constexpr unsigned TEXT_TWO_PROFS    = 868;
constexpr unsigned TEXT_ONE_PROF     = 869;
constexpr unsigned TEXT_INTRO        = 861;
constexpr unsigned TEXT_WRONG_CHAPTER = 71304;

constexpr uint32_t STYLE_BUTTON    = 0x220000;
constexpr uint32_t STYLE_BOSS_ITEM = 0x80000;
constexpr int      INTRO_TEXT_STYLE = 8;
constexpr float    BUTTON_WIDTH    = 120;
constexpr float    BOSS_INDENT     = 20;

class SkillCapture final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnCloseQuery (void *) override { CharCliSkillCaptureRequest88(); }
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    UpdateCapture ();
};

CodedText SkillCaptureListTitle () {
    // A character whose professions are not known yet shows none.
    const uint32_t agent     = CharCliAgentGetControlled();
    const uint32_t primary   = ProfessionGetPrimary(agent);
    const uint32_t secondary = ProfessionGetSecondary(agent);
    const std::wstring first = TextEncode(ConstCharGetProfessionTextId(primary < CHAR_PROFESSIONS ? primary : 0));
    if (!secondary || secondary >= CHAR_PROFESSIONS)
        return TextEncodeParams(TEXT_ONE_PROF, { { 10, first.c_str() } });
    const std::wstring second = TextEncode(ConstCharGetProfessionTextId(secondary));
    return TextEncodeParams(TEXT_TWO_PROFS, { { 10, first.c_str() }, { 11, second.c_str() } });
}

void SkillCapture::OnCreate (void * msg) {
    const auto * open = *(const UiMsgOpenSkillCapture * const *) msg;
    UI_ASSERT_NAMED(open, "msg.createParam");
    UI_ASSERT_NAMED(open->count, "createParam.bossCount");
    SkillDialogButton(m_frameId, SKILL_CAPTURE_CHILD_CAPTURE, STYLE_BUTTON, TEXT_CAPTURE);
    SkillDialogButton(m_frameId, SKILL_CAPTURE_CHILD_DECLINE, STYLE_BUTTON, TEXT_DECLINE);
    const FrameId bosses = FrameCreate(m_frameId, 0, SKILL_CAPTURE_CHILD_BOSSES, CtlFrameListProc, nullptr, nullptr);
    for (unsigned boss = 0; boss < open->count; ++boss) {
        const FrameId item = CtlFrameListAddItem(bosses, STYLE_BOSS_ITEM, boss, CtlTextMlProc, nullptr);
        CtlTextMlSetCodedText(item, CharCliAgentGetName(open->words[boss]));
    }
    const FrameId list = FrameCreate(m_frameId, 0, SKILL_CAPTURE_CHILD_LIST, GmCtlSkillListProc, nullptr, nullptr);
    FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_OPTIONS, nullptr, nullptr);
    FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_AGENT, FrameMsgFromValue(CharCliAgentGetControlled()), nullptr);
    FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_PREF_TYPE, nullptr, nullptr);
    FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_DESCRIPTION, (void *) SkillCaptureListTitle(), nullptr);
    const FrameId intro = FrameCreate(m_frameId, 0, SKILL_CAPTURE_CHILD_TEXT, CtlTextMlProc, nullptr, nullptr);
    CtlTextMlSetCodedText(intro, TextEncode(TEXT_INTRO));
    FrameSetTextStyle(intro, INTRO_TEXT_STYLE);
    const FrameId status = FrameCreate(m_frameId, 0, SKILL_CAPTURE_CHILD_STATUS, CtlTextMlProc, nullptr, nullptr);

    bool allOwned = true;
    for (unsigned index = 0; index < open->count2; ++index) {
        const bool owned = SkillDialogAdd(list, open->words2[index]);
        allOwned         = allOwned && owned;
    }
    CtlTextMlSetCodedText(status, TextEncode(!open->count2 ? TEXT_NO_SKILLS : allOwned ? TEXT_ALL_OWNED : TEXT_OFFER));
    UpdateCapture();
    FrameRegisterMsg(m_frameId, UI_MSG_SKILL_COPIES_CHANGED);
    FrameRegisterMsg(m_frameId, UI_MSG_SKILL_CAPTURE_DONE);
}

// A skill of a chapter the account may not use shows why it cannot be taken.
void SkillCapture::UpdateCapture () {
    const FrameId         button    = Child(SKILL_CAPTURE_CHILD_CAPTURE);
    const GmCtlSkillEntry selection = SkillDialogSelection(Child(SKILL_CAPTURE_CHILD_LIST));
    const ConstSkillData * skill    = selection.skillId ? ConstSkillGetData(selection.skillId) : nullptr;
    const bool inMask = skill && skill->chapter < 32 && (MissionCliGetChapterMask() & (1u << skill->chapter));
    FrameEnable(button, skill && !(selection.flags & 1) && inMask);
    if (skill && !inMask) {
        const std::wstring name    = TextEncode(skill->nameTextId);
        const std::wstring chapter = TextEncode(ConstChapterGetNameTextId(skill->chapter));
        GmTextSetTooltip(button,
                              TextEncodeParams(TEXT_WRONG_CHAPTER, { { 10, name.c_str() }, { 11, chapter.c_str() } }));
    } else {
        FrameClearTooltip(button);
    }
}

void SkillCapture::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode == SKILL_CAPTURE_CHILD_LIST && note.notifyId == GM_CTL_SKILL_LIST_NOTIFY_SELECTION) {
        UpdateCapture();
        return;
    }
    if (note.notifyId != CTL_NOTIFY_CLICKED)
        return;
    if (note.childCode == SKILL_CAPTURE_CHILD_CAPTURE) {
        CharCliSkillCaptureRequest89(SkillDialogChosenSkill(Child(SKILL_CAPTURE_CHILD_LIST)));
        FrameDestroy(m_frameId);
    } else if (note.childCode == SKILL_CAPTURE_CHILD_DECLINE) {
        CharCliSkillCaptureRequest88();
        FrameDestroy(m_frameId);
    }
}

bool SkillCapture::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    *result = 1;
    switch (hdr.msgId) {
        case UI_MSG_SKILL_COPIES_CHANGED: {
            const uint32_t skill = ((const UiMsgSkillCopiesChanged *) msg)->skill;
            const FrameId  list  = Child(SKILL_CAPTURE_CHILD_LIST);
            if (!SkillDialogListed(list, skill))
                return true;
            FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_REMOVE, FrameMsgFromValue(skill), nullptr);
            const GmCtlSkillEntry owned = { skill, SKILL_DIALOG_OWNED };
            FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_ADD, (void *) &owned, nullptr);
            UpdateCapture();
        } return true;
        case UI_MSG_SKILL_CAPTURE_DONE:
            FrameDestroy(m_frameId);
            return true;
    }
    *result = 0;
    return false;
}

// Decline then capture at the lower right, the status line and the intro
// above them, the bosses indented, the list in the rest.
void SkillCapture::OnResize (void * msg) {
    const FrameMsgRectChanged & changed = *(const FrameMsgRectChanged *) msg;
    if (!changed.clientSize.x || !changed.clientSize.y)
        return;
    MathRect margins;
    SkillDialogPlaceButtons(m_frameId, SKILL_CAPTURE_CHILD_DECLINE, SKILL_CAPTURE_CHILD_CAPTURE, BUTTON_WIDTH,
                            changed.clientSize, &margins);
    const float line = FrameGetTextHeight(m_frameId);
    FramePlaceInMargins(Child(SKILL_CAPTURE_CHILD_STATUS), 0x114, &margins, nullptr);
    FrameMarginsShrink(line, FRAME_EDGE_TOP, &margins);
    FramePlaceInMargins(Child(SKILL_CAPTURE_CHILD_TEXT), 0x114, &margins, nullptr);
    MathRect indented = margins;
    FrameMarginsShrink(BOSS_INDENT, FRAME_EDGE_LEFT, &indented);
    FrameMarginsParams bosses = {};
    FramePlaceInMargins(Child(SKILL_CAPTURE_CHILD_BOSSES), 0x114, &indented, &bosses);
    FrameMarginsShrink(bosses.outHeight + line, FRAME_EDGE_TOP, &margins);
    FramePlaceInMargins(Child(SKILL_CAPTURE_CHILD_LIST), FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V, &margins, nullptr);
}

} // namespace

int SkillCaptureProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<SkillCapture>(hdr, msg, reply);
}

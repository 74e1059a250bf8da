#include "client/ui/game/gmskdialoglocal.h"

#include "client/char/chcliquery.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctlbtn.h"
#include "client/ui/controls/uictlinstance.h"
#include "engine/text/text.h"

#include <algorithm>

FrameId SkillDialogButton (FrameId parent, FrameChildCode code, uint32_t styles, unsigned text, const wchar_t control[]) {
    const FrameId button = FrameCreate(parent, styles, code, UiCtlBtnProc, nullptr, control);
    CtlBtnSetText(button, TextEncode(text));
    return button;
}

bool SkillDialogAdd (FrameId list, uint32_t skill) {
    const bool            owned = CharCliGetSkillOwnedCount(skill) != 0;
    const GmCtlSkillEntry entry = { skill, owned ? SKILL_DIALOG_OWNED : 0 };
    FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_ADD, (void *) &entry, nullptr);
    return owned;
}

GmCtlSkillEntry SkillDialogSelection (FrameId list) {
    GmCtlSkillEntry selection = {};
    FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_GET_SELECTION, nullptr, &selection);
    return selection;
}

uint32_t SkillDialogChosenSkill (FrameId list) {
    const GmCtlSkillEntry selection = SkillDialogSelection(list);
    UI_ASSERT_NAMED(selection.skillId, "selection.skillId");
    return selection.skillId;
}

void SkillDialogPlaceButtons (FrameId dialog, FrameChildCode right, FrameChildCode left, float width,
                              const MathVec2 & size, MathRect * margins) {
    MathRect row     = { 0, 0, size.x, size.y };
    float    tallest = 0;
    for (FrameChildCode code : { right, left }) {
        FrameMarginsParams params = { FrameMarginsParams::WIDTH_MAX, width };
        FramePlaceInMargins(FrameGetChild(dialog, code), 0x89, &row, &params);
        tallest = std::max(tallest, params.outHeight);
    }
    *margins = { 0, tallest, size.x, size.y };
}

bool SkillDialogListed (FrameId list, uint32_t skill) {
    uint32_t copies = 0;
    FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_COUNT, FrameMsgFromValue(skill), &copies);
    return copies != 0;
}

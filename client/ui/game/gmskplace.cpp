// The skill placement dialog and its slot images. Putting the skill off, by
// Cancel or the close button, sends slot -1.

#include "client/ui/game/gmskdialog.h"

#include "client/char/charcli.h"
#include "client/char/chcliquery.h"
#include "client/char/chclireq.h"
#include "client/char/chcliskill.h"
#include "client/char/chcliui.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctlskcard.h"
#include "client/ui/game/controls/gmctlskimage.h"
#include "client/ui/game/gmskdialoglocal.h"
#include "client/ui/game/gmtipskill.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

#include <cstdio>

namespace {

enum : FrameChildCode {
    CHILD_TITLE   = 0,
    CHILD_LEARNED = 1,
    CHILD_INFO    = 2,
    CHILD_NO_ROOM = 3,
    CHILD_LATER   = 4,
    CHILD_BORDER  = 7,
};

// Texts by the learned flag: set, clear.
struct SkillPlaceTexts {
    unsigned learned, noRoom, equip, cancel;
};
const SkillPlaceTexts s_texts[2] = { { 56176, 56177, 56175, 24 }, { 871, 872, 874, 875 } };

constexpr unsigned TEXT_TITLE = 870;
constexpr unsigned TEXT_LATER = 873;
constexpr int      TITLE_TEXT_STYLE = 8;
constexpr uint32_t STYLE_EQUIP  = 0x24000;
constexpr uint32_t STYLE_CANCEL = 0x20000;
constexpr uint32_t CARD_VIEW_FLAGS = 2;
constexpr float    SLOT_RAISE = 2;
constexpr int      NO_SLOT = -1;

constexpr uint32_t SLOT_TIP_OWNER   = 12;
constexpr uint32_t SLOT_TIP_EDGE    = 3;
constexpr float    SLOT_HOVER_GROW  = 0.1f;

class SkillPlace final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnCloseQuery (void *) override { CharCliSkillPlaceRequest((uint32_t) NO_SLOT); }
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId Text (FrameChildCode code, const wchar_t control[], unsigned text);
    void    FillSlots ();
    void    Choose (int slot);

    int      m_chosen = NO_SLOT;
    uint32_t m_skill  = 0;
};

FrameId SkillPlace::Text (FrameChildCode code, const wchar_t control[], unsigned text) {
    const FrameId id = FrameCreate(m_frameId, 0, code, CtlTextMlProc, nullptr, control);
    CtlTextMlSetCodedText(id, TextEncode(text));
    return id;
}

void SkillPlace::OnCreate (void * msg) {
    const auto * open = *(const SkillPlaceOpen * const *) msg;
    UI_ASSERT_NAMED(open, "data.createParam");
    m_skill                       = open->skill;
    const bool              learned = open->learned != 0;
    const SkillPlaceTexts & texts   = s_texts[learned];
    const uint32_t          agent   = CharCliAgentGetControlled();
    FrameSetForm(m_frameId, learned ? L"GmSkillPlace" : L"GmSkillPlace-NotOwned");

    FrameSetTextStyle(Text(CHILD_TITLE, L"TxtTitle", TEXT_TITLE), TITLE_TEXT_STYLE);
    Text(CHILD_LEARNED, L"TxtLearned", texts.learned);
    const FrameId card = FrameCreate(m_frameId, 0, CHILD_INFO, GmCtlSkillCardProc, nullptr, L"SkillInfo");
    FrameSubclass(card, UiCtlViewFrameProc, CARD_VIEW_FLAGS);
    FrameSendMsg(card, GM_CTL_SKILL_CARD_MSG_SET_AGENT, FrameMsgFromValue(agent), nullptr);
    FrameSendMsg(card, GM_CTL_SKILL_CARD_MSG_SET_SKILL, FrameMsgFromValue(m_skill), nullptr);
    Text(CHILD_NO_ROOM, L"TxtNoRoom", texts.noRoom);
    for (unsigned slot = 0; slot < CHAR_SKILL_HOTKEYS; ++slot) {
        wchar_t control[16];
        swprintf(control, std::size(control), L"SkillIcon%u", slot + 1);
        FrameCreate(m_frameId, 0, SKILL_PLACE_CHILD_SLOT_FIRST + slot, SkillPlaceSlotProc, nullptr, control);
    }
    const FrameId image = FrameCreate(m_frameId, FRAME_STYLE_HIDDEN, SKILL_PLACE_CHILD_NEW_SKILL, GmCtlSkillImageProc,
                                      nullptr, nullptr);
    FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, FrameMsgFromValue(m_skill), nullptr);
    if (learned)
        Text(CHILD_LATER, L"TxtLater", TEXT_LATER);
    FrameEnable(SkillDialogButton(m_frameId, SKILL_PLACE_CHILD_EQUIP, STYLE_EQUIP, texts.equip, L"BtnEquip"), false);
    SkillDialogButton(m_frameId, SKILL_PLACE_CHILD_CANCEL, STYLE_CANCEL, texts.cancel, L"BtnCancel");
    const FrameId border = FrameCreate(m_frameId, 0, CHILD_BORDER, UiCtlViewFrameProc, nullptr, L"IconBorder");
    FrameSetMouseFlags(border, 0, FRAME_MOUSE_DEFAULT);
    FillSlots();
    FrameRegisterMsg(m_frameId, UI_MSG_SKILL_BAR_CHANGED);
}

void SkillPlace::FillSlots () {
    const uint32_t agent = CharCliAgentGetControlled();
    for (unsigned slot = 0; slot < CHAR_SKILL_HOTKEYS; ++slot) {
        uint32_t skill = 0, copy = 0;
        CharCliGetHotkeySkill(agent, slot, &skill, &copy);
        FrameSendMsg(Child(SKILL_PLACE_CHILD_SLOT_FIRST + slot), GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, FrameMsgFromValue(skill),
                     nullptr);
    }
}

// The new skill's image stands over the chosen slot, raised by its height.
void SkillPlace::Choose (int slot) {
    if (slot == m_chosen)
        return;
    const FrameId chosen = Child(SKILL_PLACE_CHILD_SLOT_FIRST + slot);
    FrameSendMsg(chosen, GM_CTL_SKILL_IMAGE_MSG_SHOW_EFFECT_5, FrameMsgFromValue(1), nullptr);
    MathVec2 pos = {}, size = {};
    FrameGetLayoutInfo(chosen, &pos, &size, nullptr, nullptr);
    const FrameId image = Child(SKILL_PLACE_CHILD_NEW_SKILL);
    UI_ASSERT_NAMED(image, "unequipId");
    FrameSetRect(image, { pos.x, pos.y + size.y + SLOT_RAISE }, size);
    FrameShow(image, true);
    if (m_chosen != NO_SLOT)
        FrameSendMsg(Child(SKILL_PLACE_CHILD_SLOT_FIRST + m_chosen), GM_CTL_SKILL_IMAGE_MSG_SHOW_EFFECT_5,
                     FrameMsgFromValue(0), nullptr);
    FrameEnable(Child(SKILL_PLACE_CHILD_EQUIP), true);
    m_chosen = slot;
}

void SkillPlace::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    const unsigned         slot = (unsigned) (note.childCode - SKILL_PLACE_CHILD_SLOT_FIRST);
    if (note.notifyId == FRAME_NOTIFY_CLICK && slot < CHAR_SKILL_HOTKEYS) {
        Choose((int) slot);
    } else if (note.notifyId == CTL_NOTIFY_CLICKED && note.childCode == SKILL_PLACE_CHILD_EQUIP) {
        CharCliSkillPlaceRequest((uint32_t) m_chosen);
        FrameDestroy(m_frameId);
    } else if (note.notifyId == CTL_NOTIFY_CLICKED && note.childCode == SKILL_PLACE_CHILD_CANCEL) {
        FrameClose(m_frameId);
    }
}

bool SkillPlace::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    if (hdr.msgId != UI_MSG_SKILL_BAR_CHANGED)
        return false;
    if (((const UiMsgSkillBarChanged *) msg)->agent == CharCliAgentGetControlled())
        FillSlots();
    *result = 1;
    return true;
}

} // namespace

int SkillPlaceProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<SkillPlace>(hdr, msg, reply);
}

// The slot image grows while hovered and names its skill in a tooltip.
int SkillPlaceSlotProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = GmCtlSkillImageProc;
            return 0;
        case FRAME_MSG_CREATE:
            FrameSetTooltipPlacement(hdr.frameId, SLOT_TIP_OWNER, SLOT_TIP_EDGE, { -4, -4 });
            break;
        case FRAME_MSG_DRAW: {
            if (!FrameIsMouseOver(hdr.frameId))
                break;
            FrameMsgDraw  grown = *(const FrameMsgDraw *) msg;
            const float   dx = (grown.rect.x1 - grown.rect.x0) * SLOT_HOVER_GROW;
            const float   dy = (grown.rect.y1 - grown.rect.y0) * SLOT_HOVER_GROW;
            grown.rect = { grown.rect.x0 - dx, grown.rect.y0 - dy, grown.rect.x1 + dx, grown.rect.y1 + dy };
            return FrameDefProc(hdr, &grown, reply);
        }
        case FRAME_MSG_MOUSE_HOVER:
            FrameSetLayer(hdr.frameId, FrameIsMouseOver(hdr.frameId) ? 1 : 0);
            FrameInvalidate(hdr.frameId);
            break;
        case GM_CTL_SKILL_IMAGE_MSG_SET_SKILL:
            if (const uint32_t skill = (uint32_t) FrameMsgValue(msg)) {
                const GmTipSkillParam tip = { skill, 0, 0, CharCliAgentGetControlled(), 0 };
                FrameSetTooltip(hdr.frameId, 0, GmTipSkillProc, &tip, sizeof(tip));
            } else {
                FrameClearTooltip(hdr.frameId);
            }
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

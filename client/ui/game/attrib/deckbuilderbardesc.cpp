// The deck builder's bar descriptions: per hot key the skill's picture and
// its name and description at the agent's rank, or a note for an empty key.

#include "client/ui/game/attrib/deckbuilder_local.h"
#include "client/ui/game/attrib/attrib_local.h"

#include "client/char/chcliattrib.h"
#include "client/char/chcliquery.h"
#include "client/char/chcliskill.h"
#include "client/char/chcliui.h"
#include "client/mission/mscli.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/controls/gmctlskimage.h"
#include "client/ui/game/gmsk.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

namespace {

constexpr unsigned BARDESC_TEXT_LITERAL   = 8;
constexpr unsigned BARDESC_TEXT_SKILL     = 58889;
constexpr unsigned BARDESC_TEXT_EMPTY     = 58888;
constexpr unsigned BARDESC_TEXT_EMPTY_CH5 = 78940;
constexpr int      BARDESC_ANCHOR_LIST    = 1;

struct DeckBarDesc {
    FrameId  frameId;
    uint32_t agent;
};

CodedText Literal (const wchar_t text[]) {
    return TextEncodeParams(BARDESC_TEXT_LITERAL, { { TEXT_PARAM_LITERAL_FIRST, text } });
}

CodedText Wrapped (const wchar_t open[], CodedText text) {
    return TextConcatCoded(TextConcatCoded(Literal(open), text), Literal(L"</c>"));
}

CodedText BarDescSkillText (uint32_t agent, unsigned skill) {
    const CodedText description = agent ? GmSkGetDescriptionAtRank(skill, GmSkGetAgentSkillRank(skill, agent))
                                        : GmSkGetDescription(skill);
    const CodedText name        = Wrapped(L"<c=@Label>", TextEncode(ConstSkillGetData(skill)->nameTextId));
    return TextEncodeParams(BARDESC_TEXT_SKILL, { { TEXT_PARAM_CODED_FIRST, name },
                                                  { TEXT_PARAM_CODED_FIRST + 1, description } });
}

// The hot key's skill; a value from the server outside the skill table is
// shown as an empty key.
unsigned BarDescHotkeySkill (uint32_t agent, unsigned hotKey) {
    if (!agent)
        return 0;
    uint32_t skill = 0, copy = 0;
    CharCliGetHotkeySkill(agent, hotKey, &skill, &copy);
    return skill < SKILLS ? skill : 0;
}

void BarDescRebuild (const DeckBarDesc & panel) {
    for (unsigned key = 0; key < CHAR_SKILL_HOTKEYS; ++key) {
        const unsigned skill = BarDescHotkeySkill(panel.agent, key);
        const FrameId  image = FrameGetChild(panel.frameId, DECK_BARDESC_CHILD_IMAGE + key);
        FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_AGENT, FrameMsgFromValue(panel.agent), nullptr);
        FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, FrameMsgFromValue(skill), nullptr);
        const CodedText body = skill ? BarDescSkillText(panel.agent, skill)
                                     : TextEncode(MissionCliIsChapter5Mission() ? BARDESC_TEXT_EMPTY_CH5
                                                                                : BARDESC_TEXT_EMPTY);
        CtlTextMlSetCodedText(FrameGetChild(panel.frameId, DECK_BARDESC_CHILD_TEXT + key),
                              Wrapped(L"<c=#B0B0B0>", body));
    }
}

// Rows of icon, gap and text, one line apart; with occupied only measured.
void BarDescLayout (FrameId frameId, const MathVec2 & size, MathVec2 * occupied) {
    const float line  = FrameGetTextHeight(frameId);
    const float side  = line * 3 + 4;
    float       top   = size.y;  // the frame's y axis points up
    float       width = 0;
    for (unsigned key = 0; key < CHAR_SKILL_HOTKEYS; ++key) {
        MathRect           margins = { 0, top < 0 ? top : 0, size.x, top };
        MathVec2           used    = {};
        FrameMarginsParams icon    = { FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN, side, side };
        FrameMarginsParams text    = {};
        AttribPlace(FrameGetChild(frameId, DECK_BARDESC_CHILD_IMAGE + key), 0x94, &margins, occupied ? &used : nullptr,
                    &icon);
        AttribShrink(line / 4, FRAME_EDGE_LEFT, &margins, occupied ? &used : nullptr);
        AttribPlace(FrameGetChild(frameId, DECK_BARDESC_CHILD_TEXT + key), 0x30, &margins, occupied ? &used : nullptr,
                    &text);
        const float row = text.outHeight > side ? text.outHeight : side;
        top -= row + line;
        width = used.x > width ? used.x : width;
    }
    if (occupied)
        *occupied = { width, size.y - top - line };
}

void BarDescCreate (const FrameMsgHdr & hdr) {
    UI_ASSERT_NAMED(!*hdr.param, "!*hdr.param");
    auto * panel = new DeckBarDesc{ hdr.frameId, 0 };
    *hdr.param   = panel;
    for (unsigned key = 0; key < CHAR_SKILL_HOTKEYS; ++key) {
        FrameCreate(hdr.frameId, 0, DECK_BARDESC_CHILD_IMAGE + key, GmCtlSkillImageProc, nullptr, nullptr);
        FrameCreate(hdr.frameId, 0, DECK_BARDESC_CHILD_TEXT + key, CtlTextMlProc, nullptr, nullptr);
    }
    BarDescRebuild(*panel);
    for (unsigned msgId : { (unsigned) UI_MSG_ATTRIBS_CHANGED, (unsigned) UI_MSG_SKILL_BAR_CHANGED,
                            (unsigned) UI_MSG_TITLE_CHANGED, (unsigned) UI_MSG_PREF_FLAG_CHANGED })
        FrameRegisterMsg(hdr.frameId, msgId);
}

} // namespace

int DeckBuilderBarDescProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * panel = hdr.msgId == FRAME_MSG_CREATE || !hdr.param ? nullptr : (DeckBarDesc *) *hdr.param;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            BarDescCreate(hdr);
            break;
        case FRAME_MSG_DESTROY:
            delete panel;
            *hdr.param = nullptr;
            break;
        case DECK_MSG_SET_AGENT:
            panel->agent = (uint32_t) FrameMsgValue(msg);
            BarDescRebuild(*panel);
            return 1;
        case FRAME_MSG_CHILD_NOTIFY: {
            const auto & notify = *(const FrameNotifyMsg *) msg;
            if (notify.childCode >= DECK_BARDESC_CHILD_TEXT && notify.notifyId == CTL_TEXTML_NOTIFY_ANCHOR
                && notify.value == BARDESC_ANCHOR_LIST)
                PrefSetFlag(DECK_PREF_SHOW_LIST, true);
            break;
        }
        case FRAME_MSG_RECT_CHANGED:
            BarDescLayout(hdr.frameId, ((const FrameMsgRectChanged *) msg)->clientSize, nullptr);
            return 1;
        case FRAME_MSG_MEASURE: {
            const auto & measure = *(const FrameMsgMeasure *) msg;
            BarDescLayout(hdr.frameId, { measure.availableWidth, measure.availableHeight }, measure.answer);
            return 1;
        }
        case UI_MSG_ATTRIBS_CHANGED:
            if (((const UiMsgAttribsChanged *) msg)->agent == panel->agent)
                BarDescRebuild(*panel);
            return 1;
        case UI_MSG_SKILL_BAR_CHANGED:
            if (((const UiMsgSkillBarChanged *) msg)->agent == panel->agent)
                BarDescRebuild(*panel);
            return 1;
        case UI_MSG_TITLE_CHANGED:
            BarDescRebuild(*panel);
            return 1;
        case UI_MSG_PREF_FLAG_CHANGED:
            if (((const uint32_t *) msg)[0] == GM_SK_PREF_FLAG_CONCISE)
                BarDescRebuild(*panel);
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

// The deck builder: whose skills are edited (the hero selector), the
// secondary profession, the attribute points and the skill pane.

#include "client/ui/game/attrib/deckbuilder_local.h"

#include "client/char/charagent.h"
#include "client/char/charcli.h"
#include "client/char/chcliprof.h"
#include "client/char/chcliquery.h"
#include "client/char/chcliquerysub.h"
#include "client/char/chclireq.h"
#include "client/const/constchar.h"
#include "client/mission/mscli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictldecor.h"
#include "client/ui/game/attrib/attrib.h"
#include "client/ui/game/controls/gmctlskcard.h"
#include "client/ui/game/gmposseroster.h"
#include "client/ui/game/template/tmplstoragemenu.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"

#include <algorithm>

namespace {

constexpr uint32_t DECK_CHILD_STYLES     = 0x100;
constexpr uint32_t DECK_DIVIDER_STYLES   = 0x300;
constexpr unsigned DECK_TEXT_NONE        = 3;
constexpr unsigned DECK_TEXT_HERO_ACTIVE = 10;
constexpr unsigned DECK_TEXT_HERO_IDLE   = 11;
constexpr unsigned DECK_TEXT_TITLE       = 35886;
constexpr unsigned DECK_TEXT_TITLE_CH5   = 78942;
constexpr unsigned DECK_TEXT_HEADING     = 44161;
constexpr unsigned DECK_TEXT_PROFESSIONS = 44162;
constexpr unsigned DECK_TEXT_AGENT_TITLE = 51772;
constexpr uint32_t DECK_DRAG_REPLY       = 5;
constexpr float    DECK_GAP              = 6;

struct DeckDialog {
    FrameId  frameId;
    uint32_t agent;
};

FrameId DeckChild (FrameId frameId, FrameChildCode code) {
    return FrameGetChild(frameId, code);
}

bool DeckInOutpost () {
    return MissionCliGetMap() == MISSION_MAP_OUTPOST;
}

// The profession list's item texts: the pair of professions, or the
// primary alone; a hero's items carry whether it is active.
CodedText DeckProfessionText (unsigned primary, unsigned profession, const CharHeroData * hero) {
    CodedText text = nullptr;
    if (profession == CHAR_PROFESSION_NONE)
        text = primary ? TextEncode(ConstCharGetProfessionTextId(primary)) : TextEncode(DECK_TEXT_NONE);
    else
        text = TextEncodeParams(DECK_TEXT_PROFESSIONS,
                                { { TEXT_PARAM_CODED_FIRST, TextEncode(ConstCharGetProfessionTextId(primary)) },
                                  { TEXT_PARAM_CODED_FIRST + 1, TextEncode(ConstCharGetProfessionTextId(profession)) } });
    if (hero)
        text = TextConcatCoded(text, TextEncode(hero->flags ? DECK_TEXT_HERO_ACTIVE : DECK_TEXT_HERO_IDLE));
    return text;
}

void DeckFillProfessions (const DeckDialog & dialog) {
    const FrameId list = DeckChild(dialog.frameId, DECK_CHILD_PROFESSIONS);
    CtlDropListClear(list);
    if (!dialog.agent) {
        FrameEnable(list, false);
        return;
    }
    unsigned primary   = 0;
    unsigned secondary = 0;
    DeckBuilderGetProfessions(dialog.agent, &primary, &secondary);
    const CharHero *     hero     = CharCliGetHero(dialog.agent);
    const CharHeroData * heroData = hero ? CharCliFindHeroByHeroId(hero->hero) : nullptr;
    const uint32_t available = hero ? DECK_PROFESSIONS_ALL : CharCliAgentGetProfessionMask(dialog.agent);
    unsigned       values[CHAR_PROFESSIONS];
    const unsigned count = DeckBuilderListProfessions(primary, secondary, available, values);
    int32_t        selected = -1;
    for (unsigned i = 0; i < count; ++i) {
        CtlDropListAddItem(list, DeckProfessionText(primary, values[i], heroData), values[i]);
        if (values[i] == secondary)
            selected = (int32_t) i;
    }
    CtlDropListSetSelection(list, selected);
    FrameEnable(list, DeckInOutpost() && count > 1);
}

void DeckSetTitle (const DeckDialog & dialog) {
    CodedText title = TextEncode(MissionCliIsChapter5Mission() ? DECK_TEXT_TITLE_CH5 : DECK_TEXT_TITLE);
    const FrameId heroes = DeckChild(dialog.frameId, DECK_CHILD_HEROES);
    if (dialog.agent && FrameIsShown(heroes)) {
        const CodedText name = CharCliAgentGetName(dialog.agent);
        title = TextEncodeParams(DECK_TEXT_AGENT_TITLE, { { TEXT_PARAM_CODED_FIRST, title },
                                                          { TEXT_PARAM_CODED_FIRST + 1, name ? name : L"" } });
    }
    FrameSetTitle(dialog.frameId, title);
}

void DeckSetAgent (DeckDialog * dialog, uint32_t agent) {
    if (agent == dialog->agent)
        return;
    dialog->agent = agent;
    for (FrameChildCode code : { DECK_CHILD_ATTRIBS, DECK_CHILD_SKILLS })
        FrameSendMsg(DeckChild(dialog->frameId, code), DECK_MSG_SET_AGENT, FrameMsgFromValue(agent), nullptr);
    FrameSendMsg(DeckChild(dialog->frameId, DECK_CHILD_TEMPLATES), TEMPLATES_STORAGE_MENU_MSG_SET_AGENT, &agent,
                 nullptr);
    DeckFillProfessions(*dialog);
    DeckSetTitle(*dialog);
    FrameBroadcastMsg(UI_MSG_SKILL_TOME_TO_BAR, FrameMsgFromValue(agent), nullptr);
}

void DeckCreate (const FrameMsgHdr & hdr, const uint32_t * param) {
    UI_ASSERT_NAMED(!*hdr.param, "!*hdr.param");
    auto * dialog = new DeckDialog{ hdr.frameId, 0 };
    *hdr.param    = dialog;
    const FrameId frameId = hdr.frameId;
    const FrameId attribs = FrameCreate(frameId, DECK_CHILD_STYLES, DECK_CHILD_ATTRIBS, DeckBuilderAttribProc, nullptr,
                                        nullptr);
    FrameSubclass(attribs, UiCtlViewFrameProc, 0);
    FrameCreate(frameId, DECK_CHILD_STYLES, DECK_CHILD_PROFESSIONS, UiCtlDropListProc, nullptr, nullptr);
    FrameCreate(frameId, DECK_DIVIDER_STYLES, DECK_CHILD_DIVIDER, UiCtlDecorProc, nullptr, nullptr);
    const FrameId heading = FrameCreate(frameId, DECK_CHILD_STYLES, DECK_CHILD_HEADING, CtlTextProc, nullptr,
                                        nullptr);
    CtlTextSetCodedText(heading, TextEncode(DECK_TEXT_HEADING));
    const FrameId heroes = FrameCreate(frameId, DECK_CHILD_STYLES, DECK_CHILD_HEROES, GmPosseRosterProc, nullptr,
                                       nullptr);
    FrameCreate(frameId, DECK_CHILD_STYLES, DECK_CHILD_SKILLS, DeckBuilderSkillPaneProc, nullptr, nullptr);
    const FrameId templates = FrameCreate(frameId, DECK_CHILD_STYLES, DECK_CHILD_TEMPLATES, TemplatesStorageMenuProc,
                                          nullptr, nullptr);
    FrameSendMsg(templates, TEMPLATES_STORAGE_MENU_MSG_SET_TYPE, FrameMsgFromValue(0), nullptr);
    if (MissionCliIsChapter5Mission())
        for (FrameChildCode code : { DECK_CHILD_ATTRIBS, DECK_CHILD_PROFESSIONS, DECK_CHILD_DIVIDER,
                                     DECK_CHILD_HEADING, DECK_CHILD_HEROES, DECK_CHILD_TEMPLATES })
            FrameShow(DeckChild(frameId, code), false);

    uint32_t wanted = param ? *param : 0;
    FrameSendMsg(heroes, GM_POSSE_MSG_SELECT, &wanted, nullptr);
    uint32_t selected = 0;
    FrameSendMsg(heroes, GM_POSSE_MSG_GET_SELECTED, &selected, nullptr);
    DeckSetAgent(dialog, selected);
    for (unsigned msgId : { (unsigned) UI_MSG_PROFESSION_SECONDARY_BITS, (unsigned) UI_MSG_PROFESSION_CHANGED,
                            (unsigned) UI_MSG_SKILL_BAR_DRAG })
        FrameRegisterMsg(frameId, msgId);
}

// One row, as high as its tallest shown child and each centred in it: the
// template button, the heading, then the profession list over the rest.
void DeckLayoutRow (FrameId frameId, MathRect * margins) {
    struct Cell {
        FrameChildCode code;
        float          lead;  // after the previous cell's right edge
        bool           fills;
    };
    constexpr Cell cells[] = { { DECK_CHILD_TEMPLATES, 1, false }, { DECK_CHILD_HEADING, 10, false },
                               { DECK_CHILD_PROFESSIONS, 5, true } };
    const MathVec2 room   = { margins->x1 - margins->x0, margins->y1 - margins->y0 };
    float          height = 0;
    bool           shown  = false;
    for (const Cell & cell : cells) {
        const FrameId child = DeckChild(frameId, cell.code);
        if (!FrameIsShown(child))
            continue;
        shown  = true;
        height = std::max(height, FrameMeasure(child, room).y);
    }
    if (!shown)
        return;
    float x = margins->x0;
    for (const Cell & cell : cells) {
        const FrameId child = DeckChild(frameId, cell.code);
        if (!FrameIsShown(child))
            continue;
        const MathVec2 measured = FrameMeasure(child, room);
        x += cell.lead;
        const float width = cell.fills ? std::max(margins->x1 - x, 1e-6f) : measured.x;
        FrameSetRect(child, { x, margins->y1 - (height + measured.y) / 2 }, { width, measured.y });
        x += width;
    }
    FrameMarginsShrink(height, FRAME_EDGE_TOP, margins);
}

// Top down: the hero selector, the row, the divider, the attributes panel,
// then the skill pane over the rest.
void DeckLayout (FrameId frameId, const MathVec2 & size) {
    MathRect      margins = { 0, 0, size.x, size.y };
    const FrameId heroes  = DeckChild(frameId, DECK_CHILD_HEROES);
    if (FrameIsShown(heroes)) {
        FramePlaceInMargins(heroes, 0x130, &margins, nullptr);
        FrameMarginsShrink(3, FRAME_EDGE_TOP, &margins);
    }
    DeckLayoutRow(frameId, &margins);
    const FrameId divider = DeckChild(frameId, DECK_CHILD_DIVIDER);
    if (FrameIsShown(divider))
        FramePlaceInMargins(divider, 0x130, &margins, nullptr);
    const FrameId attribs = DeckChild(frameId, DECK_CHILD_ATTRIBS);
    if (FrameIsShown(attribs)) {
        FramePlaceInMargins(attribs, 0x130, &margins, nullptr);
        FrameMarginsShrink(DECK_GAP, FRAME_EDGE_TOP, &margins);
    }
    FramePlaceInMargins(DeckChild(frameId, DECK_CHILD_SKILLS), 0x60, &margins, nullptr);
}

uint32_t DeckDragReply (const FrameDragMsg & drag) {
    return drag.type == GM_CTL_SKILL_DRAG_KIND && DeckInOutpost() ? DECK_DRAG_REPLY : 0;
}

} // namespace

int DeckBuilderProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * dialog = hdr.msgId == FRAME_MSG_CREATE || !hdr.param ? nullptr : (DeckDialog *) *hdr.param;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            DeckCreate(hdr, msg ? (const uint32_t *) *(void **) msg : nullptr);
            break;
        case FRAME_MSG_DESTROY:
            FrameBroadcastMsg(UI_MSG_SKILL_TOME_TO_BAR, FrameMsgFromValue(0), nullptr);
            delete dialog;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const auto & notify = *(const FrameNotifyMsg *) msg;
            if (notify.childCode == DECK_CHILD_HEROES && notify.notifyId == GM_POSSE_NOTIFY_SELECTED)
                DeckSetAgent(dialog, (uint32_t) notify.value);
            else if (notify.childCode == DECK_CHILD_PROFESSIONS && notify.notifyId == CTL_DROPLIST_NOTIFY_CHANGED &&
                     dialog->agent)
                CharCliTemplateRequest63(dialog->agent, CtlDropListGetItemValue(notify.childId, (unsigned) notify.value));
            break;
        }
        case FRAME_MSG_DRAG_OVER: {
            const auto & drag = *(const FrameDragMsg *) msg;
            if (const uint32_t answer = DeckDragReply(drag))
                *(uint32_t *) drag.result = answer;
            break;
        }
        case FRAME_MSG_RECT_CHANGED:
            DeckLayout(hdr.frameId, ((const FrameMsgRectChanged *) msg)->clientSize);
            return 1;
        case UI_MSG_PROFESSION_SECONDARY_BITS:
        case UI_MSG_PROFESSION_CHANGED:
            // Both records start with the agent.
            if (*(const uint32_t *) msg == dialog->agent)
                DeckFillProfessions(*dialog);
            return 1;
        case UI_MSG_SKILL_BAR_DRAG:
            UI_ASSERT_NAMED(msg, "agentId");
            UI_ASSERT_NAMED(!FrameIsDestroying(hdr.frameId), "!FrameIsDestroying(m_frameId)");
            *(uint32_t *) msg = dialog->agent;
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

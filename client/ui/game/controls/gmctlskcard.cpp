#include "client/ui/game/controls/gmctlskcard.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "client/char/chcliattrib.h"
#include "client/char/chcliui.h"
#include "client/const/constskill.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctlskimage.h"
#include "client/ui/game/controls/gmctlskstat.h"
#include "client/ui/game/gmsk.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

#include <new>

namespace {

constexpr wchar_t  SKCARD_FORM_NO_TAG[] = L"GmCtlSkList-Description-NoTag";
constexpr wchar_t  SKCARD_FORM_TAG[]    = L"GmCtlSkList-Description-Tag";
constexpr uint32_t SKCARD_DESC_STYLES   = CTL_VIEW_STYLE_SCROLL_ON_RIGHT;
constexpr uint32_t SKCARD_NAME_STYLES   = CTLTEXT_STYLE_SINGLE_LINE;
constexpr uint32_t SKCARD_TAG_STYLES    = CTLTEXT_STYLE_SINGLE_LINE | CTLTEXT_STYLE_RIGHT;
constexpr int      SKCARD_NAME_TEXT_STYLE = 8;
constexpr int      SKCARD_TAG_TEXT_STYLE  = 2;
constexpr unsigned SKCARD_TEXT_NONE     = 1;
constexpr unsigned SKCARD_TEXT_TAG_A    = 903;
constexpr unsigned SKCARD_TEXT_TAG_B    = 904;
constexpr float    SKCARD_DRAG_SIDE     = 56;

struct SkCard {
    FrameId  frameId;
    uint32_t skill;
    uint32_t flags;
    uint32_t agent;
};
#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(SkCard) == 16);
#endif

FrameId SkCardChild (const SkCard & card, FrameChildCode code) {
    return FrameGetChild(card.frameId, code);
}

void SkCardCreate (const FrameMsgHdr & hdr) {
    const FrameId frameId = hdr.frameId;
    const FrameId icon    = FrameCreate(frameId, 0, GM_CTL_SKILL_CARD_CHILD_ICON, GmCtlSkillImageProc, nullptr,
                                        L"ImgIcon");
    FrameSetMouseFlags(icon, 0, (uint32_t) -1);
    const FrameId desc = FrameCreate(frameId, SKCARD_DESC_STYLES, GM_CTL_SKILL_CARD_CHILD_DESC, UiCtlViewProc, nullptr,
                                     L"TxtDesc");
    CtlViewSetPage(desc, 0, CtlTextMlProc, nullptr);
    const FrameId name = FrameCreate(frameId, SKCARD_NAME_STYLES, GM_CTL_SKILL_CARD_CHILD_NAME, CtlTextProc, nullptr,
                                     L"TxtName");
    FrameSetTextStyle(name, SKCARD_NAME_TEXT_STYLE);
    const FrameId tag = FrameCreate(frameId, SKCARD_TAG_STYLES | FRAME_STYLE_HIDDEN, GM_CTL_SKILL_CARD_CHILD_TAG,
                                    CtlTextProc, nullptr, L"TxtTag");
    FrameSetTextStyle(tag, SKCARD_TAG_TEXT_STYLE);
    FrameSetForm(frameId, SKCARD_FORM_NO_TAG);
    for (unsigned msgId : { (unsigned) UI_MSG_ATTRIBS_CHANGED, (unsigned) UI_MSG_TITLE_CHANGED,
                            (unsigned) UI_MSG_PREF_FLAG_CHANGED })
        FrameRegisterMsg(frameId, msgId);
}

void SkCardRefreshTexts (const SkCard & card) {
    const uint32_t skill = card.skill;
    CodedText      desc  = TextEncode(SKCARD_TEXT_NONE);
    if (skill && !card.agent)
        desc = GmSkGetDescription(skill);
    else if (skill)
        desc = GmSkGetDescriptionAtRank(skill, GmSkGetAgentSkillRank(skill, card.agent));
    CtlTextMlSetCodedText(SkCardChild(card, GM_CTL_SKILL_CARD_CHILD_DESC), desc);
    CtlTextSetCodedText(SkCardChild(card, GM_CTL_SKILL_CARD_CHILD_NAME),
                        TextEncode(skill ? ConstSkillGetData(skill)->nameTextId : SKCARD_TEXT_NONE));

    const unsigned tagText = (card.flags & GM_CTL_SKILL_FLAG_TAG_A)   ? SKCARD_TEXT_TAG_A
                           : (card.flags & GM_CTL_SKILL_FLAG_TAG_B) ? SKCARD_TEXT_TAG_B
                                                                      : 0;
    const FrameId  tag     = SkCardChild(card, GM_CTL_SKILL_CARD_CHILD_TAG);
    if (tagText)
        CtlTextSetCodedText(tag, TextEncode(tagText));
    FrameShow(tag, tagText != 0);
    FrameSetForm(card.frameId, tagText ? SKCARD_FORM_TAG : SKCARD_FORM_NO_TAG);
}

void SkCardCreateStats (const SkCard & card) {
    static const FrameChildCode s_skCardStatCodes[GM_CTL_SKSTAT_CELLS] = {
        GM_CTL_SKILL_CARD_CHILD_COST, GM_CTL_SKILL_CARD_CHILD_CAST, GM_CTL_SKILL_CARD_CHILD_RECH,
        GM_CTL_SKILL_CARD_CHILD_UPKP };
    static const wchar_t * const s_skCardStatNames[GM_CTL_SKSTAT_CELLS] = { L"SkillStat2", L"SkillStat3",
                                                                           L"SkillStat4", L"SkillStat1" };
    uint32_t kinds[GM_CTL_SKSTAT_CELLS];
    GmCtlSkStatKinds(card.skill, kinds);
    for (unsigned cell = 0; cell < GM_CTL_SKSTAT_CELLS; ++cell) {
        if (kinds[cell] == GM_CTL_SKSTAT_BLANK)
            continue;
        const GmCtlSkStatCreate create = { card.skill, kinds[cell] };
        FrameCreate(card.frameId, 0, s_skCardStatCodes[cell], GmCtlSkStatProc, (void *) &create,
                    s_skCardStatNames[cell]);
    }
}

void SkCardSetSkill (SkCard & card, uint32_t skill) {
    if (skill == card.skill)
        return;
    card.skill         = skill;
    const FrameId icon = SkCardChild(card, GM_CTL_SKILL_CARD_CHILD_ICON);
    FrameSendMsg(icon, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, FrameMsgFromValue(skill), nullptr);
    FrameSendMsg(icon, GM_CTL_SKILL_IMAGE_MSG_SET_UNUSABLE, FrameMsgFromValue(!GmSkIsUsableInMap(skill)), nullptr);
    for (FrameChildCode code : { GM_CTL_SKILL_CARD_CHILD_UPKP, GM_CTL_SKILL_CARD_CHILD_RECH,
                                 GM_CTL_SKILL_CARD_CHILD_CAST, GM_CTL_SKILL_CARD_CHILD_COST })
        if (const FrameId stat = SkCardChild(card, code))
            FrameDestroy(stat);
    if (skill)
        SkCardCreateStats(card);
    SkCardRefreshTexts(card);
    CtlViewSetVertPos(SkCardChild(card, GM_CTL_SKILL_CARD_CHILD_DESC), 0);
}

void SkCardSetFlags (SkCard & card, uint32_t flags) {
    if (flags == card.flags)
        return;
    const uint32_t changed = flags ^ card.flags;
    card.flags             = flags;
    if (changed & GM_CTL_SKILL_FLAG_DESATURATED)
        FrameSendMsg(SkCardChild(card, GM_CTL_SKILL_CARD_CHILD_ICON), GM_CTL_SKILL_IMAGE_MSG_SET_DESATURATED,
                     FrameMsgFromValue(flags & GM_CTL_SKILL_FLAG_DESATURATED), nullptr);
    if (changed & (GM_CTL_SKILL_FLAG_TAG_A | GM_CTL_SKILL_FLAG_TAG_B))
        SkCardRefreshTexts(card);
}

void SkCardDragStart (const SkCard & card, const FrameMouseMsg & mouse) {
    if (mouse.button != 0 || !card.skill)
        return;
    const FrameId frameId = card.frameId;
    uint32_t      allowed = 0;
    FrameNotify(frameId, GM_CTL_SKILL_CARD_NOTIFY_DRAG_QUERY, 0, &allowed);
    if (!allowed || !FrameIsValid(frameId))
        return;
    MathVec2 size = { SKCARD_DRAG_SIDE, SKCARD_DRAG_SIDE };
    FrameNotify(frameId, GM_CTL_SKILL_CARD_NOTIFY_DRAG_SIZE, 0, &size);
    const FrameId picture = FrameDragFrameCreate(0, GmCtlSkillImageProc, nullptr, size, { size.x / 2, size.y / 2 });
    FrameSendMsg(picture, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, FrameMsgFromValue(card.skill), nullptr);
    const GmCtlSkillDragData data = { card.skill, card.agent, GM_CTL_SKILL_DRAG_KIND };
    FrameDragStart(frameId, 0, 8, 0, &data, sizeof(data));
}

void SkCardUiMsg (const SkCard & card, unsigned msgId, const void * msg) {
    if (msgId == UI_MSG_PREF_FLAG_CHANGED) {
        if (((const PrefChangeMsg *) msg)->id == GM_SK_PREF_FLAG_CONCISE)
            SkCardRefreshTexts(card);
        return;
    }
    if (!card.skill)
        return;
    const ConstSkillData & skillData = *ConstSkillGetData(card.skill);
    if (msgId == UI_MSG_ATTRIBS_CHANGED) {
        const auto & changed = *(const UiMsgAttribsChanged *) msg;
        if (changed.agent == card.agent && changed.entry->id == skillData.attribute)
            SkCardRefreshTexts(card);
    } else if (msgId == UI_MSG_TITLE_CHANGED && FrameMsgValue(msg) == skillData.title) {
        SkCardRefreshTexts(card);
    }
}

} // namespace

int GmCtlSkillCardProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE) {
        UI_ASSERT_NAMED(!*hdr.param, "!obj");
        *hdr.param = new (MEM_ALLOC(sizeof(SkCard))) SkCard{ hdr.frameId, 0, 0, 0 };
        SkCardCreate(hdr);
        SkCardRefreshTexts(*(SkCard *) *hdr.param);
    }
    SkCard * card = hdr.param ? (SkCard *) *hdr.param : nullptr;
    if (!card)
        return FrameDefProc(hdr, msg, reply);
    switch (hdr.msgId) {
        case FRAME_MSG_DESTROY:
            MemFree(card);
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_MOUSE_DOWN:
            SkCardDragStart(*card, *(const FrameMouseMsg *) msg);
            break;
        case FRAME_MSG_DRAG_END:
            FrameDragFrameDestroy();
            break;
        case GM_CTL_SKILL_CARD_MSG_SET_AGENT:
            if (card->agent != (uint32_t) FrameMsgValue(msg)) {
                card->agent = (uint32_t) FrameMsgValue(msg);
                SkCardRefreshTexts(*card);
            }
            return 0;
        case GM_CTL_SKILL_CARD_MSG_SET_FLAGS:
            SkCardSetFlags(*card, (uint32_t) FrameMsgValue(msg) & GM_CTL_SKILL_CARD_FLAGS);
            return 0;
        case GM_CTL_SKILL_CARD_MSG_SET_SKILL:
            SkCardSetSkill(*card, (uint32_t) FrameMsgValue(msg));
            return 0;
        case UI_MSG_ATTRIBS_CHANGED:
        case UI_MSG_TITLE_CHANGED:
        case UI_MSG_PREF_FLAG_CHANGED:
            SkCardUiMsg(*card, hdr.msgId, msg);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

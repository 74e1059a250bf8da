// The skill view of the template summary: the professions, the attribute
// ranks from the lowest to the highest, and the eight skills as this map
// shows them.

#include "client/ui/game/template/tmplsummary_local.h"

#include <cstring>
#include <utility>

#include "client/account/acctcli.h"
#include "client/char/chcliprof.h"
#include "client/const/constchar.h"
#include "client/const/constsealeddeck.h"
#include "client/const/constskill.h"
#include "client/mission/mscli.h"
#include "client/ui/game/controls/gmctlskimage.h"
#include "client/ui/game/gmtipskill.h"
#include "client/ui/game/template/tmplhelpers.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frinput.h"

namespace {

constexpr FrameChildCode TMPL_SKILL_CHILD_ATTRIBS     = 9;
constexpr FrameChildCode TMPL_SKILL_CHILD_PROFESSIONS = 10;
constexpr uint32_t       TMPL_SKILL_IMAGE_STYLES      = 0x300;
constexpr uint32_t       TMPL_SKILL_TEXT_STYLES       = 0x300;
constexpr unsigned       TMPL_SKILL_TEXT_ATTRIB       = 47348;
constexpr unsigned       TMPL_SKILL_TEXT_JOIN         = 9;
constexpr unsigned       TMPL_SKILL_TEXT_PROFESSIONS  = 767;
constexpr unsigned       TMPL_SKILL_TEXT_NONE         = 3;
constexpr uint32_t       TMPL_MISSION_FLAG_ALTERNATES = 0x40000;
constexpr unsigned       TMPL_MISSION_TYPE_ALTERNATES = 4;
constexpr uint32_t       TMPL_SKILL_FLAG_KEEP         = 0x400000;
constexpr uint32_t       TMPL_SKILL_DECK_ORIGINAL     = 411;
constexpr uint32_t       TMPL_SKILL_DECK_VARIANT      = 3068;
constexpr float          TMPL_SKILL_TIP_CELL          = 32;
constexpr float          TMPL_SKILL_GAP               = 2;
constexpr uint32_t       TMPL_SKILL_PLACE_LINE        = 0x114;
constexpr uint32_t       TMPL_SKILL_PLACE_IMAGE       = 0x94;

} // namespace

uint32_t TemplatesShownSkill (uint32_t skill) {
    if (skill >= SKILLS)
        return 0;
    const bool alternates = (MissionCliGetMissionFlags() & TMPL_MISSION_FLAG_ALTERNATES) ||
                            MissionCliGetMissionType() == TMPL_MISSION_TYPE_ALTERNATES;
    const ConstSkillData * data = ConstSkillGetData(skill);
    if (alternates && data->alternateSkill < SKILLS && !(data->flags & TMPL_SKILL_FLAG_KEEP))
        skill = data->alternateSkill;
    if (skill == TMPL_SKILL_DECK_ORIGINAL && ConstSealedDeckIsDeckMap(MissionCliGetMissionId()))
        skill = TMPL_SKILL_DECK_VARIANT;
    return skill;
}

namespace {

class TemplatesSummarySkill final : public TemplatesSummaryView<AccountTemplateDataSkill> {
public:
    void OnCreate (void *) override {
        FrameRegisterMsg(m_frameId, UI_MSG_PROFESSION_SECONDARY_BITS);
        for (unsigned slot = 0; slot < TEMPLATE_SKILLS; ++slot)
            FrameCreate(m_frameId, TMPL_SKILL_IMAGE_STYLES, (FrameChildCode) slot, GmCtlSkillImageProc, nullptr,
                        nullptr);
        FrameCreate(m_frameId, TMPL_SKILL_TEXT_STYLES | FRAME_STYLE_HIDDEN, TMPL_SKILL_CHILD_ATTRIBS, CtlTextMlProc,
                    nullptr, L"Attributes");
        FrameCreate(m_frameId, TMPL_SKILL_TEXT_STYLES, TMPL_SKILL_CHILD_PROFESSIONS, CtlTextMlProc, nullptr,
                    L"Professions");
    }
    bool OnViewMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) override {
        if (hdr.msgId != UI_MSG_PROFESSION_SECONDARY_BITS)
            return false;
        if (m_targetAgentId && ((const UiMsgProfessionSecondaryBits *) msg)->agent == m_targetAgentId)
            Recheck();
        *result = 1;
        return true;
    }

    // The professions line, the attributes line when shown, then the eight
    // images in one row of square cells.
    void Place (MathRect margins, MathVec2 * occupied) override {
        const float   width   = margins.x1 - margins.x0;
        const FrameId attribs = Child(TMPL_SKILL_CHILD_ATTRIBS);
        auto line = [&](FrameId child) {
            if (occupied)
                FrameMeasureInMargins(child, TMPL_SKILL_PLACE_LINE, &margins, occupied, nullptr);
            else
                FramePlaceInMargins(child, TMPL_SKILL_PLACE_LINE, &margins, nullptr);
        };
        line(Child(TMPL_SKILL_CHILD_PROFESSIONS));
        if (FrameIsShown(attribs)) {
            if (occupied)
                FrameMarginsShrinkOccupied(TMPL_SKILL_GAP, FRAME_EDGE_TOP, &margins, occupied);
            else
                FrameMarginsShrink(TMPL_SKILL_GAP, FRAME_EDGE_TOP, &margins);
            line(attribs);
        }
        const float cell = FrameTestStyles(m_frameId, TEMPLATES_VIEW_STYLE_TOOLTIP) ? TMPL_SKILL_TIP_CELL
                                                                                   : width / TEMPLATE_SKILLS;
        if (occupied) {
            *occupied = { cell * TEMPLATE_SKILLS, occupied->y + cell };
            return;
        }
        for (unsigned slot = 0; slot < TEMPLATE_SKILLS; ++slot) {
            MathRect square = margins;
            square.x0       = margins.x0 + cell * (float) slot;
            square.x1       = square.x0 + cell;
            FramePlaceInMargins(Child((FrameChildCode) slot), TMPL_SKILL_PLACE_IMAGE, &square, nullptr);
        }
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }

    void Recheck () override {
        uint32_t flags = 0;
        if (m_targetAgentId) {
            const bool canApply = TemplatesSkillsCanApply(m_targetAgentId, m_data, &flags);
            UI_ASSERT_NAMED(!(canApply && flags), "!(canApply && canApplyErrorFlags)");
        }
        CodedText primary = m_data.profPrimary ? TemplatesProfessionText(m_data.profPrimary) : nullptr;
        if (primary && (flags & TEMPLATE_APPLY_ERROR_PROFESSION))
            primary = TemplatesSummaryWarningText(primary);
        CodedText line = primary ? primary : TextEncode(TMPL_SKILL_TEXT_NONE);
        if (AccountCliTemplateUsesSecondaryProfession(m_data)) {
            CodedText secondary = TemplatesProfessionText(m_data.profSecondary);
            if (secondary && (flags & TEMPLATE_APPLY_ERROR_SECONDARY_LOCKED))
                secondary = TemplatesSummaryWarningText(secondary);
            if (primary && secondary)
                line = TextEncodeParams(TMPL_SKILL_TEXT_PROFESSIONS, { { TEXT_PARAM_CODED_FIRST, primary },
                                                                       { TEXT_PARAM_CODED_FIRST + 1, secondary } });
        }
        CtlTextMlSetCodedText(Child(TMPL_SKILL_CHILD_PROFESSIONS), line);
    }

    void SetData (const AccountTemplateDataSkill & data) override {
        if (!memcmp(&data, &m_data, sizeof(data)))
            return;
        m_data = data;
        Recheck();
        const unsigned count = m_data.attribCount < TEMPLATE_ATTRIBS ? m_data.attribCount : TEMPLATE_ATTRIBS;
        uint32_t       ranks[CHAR_ATTRIBS] = {};
        for (unsigned i = 0; i < count; ++i)
            if (m_data.attrib[i] < CHAR_ATTRIBS)
                ranks[m_data.attrib[i]] = m_data.attribValue[i];
        const bool tooltips = !FrameTestStyles(m_frameId, TEMPLATES_VIEW_STYLE_TOOLTIP);
        for (unsigned slot = TEMPLATE_SKILLS; slot-- > 0;) {
            const uint32_t skill = TemplatesShownSkill(m_data.skill[slot]);
            const FrameId  image = Child((FrameChildCode) slot);
            FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, FrameMsgFromValue(skill), nullptr);
            if (!tooltips)
                continue;
            if (!skill) {
                FrameClearTooltip(image);
                continue;
            }
            const uint32_t        attribute = ConstSkillGetData(skill)->attribute;
            const GmTipSkillParam tip       = { skill, 0, GM_TIP_SKILL_MODE_RANK, 0,
                                                attribute < CHAR_ATTRIBS ? ranks[attribute] : 0 };
            FrameSetTooltip(image, 0, GmTipSkillProc, &tip, sizeof(tip));
        }
        SetAttributes(count);
        FrameInvalidateLayout(m_frameId);
    }

    // Sorted by rank, highest first and stable, then listed from the end.
    void SetAttributes (unsigned count) {
        uint32_t ids[TEMPLATE_ATTRIBS];
        uint32_t ranks[TEMPLATE_ATTRIBS];
        for (unsigned i = 0; i < count; ++i) {
            ids[i]   = m_data.attrib[i];
            ranks[i] = m_data.attribValue[i];
        }
        for (unsigned pass = 0; pass + 1 < count; ++pass)
            for (unsigned i = 0; i + 1 < count - pass; ++i)
                if (ranks[i] < ranks[i + 1]) {
                    std::swap(ranks[i], ranks[i + 1]);
                    std::swap(ids[i], ids[i + 1]);
                }
        CodedText line = nullptr;
        for (unsigned i = count; i-- > 0;) {
            if (ids[i] >= CHAR_ATTRIBS)
                continue;
            const CodedText text = TextEncodeParams(TMPL_SKILL_TEXT_ATTRIB,
                                                    { { TEXT_PARAM_NUMBER_FIRST, ranks[i] },
                                                      { TEXT_PARAM_CODED_FIRST, TextEncode(ConstAttribGetNameTextId(ids[i])) } });
            line = line ? TextAppendParams(line, TMPL_SKILL_TEXT_JOIN, { { TEXT_PARAM_CODED_FIRST, text } }) : text;
        }
        const FrameId attribs = Child(TMPL_SKILL_CHILD_ATTRIBS);
        if (line)
            CtlTextMlSetCodedText(attribs, line);
        FrameShow(attribs, line != nullptr);
    }

    AccountTemplateDataSkill m_data = {};
};

} // namespace

int TemplatesSummarySkillProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<TemplatesSummarySkill>(hdr, msg, reply);
}

// The template summary's host and the tooltip of a stored template. A
// stored template is read again on every refresh, so an edit of its file
// shows once the store announces it.

#include "client/ui/game/template/tmplsummary.h"

#include "client/account/acctcli.h"
#include "client/const/constchar.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictltip.h"
#include "client/ui/game/gmviewmsg.h"
#include "client/ui/game/template/tmplsummary_local.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

#include <algorithm>

namespace {

constexpr uint32_t TMPL_SUMMARY_BUTTON_STYLES   = 0x20300;
constexpr uint32_t TMPL_SUMMARY_VIEW_STYLES     = 0x300;
constexpr uint32_t TMPL_SUMMARY_TEXT_STYLES     = 0x300;
constexpr int      TMPL_SUMMARY_TITLE_STYLE     = 7;
constexpr Argb     TMPL_SUMMARY_TITLE_COLOR     = 0xFFFFEAB8;
constexpr unsigned TMPL_SUMMARY_TEXT_LITERAL    = 8;
constexpr unsigned TMPL_SUMMARY_TEXT_CODE       = 59953;
constexpr unsigned TMPL_SUMMARY_TEXT_NO_CODE    = 47349;
constexpr unsigned TMPL_SUMMARY_TEXT_NO_FILE    = 47351;
constexpr unsigned TMPL_SUMMARY_TEXT_NO_READ    = 47350;
constexpr uint32_t TMPL_SUMMARY_PLACE           = 0x114;
constexpr float    TMPL_SUMMARY_VIEW_GAP        = 2;
constexpr float    TMPL_SUMMARY_EQUIP_TIP_WIDTH = 400;
constexpr uint32_t TMPL_TIP_SUMMARY_STYLES      = 0x2280;
const wchar_t      TMPL_WARNING_OPEN[]          = L"<c=@Warning>";
const wchar_t      TMPL_WARNING_CLOSE[]         = L"</c>";

CodedText TemplatesLiteral (const wchar_t text[]) {
    return TextEncodeParams(TMPL_SUMMARY_TEXT_LITERAL, { { TEXT_PARAM_LITERAL_FIRST, text } });
}

bool TemplatesSameText (const TArray<wchar_t> & stored, CodedText text) {
    if (!text)
        return !stored.Count();
    return stored.Count() && !StrCmp(stored.Ptr(), text);
}

class TemplatesSummary final : public TemplatesSummaryPart {
public:
    void OnCreate (void *) override {
        UI_ASSERT_NAMED(!(Tooltip() && FrameTestStyles(m_frameId, TEMPLATES_SUMMARY_STYLE_CODE_BUTTON)),
                        "!FrameTestStyles(m_frameId, TEMPLATES_SUMMARY_STYLE_CODE_BUTTON)");
        FrameRegisterMsg(m_frameId, UI_MSG_TEMPLATE_OVERWRITTEN);
    }
    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        if (note.childCode == TEMPLATES_SUMMARY_CHILD_CODE_BUTTON && note.notifyId == CTL_NOTIFY_CLICKED)
            OpenCode();
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    bool    Tooltip () const { return FrameTestStyles(m_frameId, TEMPLATES_SUMMARY_STYLE_TOOLTIP) != 0; }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId Make (uint32_t styles, FrameChildCode code, FrameProc proc, const wchar_t name[]) {
        const FrameId child = FrameCreate(m_frameId, styles, code, proc, nullptr, name);
        if (Tooltip())
            FrameSetMouseFlags(child, 0, FRAME_MOUSE_DEFAULT);
        return child;
    }

    void SetActiveType (unsigned templateType);
    void Refresh ();
    void SetLine (FrameChildCode code, CodedText text);
    void OpenCode ();
    void Place (MathRect margins, MathVec2 * occupied) override;

    uint32_t                 m_targetAgentId     = 0;
    unsigned                 m_activeSummaryType = ACCOUNT_TEMPLATE_TYPES;
    AccountTemplateDataEquip m_equip             = {};
    AccountTemplateDataSkill m_skill             = {};
    uint32_t                 m_templateId        = 0;
    TArray<wchar_t>          m_name;
    TArray<wchar_t>          m_title;
};

void TemplatesSummary::SetActiveType (unsigned templateType) {
    UI_ASSERT_NAMED(templateType <= ACCOUNT_TEMPLATE_TYPES, "templateType <= ACCOUNT_TEMPLATE_TYPES");
    if (templateType == m_activeSummaryType)
        return;
    if (m_activeSummaryType != ACCOUNT_TEMPLATE_TYPES) {
        const FrameId summaryFrameId = Child((FrameChildCode) (m_activeSummaryType + 1));
        UI_ASSERT_NAMED(summaryFrameId, "summaryFrameId");
        FrameDestroy(summaryFrameId);
    }
    m_activeSummaryType = templateType;
    if (templateType != ACCOUNT_TEMPLATE_TYPES) {
        const uint32_t styles = TMPL_SUMMARY_VIEW_STYLES | (Tooltip() ? TEMPLATES_VIEW_STYLE_TOOLTIP : 0);
        Make(styles, (FrameChildCode) (templateType + 1),
             templateType == ACCOUNT_TEMPLATE_TYPE_SKILL ? TemplatesSummarySkillProc : TemplatesSummaryEquipProc,
             L"Summary");
    }
    if (!FrameTestStyles(m_frameId, TEMPLATES_SUMMARY_STYLE_CODE_BUTTON))
        return;
    const FrameId button = Child(TEMPLATES_SUMMARY_CHILD_CODE_BUTTON);
    if (templateType == ACCOUNT_TEMPLATE_TYPES) {
        if (button)
            FrameDestroy(button);
    } else if (!button) {
        CtlBtnSetText(Make(TMPL_SUMMARY_BUTTON_STYLES, TEMPLATES_SUMMARY_CHILD_CODE_BUTTON, UiCtlBtnProc, L"BtnCode"),
                      TextEncode(TMPL_SUMMARY_TEXT_CODE));
    }
}

void TemplatesSummary::SetLine (FrameChildCode code, CodedText text) {
    FrameId line = Child(code);
    if (!text) {
        if (line)
            FrameDestroy(line);
        return;
    }
    if (code == TEMPLATES_SUMMARY_CHILD_ERROR) {
        if (!line)
            line = Make(TMPL_SUMMARY_TEXT_STYLES, code, CtlTextMlProc, L"Error");
        CtlTextMlSetCodedText(line, text);
        return;
    }
    if (!line) {
        line = Make(TMPL_SUMMARY_TEXT_STYLES, code, CtlTextProc, L"Title");
        FrameSetTextStyle(line, TMPL_SUMMARY_TITLE_STYLE);
        CtlTextSetColor(line, TMPL_SUMMARY_TITLE_COLOR);
    }
    CtlTextSetCodedText(line, text);
}

void TemplatesSummary::Refresh () {
    CodedText title = nullptr;
    CodedText error = nullptr;
    if (m_templateId) {
        title               = TemplatesLiteral(AccountCliTemplateGetName(m_templateId));
        const unsigned type = AccountCliTemplateGetType(m_templateId);
        unsigned       code = ACCOUNT_TEMPLATE_ERR_NONE;
        bool           read = false;
        switch (type) {
            case ACCOUNT_TEMPLATE_TYPE_EQUIP: read = AccountCliTemplateGetEquip(m_templateId, &m_equip, &code); break;
            case ACCOUNT_TEMPLATE_TYPE_SKILL: read = AccountCliTemplateGetSkill(m_templateId, &m_skill, &code); break;
            default: ASSERT_SWITCH(templateType);
        }
        if (read) {
            SetActiveType(type);
        } else {
            error = TextEncode(code == ACCOUNT_TEMPLATE_ERR_CODE   ? TMPL_SUMMARY_TEXT_NO_CODE
                               : code == ACCOUNT_TEMPLATE_ERR_FILE ? TMPL_SUMMARY_TEXT_NO_FILE
                                                                   : TMPL_SUMMARY_TEXT_NO_READ);
            SetActiveType(ACCOUNT_TEMPLATE_TYPES);
        }
    }
    if (m_name.Count())
        title = TemplatesLiteral(m_name.Ptr());
    if (m_activeSummaryType != ACCOUNT_TEMPLATE_TYPES) {
        const FrameId view = Child((FrameChildCode) (m_activeSummaryType + 1));
        FrameSendMsg(view, TEMPLATES_VIEW_MSG_SET_AGENT, FrameMsgFromValue(m_targetAgentId), nullptr);
        FrameSendMsg(view, TEMPLATES_VIEW_MSG_SET_DATA,
                     m_activeSummaryType == ACCOUNT_TEMPLATE_TYPE_SKILL ? (void *) &m_skill : (void *) &m_equip,
                     nullptr);
    }
    if (m_title.Count())
        title = m_title.Ptr();
    SetLine(TEMPLATES_SUMMARY_CHILD_ERROR, error);
    SetLine(TEMPLATES_SUMMARY_CHILD_TITLE, title);
    FrameInvalidateLayout(m_frameId);
}

void TemplatesSummary::OpenCode () {
    UI_ASSERT_NAMED(m_activeSummaryType != ACCOUNT_TEMPLATE_TYPES, "ACCOUNT_TEMPLATE_TYPES != m_activeSummaryType");
    TArray<wchar_t> title;
    if (const FrameId line = Child(TEMPLATES_SUMMARY_CHILD_TITLE))
        CtlTextGetDecodedText(line, &title);
    TArray<wchar_t> code;
    switch (m_activeSummaryType) {
        case ACCOUNT_TEMPLATE_TYPE_EQUIP: AccountCliTemplateEncodeEquip(m_equip, &code); break;
        case ACCOUNT_TEMPLATE_TYPE_SKILL: AccountCliTemplateEncodeSkill(m_skill, &code); break;
        default: ASSERT_SWITCH(m_activeSummaryType);
    }
    TemplateCodeOpenMsg open = { 0, m_activeSummaryType, &code, title.Count() ? title.Ptr() : nullptr };
    FrameBroadcastMsg(UI_MSG_OPEN_TEMPLATE_CODE, &open, nullptr);
}

// Title, content, error line and code button from the top.
void TemplatesSummary::Place (MathRect margins, MathVec2 * occupied) {
    const FrameId view = m_activeSummaryType != ACCOUNT_TEMPLATE_TYPES
                             ? Child((FrameChildCode) (m_activeSummaryType + 1))
                             : 0;
    if (Tooltip() && view) {
        float natural = FrameMeasure(view, { 0, 0 }).x;
        if (m_activeSummaryType == ACCOUNT_TEMPLATE_TYPE_EQUIP)
            natural = std::max(natural, TMPL_SUMMARY_EQUIP_TIP_WIDTH);
        margins.x1 = std::min(margins.x1, margins.x0 + natural);
    }
    const float halfText = FrameGetTextHeight(m_frameId) / 2;
    auto place = [&](FrameId child, float gap) {
        if (!child)
            return;
        if (occupied) {
            FrameMarginsShrinkOccupied(gap, FRAME_EDGE_TOP, &margins, occupied);
            FrameMeasureInMargins(child, TMPL_SUMMARY_PLACE, &margins, occupied, nullptr);
        } else {
            FrameMarginsShrink(gap, FRAME_EDGE_TOP, &margins);
            FramePlaceInMargins(child, TMPL_SUMMARY_PLACE, &margins, nullptr);
        }
    };
    place(Child(TEMPLATES_SUMMARY_CHILD_TITLE), 0);
    place(view, TMPL_SUMMARY_VIEW_GAP);
    place(Child(TEMPLATES_SUMMARY_CHILD_ERROR), halfText);
    place(Child(TEMPLATES_SUMMARY_CHILD_CODE_BUTTON), halfText);
}

bool TemplatesSummary::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    switch (hdr.msgId) {
        case TEMPLATES_SUMMARY_MSG_SET_TITLE: {
            const CodedText title = (CodedText) msg;
            if (TemplatesSameText(m_title, title))
                break;
            m_title.ShrinkCount(0);
            if (title) {
                m_title.SetCount(StrLen(title) + 1);
                StrCopy(m_title.Ptr(), title, m_title.Count());
            }
            Refresh();
        } break;
        case TEMPLATES_SUMMARY_MSG_SET_NAME: {
            const wchar_t * name = (const wchar_t *) msg;
            m_name.ShrinkCount(0);
            if (name) {
                m_name.SetCount(StrLen(name) + 1);
                StrCopy(m_name.Ptr(), name, m_name.Count());
            }
        } break;
        case TEMPLATES_SUMMARY_MSG_SET_AGENT:
            if ((uint32_t) FrameMsgValue(msg) == m_targetAgentId)
                break;
            m_targetAgentId = (uint32_t) FrameMsgValue(msg);
            Refresh();
            break;
        case TEMPLATES_SUMMARY_MSG_SHOW_EQUIP:
            m_templateId = 0;
            m_equip      = *(const AccountTemplateDataEquip *) msg;
            SetActiveType(ACCOUNT_TEMPLATE_TYPE_EQUIP);
            Refresh();
            break;
        case TEMPLATES_SUMMARY_MSG_SHOW_SKILLS:
            m_templateId = 0;
            m_skill      = *(const AccountTemplateDataSkill *) msg;
            SetActiveType(ACCOUNT_TEMPLATE_TYPE_SKILL);
            Refresh();
            break;
        case TEMPLATES_SUMMARY_MSG_SHOW_STORED: {
            const uint32_t templateId = (uint32_t) FrameMsgValue(msg);
            if (templateId == m_templateId)
                break;
            m_templateId = templateId;
            if (!templateId)
                SetActiveType(ACCOUNT_TEMPLATE_TYPES);
            Refresh();
        } break;
        case UI_MSG_TEMPLATE_OVERWRITTEN:
            if (m_templateId && (uint32_t) FrameMsgValue(msg) == m_templateId)
                Refresh();
            break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

// ---- The tooltip of a stored template ----------------------------------------------

class TemplatesTip final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override {
        const auto * create = *(const TemplatesTipCreate **) msg;
        UI_ASSERT_NAMED(create && create->templateId, "createParam.templateId");
        FrameSetMouseFlags(m_frameId, 0, FRAME_MOUSE_DEFAULT);
        FrameSubclass(m_frameId, UiCtlTipProc, 0);
        const FrameId summary = FrameCreate(m_frameId, TMPL_TIP_SUMMARY_STYLES, 0, TemplatesSummaryProc, nullptr,
                                            L"Summary");
        FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SET_AGENT, FrameMsgFromValue(create->targetAgentId), nullptr);
        FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SHOW_STORED, FrameMsgFromValue(create->templateId), nullptr);
    }
    void OnMeasure (void * msg) override {
        const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
        *measure.answer = FrameMeasure(FrameGetChild(m_frameId, 0), { measure.availableWidth, measure.availableHeight });
    }
};

} // namespace

void TemplatesSummaryPart::OnResize (void * msg) {
    const FrameMsgRectChanged & changed = *(const FrameMsgRectChanged *) msg;
    Place({ 0, 0, changed.clientSize.x, changed.clientSize.y }, nullptr);
}

void TemplatesSummaryPart::OnMeasure (void * msg) {
    const FrameMsgMeasure & measure  = *(const FrameMsgMeasure *) msg;
    MathVec2                occupied = { 0, 0 };
    Place({ 0, 0, measure.availableWidth, measure.availableHeight }, &occupied);
    *measure.answer = occupied;
}

CodedText TemplatesSummaryWarningText (CodedText codedText) {
    UI_ASSERT_NAMED(codedText, "codedText");
    CodedText text = TemplatesLiteral(TMPL_WARNING_OPEN);
    text           = TextConcatCoded(text, codedText);
    return TextAppendParams(text, TMPL_SUMMARY_TEXT_LITERAL, { { TEXT_PARAM_LITERAL_FIRST, TMPL_WARNING_CLOSE } });
}

CodedText TemplatesProfessionText (uint32_t profession) {
    if (!profession || profession >= CHAR_PROFESSIONS)
        return nullptr;
    return TextEncode(ConstCharGetProfessionTextId(profession));
}

int TemplatesSummaryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<TemplatesSummary>(hdr, msg, reply);
}

int TemplatesTipProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<TemplatesTip>(hdr, msg, reply);
}

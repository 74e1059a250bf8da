// The template code dialog. Codes typed, pasted or received through a chat
// link are data of another player: apply is enabled only after a decode
// whose apply check passes, and a code that does not decode shows an empty
// build.

#include "client/ui/game/template/tmpldialogs.h"

#include "base/rtl/str.h"
#include "client/account/acctcli.h"
#include "client/char/charagent.h"
#include "client/char/charcli.h"
#include "client/item/itcli.h"
#include "client/party/partycli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/gmitem.h"
#include "client/ui/game/template/tmpldialog_local.h"
#include "client/ui/game/template/tmplhelpers.h"
#include "client/ui/game/template/tmplsummary.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frtext.h"

#include <cmath>

#include <algorithm>

namespace {

enum : FrameChildCode {
    CODE_CLOSE      = 0,
    CODE_APPLY      = 1,
    CODE_SAVE       = 2,
    CODE_LINK       = 3,
    CODE_CODE       = 4,
    CODE_NAME       = 5,
    CODE_SUMMARY    = 6,
    CODE_CODE_LABEL = 8,
    CODE_NAME_LABEL = 9,
};

constexpr uint32_t  CODE_CHILD_STYLES          = 0x20300;
constexpr uint32_t  CODE_CODE_EDIT_STYLES      = 0x300;
constexpr uint32_t  CODE_SUMMARY_STYLES        = 0x300;
constexpr uint32_t  CODE_PLACE_SUMMARY         = 0x112;
constexpr uint32_t  CODE_PLACE_LABEL           = 0x94;
constexpr uint32_t  CODE_PLACE_LINK            = 0x194;
constexpr float     CODE_SKILL_SUMMARY_HEIGHT  = 300;
constexpr uintptr_t CODE_REQUEST_DEFAULT_NAME  = 5;
constexpr unsigned  CODE_TEXT_LINK             = 59954;
constexpr unsigned  CODE_TEXT_CODE             = 59956;
constexpr unsigned  CODE_TEXT_OWN_EQUIP_NAME   = 59955;
constexpr unsigned  CODE_TEXT_OWN_SKILLS_NAME  = 44160;

class TemplatesCode final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnTextDecoded (void * msg) override;
    void OnResize (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    bool    Equip () const { return m_templateType == ACCOUNT_TEMPLATE_TYPE_EQUIP; }
    FrameId Make (uint32_t styles, FrameChildCode code, FrameProc proc, const wchar_t name[]) const {
        return FrameCreate(m_frameId, styles, code, proc, nullptr, name);
    }
    void ShowCode ();
    void Decode ();
    void UpdateButtons (bool valid);
    void UpdateSummary ();
    void Apply ();
    void Save ();
    void ChatLink ();
    void OnEquipSpec (uint32_t inventoryId);
    void SetDefaultSize ();

    uint32_t                 m_sourceAgentId = 0;
    TArray<wchar_t>          m_sourceName;
    unsigned                 m_templateType = ACCOUNT_TEMPLATE_TYPES;
    AccountTemplateDataEquip m_equip        = {};
    AccountTemplateDataSkill m_skill        = {};
    bool                     m_loaded       = false;
    bool                     m_valid        = false;
};

void TemplatesCode::OnCreate (void * msg) {
    const auto * open = *(const TemplateCodeOpenMsg * const *) msg;
    UI_ASSERT_NAMED(open, "msg.createParam");
    m_sourceAgentId = open->agent;
    m_templateType  = open->type;
    UI_ASSERT_NAMED(m_templateType < ACCOUNT_TEMPLATE_TYPES, "m_templateType < ACCOUNT_TEMPLATE_TYPES");
    if (m_sourceAgentId)
        TemplatesDialogCopy(&m_sourceName, CharCliAgentGetName(m_sourceAgentId));

    const struct {
        FrameChildCode  code;
        unsigned        textId;
        const wchar_t * name;
    } buttons[] = {
        { CODE_CLOSE, TEMPLATES_TEXT_CLOSE, L"BtnClose" },
        { CODE_APPLY, TEMPLATES_TEXT_LOAD, L"BtnApply" },
        { CODE_SAVE, TEMPLATES_TEXT_SAVE, L"BtnSave" },
        { CODE_LINK, CODE_TEXT_LINK, L"BtnChatLink" },
    };
    for (const auto & button : buttons)
        CtlBtnSetText(Make(CODE_CHILD_STYLES, button.code, UiCtlBtnProc, button.name), TextEncode(button.textId));
    Make(CODE_CODE_EDIT_STYLES, CODE_CODE, UiCtlEditProc, L"EditCode");
    const FrameId name = Make(CODE_CHILD_STYLES, CODE_NAME, UiCtlEditProc, L"EditName");
    CtlEditSetMaxChars(name, TEMPLATES_DLG_NAME_CHARS);
    const FrameId summary = Make(CODE_SUMMARY_STYLES, CODE_SUMMARY, TemplatesSummaryProc, L"Summary");
    FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SET_AGENT, FrameMsgFromValue(m_sourceAgentId), nullptr);
    CtlTextSetCodedText(Make(CODE_CHILD_STYLES, CODE_CODE_LABEL, CtlTextProc, L"TxtCode"), TextEncode(CODE_TEXT_CODE));
    CtlTextSetCodedText(Make(CODE_CHILD_STYLES, CODE_NAME_LABEL, CtlTextProc, L"TxtName"),
                        TextEncode(TEMPLATES_TEXT_NAME));
    FrameRegisterMsg(m_frameId, UI_MSG_EQUIP_SPEC_CHANGED);
    FrameRegisterMsg(m_frameId, UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED);

    if (m_sourceAgentId) {
        if (Equip()) {
            TemplatesRequestEquipSpec(m_sourceAgentId);
        } else {
            TemplatesSkillDataFromAgent(m_sourceAgentId, &m_skill);
            m_loaded = true;
        }
        ShowCode();
    } else {
        const wchar_t * given = open->name ? open->name : L"";
        FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SET_NAME, (void *) given, nullptr);
        CtlEditSetText(name, given);
        CtlEditSetText(Child(CODE_CODE), open->code && open->code->Count() ? open->code->Ptr() : L"");
        Decode();
    }
    UpdateSummary();
    SetDefaultSize();
}

// As wide as the widest line: the summary or the button row.
void TemplatesCode::SetDefaultSize () {
    MathVec2 summary = FrameMeasure(Child(CODE_SUMMARY), { TEMPLATES_DLG_MEASURE_WIDTH, 0 });
    if (!Equip())
        summary.y = std::min(summary.y, CODE_SKILL_SUMMARY_HEIGHT);
    float buttons = FrameMeasure(Child(CODE_LINK), { 0, 0 }).x;
    for (FrameChildCode button : { CODE_CLOSE, CODE_SAVE, CODE_APPLY })
        buttons += std::max(TEMPLATES_DLG_BUTTON_WIDTH, FrameMeasure(Child(button), { 0, 0 }).x);
    float height = summary.y + TemplatesDialogButtonHeight(Child(CODE_CLOSE));
    for (FrameChildCode edit : { CODE_NAME, CODE_CODE })
        height += FrameMeasure(Child(edit), { 0, 0 }).y;
    FrameSetDefaultSize(m_frameId, { (int) std::lround(std::max(summary.x, buttons)), (int) std::lround(height) });
}

void TemplatesCode::ShowCode () {
    if (!m_loaded)
        return;
    TArray<wchar_t> code;
    if (Equip())
        AccountCliTemplateEncodeEquip(m_equip, &code);
    else
        AccountCliTemplateEncodeSkill(m_skill, &code);
    CtlEditSetText(Child(CODE_CODE), code.Count() ? code.Ptr() : L"");
    if (m_sourceAgentId && m_sourceAgentId == CharCliAgentGetControlled()) {
        const unsigned textId = Equip() ? CODE_TEXT_OWN_EQUIP_NAME : CODE_TEXT_OWN_SKILLS_NAME;
        FrameRequestText(m_frameId, TextEncodeParams(textId, { { TEXT_PARAM_CODED_FIRST, m_sourceName.Ptr() } }),
                         CODE_REQUEST_DEFAULT_NAME);
    }
    UpdateButtons(true);
}

void TemplatesCode::Decode () {
    const FrameId   edit = Child(CODE_CODE);
    TArray<wchar_t> text;
    text.SetCount(CtlEditGetTextLength(edit) + 1);
    CtlEditGetText(edit, text.Count(), text.Ptr());
    unsigned   error = 0;
    const bool valid = Equip() ? AccountCliTemplateDecodeEquip(text.Ptr(), &m_equip, &error)
                               : AccountCliTemplateDecodeSkill(text.Ptr(), &m_skill, &error);
    UpdateButtons(valid);
    m_loaded = true;
    UpdateSummary();
}

void TemplatesCode::UpdateButtons (bool valid) {
    m_valid                 = valid;
    const uint32_t agent    = CharCliAgentGetControlled();
    bool           canApply = false;
    if (valid) {
        uint32_t flags = 0;
        canApply       = Equip() ? TemplatesEquipmentCanApply(agent, m_equip, &flags, nullptr)
                                 : TemplatesSkillsCanApply(agent, m_skill, &flags) && !PartyCliIsMembershipLocked();
    }
    FrameEnable(Child(CODE_APPLY), valid && canApply);
    FrameEnable(Child(CODE_SAVE), valid);
    FrameEnable(Child(CODE_LINK), valid && CtlEditGetTextLength(Child(CODE_NAME)) != 0);
    if (!valid) {
        m_equip = {};
        m_skill = {};
    }
}

void TemplatesCode::UpdateSummary () {
    const FrameId summary = Child(CODE_SUMMARY);
    if (m_sourceAgentId)
        FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SET_TITLE,
                     (void *) TemplatesDialogAgentTitle(m_templateType, m_sourceName.Ptr()), nullptr);
    if (!m_loaded)
        FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SHOW_STORED, FrameMsgFromValue(0), nullptr);
    else if (Equip())
        FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SHOW_EQUIP, &m_equip, nullptr);
    else
        FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SHOW_SKILLS, &m_skill, nullptr);
    FrameInvalidate(m_frameId);
}

// The check runs again: the button may be pressed before a lock change
// reaches the dialog.
void TemplatesCode::Apply () {
    const uint32_t agent = CharCliAgentGetControlled();
    if (Equip()) {
        if (TemplatesEquipmentCanApply(agent, m_equip, nullptr, nullptr))
            TemplatesEquipmentApply(agent, m_equip);
    } else if (TemplatesSkillsCanApply(agent, m_skill, nullptr)) {
        TemplatesSkillsApply(agent, m_skill);
    }
}

void TemplatesCode::Save () {
    TemplateSaveOpenData open = { { m_templateType, 0 }, m_equip, m_skill };
    FrameBroadcastMsg(UI_MSG_OPEN_TEMPLATE_SAVE, &open, nullptr);
}

void TemplatesCode::ChatLink () {
    TArray<wchar_t> code;
    if (Equip())
        AccountCliTemplateEncodeEquip(m_equip, &code);
    else
        AccountCliTemplateEncodeSkill(TemplatesSkillsForLink(m_skill), &code);
    wchar_t name[TEMPLATES_DLG_NAME_CHARS];
    CtlEditGetText(Child(CODE_NAME), TEMPLATES_DLG_NAME_CHARS, name);
    TArray<wchar_t> link;
    StrPrintfArray(&link, L"[%s;%s]", name, code.Count() ? code.Ptr() : L"");
    FrameBroadcastMsg(UI_MSG_CHAT_INSERT_TEMPLATE, (void *) link.Ptr(), nullptr);
}

void TemplatesCode::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode == CODE_CODE || note.childCode == CODE_NAME) {
        if (note.notifyId == CTL_EDIT_NOTIFY_CHANGED)
            Decode();
        return;
    }
    if (note.notifyId != CTL_NOTIFY_CLICKED || !FrameIsEnabled(note.childId))
        return;
    switch (note.childCode) {
        case CODE_CLOSE: FrameDestroy(m_frameId); break;
        case CODE_APPLY: Apply(); break;
        case CODE_SAVE: Save(); break;
        case CODE_LINK: ChatLink(); break;
    }
}

void TemplatesCode::OnTextDecoded (void * msg) {
    const FrameMsgTextDecoded & decoded = *(const FrameMsgTextDecoded *) msg;
    if (decoded.param != CODE_REQUEST_DEFAULT_NAME)
        return;
    CtlEditSetText(Child(CODE_NAME), decoded.text);
    UpdateButtons(m_valid);
}

void TemplatesCode::OnEquipSpec (uint32_t inventoryId) {
    if (m_loaded || !Equip() || !m_sourceAgentId || !inventoryId || inventoryId != GmItemGetAgentInventory(m_sourceAgentId))
        return;
    if (!TemplatesEquipFromSpec(inventoryId, &m_equip))
        return;
    m_loaded = true;
    ShowCode();
    UpdateSummary();
}

bool TemplatesCode::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    switch (hdr.msgId) {
        case UI_MSG_EQUIP_SPEC_CHANGED:
            OnEquipSpec(*(const uint32_t *) msg);
            break;
        case UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED:
            Decode();
            break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

// The summary on top, the name and code lines under it, then the buttons.
void TemplatesCode::OnResize (void * msg) {
    const MathVec2     size    = ((const FrameMsgRectChanged *) msg)->clientSize;
    MathRect           margins = { 0, 0, size.x, size.y };
    FrameMarginsParams capped  = { FrameMarginsParams::HEIGHT_MIN, 0, CODE_SKILL_SUMMARY_HEIGHT, 0, 0, 0, 0 };
    FramePlaceInMargins(Child(CODE_SUMMARY), CODE_PLACE_SUMMARY, &margins, Equip() ? nullptr : &capped);
    for (const auto & [label, edit] : { std::pair{ CODE_NAME_LABEL, CODE_NAME }, std::pair{ CODE_CODE_LABEL, CODE_CODE } }) {
        const float line = std::max(FrameMeasure(Child(label), { 0, 0 }).y, FrameMeasure(Child(edit), { 0, 0 }).y);
        MathRect    row  = { margins.x0, std::max(margins.y0, margins.y1 - line), margins.x1, margins.y1 };
        FramePlaceInMargins(Child(label), CODE_PLACE_LABEL, &row, nullptr);
        FramePlaceInMargins(Child(edit), TEMPLATES_DLG_PLACE_FILL, &row, nullptr);
        FrameMarginsShrink(line, FRAME_EDGE_TOP, &margins);
    }
    FrameMarginsParams wide = { FrameMarginsParams::WIDTH_MAX, TEMPLATES_DLG_BUTTON_WIDTH, 0, 0, 0, 0, 0 };
    for (FrameChildCode button : { CODE_CLOSE, CODE_SAVE, CODE_APPLY })
        FramePlaceInMargins(Child(button), CODE_PLACE_LABEL, &margins, &wide);
    FramePlaceInMargins(Child(CODE_LINK), CODE_PLACE_LINK, &margins, nullptr);
}

} // namespace

int TempltCodeProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<TemplatesCode>(hdr, msg, reply);
}

// The load template dialog. Load stays disabled unless the selected
// template reads and passes the apply check for the target; the template is
// read again when Load is pressed, as its file may have changed meanwhile.

#include "client/ui/game/template/tmpldialogs.h"

#include "base/rtl/str.h"
#include "client/account/acctcli.h"
#include "client/char/charagent.h"
#include "client/char/chclihero.h"
#include "client/party/partycli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uitip.h"
#include "client/ui/game/template/tmpldialog_local.h"
#include "client/ui/game/template/tmplhelpers.h"
#include "client/ui/game/template/tmplsummary.h"
#include "engine/controls/ctlbtn.h"
#include "engine/frame/frinput.h"

#include <cmath>

namespace {

enum : FrameChildCode {
    LOAD_CLOSE   = 0,
    LOAD_LOAD    = 1,
    LOAD_FOLDER  = 2,
    LOAD_RELOAD  = 3,
    LOAD_LIST    = 4,
    LOAD_SUMMARY = 5,
    LOAD_WARNING = 6,
};

constexpr uint32_t LOAD_SUMMARY_STYLES    = 0x1100 | TEMPLATES_SUMMARY_STYLE_CODE_BUTTON;
constexpr uint32_t LOAD_PLACE_SUMMARY     = 0x121;
constexpr unsigned LOAD_TEXT_LOADED       = 50524;
constexpr unsigned LOAD_TEXT_UNREADABLE   = 54096;
constexpr unsigned LOAD_TEXT_NO_FILE      = 54097;
constexpr unsigned LOAD_TEXT_FAILED       = 54098;
constexpr unsigned LOAD_TEXT_TARGET_LEFT  = 54099;

class TemplatesLoad final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    Update ();
    bool    CanLoad (uint32_t templateId, CodedText * errorText) const;
    void    Load ();
    void    OnHeroLeft (uint32_t agent);

    unsigned        m_templateType  = ACCOUNT_TEMPLATE_TYPES;
    uint32_t        m_targetAgentId = 0;
    TArray<wchar_t> m_targetName;
};

void TemplatesLoad::OnCreate (void * msg) {
    const auto * open = *(const TemplateDialogOpenMsg * const *) msg;
    UI_ASSERT_NAMED(open, "msg.createParam");
    m_templateType  = open->type;
    m_targetAgentId = open->agent;
    UI_ASSERT_NAMED(m_templateType < ACCOUNT_TEMPLATE_TYPES, "m_templateType < ACCOUNT_TEMPLATE_TYPES");
    UI_ASSERT_NAMED(m_targetAgentId, "m_targetAgentId");
    TemplatesDialogCopy(&m_targetName, CharCliAgentGetName(m_targetAgentId));

    TemplatesDialogButton(m_frameId, LOAD_CLOSE, TEMPLATES_TEXT_CLOSE, L"BtnClose");
    TemplatesDialogButton(m_frameId, LOAD_LOAD, TEMPLATES_TEXT_LOAD, L"BtnLoad");
    TemplatesDialogButton(m_frameId, LOAD_FOLDER, TEMPLATES_TEXT_OPEN_DIR, L"BtnFolder");
    TemplatesDialogButton(m_frameId, LOAD_RELOAD, TEMPLATES_TEXT_RELOAD, L"BtnReload");
    const FrameId list = FrameCreate(m_frameId, 0, LOAD_LIST, TemplatesListProc, nullptr, L"List");
    FrameSendMsg(list, TEMPLATES_LIST_MSG_SET_AGENT, FrameMsgFromValue(m_targetAgentId), nullptr);
    FrameSendMsg(list, TEMPLATES_LIST_MSG_SET_TYPE, FrameMsgFromValue(m_templateType), nullptr);
    const FrameId summary =
        FrameCreate(m_frameId, LOAD_SUMMARY_STYLES, LOAD_SUMMARY, TemplatesSummaryProc, nullptr, L"Summary");
    FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SET_AGENT, FrameMsgFromValue(m_targetAgentId), nullptr);
    FrameRegisterMsg(m_frameId, UI_MSG_HERO_DEACTIVATED);
    FrameRegisterMsg(m_frameId, UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED);
    Update();
    const float height = TemplatesDialogButtonHeight(Child(LOAD_CLOSE)) + TEMPLATES_DLG_LIST_HEIGHT + 1 +
                         FrameMeasure(summary, { TEMPLATES_DLG_MEASURE_WIDTH, 0 }).y + 3;
    FrameSetDefaultSize(m_frameId, { 0, (int) std::lround(height) });
}

bool TemplatesLoad::CanLoad (uint32_t templateId, CodedText * errorText) const {
    *errorText = nullptr;
    if (!templateId || !m_targetAgentId)
        return false;
    unsigned error = 0;
    uint32_t flags = 0;
    switch (m_templateType) {
        case ACCOUNT_TEMPLATE_TYPE_EQUIP: {
            AccountTemplateDataEquip data;
            uint32_t                 profession = 0;
            if (!AccountCliTemplateGetEquip(templateId, &data, &error))
                return false;
            if (TemplatesEquipmentCanApply(m_targetAgentId, data, &flags, &profession))
                return true;
            *errorText = TemplatesGetApplyErrorText(m_targetAgentId, flags, profession, 0);
        } return false;
        case ACCOUNT_TEMPLATE_TYPE_SKILL: {
            AccountTemplateDataSkill data;
            if (!AccountCliTemplateGetSkill(templateId, &data, &error))
                return false;
            if (!TemplatesSkillsCanApply(m_targetAgentId, data, &flags)) {
                *errorText = TemplatesGetApplyErrorText(m_targetAgentId, flags, data.profPrimary, data.profSecondary);
                return false;
            }
        } return !PartyCliIsMembershipLocked();
        default: ErrorAssert("No valid case for switch variable 'templateType'", __FILE__, __LINE__);
    }
    return false;
}

void TemplatesLoad::Update () {
    const TemplateListSelectMsg select = TemplatesDialogSelection(Child(LOAD_LIST));
    const FrameId               load   = Child(LOAD_LOAD);
    CodedText                   error  = nullptr;
    const bool enabled = !TemplatesDialogShowFolderButton(load, Child(LOAD_FOLDER), select) && CanLoad(select.id, &error);
    FrameEnable(load, enabled);
    if (error)
        FrameSetTooltip(load, 0, UiTipTextProc, error, (unsigned) ((StrLen(error) + 1) * sizeof(wchar_t)));
    else
        FrameClearTooltip(load);
}

void TemplatesLoad::Load () {
    const uint32_t templateId = TemplatesDialogSelection(Child(LOAD_LIST)).id;
    UI_ASSERT_NAMED(templateId, "templateId");
    // A file rewritten since the check may no longer apply: it fails like
    // any other unusable template instead of reaching the apply.
    unsigned error  = ACCOUNT_TEMPLATE_ERR_NONE;
    bool     loaded = false;
    if (m_templateType == ACCOUNT_TEMPLATE_TYPE_EQUIP) {
        AccountTemplateDataEquip data;
        loaded = AccountCliTemplateGetEquip(templateId, &data, &error) &&
                 TemplatesEquipmentCanApply(m_targetAgentId, data, nullptr, nullptr);
        if (loaded)
            TemplatesEquipmentApply(m_targetAgentId, data);
    } else {
        AccountTemplateDataSkill data;
        loaded = AccountCliTemplateGetSkill(templateId, &data, &error) &&
                 TemplatesSkillsCanApply(m_targetAgentId, data, nullptr);
        if (loaded)
            TemplatesSkillsApply(m_targetAgentId, data);
    }
    const unsigned textId = loaded                           ? LOAD_TEXT_LOADED
                            : error == ACCOUNT_TEMPLATE_ERR_CODE ? LOAD_TEXT_UNREADABLE
                            : error == ACCOUNT_TEMPLATE_ERR_FILE    ? LOAD_TEXT_NO_FILE
                                                             : LOAD_TEXT_FAILED;
    TemplatesPostResult(TextEncodeParams(
        textId, { { TEXT_PARAM_CODED_FIRST, m_targetName.Ptr() },
                  { TEXT_PARAM_CODED_FIRST + 1, TemplatesGetKindText(ACCOUNT_TEMPLATE_STORE_LOCAL, m_templateType) },
                  { TEXT_PARAM_LITERAL_FIRST + 2, AccountCliTemplateGetName(templateId) } }));
}

void TemplatesLoad::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    // A double click presses Load even while it is disabled.
    if (note.notifyId == CTL_NOTIFY_CLICKED && !FrameIsEnabled(note.childId))
        return;
    switch (note.childCode) {
        case LOAD_CLOSE:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                FrameDestroy(m_frameId);
            break;
        case LOAD_LOAD:
            if (note.notifyId == CTL_NOTIFY_CLICKED) {
                Load();
                FrameDestroy(m_frameId);
            }
            break;
        case LOAD_FOLDER:
            if (note.notifyId == CTL_NOTIFY_CLICKED) {
                FrameSendMsg(Child(LOAD_LIST), TEMPLATES_LIST_MSG_OPEN_SELECTED, nullptr, nullptr);
                Update();
            }
            break;
        case LOAD_RELOAD:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                FrameSendMsg(Child(LOAD_LIST), TEMPLATES_LIST_MSG_RELOAD, nullptr, nullptr);
            break;
        case LOAD_LIST:
            if (note.notifyId == TEMPLATES_LIST_NOTIFY_DESELECTED) {
                Update();
                FrameSendMsg(Child(LOAD_SUMMARY), TEMPLATES_SUMMARY_MSG_SHOW_STORED, FrameMsgFromValue(0), nullptr);
            } else if (note.notifyId == TEMPLATES_LIST_NOTIFY_ACTIVATED) {
                FrameSendMsg(Child(LOAD_LOAD), CTL_BTN_MSG_CLICK, nullptr, nullptr);
            } else if (note.notifyId == TEMPLATES_LIST_NOTIFY_SELECTED) {
                const auto & select = *(const TemplateListSelectMsg *) note.value;
                Update();
                if (select.isTemplate)
                    FrameSendMsg(Child(LOAD_SUMMARY), TEMPLATES_SUMMARY_MSG_SHOW_STORED, FrameMsgFromValue(select.id),
                                 nullptr);
            }
            break;
    }
}

void TemplatesLoad::OnHeroLeft (uint32_t agent) {
    if (!agent || agent != m_targetAgentId)
        return;
    m_targetAgentId = 0;
    TemplatesDialogWarn(m_frameId, LOAD_WARNING, LOAD_TEXT_TARGET_LEFT, m_targetName.Ptr());
    FrameSendMsg(Child(LOAD_LIST), TEMPLATES_LIST_MSG_SET_AGENT, FrameMsgFromValue(0), nullptr);
    FrameSendMsg(Child(LOAD_SUMMARY), TEMPLATES_SUMMARY_MSG_SET_AGENT, FrameMsgFromValue(0), nullptr);
    Update();
}

bool TemplatesLoad::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    switch (hdr.msgId) {
        case UI_MSG_HERO_DEACTIVATED:
            OnHeroLeft(((const CharHero *) msg)->agent);
            break;
        case UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED:
            Update();
            break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

// Buttons along the bottom, the summary above them and the list on top.
void TemplatesLoad::OnResize (void * msg) {
    const MathVec2 size    = ((const FrameMsgRectChanged *) msg)->clientSize;
    MathRect       margins = { 0, 0, size.x, size.y };
    TemplatesDialogPlaceButtons(Child(LOAD_CLOSE), Child(LOAD_LOAD), Child(LOAD_FOLDER), Child(LOAD_RELOAD), 1, &margins);
    FramePlaceInMargins(Child(LOAD_SUMMARY), LOAD_PLACE_SUMMARY, &margins, nullptr);
    FrameMarginsShrink(3, FRAME_EDGE_BOTTOM, &margins);
    FramePlaceInMargins(Child(LOAD_LIST), TEMPLATES_DLG_PLACE_FILL, &margins, nullptr);
    TemplatesDialogPlaceWarning(Child(LOAD_WARNING), size);
}

} // namespace

int TempltLoadProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<TemplatesLoad>(hdr, msg, reply);
}

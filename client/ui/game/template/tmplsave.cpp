// The save template dialog. A name typed into the edit picks the template
// or folder of that name in the list, so saving over a template needs no
// second step; a name ending in a backslash opens nothing by itself, it
// only selects the folder for the folder button.

#include "client/ui/game/template/tmpldialogs.h"

#include "base/rtl/str.h"
#include "client/account/acctcli.h"
#include "client/char/charagent.h"
#include "client/char/chclihero.h"
#include "client/item/itcli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/gmitem.h"
#include "client/ui/game/template/tmpldialog_local.h"
#include "client/ui/game/template/tmplhelpers.h"
#include "client/ui/game/template/tmplsummary.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

#include <algorithm>
#include <cmath>

namespace {

enum : FrameChildCode {
    SAVE_CLOSE   = 0,
    SAVE_FOLDER  = 1,
    SAVE_SAVE    = 2,
    SAVE_RELOAD  = 3,
    SAVE_NAME    = 4,
    SAVE_LIST    = 5,
    SAVE_SUMMARY = 6,
    SAVE_WARNING = 7,
    SAVE_LABEL   = 8,
};

constexpr uint32_t SAVE_SUMMARY_STYLES     = 0x1100;
constexpr uint32_t SAVE_LABEL_STYLES       = 0x100;
constexpr Argb     SAVE_LABEL_COLOR        = 0xFFFFEAB8;
constexpr uint32_t SAVE_PLACE_SUMMARY      = 0x130;
constexpr unsigned SAVE_TEXT_SAVED         = 50529;
constexpr unsigned SAVE_TEXT_WRITE_FAILED  = 54103;
constexpr unsigned SAVE_TEXT_NAME_REFUSED  = 54104;
constexpr unsigned SAVE_TEXT_SOURCE_LEFT   = 55528;

class TemplatesSave final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    NameText (wchar_t name[TEMPLATES_DLG_NAME_CHARS]) const {
        CtlEditGetText(Child(SAVE_NAME), TEMPLATES_DLG_NAME_CHARS, name);
    }
    void FindByName ();
    bool FindFolder (const wchar_t filter[], wchar_t name[]);
    void UpdateButtons ();
    void UpdateSummary ();
    void Save ();
    void Press (FrameChildCode button) { FrameSendMsg(Child(button), CTL_BTN_MSG_CLICK, nullptr, nullptr); }
    void OnEquipSpec (uint32_t inventoryId);
    void OnHeroLeft (uint32_t agent);
    void SetDefaultSize ();

    uint32_t                 m_sourceAgentId = 0;
    TArray<wchar_t>          m_sourceName;
    unsigned                 m_templateType = ACCOUNT_TEMPLATE_TYPES;
    bool                     m_dataReady    = false;
    AccountTemplateDataEquip m_equip        = {};
    AccountTemplateDataSkill m_skill        = {};
};

void TemplatesSave::OnCreate (void * msg) {
    const auto * open = *(const TemplateSaveOpenMsg * const *) msg;
    UI_ASSERT_NAMED(open, "msg.createParam");
    m_templateType  = open->type;
    m_sourceAgentId = open->agent;
    UI_ASSERT_NAMED(m_templateType < ACCOUNT_TEMPLATE_TYPES, "m_templateType < ACCOUNT_TEMPLATE_TYPES");
    const bool equip = m_templateType == ACCOUNT_TEMPLATE_TYPE_EQUIP;
    if (m_sourceAgentId) {
        TemplatesDialogCopy(&m_sourceName, CharCliAgentGetName(m_sourceAgentId));
        if (equip) {
            TemplatesRequestEquipSpec(m_sourceAgentId);
        } else {
            TemplatesSkillDataFromAgent(m_sourceAgentId, &m_skill);
            m_dataReady = true;
        }
    } else {
        const auto & data = *(const TemplateSaveOpenData *) open;
        if (equip)
            m_equip = data.equip;
        else
            m_skill = data.skill;
        m_dataReady = true;
    }

    TemplatesDialogButton(m_frameId, SAVE_CLOSE, TEMPLATES_TEXT_CLOSE, L"BtnClose");
    TemplatesDialogButton(m_frameId, SAVE_FOLDER, TEMPLATES_TEXT_OPEN_DIR, L"BtnFolder");
    TemplatesDialogButton(m_frameId, SAVE_SAVE, TEMPLATES_TEXT_SAVE, L"BtnSave");
    TemplatesDialogButton(m_frameId, SAVE_RELOAD, TEMPLATES_TEXT_RELOAD, L"BtnReload");
    const FrameId edit =
        FrameCreate(m_frameId, TEMPLATES_DLG_EDIT_STYLES, SAVE_NAME, UiCtlEditProc, nullptr, L"EditName");
    CtlEditSetMaxChars(edit, TEMPLATES_DLG_NAME_CHARS);
    const FrameId list = FrameCreate(m_frameId, 0, SAVE_LIST, TemplatesListProc, nullptr, L"List");
    FrameSendMsg(list, TEMPLATES_LIST_MSG_SET_TYPE, FrameMsgFromValue(m_templateType), nullptr);
    FrameCreate(m_frameId, SAVE_SUMMARY_STYLES, SAVE_SUMMARY, TemplatesSummaryProc, nullptr, L"Summary");
    const FrameId label = FrameCreate(m_frameId, SAVE_LABEL_STYLES, SAVE_LABEL, CtlTextProc, nullptr, L"TxtName");
    CtlTextSetCodedText(label, TextEncode(TEMPLATES_TEXT_NAME));
    CtlTextSetColor(label, SAVE_LABEL_COLOR);
    FrameRegisterMsg(m_frameId, UI_MSG_HERO_DEACTIVATED);
    FrameRegisterMsg(m_frameId, UI_MSG_EQUIP_SPEC_CHANGED);
    UpdateButtons();
    UpdateSummary();
    SetDefaultSize();
}

void TemplatesSave::SetDefaultSize () {
    const float summary = std::max(0.0f, FrameMeasure(Child(SAVE_SUMMARY), { TEMPLATES_DLG_MEASURE_WIDTH, 0 }).y);
    const float button  = TemplatesDialogButtonHeight(Child(SAVE_CLOSE));
    const float line    = std::max(FrameMeasure(Child(SAVE_LABEL), { 0, 0 }).y, FrameMeasure(Child(SAVE_NAME), { 0, 0 }).y);
    FrameSetDefaultSize(m_frameId, { 0, (int) std::lround(summary + button + TEMPLATES_DLG_LIST_HEIGHT + 2 + line + 4 + 3) });
}

// The last component of a folder path equal to the name, ignoring ASCII case.
bool TemplatesSave::FindFolder (const wchar_t filter[], wchar_t name[]) {
    for (unsigned dirId = 0; AccountCliTemplateDirNext(m_templateType, filter, &dirId);) {
        const wchar_t * dir  = AccountCliTemplateDirGetName(dirId);
        const wchar_t * last = StrRChr(dir, L'\\');
        if (!StrCmpI(last ? last + 1 : dir, name)) {
            const TemplateListSelectMsg select = { dirId, 0 };
            FrameSendMsg(Child(SAVE_LIST), TEMPLATES_LIST_MSG_SELECT, (void *) &select, nullptr);
            return true;
        }
    }
    if (StrCmp(name, L".."))
        return false;
    const TemplateListSelectMsg select = { 0, 0 };
    FrameSendMsg(Child(SAVE_LIST), TEMPLATES_LIST_MSG_SELECT, (void *) &select, nullptr);
    return true;
}

void TemplatesSave::FindByName () {
    wchar_t name[TEMPLATES_DLG_NAME_CHARS];
    NameText(name);
    wchar_t path[TEMPLATES_LIST_PATH_CHARS] = {};
    FrameSendMsg(Child(SAVE_LIST), TEMPLATES_LIST_MSG_GET_PATH, path, nullptr);
    // The store names folders without the list's leading backslash.
    const wchar_t * filter = path[0] == L'\\' ? path + 1 : path;
    const unsigned  length = StrLen(name);
    if (length && name[length - 1] == L'\\') {
        name[length - 1] = 0;
        if (!FindFolder(filter, name))
            return;
        CtlEditSetText(Child(SAVE_NAME), L"");
    } else {
        TemplateListSelectMsg select = { 0, 1 };
        for (unsigned templateId = 0; AccountCliTemplateNextInDir(m_templateType, filter, &templateId);) {
            if (!StrCmpI(AccountCliTemplateGetName(templateId), name)) {
                select.id = templateId;
                break;
            }
        }
        FrameSendMsg(Child(SAVE_LIST), TEMPLATES_LIST_MSG_SELECT, &select, nullptr);
    }
    UpdateButtons();
    UpdateSummary();
}

void TemplatesSave::UpdateButtons () {
    const FrameId save = Child(SAVE_SAVE);
    if (!m_dataReady) {
        FrameShow(save, true);
        FrameShow(Child(SAVE_FOLDER), false);
        FrameEnable(save, false);
        return;
    }
    if (TemplatesDialogShowFolderButton(save, Child(SAVE_FOLDER), TemplatesDialogSelection(Child(SAVE_LIST))))
        return;
    FrameEnable(save, CtlEditGetTextLength(Child(SAVE_NAME)) != 0);
}

void TemplatesSave::UpdateSummary () {
    const FrameId summary = Child(SAVE_SUMMARY);
    wchar_t       name[TEMPLATES_DLG_NAME_CHARS];
    NameText(name);
    CodedText title;
    if (name[0])
        title = TextEncodeParams(TEMPLATES_TEXT_LITERAL, { { TEXT_PARAM_LITERAL_FIRST, name } });
    else if (m_sourceAgentId)
        title = TemplatesDialogAgentTitle(m_templateType, m_sourceName.Ptr());
    else
        title = TextEncode(TEMPLATES_TEXT_NOTHING);
    FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SET_TITLE, (void *) title, nullptr);
    if (!m_dataReady)
        FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SHOW_STORED, FrameMsgFromValue(0), nullptr);
    else if (m_templateType == ACCOUNT_TEMPLATE_TYPE_EQUIP)
        FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SHOW_EQUIP, &m_equip, nullptr);
    else
        FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SHOW_SKILLS, &m_skill, nullptr);
}

void TemplatesSave::Save () {
    wchar_t fullName[TEMPLATES_LIST_PATH_CHARS + TEMPLATES_DLG_NAME_CHARS] = {};
    FrameSendMsg(Child(SAVE_LIST), TEMPLATES_LIST_MSG_GET_PATH, fullName, nullptr);
    wchar_t name[TEMPLATES_DLG_NAME_CHARS];
    NameText(name);
    UI_ASSERT_NAMED(name[0], "templateName[0]");
    StrCat(fullName, name, TEMPLATES_LIST_PATH_CHARS + TEMPLATES_DLG_NAME_CHARS);
    unsigned   error = 0;
    const bool saved = m_templateType == ACCOUNT_TEMPLATE_TYPE_EQUIP
                           ? AccountCliTemplateSaveEquip(ACCOUNT_TEMPLATE_STORE_LOCAL, fullName, m_equip, &error)
                           : AccountCliTemplateSaveSkill(ACCOUNT_TEMPLATE_STORE_LOCAL, fullName, m_skill, &error);
    const unsigned textId = saved                           ? SAVE_TEXT_SAVED
                            : error == ACCOUNT_TEMPLATE_ERR_FILE     ? SAVE_TEXT_WRITE_FAILED
                                                            : SAVE_TEXT_NAME_REFUSED;
    TemplatesPostResult(TextEncodeParams(textId, { { TEXT_PARAM_CODED_FIRST,
                                                     TemplatesGetKindText(ACCOUNT_TEMPLATE_STORE_LOCAL, m_templateType) },
                                                   { TEXT_PARAM_LITERAL_FIRST + 1, fullName } }));
}

void TemplatesSave::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    // A press by key or double click reaches a disabled button too.
    if (note.notifyId == CTL_NOTIFY_CLICKED && !FrameIsEnabled(note.childId))
        return;
    switch (note.childCode) {
        case SAVE_CLOSE:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                FrameDestroy(m_frameId);
            break;
        case SAVE_FOLDER:
            if (note.notifyId == CTL_NOTIFY_CLICKED) {
                FrameSendMsg(Child(SAVE_LIST), TEMPLATES_LIST_MSG_OPEN_SELECTED, nullptr, nullptr);
                UpdateButtons();
            }
            break;
        case SAVE_SAVE:
            if (note.notifyId == CTL_NOTIFY_CLICKED) {
                Save();
                FrameDestroy(m_frameId);
            }
            break;
        case SAVE_RELOAD:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                FrameSendMsg(Child(SAVE_LIST), TEMPLATES_LIST_MSG_RELOAD, nullptr, nullptr);
            break;
        case SAVE_NAME:
            if (note.notifyId == CTL_EDIT_NOTIFY_CHANGED)
                FindByName();
            else if (note.notifyId == CTL_EDIT_NOTIFY_ENTER)
                Press(FrameIsShown(Child(SAVE_SAVE)) ? SAVE_SAVE : SAVE_FOLDER);
            else if (note.notifyId == CTL_EDIT_NOTIFY_ESCAPE)
                FrameSetFocus(0);
            break;
        case SAVE_LIST:
            if (note.notifyId == TEMPLATES_LIST_NOTIFY_DESELECTED) {
                UpdateButtons();
                UpdateSummary();
            } else if (note.notifyId == TEMPLATES_LIST_NOTIFY_ACTIVATED) {
                Press(SAVE_SAVE);
            } else if (note.notifyId == TEMPLATES_LIST_NOTIFY_SELECTED) {
                const auto & select = *(const TemplateListSelectMsg *) note.value;
                if (select.isTemplate)
                    CtlEditSetText(Child(SAVE_NAME), AccountCliTemplateGetName(select.id));
                else if (select.id)
                    CtlEditSetText(Child(SAVE_NAME), L"");
                UpdateButtons();
                UpdateSummary();
            }
            break;
    }
}

void TemplatesSave::OnEquipSpec (uint32_t inventoryId) {
    if (m_dataReady || m_templateType != ACCOUNT_TEMPLATE_TYPE_EQUIP || !m_sourceAgentId || !inventoryId ||
        inventoryId != GmItemGetAgentInventory(m_sourceAgentId))
        return;
    if (!TemplatesEquipFromSpec(inventoryId, &m_equip))
        return;
    m_dataReady = true;
    UpdateButtons();
    UpdateSummary();
}

void TemplatesSave::OnHeroLeft (uint32_t agent) {
    if (!agent || agent != m_sourceAgentId)
        return;
    m_sourceAgentId = 0;
    if (m_dataReady)
        return;
    TemplatesDialogWarn(m_frameId, SAVE_WARNING, SAVE_TEXT_SOURCE_LEFT, m_sourceName.Ptr());
    FrameSendMsg(Child(SAVE_LIST), TEMPLATES_LIST_MSG_SET_AGENT, FrameMsgFromValue(0), nullptr);
    UpdateButtons();
}

bool TemplatesSave::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    switch (hdr.msgId) {
        case UI_MSG_HERO_DEACTIVATED:
            OnHeroLeft(((const CharHero *) msg)->agent);
            break;
        case UI_MSG_EQUIP_SPEC_CHANGED:
            OnEquipSpec(*(const uint32_t *) msg);
            break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

// Buttons along the bottom, the name line above them, the summary on top
// and the list between.
void TemplatesSave::OnResize (void * msg) {
    const MathVec2 size    = ((const FrameMsgRectChanged *) msg)->clientSize;
    MathRect       margins = { 0, 0, size.x, size.y };
    TemplatesDialogPlaceButtons(Child(SAVE_CLOSE), Child(SAVE_SAVE), Child(SAVE_FOLDER), Child(SAVE_RELOAD), 2, &margins);

    const MathVec2 label = FrameMeasure(Child(SAVE_LABEL), { 0, 0 });
    const float    line  = std::max(label.y, FrameMeasure(Child(SAVE_NAME), { 0, 0 }).y);
    MathRect       row   = { margins.x0, margins.y0, margins.x1, std::min(margins.y1, margins.y0 + line) };
    FrameMarginsParams given = { FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN, label.x, line };
    FramePlaceInMargins(Child(SAVE_LABEL), FRAME_PLACE_LEFT | FRAME_PLACE_FILL_V | FRAME_PLACE_CONSUME_W, &row, &given);
    FramePlaceInMargins(Child(SAVE_NAME), FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V, &row, nullptr);
    FrameMarginsShrink(line, FRAME_EDGE_BOTTOM, &margins);

    FramePlaceInMargins(Child(SAVE_SUMMARY), SAVE_PLACE_SUMMARY, &margins, nullptr);
    FrameMarginsShrink(4, FRAME_EDGE_TOP, &margins);
    FrameMarginsShrink(3, FRAME_EDGE_BOTTOM, &margins);
    FramePlaceInMargins(Child(SAVE_LIST), TEMPLATES_DLG_PLACE_FILL, &margins, nullptr);
    TemplatesDialogPlaceWarning(Child(SAVE_WARNING), size);
}

} // namespace

int TempltSaveProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<TemplatesSave>(hdr, msg, reply);
}

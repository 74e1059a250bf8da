// The manage templates dialog: a page per template type, each browsing its
// own folders, deleting the selected template or renaming it. A rename
// joins the name to the folder the page shows, so it also moves the
// template there.

#include "client/ui/game/template/tmpldialogs.h"

#include "base/rtl/str.h"
#include "client/account/acctcli.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/template/tmpldialog_local.h"
#include "client/ui/game/template/tmplhelpers.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlpage.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

#include <algorithm>

namespace {

enum : FrameChildCode {
    MANAGE_PAGES        = 0,
    MANAGE_PAGE_SKILLS  = 0,
    MANAGE_PAGE_EQUIP   = 1,
};

enum : FrameChildCode {
    PAGE_CLOSE  = 0,
    PAGE_DELETE = 1,
    PAGE_FOLDER = 2,
    PAGE_RELOAD = 3,
    PAGE_RENAME = 4,
    PAGE_LIST   = 5,
    PAGE_DIALOG = 6,
};

enum : FrameChildCode {
    RENAME_CANCEL = 0,
    RENAME_RENAME = 1,
    RENAME_EDIT   = 2,
    RENAME_LABEL  = 3,
};

enum : unsigned {
    PAGE_NOTIFY_CLOSE      = FRAME_NOTIFY_EX,
    RENAME_NOTIFY_GET_PATH = FRAME_NOTIFY_EX,      // param: wchar_t[TEMPLATES_LIST_PATH_CHARS] out
    RENAME_NOTIFY_GET_TYPE = FRAME_NOTIFY_EX + 1,  // param: unsigned * out
};

constexpr uint32_t MANAGE_PAGES_STYLES   = 0x80;
constexpr int      MANAGE_DEFAULT_WIDTH  = 370;
constexpr int      MANAGE_DEFAULT_HEIGHT = 200;
constexpr uint32_t RENAME_STYLES         = 0x30;
constexpr uint32_t RENAME_CHILD_STYLES   = 0x20300;
constexpr uint32_t RENAME_LABEL_STYLES   = 0x300;
constexpr uint32_t RENAME_DIALOG_STYLE   = 0x41;

enum : unsigned {
    MANAGE_TEXT_SKILLS        = 54206,
    MANAGE_TEXT_EQUIP         = 54205,
    MANAGE_TEXT_CLOSE         = 40,
    MANAGE_TEXT_DELETE        = 54202,
    MANAGE_TEXT_DELETED       = 54102,
    MANAGE_TEXT_FILE_STAYS    = 54100,
    MANAGE_TEXT_DELETE_FAILED = 54101,
    MANAGE_TEXT_RENAME        = 63266,
    MANAGE_TEXT_NEW_NAME      = 63267,
    MANAGE_TEXT_RENAME_TITLE  = 63268,
    MANAGE_TEXT_RENAMED       = 63269,
    MANAGE_TEXT_RENAME_FAILED = 63270,
};

class TemplatesManage final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override {
        const auto * open = *(const TemplateManageOpenMsg * const *) msg;
        UI_ASSERT_NAMED(open, "msg.createParam");
        const unsigned initial = open->type == ACCOUNT_TEMPLATE_TYPES ? ACCOUNT_TEMPLATE_TYPE_SKILL : open->type;
        UI_ASSERT_NAMED(initial < ACCOUNT_TEMPLATE_TYPES, "initialTemplateType < ACCOUNT_TEMPLATE_TYPES");
        const FrameId pages =
            FrameCreate(m_frameId, MANAGE_PAGES_STYLES, MANAGE_PAGES, UiCtlPageProc, nullptr, L"Pages");
        CtlPageAddPage(pages, { TextEncode(MANAGE_TEXT_SKILLS), 0, MANAGE_PAGE_SKILLS, TemplatesManagePageProc,
                                FrameMsgFromValue(ACCOUNT_TEMPLATE_TYPE_SKILL) });
        CtlPageAddPage(pages, { TextEncode(MANAGE_TEXT_EQUIP), 0, MANAGE_PAGE_EQUIP, TemplatesManagePageProc,
                                FrameMsgFromValue(ACCOUNT_TEMPLATE_TYPE_EQUIP) });
        const FrameChildCode page = initial == ACCOUNT_TEMPLATE_TYPE_SKILL ? MANAGE_PAGE_SKILLS : MANAGE_PAGE_EQUIP;
        FrameSendMsg(pages, CTL_PAGE_MSG_SELECT, FrameMsgFromValue((uintptr_t) page), nullptr);
        FrameSetDefaultSize(m_frameId, { MANAGE_DEFAULT_WIDTH, MANAGE_DEFAULT_HEIGHT });
    }
    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        if (note.childCode == MANAGE_PAGES && note.notifyId == CTL_PAGE_NOTIFY_FORWARDED &&
            ((const CtlPageNotify *) note.value)->notifyId == PAGE_NOTIFY_CLOSE)
            FrameDestroy(m_frameId);
    }
    void OnResize (void * msg) override {
        const MathVec2 size    = ((const FrameMsgRectChanged *) msg)->clientSize;
        MathRect       margins = { 0, 0, size.x, size.y };
        FramePlaceInMargins(FrameGetChild(m_frameId, MANAGE_PAGES), TEMPLATES_DLG_PLACE_FILL, &margins, nullptr);
    }
};

class TemplatesManagePage final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override {
        m_templateType = (unsigned) FrameMsgValue(*(void **) msg);
        UI_ASSERT_NAMED(m_templateType < ACCOUNT_TEMPLATE_TYPES, "m_templateType < ACCOUNT_TEMPLATE_TYPES");
        TemplatesDialogButton(m_frameId, PAGE_CLOSE, MANAGE_TEXT_CLOSE, L"BtnClose");
        FrameEnable(TemplatesDialogButton(m_frameId, PAGE_DELETE, MANAGE_TEXT_DELETE, L"BtnDelete"), false);
        FrameShow(TemplatesDialogButton(m_frameId, PAGE_FOLDER, TEMPLATES_TEXT_OPEN_DIR, L"BtnFolder"), false);
        TemplatesDialogButton(m_frameId, PAGE_RELOAD, TEMPLATES_TEXT_RELOAD, L"BtnReload");
        FrameEnable(TemplatesDialogButton(m_frameId, PAGE_RENAME, MANAGE_TEXT_RENAME, L"BtnRename"), false);
        const FrameId list = FrameCreate(m_frameId, 0, PAGE_LIST, TemplatesListProc, nullptr, L"List");
        FrameSendMsg(list, TEMPLATES_LIST_MSG_SET_TYPE, FrameMsgFromValue(m_templateType), nullptr);
    }
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    Update ();
    void    Delete ();
    void    OpenRename ();

    unsigned m_templateType = ACCOUNT_TEMPLATE_TYPES;
};

void TemplatesManagePage::Update () {
    const TemplateListSelectMsg select = TemplatesDialogSelection(Child(PAGE_LIST));
    const bool folder = TemplatesDialogShowFolderButton(Child(PAGE_DELETE), Child(PAGE_FOLDER), select);
    FrameEnable(Child(PAGE_DELETE), !folder && select.id);
    FrameEnable(Child(PAGE_RENAME), !folder);
}

void TemplatesManagePage::Delete () {
    const TemplateListSelectMsg select = TemplatesDialogSelection(Child(PAGE_LIST));
    UI_ASSERT_NAMED(select.isTemplate && select.id, "selectMsg.isTemplate && selectMsg.id");
    TArray<wchar_t> name;
    TemplatesDialogCopy(&name, AccountCliTemplateGetName(select.id));
    const unsigned store = AccountCliTemplateGetStore(select.id);
    const unsigned type  = AccountCliTemplateGetType(select.id);
    unsigned       error = ACCOUNT_TEMPLATE_ERR_NONE;
    const unsigned textId = AccountCliTemplateDelete(select.id, &error) ? MANAGE_TEXT_DELETED
                            : error == ACCOUNT_TEMPLATE_ERR_FILE               ? MANAGE_TEXT_FILE_STAYS
                                                                       : MANAGE_TEXT_DELETE_FAILED;
    TemplatesPostResult(TextEncodeParams(textId, { { TEXT_PARAM_CODED_FIRST, TemplatesGetKindText(store, type) },
                                                   { TEXT_PARAM_LITERAL_FIRST + 1, name.Ptr() } }));
}

void TemplatesManagePage::OpenRename () {
    const TemplateListSelectMsg select = TemplatesDialogSelection(Child(PAGE_LIST));
    if (!select.isTemplate || !select.id)
        return;
    if (const FrameId open = Child(PAGE_DIALOG))
        FrameDestroy(open);
    FrameCreate(m_frameId, RENAME_STYLES, PAGE_DIALOG, TemplatesRenameProc, FrameMsgFromValue(select.id), L"Rename");
}

void TemplatesManagePage::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    const bool             click = note.notifyId == CTL_NOTIFY_CLICKED && FrameIsEnabled(note.childId);
    switch (note.childCode) {
        case PAGE_CLOSE:
            if (click)
                FrameNotify(m_frameId, PAGE_NOTIFY_CLOSE, 0, nullptr);
            break;
        case PAGE_DELETE:
            if (click)
                Delete();
            break;
        case PAGE_FOLDER:
            if (click) {
                FrameSendMsg(Child(PAGE_LIST), TEMPLATES_LIST_MSG_OPEN_SELECTED, nullptr, nullptr);
                Update();
            }
            break;
        case PAGE_RELOAD:
            if (click)
                FrameSendMsg(Child(PAGE_LIST), TEMPLATES_LIST_MSG_RELOAD, nullptr, nullptr);
            break;
        case PAGE_RENAME:
            if (click)
                OpenRename();
            break;
        case PAGE_LIST:
            if (note.notifyId == TEMPLATES_LIST_NOTIFY_DESELECTED || note.notifyId == TEMPLATES_LIST_NOTIFY_SELECTED)
                Update();
            break;
        case PAGE_DIALOG:
            if (note.notifyId == RENAME_NOTIFY_GET_PATH)
                FrameSendMsg(Child(PAGE_LIST), TEMPLATES_LIST_MSG_GET_PATH, note.param, nullptr);
            else if (note.notifyId == RENAME_NOTIFY_GET_TYPE)
                *(unsigned *) note.param = m_templateType;
            break;
    }
}

void TemplatesManagePage::OnResize (void * msg) {
    const MathVec2     size    = ((const FrameMsgRectChanged *) msg)->clientSize;
    MathRect           margins = { 0, 0, size.x, size.y };
    MathRect           row     = margins;
    FrameMarginsParams wide    = { FrameMarginsParams::WIDTH_MAX, TEMPLATES_DLG_BUTTON_WIDTH, 0, 0, 0, 0, 0 };
    const FrameId      action  = FrameIsShown(Child(PAGE_DELETE)) ? Child(PAGE_DELETE) : Child(PAGE_FOLDER);
    float              tallest = 0;
    for (FrameId button : { Child(PAGE_CLOSE), action, Child(PAGE_RENAME) }) {
        FramePlaceInMargins(button, TEMPLATES_DLG_PLACE_BUTTON, &row, &wide);
        tallest = std::max(tallest, TemplatesDialogButtonHeight(button));
    }
    FramePlaceInMargins(Child(PAGE_RELOAD), TEMPLATES_DLG_PLACE_RELOAD, &row, nullptr);
    FrameMarginsShrink(std::max(tallest, TemplatesDialogButtonHeight(Child(PAGE_RELOAD))) + 2, FRAME_EDGE_BOTTOM,
                       &margins);
    FramePlaceInMargins(Child(PAGE_LIST), TEMPLATES_DLG_PLACE_FILL, &margins, nullptr);
    if (const FrameId dialog = Child(PAGE_DIALOG)) {
        MathRect whole = { 0, 0, size.x, size.y };
        FramePlaceInMargins(dialog, FRAME_PLACE_CENTER, &whole, nullptr);
    }
}

class TemplatesRename final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override {
        m_templateId = (uint32_t) FrameMsgValue(*(void **) msg);
        FrameSubclass(m_frameId, UiCtlDlgProc, RENAME_DIALOG_STYLE);
        FrameSetTitle(m_frameId, TextEncodeParams(MANAGE_TEXT_RENAME_TITLE, { { TEXT_PARAM_LITERAL_FIRST,
                                                                                  AccountCliTemplateGetName(m_templateId) } }));
        Make(RENAME_CHILD_STYLES, RENAME_CANCEL, UiCtlBtnProc, L"BtnCancel", TEMPLATES_TEXT_CLOSE);
        FrameEnable(Make(RENAME_CHILD_STYLES, RENAME_RENAME, UiCtlBtnProc, L"BtnRename", MANAGE_TEXT_RENAME), false);
        const FrameId edit = FrameCreate(m_frameId, RENAME_CHILD_STYLES, RENAME_EDIT, UiCtlEditProc, nullptr, L"EditName");
        CtlEditSetMaxChars(edit, TEMPLATES_DLG_NAME_CHARS);
        const FrameId label = FrameCreate(m_frameId, RENAME_LABEL_STYLES, RENAME_LABEL, CtlTextProc, nullptr, L"TxtName");
        CtlTextSetCodedText(label, TextEncode(MANAGE_TEXT_NEW_NAME));
        FrameSetFocus(edit);
    }
    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        if (note.childCode == RENAME_CANCEL && note.notifyId == CTL_NOTIFY_CLICKED)
            FrameDestroy(m_frameId);
        else if (note.childCode == RENAME_EDIT && note.notifyId == CTL_EDIT_NOTIFY_CHANGED)
            FrameEnable(Child(RENAME_RENAME), CtlEditGetTextLength(note.childId) != 0);
        else if (note.childCode == RENAME_RENAME && note.notifyId == CTL_NOTIFY_CLICKED && FrameIsEnabled(note.childId))
            Rename();
    }
    void OnResize (void * msg) override {
        const MathVec2 size    = ((const FrameMsgRectChanged *) msg)->clientSize;
        MathRect       margins = { 0, 0, size.x, size.y };
        Place(&margins);
    }
    void OnMeasure (void * msg) override {
        const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
        const float             line    = FrameGetTextHeight(m_frameId);
        const MathVec2 button = FrameMeasure(Child(RENAME_RENAME), { 0, 0 });
        const MathVec2 label  = FrameMeasure(Child(RENAME_LABEL), { 0, 0 });
        const float    width  = std::max(measure.availableWidth, 2 * button.x + 3 * line);
        *measure.answer       = { width, label.y + FrameMeasure(Child(RENAME_EDIT), { width, 0 }).y + line + button.y + line };
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId Make (uint32_t styles, FrameChildCode code, FrameProc proc, const wchar_t name[], unsigned textId) {
        const FrameId button = FrameCreate(m_frameId, styles, code, proc, nullptr, name);
        CtlBtnSetText(button, TextEncode(textId));
        return button;
    }
    // Cancel and rename along the bottom right, the label over the edit.
    void Place (MathRect * margins) const {
        const float line = FrameGetTextHeight(m_frameId);
        MathRect    row  = *margins;
        FramePlaceInMargins(Child(RENAME_CANCEL), TEMPLATES_DLG_PLACE_BUTTON, &row, nullptr);
        FrameMarginsShrink(line, FRAME_EDGE_RIGHT, &row);
        FramePlaceInMargins(Child(RENAME_RENAME), 0x189, &row, nullptr);
        FrameMarginsShrink(TemplatesDialogButtonHeight(Child(RENAME_RENAME)) + line, FRAME_EDGE_BOTTOM, margins);
        FramePlaceInMargins(Child(RENAME_LABEL), 0x114, margins, nullptr);
        FrameMarginsShrink(line, FRAME_EDGE_LEFT, margins);
        FramePlaceInMargins(Child(RENAME_EDIT), 0x130, margins, nullptr);
    }
    void Rename ();

    uint32_t m_templateId = 0;
};

void TemplatesRename::Rename () {
    wchar_t newName[TEMPLATES_LIST_PATH_CHARS + TEMPLATES_DLG_NAME_CHARS] = {};
    FrameNotify(m_frameId, RENAME_NOTIFY_GET_PATH, 0, newName);
    wchar_t typed[TEMPLATES_DLG_NAME_CHARS];
    CtlEditGetText(Child(RENAME_EDIT), TEMPLATES_DLG_NAME_CHARS, typed);
    UI_ASSERT_NAMED(typed[0], "templateName[0]");
    StrCat(newName, typed, TEMPLATES_LIST_PATH_CHARS + TEMPLATES_DLG_NAME_CHARS);
    TArray<wchar_t> oldName;
    TemplatesDialogCopy(&oldName, AccountCliTemplateGetName(m_templateId));
    unsigned error = ACCOUNT_TEMPLATE_ERR_NONE;
    AccountCliTemplateRename(m_templateId, newName, &error);
    unsigned type = ACCOUNT_TEMPLATE_TYPES;
    FrameNotify(m_frameId, RENAME_NOTIFY_GET_TYPE, 0, &type);
    const CodedText kind = TemplatesGetKindText(ACCOUNT_TEMPLATE_STORE_LOCAL, type);
    if (error == ACCOUNT_TEMPLATE_ERR_NONE)
        TemplatesPostResult(TextEncodeParams(MANAGE_TEXT_RENAMED, { { TEXT_PARAM_CODED_FIRST, kind },
                                                                    { TEXT_PARAM_LITERAL_FIRST + 1, oldName.Ptr() },
                                                                    { TEXT_PARAM_LITERAL_FIRST + 2, newName } }));
    else
        TemplatesPostResult(TextEncodeParams(MANAGE_TEXT_RENAME_FAILED, { { TEXT_PARAM_CODED_FIRST, kind },
                                                                          { TEXT_PARAM_LITERAL_FIRST + 1, oldName.Ptr() } }));
    FrameDestroy(m_frameId);
}

} // namespace

int TempltManageProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<TemplatesManage>(hdr, msg, reply);
}

int TemplatesManagePageProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<TemplatesManagePage>(hdr, msg, reply);
}

int TemplatesRenameProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<TemplatesRename>(hdr, msg, reply);
}

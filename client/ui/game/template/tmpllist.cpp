// The template list. The store's broadcasts keep it current: a template
// saved while another folder is shown still joins the shown list until the
// next reload, as the player just made it.

#include "client/ui/game/template/tmpllist.h"

#include "base/rtl/str.h"
#include "client/account/acctcli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictltip.h"
#include "client/ui/game/template/tmpllist_local.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextselectable.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

namespace {

constexpr uint32_t TMPL_LIST_VIEW_STYLES = 0x20200;
constexpr uint32_t TMPL_LIST_PATH_STYLES = 0x300;
constexpr int      TMPL_LIST_PATH_STYLE  = 3;
constexpr uint32_t TMPL_LIST_WAIT_STYLES = 0x80;
constexpr int      TMPL_LIST_WAIT_LAYER  = 1;
constexpr float    TMPL_LIST_WAIT_FADE   = 0.25f;
constexpr uint32_t TMPL_LIST_FADE_FLAGS  = 1;
constexpr unsigned TMPL_LIST_TEXT_LITERAL = 8;

uint32_t TemplatesEntryQuery (FrameId entry, unsigned msgId) {
    uint32_t value = 0;
    FrameSendMsg(entry, msgId, nullptr, &value);
    return value;
}

// Non-zero when entry p belongs after entry q: folders (".." first) before
// templates, applicable templates before greyed ones, then names with
// numbers by value.
int TemplatesListSort (FrameId p, FrameId q) {
    const bool pDir = TemplatesEntryQuery(p, TEMPLATES_ENTRY_MSG_IS_DIRECTORY) != 0;
    const bool qDir = TemplatesEntryQuery(q, TEMPLATES_ENTRY_MSG_IS_DIRECTORY) != 0;
    if (pDir != qDir)
        return !pDir;
    const uint32_t pValue = TemplatesEntryQuery(p, TEMPLATES_ENTRY_MSG_GET_VALUE);
    const uint32_t qValue = TemplatesEntryQuery(q, TEMPLATES_ENTRY_MSG_GET_VALUE);
    if (pDir) {
        if (!pValue)
            return 0;
        if (!qValue)
            return 1;
    } else if (pValue != qValue) {
        return pValue != 0;
    }
    TArray<wchar_t> pText;
    TArray<wchar_t> qText;
    FrameSendMsg(p, TEMPLATES_ENTRY_MSG_SORT_TEXT, nullptr, &pText);
    FrameSendMsg(q, TEMPLATES_ENTRY_MSG_SORT_TEXT, nullptr, &qText);
    return CtlTextCompareNumeric(pText.Ptr(), qText.Ptr()) > 0;
}

class TemplatesList final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Page () const { return CtlViewGetPage(FrameGetChild(m_frameId, TEMPLATES_LIST_CHILD_LIST)); }
    // The account client names a folder's contents by the path without
    // its leading backslash ("" for the type's folder).
    const wchar_t * Filter () const { return m_path + 1; }
    bool AtRoot () const { return !m_path[1]; }

    void Reload ();
    void SetPathText ();
    void Fill ();
    void AddTemplate (uint32_t templateId);
    void EnterFolder (FrameChildCode code);
    void Select (const TemplateListSelectMsg & select);
    void SetAgent (uint32_t agent);
    void SetType (unsigned type);
    void OnLoaded (unsigned type);
    void OnEntry (const FrameNotifyMsg & note);

    wchar_t  m_path[TEMPLATES_LIST_PATH_CHARS] = L"\\";
    uint32_t m_targetAgentId                   = 0;
    unsigned m_templateType                    = ACCOUNT_TEMPLATE_TYPES;
};

void TemplatesList::OnCreate (void *) {
    for (unsigned msgId : { UI_MSG_TEMPLATE_STORE_CHANGED, UI_MSG_TEMPLATE_CHANGED, UI_MSG_TEMPLATES_LOADED })
        FrameRegisterMsg(m_frameId, msgId);
    const FrameId view = FrameCreate(m_frameId, TMPL_LIST_VIEW_STYLES, TEMPLATES_LIST_CHILD_LIST, UiCtlViewProc,
                                     nullptr, L"List");
    CtlViewSetPage(view, 0, CtlFrameListSelectProc, nullptr);
    CtlFrameListSetSortFunc(CtlViewGetPage(view), TemplatesListSort);
    FrameSubclass(view, UiCtlPanelProc, UI_CTL_PANEL_CLASS_INSET);
    const FrameId path = FrameCreate(m_frameId, TMPL_LIST_PATH_STYLES, TEMPLATES_LIST_CHILD_PATH, CtlTextProc,
                                     nullptr, L"Path");
    FrameSetTextStyle(path, TMPL_LIST_PATH_STYLE);
}

void TemplatesList::SetPathText () {
    wchar_t folder[TEMPLATES_LIST_PATH_CHARS];
    AccountCliTemplateGetFolderPath(m_templateType, 0, folder);
    CodedText text = TextEncodeParams(TMPL_LIST_TEXT_LITERAL, { { TEXT_PARAM_LITERAL_FIRST, folder } });
    text           = TextAppendParams(text, TMPL_LIST_TEXT_LITERAL, { { TEXT_PARAM_LITERAL_FIRST, m_path } });
    CtlTextSetCodedText(FrameGetChild(m_frameId, TEMPLATES_LIST_CHILD_PATH), text);
}

void TemplatesList::Reload () {
    AccountCliTemplateClear(m_templateType);
    AccountCliTemplateLoad(m_templateType);
    SetPathText();
    if (AccountCliTemplateIsReady(m_templateType)) {
        Fill();
        return;
    }
    if (FrameGetChild(m_frameId, TEMPLATES_LIST_CHILD_WAIT))
        return;
    const TemplatesWaitCreate wait = { m_templateType, 0 };
    const FrameId waitFrame = FrameCreate(m_frameId, TMPL_LIST_WAIT_STYLES, TEMPLATES_LIST_CHILD_WAIT,
                                          TemplatesWaitProc, (void *) &wait, L"Wait");
    FrameSetLayer(waitFrame, TMPL_LIST_WAIT_LAYER);
}

void TemplatesList::AddTemplate (uint32_t templateId) {
    const FrameId        page = Page();
    const FrameChildCode code = TemplatesListTemplateCode(templateId);
    UI_ASSERT_NAMED(!CtlFrameListGetItemFrameId(page, code), "!CtlFrameListGetItemFrameId(templatesListFrameId, childCode)");
    const FrameId entry = CtlFrameListAddItem(page, 0, code, TemplatesListTemplateEntryProc,
                                              (void *) (uintptr_t) templateId);
    FrameSendMsg(entry, TEMPLATES_ENTRY_MSG_SET_AGENT, FrameMsgFromValue(m_targetAgentId), nullptr);
}

void TemplatesList::Fill () {
    UI_ASSERT_NAMED(m_templateType != ACCOUNT_TEMPLATE_TYPES, "ACCOUNT_TEMPLATE_TYPES != m_templateType");
    UI_ASSERT_NAMED(AccountCliTemplateIsReady(m_templateType), "AccountCliTemplateIsReady(m_templateType)");
    const FrameId               page      = Page();
    const CtlFrameListSelection selection = CtlFrameListGetSelection(page);
    CtlFrameListRemoveAll(page);
    if (!AtRoot())
        CtlFrameListAddItem(page, 0, TemplatesListDirCode(0), TemplatesListDirEntryProc, nullptr);
    for (unsigned dirId = 0; AccountCliTemplateDirNext(m_templateType, Filter(), &dirId);)
        CtlFrameListAddItem(page, 0, TemplatesListDirCode(dirId), TemplatesListDirEntryProc,
                            (void *) (uintptr_t) dirId);
    for (unsigned templateId = 0; AccountCliTemplateNextInDir(m_templateType, Filter(), &templateId);)
        AddTemplate(templateId);
    if (selection.selected && CtlFrameListGetItemFrameId(page, selection.code))
        CtlFrameListSelectItem(page, selection.code);
}

void TemplatesList::EnterFolder (FrameChildCode code) {
    const uint32_t dirId = (uint32_t) code / 2;
    if (dirId) {
        // The folder's whole path, between backslashes.
        StrPrintf(m_path, TEMPLATES_LIST_PATH_CHARS, L"\\%s\\", AccountCliTemplateDirGetName(dirId));
    } else {
        const unsigned length = StrLen(m_path);
        if (length > 1)
            m_path[length - 1] = 0;
        wchar_t * subDir = StrRChr(m_path, L'\\');
        UI_ASSERT_NAMED(subDir, "subDir");
        subDir[1] = 0;
    }
    SetPathText();
    Fill();
}

void TemplatesList::Select (const TemplateListSelectMsg & select) {
    const FrameId page = Page();
    if (!select.id) {
        if (!select.isTemplate && !AtRoot())
            CtlFrameListSelectItem(page, TemplatesListDirCode(0));
        else
            CtlFrameListClearSelection(page);
        return;
    }
    CtlFrameListSelectItem(page, (FrameChildCode) (2 * select.id + (select.isTemplate ? 1 : 0)));
}

void TemplatesList::SetAgent (uint32_t agent) {
    if (agent == m_targetAgentId)
        return;
    m_targetAgentId = agent;
    // Taken first: an entry that changes its look moves in the list.
    const FrameId   page = Page();
    TArray<FrameId> entries;
    FrameChildCode  code  = 0;
    FrameId         entry = 0;
    CtlFrameListGetRelatedItem(page, CTL_FRAMELIST_REL_FIRST, 0, &entry, &code);
    while (entry) {
        entries.Add(entry);
        entry = 0;
        CtlFrameListGetRelatedItem(page, CTL_FRAMELIST_REL_NEXT, code, &entry, &code);
    }
    for (FrameId each : entries)
        FrameSendMsg(each, TEMPLATES_ENTRY_MSG_SET_AGENT, FrameMsgFromValue(agent), nullptr);
}

void TemplatesList::SetType (unsigned type) {
    UI_ASSERT_NAMED(type <= ACCOUNT_TEMPLATE_TYPES, "templateType <= ACCOUNT_TEMPLATE_TYPES");
    if (type == m_templateType)
        return;
    m_templateType = type;
    if (const FrameId wait = FrameGetChild(m_frameId, TEMPLATES_LIST_CHILD_WAIT))
        FrameDestroy(wait);
    if (type == ACCOUNT_TEMPLATE_TYPES)
        CtlFrameListRemoveAll(Page());
    else
        Reload();
}

void TemplatesList::OnLoaded (unsigned type) {
    if (type != m_templateType)
        return;
    if (const FrameId wait = FrameGetChild(m_frameId, TEMPLATES_LIST_CHILD_WAIT))
        FrameFadeOpacity(wait, 1, 0, TMPL_LIST_WAIT_FADE, TMPL_LIST_FADE_FLAGS);
    Fill();
}

// An entry's own notifications, passed on by the frame list.
void TemplatesList::OnEntry (const FrameNotifyMsg & note) {
    switch (note.notifyId) {
        case TEMPLATES_ENTRY_NOTIFY_ACTIVATE:
            if (note.childCode & 1) {
                FrameNotify(m_frameId, TEMPLATES_LIST_NOTIFY_ACTIVATED, (uintptr_t) note.childCode, nullptr);
            } else {
                EnterFolder(note.childCode);
                FrameNotify(m_frameId, TEMPLATES_LIST_NOTIFY_DESELECTED, 0, nullptr);
            }
            break;
        case TEMPLATES_ENTRY_NOTIFY_ERROR_CHANGED:
            CtlFrameListResortItem(Page(), note.childCode);
            break;
    }
}

void TemplatesList::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode != TEMPLATES_LIST_CHILD_LIST)
        return;
    const FrameChildCode code = (FrameChildCode) (intptr_t) note.value;
    switch (note.notifyId) {
        case CTL_FRAMELIST_NOTIFY_SELECT: {
            const TemplateListSelectMsg select = { (uint32_t) code / 2, (uint32_t) code & 1 };
            FrameNotify(m_frameId, TEMPLATES_LIST_NOTIFY_SELECTED, (uintptr_t) &select, nullptr);
        } break;
        case CTL_FRAMELIST_NOTIFY_DESELECT:
            if (code & 1)
                FrameNotify(m_frameId, TEMPLATES_LIST_NOTIFY_DESELECTED, (uint32_t) code / 2, nullptr);
            break;
        case CTL_FRAMELIST_NOTIFY_ITEM:
            OnEntry(*(const FrameNotifyMsg *) note.value);
            break;
    }
}

void TemplatesList::OnResize (void * msg) {
    const FrameMsgRectChanged & changed = *(const FrameMsgRectChanged *) msg;
    const float                 gap     = FrameGetTextHeight(m_frameId) / 2;
    MathRect                    margins = { 0, 0, changed.clientSize.x, changed.clientSize.y };
    FrameMarginsShrink(gap, FRAME_EDGE_TOP, &margins);
    FramePlaceInMargins(FrameGetChild(m_frameId, TEMPLATES_LIST_CHILD_PATH), 0x130, &margins, nullptr);
    FrameMarginsShrink(gap, FRAME_EDGE_TOP, &margins);
    FramePlaceInMargins(FrameGetChild(m_frameId, TEMPLATES_LIST_CHILD_LIST), 0x60, &margins, nullptr);
}

void TemplatesList::OnMeasure (void * msg) {
    const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
    const float pathHeight =
        FrameMeasure(FrameGetChild(m_frameId, TEMPLATES_LIST_CHILD_PATH), { measure.availableWidth, 0 }).y;
    *measure.answer = FrameMeasure(FrameGetChild(m_frameId, TEMPLATES_LIST_CHILD_LIST),
                                   { measure.availableWidth,
                                     measure.availableHeight - (pathHeight + FrameGetTextHeight(m_frameId)) });
}

bool TemplatesList::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    switch (hdr.msgId) {
        case TEMPLATES_LIST_MSG_GET_PATH:
            StrCopy((wchar_t *) msg, m_path, TEMPLATES_LIST_PATH_CHARS);
            break;
        case TEMPLATES_LIST_MSG_GET_SELECTION: {
            const CtlFrameListSelection selection = CtlFrameListGetSelection(Page());
            *(TemplateListSelectMsg *) msg =
                selection.selected ? TemplateListSelectMsg{ (uint32_t) selection.code / 2, (uint32_t) selection.code & 1 }
                                   : TemplateListSelectMsg{ 0, 1 };
        } break;
        case TEMPLATES_LIST_MSG_OPEN_SELECTED: {
            const CtlFrameListSelection selection = CtlFrameListGetSelection(Page());
            if (selection.selected && !(selection.code & 1))
                EnterFolder(selection.code);
        } break;
        case TEMPLATES_LIST_MSG_RELOAD:
            if (m_templateType != ACCOUNT_TEMPLATE_TYPES)
                Reload();
            break;
        case TEMPLATES_LIST_MSG_SELECT:
            Select(*(const TemplateListSelectMsg *) msg);
            break;
        case TEMPLATES_LIST_MSG_SET_AGENT:
            SetAgent((uint32_t) FrameMsgValue(msg));
            break;
        case TEMPLATES_LIST_MSG_SET_TYPE:
            SetType((unsigned) FrameMsgValue(msg));
            break;
        case UI_MSG_TEMPLATE_STORE_CHANGED: {
            const uint32_t templateId = (uint32_t) FrameMsgValue(msg);
            if (m_templateType != ACCOUNT_TEMPLATE_TYPES && AccountCliTemplateGetType(templateId) == m_templateType)
                AddTemplate(templateId);
        } break;
        case UI_MSG_TEMPLATE_CHANGED: {
            const FrameChildCode code = TemplatesListTemplateCode((uint32_t) FrameMsgValue(msg));
            if (CtlFrameListGetItemFrameId(Page(), code))
                CtlFrameListRemoveItem(Page(), code);
        } break;
        case UI_MSG_TEMPLATES_LOADED:
            OnLoaded((unsigned) FrameMsgValue(msg));
            break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

// ---- The wait frame ------------------------------------------------------------

constexpr unsigned TEMPLATES_WAIT_TYPES = 1;

class TemplatesWait final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override {
        const auto * create = *(const TemplatesWaitCreate **) msg;
        UI_ASSERT_NAMED(create, "msg.createParam");
        m_templateType = create->templateType;
        m_waitType     = create->waitType;
        UI_ASSERT_NAMED(m_templateType < ACCOUNT_TEMPLATE_TYPES, "m_templateType < ACCOUNT_TEMPLATE_TYPES");
        UI_ASSERT_NAMED(m_waitType < TEMPLATES_WAIT_TYPES, "m_waitType < TEMPLATES_WAIT_TYPES");
        FrameSubclass(m_frameId, UiCtlTipProc, 0);
    }

private:
    unsigned m_templateType = 0;
    unsigned m_waitType     = 0;
};

} // namespace

int TemplatesListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<TemplatesList>(hdr, msg, reply);
}

int TemplatesWaitProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<TemplatesWait>(hdr, msg, reply);
}

// The rename request's round trip. A result is taken only when it names the
// old and new names this dialog sent; any other is logged and ignored, and
// the wait goes on until the answer comes or the player cancels.

#include "client/ui/char/uichar_local.h"
#include "client/net/cli/gcapi.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/dialog/dlgnetcancel.h"
#include "client/ui/uierror.h"
#include "client/ui/uinamecreator.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltext.h"
#include "engine/dialog/dlgmsg.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"

#include <algorithm>

namespace {

constexpr float    UICHR_MAX_WIDTH     = 450;
constexpr float    UICHR_BUTTON_WIDTH  = 100;
constexpr int32_t  UICHR_ERROR_CANCELLED = 1;
constexpr unsigned UICHR_ERROR_KIND    = 3;

} // namespace

void UiCharLayoutButtons (Ui::CLayout * layout) {
    layout->BeginRow(Ui::CLayout::H_CENTER, Ui::CLayout::V_BOTTOM, true);
    for (FrameChildCode code : { UI_CHAR_RENAME_CHILD_RENAME, UI_CHAR_RENAME_CHILD_CANCEL })
        layout->AddChild(code, Ui::CLayout::H_LEFT, Ui::CLayout::V_BOTTOM, true)
            ->SetSize({ UICHR_BUTTON_WIDTH, 0 }, Ui::CLayout::DIMS_FIXED);
    layout->End();
}

void CUiCharRenameBase::OnCreate (void * msg) {
    const wchar_t * oldName = (const wchar_t *) *(void **) msg;
    UI_ASSERT_NAMED(oldName, "msg.createParam");
    StrCopy(m_oldCharacterName, oldName, UI_CHAR_NAME_CHARS);
    CreateChildren();
    m_layout.SetFrame(m_frameId);
    BuildLayout(FrameGetTextHeight(m_frameId));
    UpdateButtons();
}

FrameId CUiCharRenameBase::CreateButton (FrameChildCode code, uint32_t styles, unsigned textId) {
    const FrameId button = FrameCreate(m_frameId, styles, code, UiCtlBtnProc, nullptr, nullptr);
    CtlBtnSetText(button, TextEncode(textId));
    return button;
}

FrameId CUiCharRenameBase::CreateText (FrameChildCode code, uint32_t styles, const wchar_t coded[]) {
    return FrameCreate(m_frameId, styles, code, CtlTextProc, (void *) coded, nullptr);
}

bool CUiCharRenameBase::GetNewName (wchar_t name[UI_CHAR_NAME_CHARS]) const {
    const FrameId creator = GetNameCreator();
    uint32_t      valid   = 0;
    FrameSendMsg(creator, NAME_CREATOR_MSG_IS_NAME_VALID, nullptr, &valid);
    name[0] = 0;
    FrameSendMsg(creator, NAME_CREATOR_MSG_GET_NAME, FrameMsgFromValue(UI_CHAR_NAME_CHARS), name);
    name[UI_CHAR_NAME_CHARS - 1] = 0;
    return valid != 0;
}

void CUiCharRenameBase::UpdateButtons () {
    const bool enabled = FrameIsEnabled(m_frameId);
    FrameEnable(FrameGetChild(m_frameId, UI_CHAR_RENAME_CHILD_CANCEL), enabled);
    OnNameFieldChanged();
    wchar_t name[UI_CHAR_NAME_CHARS];
    const bool valid = GetNewName(name) && StrCmp(name, m_oldCharacterName) != 0;
    FrameEnable(FrameGetChild(m_frameId, UI_CHAR_RENAME_CHILD_RENAME), enabled && valid && MayRename());
}

void CUiCharRenameBase::Send () {
    GetNewName(m_newCharacterName);
    FrameEnable(m_frameId, false);
    FrameCreate(m_frameId, 0, UI_CHAR_RENAME_CHILD_WAIT, DlgNetCancelProc, nullptr, nullptr);
    FrameRegisterMsg(m_frameId, FRAME_MSG_POSTED_EVENT);
    SendRequest();
}

void CUiCharRenameBase::OnEnable (void * msg) {
    FrameEnable(GetNameCreator(), FrameMsgValue(msg) != 0);
    UpdateButtons();
}

void CUiCharRenameBase::OnResult (const void * data, unsigned bytes) {
    GcRenameResult result;
    if (bytes != sizeof(result)) {
        LogPrintf(LOG_ERROR, "Rename: a result of %u bytes ignored", bytes);
        return;
    }
    memcpy(&result, data, sizeof(result));
    result.oldName[UI_CHAR_NAME_CHARS - 1] = 0;
    result.newName[UI_CHAR_NAME_CHARS - 1] = 0;
    if (StrCmp(result.oldName, m_oldCharacterName) || StrCmp(result.newName, m_newCharacterName)) {
        LogPrintf(LOG_ERROR, "Rename: a result for other names ignored");
        return;
    }
    FrameUnregisterMsg(m_frameId, FRAME_MSG_POSTED_EVENT);
    FrameDestroy(FrameGetChild(m_frameId, UI_CHAR_RENAME_CHILD_WAIT));
    FrameEnable(m_frameId, true);
    if (result.error == 0) {
        UiCharRenameDone done = {};
        StrCopy(done.oldName, m_oldCharacterName, UI_CHAR_NAME_CHARS);
        StrCopy(done.newName, m_newCharacterName, UI_CHAR_NAME_CHARS);
        OnRenamed();
        const FrameId self = m_frameId;
        FrameNotify(self, UI_CHAR_RENAME_NOTIFY_DONE, 0, &done);
        FrameDestroy(self);
        return;
    }
    if (result.error == UICHR_ERROR_CANCELLED)
        return;
    UiErrorRecord record = {};
    record.code          = (uint32_t) result.error;
    UiErrorBoxCreate(m_frameId, UI_CHAR_RENAME_CHILD_ERROR, UICHR_ERROR_KIND, record);
}

void CUiCharRenameBase::OnPostedEvent (void * msg) {
    const FrameMsgPostedEvent & posted = *(const FrameMsgPostedEvent *) msg;
    if (posted.code == GetResultCode())
        OnResult(posted.data, posted.bytes);
}

void CUiCharRenameBase::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case UI_CHAR_RENAME_CHILD_CANCEL:
            if (note.notifyId == FRAME_NOTIFY_EX) {
                const FrameId self = m_frameId;
                FrameNotify(self, UI_CHAR_RENAME_NOTIFY_CANCEL, 0, nullptr);
                FrameDestroy(self);
            }
            break;
        case UI_CHAR_RENAME_CHILD_RENAME:
            if (note.notifyId == FRAME_NOTIFY_EX)
                OnRenamePressed();
            break;
        case UI_CHAR_RENAME_CHILD_WAIT:
            // The answer then comes as cancelled.
            if (note.notifyId == DLG_MSG_NOTIFY_BTN2) {
                GcApiCancel(GC_KIND_RENAME_CHARACTER);
                FrameEnable(note.childId, false);
            }
            break;
        default:
            if (note.notifyId == NAME_CREATOR_NOTIFY_CHECKED && note.childId == GetNameCreator())
                UpdateButtons();
            break;
    }
}

// Inside the insets, where the measure put the controls.
void CUiCharRenameBase::OnResize (void * msg) {
    const MathVec2 & size = ((const FrameMsgRectChanged *) msg)->clientSize;
    m_layout.Apply({ 0, 0, size.x, size.y });
}

void CUiCharRenameBase::OnMeasure (void * msg) {
    const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
    const float    width    = measure.availableWidth > 0 ? std::min(measure.availableWidth, UICHR_MAX_WIDTH)
                                                         : UICHR_MAX_WIDTH;
    const MathVec2 measured = m_layout.Measure({ width, measure.availableHeight });
    if (measured.x || measured.y)
        *measure.answer = { std::min(measured.x, UICHR_MAX_WIDTH), measured.y };
}

unsigned UiCharGetRenamesLeft () {
    const unsigned owned = GcApiGetUnlockCount(UI_CHAR_UNLOCK_PAID_RENAMES);
    const unsigned used  = GcApiGetPaidRenamesUsed();
    return owned > used ? owned - used : 0;
}
